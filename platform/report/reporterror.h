#pragma once

#include <QString>

#include <stdexcept>

// An error of the report engine: a template that cannot be read, a field the bound data does not
// offer, an invalid barcode value, no printer. The message is Turkish and meant for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
