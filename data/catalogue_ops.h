#pragma once

#include "data/datamodul_firma.h"

#include <QDateTime>

// The work of the company and user windows on the catalogue. Both edit in the one catalogue
// transaction IBTransaction: a row is posted at once and stays uncommitted until a save of
// either window commits it (commit-retaining) or a "Vazgeç" of either window drops it
// (rollback-retaining). So a user deletion still pending is made permanent by the company
// window's save as well.
namespace catalogue {

// What keeps a company or user from being stored.
enum class Refusal {
    None,
    EmptyCode,       // company without a code
    DuplicateCode,   // another company has the same code (the login could not reach both)
    NoNameOrPassword // user without a name or a password
};

// The company window's editing of Tbl_Firma_Tanim: whether an add or a change is in progress,
// and the steps of each command.
class CompanyEditing {
public:
    enum class Mode { None, Add, Change };

    explicit CompanyEditing(TFrm_DataModule_Firma& module) : m_module(module) {}

    void open();
    void close();
    bool hasRows() const;
    Mode mode() const { return m_mode; }

    // Inserts an empty company row and posts it (uncommitted); the mode becomes Add.
    void beginAdd();
    // The mode becomes Change; false, changing nothing, when there is no company.
    bool beginChange();

    // Whether the row being added or changed may be stored.
    Refusal check() const;
    // Stores the company being added or changed. A new company first gets its deposit database
    // in `dataFolder`, named from `now` (see createCompanyDatabase), and the data name in
    // DATA_YOL; a changed one keeps both. Then posts, commits with commit-retaining and re-reads
    // the companies; the mode becomes None. Returns the data name of a new company, else empty.
    // When the database cannot be created, or the row cannot be stored, nothing is stored, no
    // new file is left behind and the row stays in editing.
    QString save(const QString& dataFolder, const QDateTime& now);
    // Cancels an unposted edit and rolls the catalogue back with rollback-retaining, then
    // re-reads the companies; the mode becomes None.
    void cancel();

    // Whether the company row is being edited or inserted (the close command's question).
    bool hasPendingEdit() const;
    // The close command's answer: post and commit (true) or cancel and roll back (false), then
    // re-read the companies.
    void finishPending(bool store);

private:
    void reread();

    TFrm_DataModule_Firma& m_module;
    Mode m_mode = Mode::None;
};

// The user window's editing of Tbl_Kullanici.
class UserEditing {
public:
    explicit UserEditing(TFrm_DataModule_Firma& module) : m_module(module) {}

    void open();
    void close();
    bool hasRows() const;
    bool isEditing() const { return m_editing; }

    // Inserts a user with YONETICI "False", leaves the other rights as the catalogue gives them,
    // and posts the row (uncommitted).
    void beginAdd();
    // False, changing nothing, when there is no user.
    bool beginChange();
    // Deletes the current user inside the catalogue transaction without committing: the next
    // commit of either window (or the end of the program) makes it permanent, the next
    // rollback brings the user back. False when there is no user.
    bool deleteCurrent();

    Refusal check() const;
    // Posts, commits with commit-retaining and re-reads the users and the current user record,
    // each on its row, so that changed rights of the logged-in user apply at once.
    void save();
    // Cancels an unposted edit, rolls the catalogue back with rollback-retaining and re-reads
    // the users (and the current user record).
    void cancel();

    bool hasPendingEdit() const;
    void finishPending(bool store);

private:
    void reread();

    TFrm_DataModule_Firma& m_module;
    bool m_editing = false;
};

} // namespace catalogue
