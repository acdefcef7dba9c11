#pragma once

#include "data/login.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"

#include <QObject>

// The catalogue data module: the connection to FIRMA.FDB, its one transaction and the four
// datasets on the companies and the users. Created once at start and shared by every window.
class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule_Firma(QObject* parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    // Connects with the program's database account (read from the settings by the login).
    Database IBDatabase;
    // Read-write, read-committed, record versions, no waiting on locks.
    fb::Transaction IBTransaction;

    Dataset Tbl_Firmalar;     // "SELECT * FROM FIRMA_TANIM", read-only: login, current company
    Dataset Tbl_Kullanicilar; // "select * from kullanici", read-only: login, current user record
    Dataset Tbl_Firma_Tanim;  // editable companies (company window)
    Dataset Tbl_Kullanici;    // editable users (user window)

    // Data sources: the grids and editors bind to the datasets themselves.
    Dataset* const Ds_Firmalar = &Tbl_Firmalar;
    Dataset* const Ds_Firma_Tanim = &Tbl_Firma_Tanim;
    Dataset* const Ds_Kullanici = &Tbl_Kullanici;

    // Who is logged in (see login::logIn); empty before the login.
    const LoginContext& login() const { return m_login; }
    void setLogin(const LoginContext& context) { m_login = context; }

private:
    LoginContext m_login;
};

// The module's one instance while the program runs (null before start and after the end).
extern TFrm_DataModule_Firma* Frm_DataModule_Firma;
