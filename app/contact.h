#pragma once

#include <QString>

// The maker's contact data, shown by the login window and the about window.
namespace contact {

inline QString telephone() {
    return QStringLiteral("0 (212) 555 01 02");
}
inline QString mobile() {
    return QStringLiteral("0 (532) 555 01 02");
}
inline QString webAddress() {
    return QStringLiteral("www.neskoyazilim.example");
}
inline QString mailAddress() {
    return QStringLiteral("destek@neskoyazilim.example");
}

} // namespace contact
