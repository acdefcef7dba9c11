#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class Report;

// The modal preview of a report's prepared pages: paging, zoom, print and export to PDF and PNG.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    enum class Zoom { FitWidth, WholePage, Percent };

    explicit ReportPreview(Report& report, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    int pageCount() const;
    void setPage(int page);
    // `percent` is used with Zoom::Percent.
    void setZoom(Zoom mode, int percent = 100);
    int zoomPercent() const;

    // Asked for the file to export to; gets the caption, the suggested name and the filter.
    void
    setFileNameProvider(std::function<QString(const QString&, const QString&, const QString&)> provider) {
        m_fileNameProvider = std::move(provider);
    }
    // Shows an error of printing or exporting; unset: the standard stop box.
    void setErrorHandler(std::function<void(const QString&)> handler) { m_errorHandler = std::move(handler); }

public slots:
    void printPages();
    void exportPdf();
    void exportPng();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* addButton(const QString& text, const QString& tip, const QString& icon);
    QString askFileName(const QString& caption, const QString& suggested, const QString& filter);
    void showError(const QString& message);
    void refresh();
    double dotsPerInch() const;

    Report& m_report;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;

    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QToolButton* m_png = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_canvas = nullptr;
    std::function<QString(const QString&, const QString&, const QString&)> m_fileNameProvider;
    std::function<void(const QString&)> m_errorHandler;
};
