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
    DuplicateCode,   // another company has the same code, letter case aside (Turkish i/İ, ı/I)
    NoNameOrPassword // user without a name or a password
};

// What both catalogue windows do with their dataset.
class CatalogueEditing {
public:
    // Opens the dataset (when closed) and closes it.
    void open();
    void close();
    bool hasRows() const;
    // Whether the row is being edited or inserted (the close command's question).
    bool hasPendingEdit() const;

protected:
    CatalogueEditing(TFrm_DataModule_Firma& module, Dataset& dataset)
        : m_module(module), m_dataset(dataset) {}
    // Posts a row still being edited, then appends a row, sets `field` to `value` when a field
    // is given, and posts it (uncommitted).
    void appendPosted(const QString& field = {}, const QVariant& value = {});
    // Posts and commits the catalogue with commit-retaining.
    void store();
    // Cancels an unposted edit and rolls the catalogue back with rollback-retaining.
    void drop();

    TFrm_DataModule_Firma& m_module;
    Dataset& m_dataset;
};

// The company window's editing of Tbl_Firma_Tanim: whether an add or a change is in progress,
// and the steps of each command.
class CompanyEditing : public CatalogueEditing {
public:
    enum class Mode { None, Add, Change };

    explicit CompanyEditing(TFrm_DataModule_Firma& module)
        : CatalogueEditing(module, module.Tbl_Firma_Tanim) {}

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
    // The close command's answer: post and commit (true) or cancel and roll back (false), then
    // re-read the companies.
    void finishPending(bool store);

private:
    void reread();

    Mode m_mode = Mode::None;
};

// The user window's editing of Tbl_Kullanici.
class UserEditing : public CatalogueEditing {
public:
    explicit UserEditing(TFrm_DataModule_Firma& module) : CatalogueEditing(module, module.Tbl_Kullanici) {}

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
    // Posts, commits with commit-retaining and re-reads the users and the logged-in user's rights,
    // each on its row, so that changed rights of the logged-in user apply at once.
    void save();
    // Cancels an unposted edit, rolls the catalogue back with rollback-retaining and re-reads
    // the users (and the logged-in user's rights).
    void cancel();
    void finishPending(bool store);

private:
    void reread();

    bool m_editing = false;
};

} // namespace catalogue
