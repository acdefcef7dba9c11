/*
 * Builds the desk test setting from TestData and the shared data modules. The constructor points
 * the data folder at the test data, opens the catalogue and picks company ABC. It sets a login
 * context with no user, opens the company's deposit database, then seeds three kinds, one tariff
 * each, and the settings row. exec(), scalar() and heldSlip() each go through a fresh attachment
 * and commit, as another workstation would. ownScalar() instead reads through the desk's own edit
 * transaction. The window openers set the module state that each window expects before creating
 * it. DeskTestCase ties one fixture per test case and one message hook per test to the QtTest
 * lifecycle.
 */
#include "deskfixture.h"

#include "app/datamodules.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/login.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "platform/fb/fb.h"
#include "shell/folders.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Connects to company ABC's database under the server administrator account, independently of the
// data modules.
fb::ConnectionParams depositParams() {
    fb::ConnectionParams params;
    params.database = folders::companyDatabasePath(QStringLiteral("ABC_DATA"));
    params.user = QStringLiteral("SYSDBA");
    params.password = QStringLiteral("tulipfarm");
    return params;
}

// Binds each map entry by name and executes the statement. For a SELECT it returns the first
// column of the first row; otherwise, or when no row is found, it returns an invalid QVariant.
QVariant run(fb::Transaction& tr, const QString& sql, const QVariantMap& params) {
    fb::Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QVariant result;
    if (st.isSelect() && st.fetch()) result = st.value(0);
    st.close();
    return result;
}

} // namespace

DeskFixture::DeskFixture() : m_data(std::make_unique<TestData>()) {
    // Any early return leaves m_valid false, and initTestCase then fails on isValid().
    if (!m_data->isValid()) return;
    folders::setDataFolder(m_data->dataFolder());
    datamodules::create();
    Frm_DataModule_Firma->IBDatabase.setDatabaseName(folders::cataloguePath());
    Frm_DataModule_Firma->IBDatabase.open();
    Frm_DataModule_Firma->Tbl_Firmalar.open();
    // Without company ABC in the catalogue the fixture stays invalid.
    if (!Frm_DataModule_Firma->Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("ABC")))
        return;
    // Company ABC is chosen; no user is logged in until logIn().
    LoginContext company;
    company.companyId = Frm_DataModule_Firma->Tbl_Firmalar.value(QStringLiteral("ID"));
    company.companyCode = QStringLiteral("ABC");
    company.dataName = QStringLiteral("ABC_DATA");
    company.dataFolder = m_data->dataFolder();
    Frm_DataModule_Firma->setLogin(company);
    // The company database is opened only after the login context is set on the catalogue module.
    Frm_DataModule->IBDatabase.setDatabaseName(folders::companyDatabasePath(QStringLiteral("ABC_DATA")));
    Frm_DataModule->IBDatabase.open();

    const QList<QPair<QString, int>> kinds = {
        {QStringLiteral("Valiz"), 5}, {QStringLiteral("Çanta"), 2}, {QStringLiteral("Koli"), 3}};
    for (const auto& [name, price] : kinds) {
        exec(QStringLiteral("INSERT INTO CINSI (EMANET_CINSI) VALUES (:N)"), {{QStringLiteral("N"), name}});
        // One hourly row whose band fits no duration: the price is charged per started hour.
        exec(QStringLiteral("INSERT INTO TARIFE (CINSI_ID, TURU, ILK, SON, UCRET) "
                            "SELECT ID, 0, 0, 0, :P FROM CINSI WHERE EMANET_CINSI = :N"),
             {{QStringLiteral("N"), name}, {QStringLiteral("P"), price}});
    }
    // The settings row the definition tests also expect: CALISMA_TURU 1 and FIS_NO "000041".
    exec(QStringLiteral("INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (1, '000041')"));
    // Set only once every step above has run.
    m_valid = true;
}

DeskFixture::~DeskFixture() {
    // Tears down the modules created in the constructor.
    datamodules::destroy();
}

void DeskFixture::exec(const QString& sql, const QVariantMap& params) const {
    // The result is discarded; the statement is still committed on its own connection.
    scalar(sql, params);
}

QVariant DeskFixture::scalar(const QString& sql, const QVariantMap& params) const {
    fb::Attachment other;
    other.open(depositParams());
    fb::Transaction tr(other);
    // The statement is committed before the value is returned, so later readers on other
    // connections see it.
    const QVariant result = run(tr, sql, params);
    tr.commit();
    other.close();
    return result;
}

QVariant DeskFixture::ownScalar(const QString& sql, const QVariantMap& params) {
    // No commit happens here: the query sees work the desk has not committed yet and leaves that
    // work open.
    return run(Frm_DataModule->Tr_Edit, sql, params);
}

bool DeskFixture::logIn(const QString& name, bool add) const {
    if (add) m_data->addUser(name, QStringLiteral("1"));
    // The user's own password, as the operator would type it.
    Dataset& users = Frm_DataModule_Firma->Tbl_Kullanicilar;
    // Rereads an open table so that a user just added through another connection can be found.
    users.isOpen() ? users.reread() : users.open();
    if (!users.locate(QStringLiteral("KULLANICI_ADI"), name)) return false;
    // The stored password is passed to identify(), so the login takes the same path as a typed
    // one.
    const QString password = users.value(QStringLiteral("SIFRE")).toString();
    const login::Answer answer = login::identify(*Frm_DataModule_Firma, {m_data->dataFolder(), {}},
                                                 QStringLiteral("ABC"), name, password);
    // Any refusal leaves the current login as it was.
    if (answer.refusal != login::Refusal::None) return false;
    Frm_DataModule_Firma->setLogin(answer.context);
    return true;
}

