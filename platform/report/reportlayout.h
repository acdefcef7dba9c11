#pragma once

#include "preparedpage.h"
#include "reporttemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class ReportData;

// Lays a template out over the bound report datasets and yields its pages.
class ReportLayout {
public:
    // `datasets` maps lower-case dataset names to their data; the data is only read.
    ReportLayout(const ReportTemplate& report, const QHash<QString, const ReportData*>& datasets,
                 const QString& picturesFolder);

    // Throws ReportError for a field the data does not offer or an invalid barcode value.
    QList<PreparedPage> run();

    // The text of a text item with its expressions resolved against the rows the layout stands on.
    QString evaluate(const QString& text, const QString& itemFormat);

private:
    struct Section {
        int master = -1;
        QList<int> details;
    };
    struct PlacedBand {
        double height = 0;
        QList<PageElement> elements; // geometry relative to the band
    };

    PlacedBand placeBand(const ReportBand& band);
    PageElement placeItem(const ReportItem& item);
    QImage loadPicture(const ReportItem& item);
    QVariant fieldValue(const QString& dataset, const QString& field);
    QVariant aggregate(const QString& dataset, const QString& field, bool sum);

    void startPage();
    void finishPage();
    void printBand(const ReportBand& band);
    void appendBand(const ReportBand& band);
    void emitDataBand(int bandIndex, const QList<int>& details);
    template <typename Body> void forEachRow(const ReportBand& band, Body body);

    const ReportTemplate& m_template;
    QHash<QString, const ReportData*> m_datasets;
    QString m_picturesFolder;
    QHash<QString, int> m_rows; // dataset rows iterated at the moment, lower-case names
    QHash<QString, QImage> m_pictureCache;
    QDateTime m_now;

    QList<PreparedPage> m_pages;
    double m_y = 0;
    double m_contentTop = 0;
    double m_footerTop = 0;
    bool m_pageOpen = false;
};
