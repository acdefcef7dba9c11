#pragma once

#include "lists/liste_base.h"

// The held list: slips still held, received in the date range.
class TFrm_Alinanlar : public TFrm_Liste {
    Q_OBJECT

public:
    explicit TFrm_Alinanlar(QWidget* parent = nullptr);
    ~TFrm_Alinanlar() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);
    // The same, listing only the slips past their expected return.
    static void executeOverdue(QWidget* parent);

protected:
    void openChangeWindow() override;
};

// The open window, or null.
extern TFrm_Alinanlar* Frm_Alinanlar;
