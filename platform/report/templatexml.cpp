/*
 * Serialises a ReportTemplate to a versioned XML format and reads it back. write emits the root
 * with formatVersion, then a page element with its print child, then one band element per band
 * with its items in order. Reader checks the root and version first, then fills a default-built
 * template. It skips unknown elements and replaces missing, malformed or out-of-range attributes
 * with defaults or clamped values. Unreadable files, foreign roots, newer versions and failed
 * saves throw ReportError. writeFile writes through QSaveFile, so the target is replaced only on
 * commit.
 */
#include "templatexml.h"

#include "platform/text/savefile.h"
#include "reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The root element's name. run reports a file with any other root as a foreign file.
const QString rootName = QStringLiteral("emanet-report");

QString number(double value) {
    // Two decimals are finer than anything printed; fixed rounding keeps saving and reloading stable.
    QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A tiny negative such as -0.001 rounds to "-0.00" and trims to "-0", written as "0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// An invalid colour is written as an empty string, which the reader's color() turns back into an
// invalid colour. Opaque colours are written #rrggbb, others #aarrggbb.
QString colorText(const QColor& color) {
    if (!color.isValid()) return {};
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

QString paperKey(PaperKind paper) {
    switch (paper) {
    case PaperKind::A4: return QStringLiteral("A4");
    case PaperKind::A5: return QStringLiteral("A5");
    case PaperKind::Custom: return QStringLiteral("custom");
    }
    return {};
}

// Flags are tested in order, so a combination keeps the first that matches. Anything else is
// "left", just as vAlignKey falls back to "center".
QString hAlignKey(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    return QStringLiteral("left");
}
QString vAlignKey(Qt::Alignment a) {
    if (a & Qt::AlignTop) return QStringLiteral("top");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// Every child element is written whatever the kind, so each item carries font, style, frame,
// picture and barcode data. Picture bytes go as base64 text, empty when there is no image.
void writeItem(QXmlStreamWriter& xml, const ReportItem& item) {
    xml.writeStartElement(QStringLiteral("item"));
    xml.writeAttribute(QStringLiteral("kind"), itemKindKey(item.kind));
    xml.writeAttribute(QStringLiteral("name"), item.name);
    xml.writeAttribute(QStringLiteral("x"), number(item.geometryMm.x()));
    xml.writeAttribute(QStringLiteral("y"), number(item.geometryMm.y()));
    xml.writeAttribute(QStringLiteral("width"), number(item.geometryMm.width()));
    xml.writeAttribute(QStringLiteral("height"), number(item.geometryMm.height()));

    xml.writeTextElement(QStringLiteral("text"), item.text);
    xml.writeTextElement(QStringLiteral("format"), item.format);

    xml.writeStartElement(QStringLiteral("font"));
    xml.writeAttribute(QStringLiteral("family"), item.font.family);
    xml.writeAttribute(QStringLiteral("size"), number(item.font.pointSize));
    xml.writeAttribute(QStringLiteral("bold"), boolText(item.font.bold));
    xml.writeAttribute(QStringLiteral("italic"), boolText(item.font.italic));
    xml.writeAttribute(QStringLiteral("underline"), boolText(item.font.underline));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("style"));
    xml.writeAttribute(QStringLiteral("halign"), hAlignKey(item.alignment));
    xml.writeAttribute(QStringLiteral("valign"), vAlignKey(item.alignment));
    xml.writeAttribute(QStringLiteral("wrap"), boolText(item.wordWrap));
    xml.writeAttribute(QStringLiteral("grow"), boolText(item.growToFit));
    xml.writeAttribute(QStringLiteral("color"), colorText(item.textColor));
    xml.writeAttribute(QStringLiteral("fill"), colorText(item.fillColor));
    xml.writeAttribute(QStringLiteral("line-width"), number(item.lineWidthMm));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("frame"));
    xml.writeAttribute(QStringLiteral("left"), boolText(item.frame.left));
    xml.writeAttribute(QStringLiteral("top"), boolText(item.frame.top));
    xml.writeAttribute(QStringLiteral("right"), boolText(item.frame.right));
    xml.writeAttribute(QStringLiteral("bottom"), boolText(item.frame.bottom));
    xml.writeAttribute(QStringLiteral("width"), number(item.frame.widthMm));
    xml.writeAttribute(QStringLiteral("color"), colorText(item.frame.color));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("picture"));
    xml.writeAttribute(QStringLiteral("keep-aspect"), boolText(item.keepAspect));
    xml.writeCharacters(QString::fromLatin1(item.embeddedImage.toBase64()));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("barcode"));
    xml.writeAttribute(QStringLiteral("digits"), boolText(item.showDigits));
    xml.writeEndElement();

    xml.writeEndElement();
}

