#pragma once

#include "reporttemplate.h"

#include <QByteArray>
#include <QString>

// The template file: XML of this engine, root element <emanet-report version="1">.
namespace TemplateXml {

inline constexpr int formatVersion = 1;

QByteArray write(const ReportTemplate& report);
// Throws ReportError with a Turkish message when the bytes are not a template of this engine
// (another engine's XML, broken XML, a binary file, a newer version). `fileName` names the file
// in the message.
ReportTemplate read(const QByteArray& bytes, const QString& fileName);

// File helpers; both throw ReportError on failure.
ReportTemplate readFile(const QString& path);
void writeFile(const ReportTemplate& report, const QString& path);

} // namespace TemplateXml
