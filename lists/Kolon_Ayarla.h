#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace grid {
class GridView;
}

// The column chooser: one line per column of the grid it is given (a list window's), in the
// grid's column order; ticking a line shows the column, clearing it hides it, at once.
class TFrm_Kolon_Ayarla : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Kolon_Ayarla(grid::GridView* grid, QWidget* parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    // Creates the chooser for `grid` over `parent`, shows it modally and returns when it has
    // closed.
    static void execute(QWidget* parent, grid::GridView* grid);

    QPushButton* cxButton2;       // "Kapat"
    QListWidget* cxCheckListBox2; // the columns

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void lineChanged(QListWidgetItem* item);

    QPointer<grid::GridView> m_grid;
    bool m_filling = false;
};

// The open chooser, or null.
extern TFrm_Kolon_Ayarla* Frm_Kolon_Ayarla;

namespace kolon_ayarla {
// Which list window the chooser serves: 1 the held list, 2 the returned list, 3 the
// all-deposits list. Set by the list window before it opens the chooser.
extern int selector;
} // namespace kolon_ayarla