// Reading ---------------------------------------------------------------------------------------

class Reader {
public:
    // The file name is used only in error messages.
    Reader(const QByteArray& bytes, const QString& fileName) : m_xml(bytes), m_file(fileName) {}

    ReportTemplate run() {
        // No start element at all, for example with empty or non-XML input, counts as broken.
        if (!m_xml.readNextStartElement()) brokenFile();
        if (m_xml.name() != rootName) foreignFile();
        bool ok = false;
        // A missing, non-numeric or non-positive version counts as a foreign file.
        const int version = m_xml.attributes().value(QStringLiteral("version")).toInt(&ok);
        if (!ok || version < 1) foreignFile();
        // A newer version is refused outright, not read in part.
        if (version > TemplateXml::formatVersion)
            throw ReportError(QStringLiteral("\"%1\" programın daha yeni bir sürümüyle kaydedilmiş bir rapor "
                                             "şablonu (sürüm %2); bu sürüm onu açamaz.")
                                  .arg(m_file)
                                  .arg(version));
        ReportTemplate report;
        // Unknown children are skipped. A repeated page element overwrites the earlier one, and
        // bands are appended in file order.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                readPage(report.page);
            else if (m_xml.name() == QLatin1String("band"))
                report.bands.append(readBand());
            else
                m_xml.skipCurrentElement();
        }
        // Whatever follows the root must be nothing but the end of the document.
        while (!m_xml.atEnd() && !m_xml.hasError()) m_xml.readNext();
        // A parse error anywhere ends the read loops above early, and it is reported here.
        if (m_xml.hasError()) brokenFile();
        return report;
    }

