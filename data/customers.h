#pragma once

#include <QString>

class Dataset;
class TFrm_DataModule;

// A depositor as slips record one: name and identity number.
struct Customer {
    QString name;     // ADI_SOYADI
    QString identity; // TC_NO
    bool operator==(const Customer&) const = default;
};

// The previous-customer list: every distinct pair of identity number and name on the slips that
// have been stored, read through the deposit data module's Tr_List, which sees committed slips
// only (the slip being entered is not among them). The server walks the pairs in the list's
// order along an index and hands over only what the grid asks for, so a list of a million
// pairs opens as quickly as one of ten; a search is a statement of its own.
namespace customers {

// The list's statement: the distinct pairs, names (then identity numbers) in descending order.
// %1 is replaced by the search's conditions (or nothing).
extern const QString kListSelect;

// Sets `list` up on the data module's connection and Tr_List and opens it with the pairs whose
// name contains `name` and whose identity number contains `identity`, letter case ignored the
// Turkish way ("i" finds "İ", "ı" finds "I"); an empty text asks nothing of its column. Only the
// first rows are read; the rest come as the grid scrolls (Dataset::fetchMore).
void openList(TFrm_DataModule& dm, Dataset& list, const QString& name = {}, const QString& identity = {});

// Narrows (or widens) the open list to the pairs `name` and `identity` find, as openList does.
// When every row of the open statement has been read and the new texts only narrow it (each
// contains its column's text of that statement), the rows already read are filtered instead of
// asking the server again.
void searchList(TFrm_DataModule& dm, Dataset& list, const QString& name, const QString& identity);

// The pair on the list's current row; an empty pair when no row is shown.
Customer current(const Dataset& list);

// Writes the pair into the slip being entered (Tbl_Emanet_Fis, name and identity number both
// replaced, an empty text stored as null) and posts it inside Tr_Edit without a commit; the
// slip is left in edit state.
void copyToSlip(TFrm_DataModule& dm, const Customer& customer);

} // namespace customers
