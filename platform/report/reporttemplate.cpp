/*
 * Works out the paper size of the page settings and maps band and item kinds both ways between the
 * enums and the keys the file format uses, plus Turkish titles. Key lookups scan small constant
 * tables. An unlisted kind gives an empty key, and an unknown key returns false and leaves *kind
 * untouched.
 */
#include "reporttemplate.h"

#include <array>
#include <utility>

QSizeF PageSettings::sizeMm() const {
    QSizeF size;
    switch (paper) {
    case PaperKind::A4: size = QSizeF(210, 297); break;
    case PaperKind::A5: size = QSizeF(148, 210); break;
    case PaperKind::Custom: size = customSizeMm; break;
    }
    // Standard papers are given upright; a custom size is taken as given. Landscape turns either.
    if (orientation == PageOrientation::Landscape) size.transpose();
    return size;
}

namespace {
// One table serves both directions, so a kind and its key stay matched for reading and writing.
constexpr std::array<std::pair<BandKind, const char*>, 6> bandKeys{{
    {BandKind::ReportTitle, "report-title"},
    {BandKind::PageHeader, "page-header"},
    {BandKind::MasterData, "master-data"},
    {BandKind::DetailData, "detail-data"},
    {BandKind::PageFooter, "page-footer"},
    {BandKind::ReportSummary, "report-summary"},
}};
constexpr std::array<std::pair<ItemKind, const char*>, 5> itemKeys{{
    {ItemKind::Text, "text"},
    {ItemKind::Line, "line"},
    {ItemKind::Rectangle, "rectangle"},
    {ItemKind::Picture, "picture"},
    {ItemKind::Barcode, "barcode"},
}};
} // namespace

QString bandKindKey(BandKind kind) {
    for (const auto& [k, key] : bandKeys)
        if (k == kind) return QString::fromLatin1(key);
    return {};
}

// Matching is exact and case-sensitive, so "Report-Title" fails. On failure the caller keeps its
// own default, as readBand does with MasterData.
bool bandKindFromKey(const QString& key, BandKind* kind) {
    for (const auto& [k, name] : bandKeys)
        if (key == QLatin1String(name)) {
            *kind = k;
            return true;
        }
    return false;
}

QString bandKindTitle(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandKind::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandKind::MasterData: return QStringLiteral("Ana Veri");
    case BandKind::DetailData: return QStringLiteral("Detay Veri");
    case BandKind::PageFooter: return QStringLiteral("Sayfa Altlığı");
    case BandKind::ReportSummary: return QStringLiteral("Rapor Özeti");
    }
    return {};
}

QString itemKindKey(ItemKind kind) {
    for (const auto& [k, key] : itemKeys)
        if (k == kind) return QString::fromLatin1(key);
    return {};
}

bool itemKindFromKey(const QString& key, ItemKind* kind) {
    for (const auto& [k, name] : itemKeys)
        if (key == QLatin1String(name)) {
            *kind = k;
            return true;
        }
    return false;
}

QString itemKindTitle(ItemKind kind) {
    switch (kind) {
    case ItemKind::Text: return QStringLiteral("Metin");
    case ItemKind::Line: return QStringLiteral("Çizgi");
    case ItemKind::Rectangle: return QStringLiteral("Dikdörtgen");
    case ItemKind::Picture: return QStringLiteral("Resim");
    case ItemKind::Barcode: return QStringLiteral("Barkod");
    }
    return {};
}