QVariant DeskFixture::kindId(const QString& name) const {
    return scalar(QStringLiteral("SELECT ID FROM CINSI WHERE EMANET_CINSI = :N"),
                  {{QStringLiteral("N"), name}});
}

QString DeskFixture::companyId() const {
    return login::current().companyId.toString();
}

qint64 DeskFixture::heldSlip(const QDateTime& intake, const QList<QPair<QString, int>>& counts,
                             const QVariant& received, const QVariant& returned) const {
    fb::Attachment other;
    other.open(depositParams());
    fb::Transaction tr(other);
    // The ID is taken from the generator inside the same transaction that inserts the slip.
    const qint64 id =
        run(tr, QStringLiteral("SELECT NEXT VALUE FOR GEN_EMANET_FISI_ID FROM RDB$DATABASE"), {})
            .toLongLong();
    run(tr,
        QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, BARKOD, ALIS_TARIH, VERIS_TARIH, TESLIMAT, "
                       "ADI_SOYADI, ALINAN_UCRET) VALUES (:ID, :NO, :BARKOD, :ALIS, :VERIS, :TESLIMAT, "
                       "'Ayşe Yılmaz', :ALINAN)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("NO"), QStringLiteral("T%1").arg(id)},
         {QStringLiteral("BARKOD"), QStringLiteral("869%1").arg(id, 10, 10, QChar(u'0'))},
         {QStringLiteral("ALIS"), intake},
         {QStringLiteral("VERIS"), returned},
         {QStringLiteral("TESLIMAT"), returned.isNull() ? 0 : 1},
         {QStringLiteral("ALINAN"), received}});
    // A kind name missing from CINSI selects no row, so nothing is inserted for it.
    for (const auto& [kind, count] : counts)
        run(tr,
            QStringLiteral("INSERT INTO EMANET_CINSI (EMANET_ID, CINSI_ID, ADET) "
                           "SELECT :ID, ID, :ADET FROM CINSI WHERE EMANET_CINSI = :N"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("ADET"), count}, {QStringLiteral("N"), kind}});
    tr.commit();
    other.close();
    return id;
}

TFrm_Emanet_Al* DeskFixture::openNewSlip() {
    // The new-slip state is prepared before the window is constructed and reads it.
    TFrm_Emanet_Al::prepareNewSlip();
    auto* window = new TFrm_Emanet_Al;
    window->show();
    return window;
}

TFrm_Emanet_Al* DeskFixture::openForChange(qint64 slipId) {
    if (!Frm_DataModule->openSlipForChange(slipId)) return nullptr;
    // Cleared so the window treats the slip as an existing one being changed.
    emanet_al::newSlip = 0;
    auto* window = new TFrm_Emanet_Al;
    window->show();
    return window;
}

TFrm_Emanet_Ver* DeskFixture::openReturn(qint64 slipId, const QDateTime& returned) {
    TFrm_DataModule& dm = *Frm_DataModule;
    // Returns null when the slip cannot be marked, and no window is opened.
    if (!dm.markReturned(slipId)) return nullptr;
    dm.setSlipDate(QStringLiteral("VERIS_TARIH"), returned); // the return time the test needs
    // Set before the window is created, so the window opens as a fresh return.
    emanet_ver::freshReturn = 1;
    auto* window = new TFrm_Emanet_Ver;
    window->show();
    return window;
}

bool DeskFixture::addItem(TFrm_Emanet_Al* window, const QString& kind) {
    // Returns false without clicking when the kind is not listed.
    if (!select(window->cxGrid3, kind)) return false;
    window->bt_ekle->click();
    return true;
}

bool DeskFixture::select(desk::DeskGrid* grid, const QString& text) {
    QAbstractItemModel* model = grid->model();
    // Matches on column 0 only, and the first matching row wins.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == text) {
            grid->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

bool DeskTestCase::finish(QDialog* window, QAbstractButton* button) {
    // The QPointer becomes null once the window is deleted; qWaitFor gives up after Qt's default
    // timeout and returns false.
    QPointer<QDialog> alive(window);
    QTest::mouseClick(button, Qt::LeftButton);
    return QTest::qWaitFor([&] { return alive.isNull(); });
}

void DeskTestCase::initTestCase() {
    m_desk = std::make_unique<DeskFixture>();
    QVERIFY(m_desk->isValid());
}

void DeskTestCase::cleanupTestCase() {
    m_desk.reset();
}

void DeskTestCase::init() {
    // The hook exists before prepareTest(), so messages raised there are captured too.
    m_hook = std::make_unique<ui::MessageHook>();
    prepareTest();
}

void DeskTestCase::cleanup() {
    // Windows a test left open are cancelled while the hook is still in place to catch their
    // messages, and before checkAfterTest() looks at the result.
    if (Frm_Emanet_Al) finish(Frm_Emanet_Al, Frm_Emanet_Al->cxButton2);
    if (Frm_Emanet_Ver) finish(Frm_Emanet_Ver, Frm_Emanet_Ver->cxButton2);
    checkAfterTest();
    m_hook.reset();
}
