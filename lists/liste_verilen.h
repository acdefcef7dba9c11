#pragma once

#include "lists/liste_base.h"

// The returned list: slips handed back in the date range.
class TFrm_Verilen : public TFrm_Liste {
    Q_OBJECT

public:
    explicit TFrm_Verilen(QWidget* parent = nullptr);
    ~TFrm_Verilen() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);

protected:
    void openChangeWindow() override;
};

// The open window, or null.
extern TFrm_Verilen* Frm_Verilen;
