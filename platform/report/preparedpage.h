#pragma once

#include "reporttemplate.h"

#include <QImage>
#include <QList>
#include <QSizeF>

// One item placed on a prepared page: its text resolved, its geometry in page millimetres.
struct PageElement {
    ReportItem item; // text: the final text; barcode: the 13 digits (empty: nothing to draw)
    QImage image;    // picture
};

// A prepared page: the paper it is printed on and what is drawn on it.
struct PreparedPage {
    QSizeF sizeMm;
    PrintOptions print;
    QList<PageElement> elements;
};
