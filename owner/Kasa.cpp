/*
 * Builds the till dialog: a date-range row with the command buttons, a grid bound to the cash-up
 * dataset, and a label explaining the columns. listele resets the grid and asks the cash-up object
 * for the chosen range. On the first show the range is set to today and listed. The label defines
 * Fark as Alınan Tutar − (Hesaplanan Ücret − Kalan Alacak). For example, 100 received, a 150 fee
 * and 30 still owed give 100 − 120 = −20. A negative value like this is read as payments taken by
 * another user.
 */
#include "owner/Kasa.h"

#include "data/datamodul.h"
#include "owner/ownergrid.h"
#include "platform/grid/gridview.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/errorbox.h"
#include "shell/rights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The cash-up object is built on the main data module's list transaction in the initializer list.
// Its dataset therefore exists before the grid below binds to it.
TFrm_Kasa::TFrm_Kasa(QWidget* parent) : QDialog(parent), m_cashUp(Frm_DataModule->Tr_List) {
    setWindowTitle(QStringLiteral("Kasa Hesabı"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(980, 420);
    auto* root = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    btn_Listele = new QPushButton(QStringLiteral("Listele"), this);
    btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    btn_Yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    btn_Excel = new QPushButton(QStringLiteral("Excel'e Aktar"), this);
    btn_Tasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    // With auto-default off, pressing Enter does not press one of these buttons.
    for (QPushButton* b : {btn_Listele, btn_Kapat, btn_Yazdir, btn_Excel, btn_Tasarla})
        b->setAutoDefault(false);
    m_range = owner::addDateRange(filter, this);
    ed_Baslangic = m_range.first;
    ed_Bitis = m_range.last;
    filter->addWidget(btn_Listele);
    filter->addStretch(1);
    filter->addWidget(btn_Yazdir);
    filter->addWidget(btn_Excel);
    filter->addWidget(btn_Tasarla);
    filter->addWidget(btn_Kapat);
    root->addLayout(filter);

    m_grid = new owner::DatasetGrid(
        m_cashUp.Tbl_Kasa,
        {{QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), 140},
         {QStringLiteral("ALINAN_FIS"), QStringLiteral("Alınan Fiş"), 90, true},
         {QStringLiteral("TESLIM_FIS"), QStringLiteral("Teslim Edilen Fiş"), 120, true},
         {QStringLiteral("UCRET"), QStringLiteral("Hesaplanan Ücret"), 130, true},
         {QStringLiteral("TAHSILAT"), QStringLiteral("Alınan Tutar"), 120, true},
         {QStringLiteral("KALAN"), QStringLiteral("Kalan Alacak"), 110, true},
         {QStringLiteral("FARK"), QStringLiteral("Fark"), 110, true}},
        QStringLiteral("Kasa Hesabı"), this);
    // The grid takes all the extra height, and the explanation label stays below it.
    root->addWidget(m_grid->view(), 1);
    lbl_Aciklama = new QLabel(
        QStringLiteral(
            "Alınan Tutar: kullanıcının bu aralıkta kaydettiği ödemeler. Hesaplanan Ücret ve Kalan "
            "Alacak: kullanıcının teslim ettiği fişlerin ücreti ve hâlâ alınmamış kısmı. Fark = Alınan "
            "Tutar − (Hesaplanan Ücret − Kalan Alacak): sıfırdan büyükse teslimden önce alınan "
            "(peşin) ödemeler, küçükse başka kullanıcının aldığı ödemeler."),
        this);
    lbl_Aciklama->setWordWrap(true);
    root->addWidget(lbl_Aciklama);

    // Wraps a command so that each click runs it through ui::runCommand with this window as its
    // parent.
    auto run = [this](auto command) {
        return [this, command] { ui::runCommand(this, [command] { command(); }); };
    };
    connect(btn_Listele, &QPushButton::clicked, this, run([this] { listele(); }));
    // The print, export and design buttons are wired to the grid together with the "Kasa.fr3"
    // template name.
    m_grid->connectCommands(this, btn_Yazdir, btn_Excel, btn_Tasarla, reportTemplateName());
    connect(btn_Kapat, &QPushButton::clicked, this, &QDialog::close);
}

TFrm_Kasa::~TFrm_Kasa() = default;

void TFrm_Kasa::listele() {
    // The grid is reset before the new range is queried, so rows from the earlier listing do not
    // linger.
    m_grid->reset();
    m_cashUp.list(m_range.from(), m_range.to());
}

void TFrm_Kasa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    const QDate today = QDate::currentDate();
    // Unlike the charts window, the first show always resets the range to today, even if dates
    // were set before showing.
    m_range.setDays(today, today);
    ui::runCommand(this, [this] { listele(); });
}

void TFrm_Kasa::execute(QWidget* parent) {
    // Without the administrator right the call returns and no window is created.
    if (!rights::check(parent, QStringLiteral("YONETICI"))) return;
    auto* window = new TFrm_Kasa(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}