private:
    [[noreturn]] void foreignFile() {
        throw ReportError(QStringLiteral("\"%1\" bu programın rapor şablonu değil (başka bir rapor "
                                         "programının dosyası olabilir); şablon açılmadı.")
                              .arg(m_file));
    }
    [[noreturn]] void brokenFile() {
        // The line and parser message are given only for errors past the first line; otherwise the
        // general message applies.
        if (m_xml.hasError() && m_xml.lineNumber() > 1)
            throw ReportError(QStringLiteral("\"%1\" rapor şablonu okunamadı: dosya bozuk (satır %2: %3).")
                                  .arg(m_file)
                                  .arg(m_xml.lineNumber())
                                  .arg(m_xml.errorString()));
        throw ReportError(QStringLiteral("\"%1\" bir rapor şablonu değil ya da dosya bozuk; şablon açılmadı.")
                              .arg(m_file));
    }

    // A missing attribute gives an empty string.
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    double num(const char* name, double fallback) const {
        bool ok = false;
        const double v = m_xml.attributes().value(QLatin1String(name)).toDouble(&ok);
        // Missing, non-numeric, infinite or NaN values give the fallback.
        return ok && std::isfinite(v) ? v : fallback;
    }
    bool flag(const char* name, bool fallback) const {
        const QString v = attr(name);
        // Only the exact words count, so "1" or "TRUE" give the fallback.
        if (v == QLatin1String("true")) return true;
        if (v == QLatin1String("false")) return false;
        return fallback;
    }
    QColor color(const char* name, const QColor& fallback) const {
        // Three cases: absent gives the fallback; present but empty gives an invalid colour,
        // matching colorText; unparsable gives the fallback.
        if (!m_xml.attributes().hasAttribute(QLatin1String(name))) return fallback;
        const QString v = attr(name);
        if (v.isEmpty()) return {};
        const QColor c = QColor::fromString(v);
        return c.isValid() ? c : fallback;
    }

    void readPage(PageSettings& page) {
        const QString paper = attr("paper");
        // Any unknown paper key reads as A4.
        page.paper = paper == QLatin1String("A5")       ? PaperKind::A5
                     : paper == QLatin1String("custom") ? PaperKind::Custom
                                                        : PaperKind::A4;
        // The custom size is read even for standard papers and clamped to 5..2000 mm wide and
        // 5..5000 mm high.
        page.customSizeMm = QSizeF(qBound(5.0, num("width", 80), 2000.0), qBound(5.0, num("height", 200), 5000.0));
        page.orientation = attr("orientation") == QLatin1String("landscape") ? PageOrientation::Landscape
                                                                             : PageOrientation::Portrait;
        // Negative margins become 0.
        page.marginsMm = QMarginsF(qMax(0.0, num("margin-left", 10)), qMax(0.0, num("margin-top", 10)),
                                   qMax(0.0, num("margin-right", 10)), qMax(0.0, num("margin-bottom", 10)));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("print")) {
                page.print.showDialog = flag("dialog", false);
                // Copies "2.7" read as 2.7 and truncate to 2; the result is clamped to 1..999.
                page.print.copies = qBound(1, int(num("copies", 1)), 999);
                page.print.printerName = attr("printer");
            }
            // Reached for the print element too, so its body is consumed and the loop moves on to
            // the next sibling.
            m_xml.skipCurrentElement();
        }
    }

    ReportBand readBand() {
        ReportBand band;
        // An unknown kind reads as a master data band.
        if (!bandKindFromKey(attr("kind"), &band.kind)) band.kind = BandKind::MasterData;
        band.name = attr("name");
        // Band height is clamped to 0..5000 mm.
        band.heightMm = qBound(0.0, num("height", 10), 5000.0);
        band.dataset = attr("dataset");
        band.currentRowOnly = flag("current-row-only", false);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("item"))
                band.items.append(readItem());
            else
                m_xml.skipCurrentElement();
        }
        return band;
    }

    ReportItem readItem() {
        ReportItem item;
        if (!itemKindFromKey(attr("kind"), &item.kind)) item.kind = ItemKind::Text;
        item.name = attr("name");
        // Negative sizes become 0; x and y are taken unbounded.
        item.geometryMm = QRectF(num("x", 0), num("y", 0), qMax(0.0, num("width", 40)), qMax(0.0, num("height", 5)));
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("text")) {
                // readElementText consumes the element up to its end tag, so no skip follows.
                // Elements read through attributes must skip explicitly.
                item.text = m_xml.readElementText();
            } else if (name == QLatin1String("format")) {
                item.format = m_xml.readElementText();
            } else if (name == QLatin1String("font")) {
                // An empty family keeps the default font.
                if (!attr("family").isEmpty()) item.font.family = attr("family");
                item.font.pointSize = qBound(1.0, num("size", 10), 400.0);
                item.font.bold = flag("bold", false);
                item.font.italic = flag("italic", false);
                item.font.underline = flag("underline", false);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("style")) {
                Qt::Alignment a;
                const QString h = attr("halign"), v = attr("valign");
                // Unknown or missing keys give left alignment and vertical centre.
                a |= h == QLatin1String("center")    ? Qt::AlignHCenter
                     : h == QLatin1String("right")   ? Qt::AlignRight
                     : h == QLatin1String("justify") ? Qt::AlignJustify
                                                     : Qt::AlignLeft;
                a |= v == QLatin1String("top")      ? Qt::AlignTop
                     : v == QLatin1String("bottom") ? Qt::AlignBottom
                                                    : Qt::AlignVCenter;
                item.alignment = a;
                item.wordWrap = flag("wrap", false);
                item.growToFit = flag("grow", false);
                item.textColor = color("color", Qt::black);
                item.fillColor = color("fill", QColor());
                // The pen width is clamped to 0..50 mm.
                item.lineWidthMm = qBound(0.0, num("line-width", 0.3), 50.0);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("frame")) {
                item.frame.left = flag("left", false);
                item.frame.top = flag("top", false);
                item.frame.right = flag("right", false);
                item.frame.bottom = flag("bottom", false);
                item.frame.widthMm = qBound(0.0, num("width", 0.2), 50.0);
                item.frame.color = color("color", Qt::black);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("picture")) {
                item.keepAspect = flag("keep-aspect", true);
                // Reading the element text consumes the picture element. The decoded bytes are
                // kept unchecked until the picture is loaded.
                item.embeddedImage = QByteArray::fromBase64(m_xml.readElementText().toLatin1());
            } else if (name == QLatin1String("barcode")) {
                item.showDigits = flag("digits", true);
                m_xml.skipCurrentElement();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return item;
    }

    QXmlStreamReader m_xml;
    QString m_file;
};

} // namespace

