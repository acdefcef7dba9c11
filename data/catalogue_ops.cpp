#include "data/catalogue_ops.h"

#include "data/login.h"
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

// A company code as the login tells codes apart: blanks around it and letter case do not
// count, and case is folded the Turkish way (i with İ, ı with I).
QString codeKey(const QString& code) {
    QString key = code.trimmed();
    key.replace(u'i', u'İ').replace(u'ı', u'I');
    return key.toUpper();
}

void rereadIfOpen(Dataset& dataset) {
    if (dataset.isOpen()) dataset.reread();
}

} // namespace

// --- Both windows ------------------------------------------------------------------------------

void CatalogueEditing::open() {
    if (!m_dataset.isOpen()) m_dataset.open();
}

void CatalogueEditing::close() {
    m_dataset.close();
}

bool CatalogueEditing::hasRows() const {
    return m_dataset.isOpen() && !m_dataset.isEmpty();
}

bool CatalogueEditing::hasPendingEdit() const {
    return m_dataset.isEditing();
}

void CatalogueEditing::appendPosted(const QString& field, const QVariant& value) {
    open();
    if (m_dataset.isEditing()) m_dataset.post();
    m_dataset.append();
    if (!field.isEmpty()) m_dataset.setValue(field, value);
    m_dataset.post();
}

void CatalogueEditing::store() {
    saveChanges(m_module.IBTransaction, {&m_dataset});
}

void CatalogueEditing::drop() {
    cancelChanges(m_module.IBTransaction, {&m_dataset});
}

// --- Companies -----------------------------------------------------------------------------------

void CompanyEditing::beginAdd() {
    appendPosted();
    m_mode = Mode::Add;
}

bool CompanyEditing::beginChange() {
    if (!hasRows()) return false;
    m_mode = Mode::Change;
    return true;
}

Refusal CompanyEditing::check() const {
    const QVariant code = m_dataset.value(kCode);
    if (isBlank(code)) return Refusal::EmptyCode;
    // The catalogue holds a handful of companies: every other code is read and compared here.
    Query others(m_module.IBTransaction);
    others.addLine(
        QStringLiteral("SELECT FIRMA_KODU FROM FIRMA_TANIM WHERE ID <> :ID AND FIRMA_KODU IS NOT NULL"));
    others.setParam(QStringLiteral("ID"), m_dataset.value(m_dataset.keyField()));
    others.execute();
    const QString key = codeKey(code.toString());
    for (int row = 0; row < others.rowCount(); ++row)
        if (codeKey(others.value(kCode, row).toString()) == key) return Refusal::DuplicateCode;
    return Refusal::None;
}

QString CompanyEditing::save(const QString& dataFolder, const QDateTime& now) {
    QString dataName;
    if (m_mode == Mode::Add) {
        dataName = createCompanyDatabase(dataFolder, now);
        try {
            m_dataset.edit();
            m_dataset.setValue(kDataName, dataName);
            store();
        } catch (...) {
            // The company is not stored: its new database must not linger under a name that
            // nothing refers to (a database on a server stays; the workstation cannot remove it).
            if (!isServerPath(dataFolder))
                QFile::remove(dataFolder + u'/' + dataName + QStringLiteral(".FDB"));
            throw;
        }
    } else {
        store();
    }
    m_mode = Mode::None;
    reread();
    return dataName;
}

void CompanyEditing::cancel() {
    drop();
    m_mode = Mode::None;
    reread();
}

void CompanyEditing::finishPending(bool storeIt) {
    if (storeIt)
        store();
    else
        drop();
    m_mode = Mode::None;
    reread();
}

void CompanyEditing::reread() {
    rereadIfOpen(m_dataset);
    // The login's list and the current company row show the stored values too.
    rereadIfOpen(m_module.Tbl_Firmalar);
}

// --- Users ---------------------------------------------------------------------------------------

void UserEditing::beginAdd() {
    appendPosted(QStringLiteral("YONETICI"), QStringLiteral("False"));
    m_editing = true;
}

bool UserEditing::beginChange() {
    if (!hasRows()) return false;
    m_editing = true;
    return true;
}

bool UserEditing::deleteCurrent() {
    if (!hasRows()) return false;
    if (m_dataset.isEditing()) m_dataset.post();
    m_dataset.remove();
    return true;
}

Refusal UserEditing::check() const {
    // Any name and password will do, blanks included; only an empty one is refused.
    auto empty = [&](const char* field) {
        const QVariant v = m_dataset.value(QLatin1String(field));
        return v.isNull() || v.toString().isEmpty();
    };
    return empty("KULLANICI_ADI") || empty("SIFRE") ? Refusal::NoNameOrPassword : Refusal::None;
}

void UserEditing::save() {
    store();
    m_editing = false;
    reread();
}

void UserEditing::cancel() {
    drop();
    m_editing = false;
    reread();
}

void UserEditing::finishPending(bool storeIt) {
    if (storeIt)
        save();
    else
        cancel();
}

void UserEditing::reread() {
    rereadIfOpen(m_dataset);
    // The logged-in user's rights as now stored, so that changed rights apply at once.
    login::refreshRights(m_module);
}

} // namespace catalogue
