#pragma once

#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/query.h"

#include <QObject>

// A number format offered to grids and editors: decimal places and thousand separators.
struct NumberFormat {
    int decimals = 0;
    bool thousands = true;
};

// The deposit data module: the connection to the chosen company's deposit database, its three
// transactions, the shared datasets, the free statement and the slip number counter.
class TFrm_DataModule : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule(QObject* parent = nullptr);
    ~TFrm_DataModule() override;

    Database IBDatabase;
    fb::Transaction Tr_Edit;  // the slip and its lines, and Tbl_Genel
    fb::Transaction Tr_Tanim; // kinds, tariffs, settings
    fb::Transaction Tr_List;  // read-only copies of the kinds and the list windows' datasets

    Dataset Tbl_Emanet_Fis;       // every slip with its kinds text OP_CINSI
    Dataset Tbl_Emanet_Fis_Satir; // lines of the current slip (detail of Tbl_Emanet_Fis)
    Dataset Tbl_Cinsi;            // kinds, editable (kind window)
    Dataset Tbl_Lkp_Cinsi;        // kinds, lookup of the tariff window
    Dataset Tbl_Grd_Cinsi;        // kinds, from which the intake window adds lines
    Dataset Tbl_Tarife;           // tariffs
    Dataset Tbl_Tanimlar;         // the working settings row

    Dataset* const Ds_Emanet_Fis = &Tbl_Emanet_Fis;
    Dataset* const Ds_Emanet_Fis_Satir = &Tbl_Emanet_Fis_Satir;
    Dataset* const Ds_Cinsi = &Tbl_Cinsi;
    Dataset* const Ds_Lkp_Cinsi = &Tbl_Lkp_Cinsi;
    Dataset* const Ds_Grd_Cinsi = &Tbl_Grd_Cinsi;
    Dataset* const Ds_Tarife = &Tbl_Tarife;
    Dataset* const Ds_Tanimlar = &Tbl_Tanimlar;

    Query Tbl_Genel; // the free statement, on Tr_Edit

    const NumberFormat para_ondalik_format{3, true};   // unit price of a line
    const NumberFormat miktar_ondalik_format{0, true}; // counts; amounts in the lists

    static const QString kSlipSelect; // the select statement of Tbl_Emanet_Fis

    // --- Slip number counter ---------------------------------------------------------------
    // TANIMLAR.FIS_NO holds the last slip number given out. The next number is offered to each
    // new slip and kept as the pending slip number; FIS_NO advances only when the slip is saved,
    // so a cancelled slip's number is offered again.

    // Returns the number that follows FIS_NO and makes it the pending slip number. Opens
    // Tbl_Tanimlar when it is closed. A null FIS_NO is first set to "000000" (inserting the
    // settings row when there is none) and posted on Tr_Tanim without a commit, so the first
    // slip of a database is "000001".
    QString nextSlipNumber();
    // The number the last nextSlipNumber() gave out; empty until then.
    QString pendingSlipNumber() const { return m_pendingSlipNumber; }
    // The save of a new slip: writes the pending slip number into FIS_NO, posts it, commits
    // Tr_Tanim with commit-retaining and re-reads Tbl_Tanimlar. Writes nothing while no number
    // has been given out.
    void storePendingSlipNumber();

private:
    QString m_pendingSlipNumber;
};

extern TFrm_DataModule* Frm_DataModule;
