#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The template model: one page with its settings, bands in printing order, items inside bands.
// All lengths are millimetres; item geometry is relative to the band's top-left corner.

enum class PaperKind { A4, A5, Custom };
enum class PageOrientation { Portrait, Landscape };

struct PrintOptions {
    bool showDialog = false;
    int copies = 1;
    QString printerName; // empty: the system's default printer
    bool operator==(const PrintOptions&) const = default;
};

struct PageSettings {
    PaperKind paper = PaperKind::A4;
    QSizeF customSizeMm{80, 200}; // width x height as the page lies unturned, when paper is Custom
    PageOrientation orientation = PageOrientation::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    PrintOptions print;

    // The paper as it lies, orientation applied.
    QSizeF sizeMm() const;
    bool operator==(const PageSettings&) const = default;
};

enum class BandKind { ReportTitle, PageHeader, MasterData, DetailData, PageFooter, ReportSummary };

struct ItemFrame {
    bool left = false, top = false, right = false, bottom = false;
    double widthMm = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const ItemFrame&) const = default;
};

struct ItemFont {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false, italic = false, underline = false;
    bool operator==(const ItemFont&) const = default;
};

enum class ItemKind { Text, Line, Rectangle, Picture, Barcode };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF geometryMm{0, 0, 40, 5};

    // Text: literal text mixed with [Dataset.FIELD], [Page], [Pages], [Date], [Time] expressions.
    // Barcode: the expression giving the digits. Picture: the expression giving the file name.
    QString text;
    QString format; // "" general, number pattern "#,##0.00", or a date/time pattern "dd.MM.yyyy"
    ItemFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool growToFit = false;
    QColor textColor = Qt::black;
    QColor fillColor; // invalid: transparent
    ItemFrame frame;
    double lineWidthMm = 0.3; // line and rectangle pen

    QByteArray embeddedImage; // picture: image file bytes kept in the template
    bool keepAspect = true;   // picture
    bool showDigits = true;   // barcode: the digits under the bars

    bool operator==(const ReportItem&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    QString name;
    double heightMm = 10;
    QString dataset;              // master and detail data: the report dataset iterated
    bool currentRowOnly = false;  // data band printing the dataset's current row only
    QList<ReportItem> items;
    bool operator==(const ReportBand&) const = default;
};

struct ReportTemplate {
    PageSettings page;
    QList<ReportBand> bands;
    bool operator==(const ReportTemplate&) const = default;

    // Whether the template holds anything to print: an emptied report prepares no pages.
    bool isEmpty() const { return bands.isEmpty(); }
};

// Names used in the file format and in the designer.
QString bandKindKey(BandKind kind);
bool bandKindFromKey(const QString& key, BandKind* kind);
QString bandKindTitle(BandKind kind); // Turkish
QString itemKindKey(ItemKind kind);
bool itemKindFromKey(const QString& key, ItemKind* kind);
QString itemKindTitle(ItemKind kind); // Turkish
