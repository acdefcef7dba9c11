#pragma once

// What the history and cash-up windows share: a grid over a dataset with a search row that
// narrows the dataset itself (so that the printed report shows the same rows), the export to
// .xls and printing or designing the window's report template.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Dataset;
class DatasetModel;
class QWidget;

namespace grid {
class GridView;
}

class QAbstractButton;

namespace owner {

struct GridColumn {
    QString field;
    QString caption;
    int width = 0; // 0: the default width
    bool number = false;
};

class DatasetGrid : public QObject {
    Q_OBJECT

public:
    DatasetGrid(Dataset& dataset, const QList<GridColumn>& columns, const QString& caption, QWidget* parent);
    ~DatasetGrid() override;

    grid::GridView* view() const { return m_view; }
    // After the dataset was opened again: the search row and the sort start empty.
    void reset();
    // Asks for a file name and writes the rows shown; nothing when the user cancels.
    void exportXls(QWidget* parent);
    // Binds the dataset as "Fr_Rapor" (and the company as "Fr_Firma") and previews or designs
    // the template `Rapor/<templateName>`.
    void print(QWidget* parent, const QString& templateName);
    void design(QWidget* parent, const QString& templateName);
    // The window's "Yazdır", "Excel'e Aktar" and "Çıktı Tasarla" buttons run print, exportXls and
    // design with the template `Rapor/<templateName>`, each as a command of `window`, for as long
    // as this grid lives.
    void connectCommands(QWidget* window, QAbstractButton* printButton, QAbstractButton* excelButton,
                         QAbstractButton* designButton, const QString& templateName);

    // Where the export asks for the file name; tests put an answer of their own in place. An empty
    // answer means the user cancelled.
    using FileNameProvider = std::function<QString(QWidget* parent, const QString& filter)>;
    static void setSaveFileNameProvider(FileNameProvider provider);
    // The file name chosen for saving (through the provider or a file dialog); empty: cancelled.
    static QString askSaveFileName(QWidget* parent, const QString& filter, const QString& suffix);

private:
    void applySearch();

    Dataset& m_dataset;
    QString m_caption;
    grid::GridView* m_view;
    DatasetModel* m_model;
};

} // namespace owner
