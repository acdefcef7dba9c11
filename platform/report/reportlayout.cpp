/*
 * Turns a report template and its bound datasets into prepared pages of placed elements, with text
 * evaluated, barcodes checked and pictures loaded. run resets the state, groups each master band
 * with the detail bands after it, opens the first page, prints every section row by row and then
 * the summary bands, closes the page and finally writes the page count into every text item.
 * startPage, printBand and finishPage share the vertical position m_y, the footer top and the
 * open-page flag, and printBand moves a band that overflows onto a new page. m_rows holds the row
 * each dataset's fields are read from while forEachRow walks it.
 */
#include "reportlayout.h"

#include "ean13.h"
#include "expression.h"
#include "pagepainter.h"
#include "reportdata.h"
#include "reporterror.h"
#include "valueformat.h"

#include "platform/text/decimal.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Stands in for the page count until all pages of the template are known.
const QString pagesMarker = QStringLiteral("\u0001P\u0001");
} // namespace

ReportLayout::ReportLayout(const ReportTemplate& report, const QHash<QString, const ReportData*>& datasets,
                           const QString& picturesFolder)
    : m_template(report), m_datasets(datasets), m_picturesFolder(picturesFolder) {}

// Dataset names are matched lowered. A field is read from the row forEachRow set for its dataset,
// or else from the dataset's own current row, and a row outside the data gives an empty value.
QVariant ReportLayout::fieldValue(const QString& dataset, const QString& field) {
    const QString key = dataset.toLower();
    const ReportData* data = m_datasets.value(key);
    if (!data) return {}; // an unbound report dataset offers no rows
    const QString name = data->findField(field);
    if (name.isEmpty())
        throw ReportError(QStringLiteral("Rapor verisinde \"%1.%2\" alanı yok; şablon bu alanı kullanamaz.")
                              .arg(dataset, field));
    const int row = m_rows.value(key, data->currentRow());
    if (row < 0 || row >= data->rowCount()) return {};
    return data->value(row, name);
}

// With sum false this is the row count (0 for an unbound dataset) and the field is not checked.
// With sum true, null values are skipped and the result type depends on what the rows held.
QVariant ReportLayout::aggregate(const QString& dataset, const QString& field, bool sum) {
    const ReportData* data = m_datasets.value(dataset.toLower());
    if (!sum) return data ? data->rowCount() : 0;
    if (!data) return {};
    const QString name = data->findField(field);
    if (name.isEmpty())
        throw ReportError(QStringLiteral("Rapor verisinde \"%1.%2\" alanı yok; şablon bu alanı kullanamaz.")
                              .arg(dataset, field));
    // Whole numbers and exact decimals add up exactly; any floating-point value makes the sum one.
    qint64 whole = 0;
    double floating = 0;
    bool anyFloating = false;
    txt::Decimal exact;
    bool anyExact = false;
    const int rows = data->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant v = data->value(row, name);
        if (v.isNull() || !v.isValid()) continue;
        if (v.metaType() == QMetaType::fromType<txt::Decimal>()) {
            exact = exact + v.value<txt::Decimal>();
            anyExact = true;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt: whole += v.toLongLong(); break;
        default:
            floating += v.toDouble();
            anyFloating = true;
        }
    }
    // Example: Int rows 2 and 3 with a double 1.5 give the double 6.5; Int 2 with a Decimal 0.25
    // gives the Decimal 2.25; Int rows alone give a qint64.
    if (anyFloating) return floating + double(whole) + (anyExact ? exact.toDouble() : 0.0);
    if (anyExact) return QVariant::fromValue(exact + txt::Decimal::fromInt(whole));
    return whole;
}

// A token's own format wins over the item's format. Page is the number of pages opened so far,
// which is the current page's number because startPage appends the page before any band on it is
// placed.
QString ReportLayout::evaluate(const QString& text, const QString& itemFormat) {
    QString out;
    for (const Expression::Token& token : Expression::parse(text)) {
        switch (token.kind) {
        case Expression::Kind::Literal: out += token.text; break;
        case Expression::Kind::Field:
            out += ValueFormat::format(fieldValue(token.dataset, token.field),
                                       token.format.isEmpty() ? itemFormat : token.format);
            break;
        case Expression::Kind::Sum:
        case Expression::Kind::Count:
            out += ValueFormat::format(aggregate(token.dataset, token.field, token.kind == Expression::Kind::Sum),
                                       token.format.isEmpty() ? itemFormat : token.format);
            break;
        case Expression::Kind::Page: out += QString::number(m_pages.size()); break;
        // The total is not known yet, so a marker is written and run replaces it at the end.
        case Expression::Kind::Pages: out += pagesMarker; break;
        case Expression::Kind::Date: out += m_now.date().toString(QStringLiteral("dd.MM.yyyy")); break;
        case Expression::Kind::Time: out += m_now.time().toString(QStringLiteral("HH:mm:ss")); break;
        }
    }
    return out;
}

