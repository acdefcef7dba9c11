#pragma once

#include "definitions/defdialog.h"
#include "platform/dataset/datasetmodel.h"

class FieldBinder;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QTableView;
namespace ui {
class RecordEditor;
}

namespace definitions {

// The frame shared by the company and user windows, which edit one catalogue dataset each:
// a first tab with a read-only list and the add and change commands, a second tab with
// "Kaydet", "Vazgeç" and a record editor bound to the same dataset, and "Kapat" below both.
// While browsing, the editor, "Kaydet" and "Vazgeç" are disabled and "Kapat" is enabled; while
// a row is being added or changed it is the other way round.
class CatalogueWindow : public DefinitionDialog {
    Q_OBJECT

public:
    struct ListSetup {
        QString listTab; // the first tab's caption
        QString editTab; // the second tab's caption
        int tabWidth = 100;
        QString rowIcon;                     // the small picture on every row of the list
        QList<DatasetModel::Column> columns; // after the picture column
        QString maskedField;                 // a field the list shows as password characters
        QColor oddRows;                      // background of every second row
    };

    QTabWidget* cxPageControl1;
    QTableView* cxGrid1;
    ui::RecordEditor* cxDBVerticalGrid1;
    QPushButton* cxButton5; // "Kaydet"
    QPushButton* cxButton6; // "Vazgeç"
    QPushButton* cxButton4; // "Kapat"

    bool isEditing() const { return m_editing; }

protected:
    CatalogueWindow(QWidget* parent, const QString& objectName, const QString& caption, QSize clientSize,
                    Dataset* dataset, const ListSetup& setup);

    // The list tab's tool bar (for the add, change and delete buttons) and the editor tab's tool
    // bar (which holds "Kaydet" and "Vazgeç"; more may follow them).
    QHBoxLayout* listBar() const { return m_listBar; }
    QHBoxLayout* editBar() const { return m_editBar; }
    FieldBinder* binder() const { return m_binder; }

    // Editing: the editor tab, with the first row focused and open for typing. Browsing: the list.
    void setEditing(bool editing);

    void showEvent(QShowEvent* event) override;

private:
    Dataset* m_dataset;
    FieldBinder* m_binder;
    QHBoxLayout* m_listBar;
    QHBoxLayout* m_editBar;
    bool m_editing = false;
};

} // namespace definitions
