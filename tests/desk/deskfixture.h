#pragma once

#include "platform/ui/messages.h"
#include "tests/app/testdata.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

#include <memory>

class QAbstractButton;
class QDialog;
class TFrm_Emanet_Al;
class TFrm_Emanet_Ver;
namespace desk {
class DeskGrid;
}

// A logged-in desk on company ABC: the data modules stand where a login leaves them (catalogue on
// the company, deposit database open), with three kinds priced per hour (Valiz 5, Çanta 2,
// Koli 3) and the settings row (CALISMA_TURU 1, FIS_NO 000041).
class DeskFixture {
public:
    DeskFixture();
    ~DeskFixture();
    bool isValid() const { return m_valid; }
    TestData& data() { return *m_data; }

    // Statements through a connection of their own, committed: what another workstation sees.
    void exec(const QString& sql, const QVariantMap& params = {}) const;
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) const;
    // A query through the desk's own edit transaction (uncommitted work included).
    static QVariant ownScalar(const QString& sql, const QVariantMap& params = {});

    // The user `name` (added with every right when `add`) becomes the logged-in user record, as a
    // login leaves it; false when no such user is found.
    bool logIn(const QString& name, bool add = true) const;

    QVariant kindId(const QString& name) const;
    QString companyId() const;

    // A committed slip taken in at `intake` with `counts` items per kind name; returns its ID.
    qint64 heldSlip(const QDateTime& intake, const QList<QPair<QString, int>>& counts,
                    const QVariant& received = {}, const QVariant& returned = {}) const;

    // Opens the intake window on a new slip as "Emanet AL" does, or on an existing slip for change.
    static TFrm_Emanet_Al* openNewSlip();
    static TFrm_Emanet_Al* openForChange(qint64 slipId);
    // Marks the slip handed back at `returned` as the barcode lookup does and opens the return window.
    static TFrm_Emanet_Ver* openReturn(qint64 slipId, const QDateTime& returned);

    // Selects the row showing `text` in a desk grid (and so its dataset row); false when none does.
    static bool select(desk::DeskGrid* grid, const QString& text);
    // Adds one item of `kind` in the intake window with "Emanet Ekle >>": a slip is saved with
    // at least one item.
    static bool addItem(TFrm_Emanet_Al* window, const QString& kind = QStringLiteral("Valiz"));

private:
    std::unique_ptr<TestData> m_data;
    bool m_valid = false;
};

// What the test cases of the desk windows share: one desk for the whole case, a fresh message
// hook for each test, and a slip window a test leaves open closed with "İptal" after it.
class DeskTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<DeskFixture> m_desk;
    std::unique_ptr<ui::MessageHook> m_hook;

    // Clicks `button` of `window` and waits until the window has freed itself.
    static bool finish(QDialog* window, QAbstractButton* button);
    // What a case adds before each test, once the hook is set, and after each test, once the
    // slip windows are closed (QtTest checks allowed).
    virtual void prepareTest() {}
    virtual void checkAfterTest() {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};
