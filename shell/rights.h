#pragma once

#include <QString>

class QWidget;

// The rights gate: a command that needs a right is allowed only when that right's column of the
// logged-in user (the login's context, see data/login.h) reads exactly "True". "true", "False",
// an empty text and NULL all refuse.
//
// Right columns: EKLE, DEGISTIR, SIL, INCELE, YONETICI.
namespace rights {

// The right column of the logged-in user as text; NULL, a missing column or no logged-in user
// read as empty. Column names match without regard to case.
QString currentUserText(const QString& column);

// Whether the current user holds `column`, without any message.
bool granted(const QString& column);

// The first step of every gated command: returns true when the current user holds the right;
// otherwise shows "Yetkiniz Yok !" (caption "Uyarı", warning icon, "Tamam") over `parent` and
// returns false, and the command must end without changing anything.
bool check(QWidget* parent, const QString& column);

} // namespace rights
