/*
 * A dialog that lets the user hide or show the columns of a grid view. It lists each model
 * column's caption with a check box, checked while the column is visible, and checking or
 * unchecking a line shows or hides the column at the same index. execute creates the dialog, sets
 * it to delete itself on close and runs it modally. The list is rebuilt on every show, and a flag
 * stops that rebuild from writing back to the grid.
 */
#include "lists/Kolon_Ayarla.h"

#include "platform/grid/gridview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Points to the most recently built dialog; the destructor clears it only while it still points to
// that instance.
TFrm_Kolon_Ayarla* Frm_Kolon_Ayarla = nullptr;

namespace kolon_ayarla {

int selector = 0;

} // namespace kolon_ayarla

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(grid::GridView* grid, QWidget* parent) : QDialog(parent), m_grid(grid) {
    Frm_Kolon_Ayarla = this;
    setObjectName(QStringLiteral("Frm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    setFixedSize(323, 368);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(35);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Light));
    strip->setPalette(palette);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 0, 4, 0);
    auto* label = new QLabel(
        QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \nGizlemek için seçimi kaldırınız."), strip);
    label->setStyleSheet(QStringLiteral("color: palette(light);"));
    cxButton2 = new QPushButton(QStringLiteral("Kapat"), strip);
    cxButton2->setAutoDefault(false);
    stripLayout->addWidget(label, 1);
    stripLayout->addWidget(cxButton2);
    root->addWidget(strip);
    cxCheckListBox2 = new QListWidget(this);
    cxCheckListBox2->setAccessibleName(QStringLiteral("Kolonlar"));
    label->setBuddy(cxCheckListBox2);
    root->addWidget(cxCheckListBox2, 1);

    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxCheckListBox2, &QListWidget::itemChanged, this, &TFrm_Kolon_Ayarla::lineChanged);
}

TFrm_Kolon_Ayarla::~TFrm_Kolon_Ayarla() {
    if (Frm_Kolon_Ayarla == this) Frm_Kolon_Ayarla = nullptr;
}

void TFrm_Kolon_Ayarla::execute(QWidget* parent, grid::GridView* grid) {
    auto* chooser = new TFrm_Kolon_Ayarla(grid, parent);
    // The dialog deletes itself once closed, so `chooser` is dangling after exec returns.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->exec();
}

void TFrm_Kolon_Ayarla::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Kolon_Ayarla::FormShow() {
    grid::GridView* view = m_grid;
    if (!view || !view->model()) return;
    // Adding items and setting their check states emits itemChanged, and without this flag the
    // rebuild would push every state back to the grid.
    m_filling = true;
    cxCheckListBox2->clear();
    // In the grid's column order, not in the columns' places from the left.
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        auto* item = new QListWidgetItem(view->columnCaption(column), cxCheckListBox2);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(view->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    m_filling = false;
    cxCheckListBox2->setFocus();
}

void TFrm_Kolon_Ayarla::lineChanged(QListWidgetItem* item) {
    if (m_filling) return;
    if (!m_grid) return;
    // For example, unchecking the third line hides model column 2, and checking it again shows
    // that column.
    m_grid->setColumnHidden(cxCheckListBox2->row(item), item->checkState() != Qt::Checked);
}