// A file name in the item's text takes precedence over an embedded image. Loads are cached per
// path, and a failed load caches a null image, so a missing file is looked for only once per
// layout.
QImage ReportLayout::loadPicture(const ReportItem& item) {
    if (!item.text.trimmed().isEmpty()) {
        QString name = evaluate(item.text, QString()).trimmed();
        // Only the file's own name counts, so that a stored path (also one written on another
        // system) can never reach outside the pictures folder.
        name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        // Stripping the directory can leave "." or "..", which would still name a folder and not a
        // file.
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".") || m_picturesFolder.isEmpty())
            return {};
        const QString path = QDir(m_picturesFolder).filePath(name);
        if (auto it = m_pictureCache.constFind(path); it != m_pictureCache.cend()) return *it;
        QImage image;
        if (QFileInfo(path).isFile()) image.load(path);
        m_pictureCache.insert(path, image);
        return image;
    }
    if (!item.embeddedImage.isEmpty()) return QImage::fromData(item.embeddedImage);
    return {};
}

// Works on a copy of the item, so the template itself is never changed.
PageElement ReportLayout::placeItem(const ReportItem& item) {
    PageElement element{item, {}};
    switch (item.kind) {
    case ItemKind::Text: {
        element.item.text = evaluate(item.text, item.format);
        if (item.growToFit) {
            const double needed = PagePainter::textHeightMm(element.item, element.item.text, item.geometryMm.width());
            // Growing only ever makes the item taller; a shorter measured text keeps the designed
            // height.
            if (needed > item.geometryMm.height()) element.item.geometryMm.setHeight(needed);
        }
        break;
    }
    case ItemKind::Barcode: {
        const QString value = evaluate(item.text, QString()).trimmed();
        // An empty value prints an empty barcode; a value that normalize rejects stops the layout
        // with its error text.
        if (value.isEmpty()) {
            element.item.text.clear();
            break;
        }
        QString error;
        element.item.text = Ean13::normalize(value, &error);
        if (element.item.text.isEmpty()) throw ReportError(error);
        break;
    }
    case ItemKind::Picture: element.image = loadPicture(item); break;
    case ItemKind::Line:
    case ItemKind::Rectangle: break;
    }
    return element;
}

// The band's height is the larger of its designed height and the lowest item bottom, both
// band-relative; a 20 mm band with a grown item reaching 25 mm takes 25 mm.
ReportLayout::PlacedBand ReportLayout::placeBand(const ReportBand& band) {
    PlacedBand placed;
    placed.height = band.heightMm;
    for (const ReportItem& item : band.items) {
        PageElement element = placeItem(item);
        placed.height = qMax(placed.height, element.item.geometryMm.bottom());
        placed.elements.append(element);
    }
    return placed;
}

// The footer top reserves room for all page footers at once. Example: 297 mm page, 10 mm bottom
// margin and footers of 10 and 5 mm put it at 272 mm. m_contentTop marks where data begins.
void ReportLayout::startPage() {
    PreparedPage page;
    page.sizeMm = m_template.page.sizeMm();
    page.print = m_template.page.print;
    m_pages.append(page);
    m_pageOpen = true;
    const QMarginsF& m = m_template.page.marginsMm;
    m_y = m.top();
    double footers = 0;
    for (const ReportBand& band : m_template.bands)
        if (band.kind == BandKind::PageFooter) footers += band.heightMm;
    m_footerTop = page.sizeMm.height() - m.bottom() - footers;
    // The report title heads the first page, above the page header.
    if (m_pages.size() == 1)
        for (const ReportBand& band : m_template.bands)
            if (band.kind == BandKind::ReportTitle) appendBand(band);
    for (const ReportBand& band : m_template.bands)
        if (band.kind == BandKind::PageHeader) appendBand(band);
    m_contentTop = m_y;
}

// Places without a fit check; used only for the title and page headers while the page is being
// opened.
void ReportLayout::appendBand(const ReportBand& band) {
    PlacedBand placed = placeBand(band);
    const double left = m_template.page.marginsMm.left();
    for (PageElement& e : placed.elements) {
        e.item.geometryMm.translate(left, m_y);
        m_pages.last().elements.append(e);
    }
    m_y += placed.height;
}

