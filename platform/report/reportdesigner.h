#pragma once

#include "reporttemplate.h"

#include <QDialog>
#include <QMessageBox>
#include <QUndoStack>

#include <functional>

class DesignerCanvas;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class Report;

// The modal template designer: the page with its bands and items, a property panel, the fields
// of the bound report datasets, undo, and saving to the template's file.
class ReportDesigner : public QDialog {
    Q_OBJECT

public:
    explicit ReportDesigner(Report& report, QWidget* parent = nullptr);

    const ReportTemplate& reportTemplate() const { return m_template; }
    QUndoStack& undoStack() { return m_undo; }
    DesignerCanvas* canvas() const { return m_canvas; }
    QTreeWidget* fieldList() const { return m_fields; }
    bool saved() const { return m_savedOnce; }

    // Changes the template as one step that can be undone.
    void change(const ReportTemplate& after, const QString& what);
    void select(int band, int item);
    int selectedBand() const;
    int selectedItem() const;

    void addItem(ItemKind kind);
    void addBand(BandKind kind);
    void deleteSelection();
    // Inserts "[Dataset.FIELD]" into the selected text item, or adds a text item holding it.
    void insertField(const QString& dataset, const QString& field);
    // Puts an expression such as "[SUM(Fr_Rapor.TUTAR)]" into the selected text item, or into a
    // new text item when none is selected.
    void insertExpression(const QString& expression);

    // The page's zoom: a factor (1 = 100 %), or 0 for "fit to the view's width", which follows the
    // view as it is resized. zoom() is the scale in use. Ctrl + wheel over the page steps
    // through the zoom box's levels.
    void setZoom(double factor);
    double zoom() const;
    QComboBox* zoomBox() const { return m_zoom; }

    // Saves to the template's file, asking for a name when the report has none. False: not saved.
    bool save();
    bool saveAs();

    // Asked for a file name with a suggested path; unset: a file dialog.
    void setFileNameProvider(std::function<QString(const QString&)> provider) { m_fileNameProvider = std::move(provider); }
    // Asked whether to save unsaved changes on closing; unset: a message box.
    void setQuestionHandler(std::function<QMessageBox::StandardButton(const QString&)> handler) {
        m_questionHandler = std::move(handler);
    }
    void setErrorHandler(std::function<void(const QString&)> handler) { m_errorHandler = std::move(handler); }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TemplateChangeCommand;
    void applyTemplate(const ReportTemplate& report);
    void buildToolBar(class QHBoxLayout* bar);
    QWidget* buildItemPanel();
    QWidget* buildBandPanel();
    QWidget* buildPagePanel();
    void fillFieldList();
    void showSelection();
    void updateTitle();
    void showError(const QString& message);
    void preview();
    void embedPicture();
    void applyZoom();
    void stepZoom(int steps);

    // Property panel to template.
    void itemEdited();
    void bandEdited();
    void pageEdited();

    Report& m_report;
    ReportTemplate m_template;
    QUndoStack m_undo;
    bool m_savedOnce = false;
    bool m_loadingPanel = false;
    int m_panelBand = -1; // what the property panel shows
    int m_panelItem = -1;
    std::function<QString(const QString&)> m_fileNameProvider;
    std::function<QMessageBox::StandardButton(const QString&)> m_questionHandler;
    std::function<void(const QString&)> m_errorHandler;

    DesignerCanvas* m_canvas = nullptr;
    QGraphicsView* m_view = nullptr;
    QTreeWidget* m_fields = nullptr;
    QTabWidget* m_tabs = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    QComboBox* m_zoom = nullptr;
    double m_zoomFactor = 0; // 0: fit to the view's width

    // Item properties.
    QWidget* m_itemPanel = nullptr;
    QLabel* m_itemKind = nullptr;
    QLineEdit* m_itemName = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_width = nullptr, *m_height = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_format = nullptr;
    QFontComboBox* m_fontFamily = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QComboBox *m_hAlign = nullptr, *m_vAlign = nullptr;
    QCheckBox *m_wrap = nullptr, *m_grow = nullptr;
    QCheckBox *m_frameLeft = nullptr, *m_frameTop = nullptr, *m_frameRight = nullptr, *m_frameBottom = nullptr;
    QDoubleSpinBox* m_frameWidth = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QCheckBox* m_keepAspect = nullptr;
    QPushButton* m_embed = nullptr;
    QPushButton* m_unembed = nullptr;
    QCheckBox* m_digits = nullptr;

    // Band properties.
    QWidget* m_bandPanel = nullptr;
    QComboBox* m_bandKind = nullptr;
    QComboBox* m_bandDataset = nullptr;
    QCheckBox* m_bandCurrentRow = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_bandName = nullptr;

    // Page properties.
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr, *m_pageHeight = nullptr;
    QComboBox* m_orientation = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr, *m_marginTop = nullptr, *m_marginRight = nullptr, *m_marginBottom = nullptr;
    QCheckBox* m_printDialog = nullptr;
    QSpinBox* m_copies = nullptr;
    QComboBox* m_printer = nullptr;
};