// Builds the whole document in memory. Lengths go through number(), so a saved and reloaded
// template writes the same text again.
QByteArray TemplateXml::write(const ReportTemplate& report) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(rootName);
    // The version attribute is what Reader::run checks on reading.
    xml.writeAttribute(QStringLiteral("version"), QString::number(formatVersion));

    const PageSettings& page = report.page;
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("paper"), paperKey(page.paper));
    // The custom size is written even for standard papers, so a switch back to Custom keeps it.
    xml.writeAttribute(QStringLiteral("width"), number(page.customSizeMm.width()));
    xml.writeAttribute(QStringLiteral("height"), number(page.customSizeMm.height()));
    xml.writeAttribute(QStringLiteral("orientation"), page.orientation == PageOrientation::Landscape
                                                          ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait"));
    xml.writeAttribute(QStringLiteral("margin-left"), number(page.marginsMm.left()));
    xml.writeAttribute(QStringLiteral("margin-top"), number(page.marginsMm.top()));
    xml.writeAttribute(QStringLiteral("margin-right"), number(page.marginsMm.right()));
    xml.writeAttribute(QStringLiteral("margin-bottom"), number(page.marginsMm.bottom()));
    xml.writeStartElement(QStringLiteral("print"));
    xml.writeAttribute(QStringLiteral("dialog"), boolText(page.print.showDialog));
    xml.writeAttribute(QStringLiteral("copies"), QString::number(page.print.copies));
    xml.writeAttribute(QStringLiteral("printer"), page.print.printerName);
    xml.writeEndElement();
    xml.writeEndElement();

    for (const ReportBand& band : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), bandKindKey(band.kind));
        xml.writeAttribute(QStringLiteral("name"), band.name);
        xml.writeAttribute(QStringLiteral("height"), number(band.heightMm));
        xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        xml.writeAttribute(QStringLiteral("current-row-only"), boolText(band.currentRowOnly));
        for (const ReportItem& item : band.items) writeItem(xml, item);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

ReportTemplate TemplateXml::read(const QByteArray& bytes, const QString& fileName) {
    return Reader(bytes, fileName).run();
}

// Open failures carry the system's error text. Messages about the content name only the file, not
// its folder.
ReportTemplate TemplateXml::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("\"%1\" rapor şablonu açılamadı: %2").arg(path, file.errorString()));
    return read(file.readAll(), QFileInfo(path).fileName());
}

void TemplateXml::writeFile(const ReportTemplate& report, const QString& path) {
    QSaveFile file(path);
    // A failed open, write or commit throws with the save file's error text, and the old file
    // stays in place when commit is not reached.
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, write(report)) || !file.commit())
        throw ReportError(QStringLiteral("\"%1\" rapor şablonu kaydedilemedi: %2").arg(path, file.errorString()));
}
