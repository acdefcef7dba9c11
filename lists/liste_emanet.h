#pragma once

#include "lists/liste_base.h"

// The all-deposits list: every slip received or returned in the date range, returned slips in red.
class TFrm_Emanetler : public TFrm_Liste {
    Q_OBJECT

public:
    explicit TFrm_Emanetler(QWidget* parent = nullptr);
    ~TFrm_Emanetler() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);

protected:
    void openChangeWindow() override;
};

// The open window, or null.
extern TFrm_Emanetler* Frm_Emanetler;
