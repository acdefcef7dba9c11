#include "data/catalogue_ops.h"

#include "platform/dataset/query.h"
#include "tools/datafolder.h"

#include <QFile>

namespace catalogue {

namespace {

const QString kCode = QStringLiteral("FIRMA_KODU");
const QString kDataName = QStringLiteral("DATA_YOL");

bool isBlank(const QVariant& value) {
    return value.isNull() || value.toString().trimmed().isEmpty();
}

void rereadIfOpen(Dataset& dataset) {
    if (dataset.isOpen()) dataset.reread();
}

} // namespace

// --- Companies -----------------------------------------------------------------------------------

void CompanyEditing::open() {
    if (!m_module.Tbl_Firma_Tanim.isOpen()) m_module.Tbl_Firma_Tanim.open();
}

void CompanyEditing::close() {
    m_module.Tbl_Firma_Tanim.close();
    m_mode = Mode::None;
}

bool CompanyEditing::hasRows() const {
    return m_module.Tbl_Firma_Tanim.isOpen() && !m_module.Tbl_Firma_Tanim.isEmpty();
}

void CompanyEditing::beginAdd() {
    Dataset& companies = m_module.Tbl_Firma_Tanim;
    open();
    if (companies.isEditing()) companies.post();
    companies.append();
    companies.post();
    m_mode = Mode::Add;
}

bool CompanyEditing::beginChange() {
    if (!hasRows()) return false;
    m_mode = Mode::Change;
    return true;
}

Refusal CompanyEditing::check() const {
    const Dataset& companies = m_module.Tbl_Firma_Tanim;
    const QVariant code = companies.value(kCode);
    if (isBlank(code)) return Refusal::EmptyCode;
    Query others(m_module.IBTransaction);
    others.addLine(QStringLiteral("SELECT ID FROM FIRMA_TANIM WHERE FIRMA_KODU = :KOD AND ID <> :ID"));
    others.setParam(QStringLiteral("KOD"), code);
    others.setParam(QStringLiteral("ID"), companies.value(companies.keyField()));
    others.execute();
    return others.rowCount() > 0 ? Refusal::DuplicateCode : Refusal::None;
}

QString CompanyEditing::save(const QString& dataFolder, const QDateTime& now) {
    Dataset& companies = m_module.Tbl_Firma_Tanim;
    QString dataName;
    if (m_mode == Mode::Add) {
        dataName = createCompanyDatabase(dataFolder, now);
        try {
            companies.edit();
            companies.setValue(kDataName, dataName);
            saveChanges(m_module.IBTransaction, {&companies});
        } catch (...) {
            // The company is not stored: its new database must not linger under a name that
            // nothing refers to (a database on a server stays; the workstation cannot remove it).
            if (!isServerPath(dataFolder))
                QFile::remove(dataFolder + u'/' + dataName + QStringLiteral(".FDB"));
            throw;
        }
    } else {
        saveChanges(m_module.IBTransaction, {&companies});
    }
    m_mode = Mode::None;
    reread();
    return dataName;
}

void CompanyEditing::cancel() {
    cancelChanges(m_module.IBTransaction, {&m_module.Tbl_Firma_Tanim});
    m_mode = Mode::None;
    reread();
}

bool CompanyEditing::hasPendingEdit() const {
    return m_module.Tbl_Firma_Tanim.isEditing();
}

void CompanyEditing::finishPending(bool store) {
    if (store)
        saveChanges(m_module.IBTransaction, {&m_module.Tbl_Firma_Tanim});
    else
        cancelChanges(m_module.IBTransaction, {&m_module.Tbl_Firma_Tanim});
    m_mode = Mode::None;
    reread();
}

void CompanyEditing::reread() {
    rereadIfOpen(m_module.Tbl_Firma_Tanim);
    // The login's list and the current company row show the stored values too.
    rereadIfOpen(m_module.Tbl_Firmalar);
}

// --- Users ---------------------------------------------------------------------------------------

void UserEditing::open() {
    if (!m_module.Tbl_Kullanici.isOpen()) m_module.Tbl_Kullanici.open();
}

void UserEditing::close() {
    m_module.Tbl_Kullanici.close();
    m_editing = false;
}

bool UserEditing::hasRows() const {
    return m_module.Tbl_Kullanici.isOpen() && !m_module.Tbl_Kullanici.isEmpty();
}

void UserEditing::beginAdd() {
    Dataset& users = m_module.Tbl_Kullanici;
    open();
    if (users.isEditing()) users.post();
    users.append();
    users.setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
    users.post();
    m_editing = true;
}

bool UserEditing::beginChange() {
    if (!hasRows()) return false;
    m_editing = true;
    return true;
}

bool UserEditing::deleteCurrent() {
    if (!hasRows()) return false;
    Dataset& users = m_module.Tbl_Kullanici;
    if (users.isEditing()) users.post();
    users.remove();
    return true;
}

Refusal UserEditing::check() const {
    const Dataset& users = m_module.Tbl_Kullanici;
    // Any name and password will do, blanks included; only an empty one is refused.
    auto empty = [&](const char* field) {
        const QVariant v = users.value(QLatin1String(field));
        return v.isNull() || v.toString().isEmpty();
    };
    return empty("KULLANICI_ADI") || empty("SIFRE") ? Refusal::NoNameOrPassword : Refusal::None;
}

void UserEditing::save() {
    saveChanges(m_module.IBTransaction, {&m_module.Tbl_Kullanici});
    m_editing = false;
    reread();
}

void UserEditing::cancel() {
    cancelChanges(m_module.IBTransaction, {&m_module.Tbl_Kullanici});
    m_editing = false;
    reread();
}

bool UserEditing::hasPendingEdit() const {
    return m_module.Tbl_Kullanici.isEditing();
}

void UserEditing::finishPending(bool store) {
    if (store)
        save();
    else
        cancel();
}

void UserEditing::reread() {
    rereadIfOpen(m_module.Tbl_Kullanici);
    // The current user record, on the same user: the rights gates read it. When that user has
    // been deleted the record closes, so that every gate refuses, rather than letting the
    // session stand on some other user's rights.
    Dataset& current = m_module.Tbl_Kullanicilar;
    if (!current.isOpen() || current.currentRow() < 0) return;
    const QVariant id = current.value(QStringLiteral("ID"));
    current.reread();
    if (current.currentRow() < 0 || current.value(QStringLiteral("ID")) != id) current.close();
}

} // namespace catalogue