// Footers stack downwards from m_footerTop by their designed heights, even when their items grew.
// The open flag makes a second call do nothing.
void ReportLayout::finishPage() {
    if (!m_pageOpen) return;
    const QMarginsF& m = m_template.page.marginsMm;
    double y = m_footerTop;
    for (const ReportBand& band : m_template.bands)
        if (band.kind == BandKind::PageFooter) {
            PlacedBand placed = placeBand(band);
            for (PageElement& e : placed.elements) {
                e.item.geometryMm.translate(m.left(), y);
                m_pages.last().elements.append(e);
            }
            y += band.heightMm;
        }
    m_pageOpen = false;
}

void ReportLayout::printBand(const ReportBand& band) {
    if (!m_pageOpen) startPage();
    PlacedBand placed = placeBand(band);
    // A band that does not fit goes to the next page, unless the page holds nothing else yet.
    if (m_y + placed.height > m_footerTop + 1e-6 && m_y > m_contentTop + 1e-6) {
        finishPage();
        startPage();
        // The band is placed again so that a page number in it shows the new page.
        placed = placeBand(band); // page numbers may have changed
    }
    const double left = m_template.page.marginsMm.left();
    for (PageElement& e : placed.elements) {
        e.item.geometryMm.translate(left, m_y);
        m_pages.last().elements.append(e);
    }
    m_y += placed.height;
}

// A band with no dataset runs once; a band naming an unbound dataset runs never. The dataset's
// previous row is restored afterwards, so an outer band reading the same dataset gets its own row
// back.
template <typename Body> void ReportLayout::forEachRow(const ReportBand& band, Body body) {
    if (band.dataset.trimmed().isEmpty()) {
        body();
        return;
    }
    const QString key = band.dataset.trimmed().toLower();
    const ReportData* data = m_datasets.value(key);
    if (!data) return; // unbound: no rows
    const bool hadRow = m_rows.contains(key);
    const int saved = m_rows.value(key);
    // Prints at most once, and not at all when the dataset has no valid current row.
    if (band.currentRowOnly) {
        const int row = data->currentRow();
        if (row >= 0 && row < data->rowCount()) {
            m_rows.insert(key, row);
            body();
        }
    } else {
        const int count = data->rowCount();
        for (int row = 0; row < count; ++row) {
            m_rows.insert(key, row);
            body();
        }
    }
    if (hadRow)
        m_rows.insert(key, saved);
    else
        m_rows.remove(key);
}

// For each row of the master band it prints the master and then, in order, every detail band over
// all of that detail's rows.
void ReportLayout::emitDataBand(int bandIndex, const QList<int>& details) {
    const ReportBand& band = m_template.bands[bandIndex];
    forEachRow(band, [&] {
        printBand(band);
        for (int detail : details) {
            const ReportBand& d = m_template.bands[detail];
            forEachRow(d, [&] { printBand(d); });
        }
    });
}

QList<PreparedPage> ReportLayout::run() {
    m_pages.clear();
    m_rows.clear();
    m_pageOpen = false;
    m_now = QDateTime::currentDateTime();
    // An empty template gives no pages at all, not even a blank one.
    if (m_template.isEmpty()) return {};

    // Data sections: each master band with the detail bands that follow it. A detail band
    // without a master prints as a section of its own.
    QList<Section> sections;
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const BandKind kind = m_template.bands[i].kind;
        if (kind == BandKind::MasterData)
            sections.append(Section{i, {}});
        else if (kind == BandKind::DetailData) {
            // Later detail bands attach to this detail-led section as its details.
            if (sections.isEmpty())
                sections.append(Section{i, {}});
            else
                sections.last().details.append(i);
        }
    }

    // The first page is opened before any data, so the title, headers and footers appear even when
    // no band has rows.
    startPage();
    for (const Section& section : sections) emitDataBand(section.master, section.details);
    for (const ReportBand& band : m_template.bands)
        if (band.kind == BandKind::ReportSummary) printBand(band);
    finishPage();

    // Only now is the page count final, so the marker is replaced in text items on every page.
    const QString count = QString::number(m_pages.size());
    for (PreparedPage& page : m_pages)
        for (PageElement& e : page.elements)
            if (e.item.kind == ItemKind::Text) e.item.text.replace(pagesMarker, count);
    return m_pages;
}
