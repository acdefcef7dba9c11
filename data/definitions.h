#pragma once

#include "data/datamodul.h"

#include <QVariant>

// The work of the definition windows on the deposit database: deposit kinds (Tbl_Cinsi), tariffs
// (Tbl_Tarife with the kind lookup Tbl_Lkp_Cinsi) and the working settings row (Tbl_Tanimlar).
// All three edit inside Tr_Tanim: every change is posted at once and stays uncommitted until
// the window stores it (commit-retaining) or drops it (rollback-retaining).
namespace definitions {

// --- Deposit kinds ------------------------------------------------------------------------------

void openKinds(TFrm_DataModule& dm);
// Posts a name still being typed, then appends a kind with a fresh ID from GEN_CINSI_ID and an
// empty name and posts it. Returns the new kind's ID; Tbl_Cinsi stands on it.
QVariant addKind(TFrm_DataModule& dm);

enum class KindUse {
    NoKind, // the list is empty
    InUse,  // at least one slip line refers to the kind
    Unused
};
// The guard before deleting the current kind: looks for slip lines of it through Tbl_Genel on
// Tr_Edit (tariffs of the kind do not count).
KindUse currentKindUse(TFrm_DataModule& dm);
// Deletes the current kind (uncommitted) and re-reads the kinds.
void deleteKind(TFrm_DataModule& dm);

// --- Tariffs ------------------------------------------------------------------------------------

// Opens the tariffs and the kind lookup; closeTariffs closes both.
void openTariffs(TFrm_DataModule& dm);
void closeTariffs(TFrm_DataModule& dm);
// Posts a row still being edited, then appends a tariff with a fresh ID from GEN_TARIFE_ID and
// every other column empty, and posts it. Returns its ID.
QVariant addTariff(TFrm_DataModule& dm);
// Deletes the current tariff (uncommitted) and re-reads the tariffs. No guard: nothing refers
// to a tariff.
void deleteTariff(TFrm_DataModule& dm);

// --- Working settings ---------------------------------------------------------------------------

void openSettings(TFrm_DataModule& dm);
void closeSettings(TFrm_DataModule& dm);

// --- Storing and dropping -----------------------------------------------------------------------

// Posts what `dataset` still holds in edit, commits Tr_Tanim with commit-retaining and re-reads
// the whole of `dataset`. `dataset` is one of Tbl_Cinsi, Tbl_Tarife, Tbl_Tanimlar.
void saveDefinitions(TFrm_DataModule& dm, Dataset& dataset);
// Cancels an unposted edit of `dataset`, rolls Tr_Tanim back with rollback-retaining (every kind,
// tariff and setting added, changed or deleted since the last commit returns to its committed
// state) and re-reads the whole of `dataset`.
void cancelDefinitions(TFrm_DataModule& dm, Dataset& dataset);

} // namespace definitions
