#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

// The about window: the product's name, version and the maker's contact data. It has no title
// bar; "Kapat" or Esc closes it.
class TFRMHAKKINDA : public QDialog {
    Q_OBJECT

public:
    explicit TFRMHAKKINDA(QWidget* parent = nullptr);
    ~TFRMHAKKINDA() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);

    QTableWidget* cxVerticalGrid1; // labels and values, read only
    QPushButton* cxButton1;        // "Kapat"

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The open about window, or null.
extern TFRMHAKKINDA* FRMHAKKINDA;
