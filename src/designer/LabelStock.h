// Label stock: thermal rolls and A4 sticker sheets the page setup offers, and the user's own sizes.
#pragma once

#include "report/Report.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace lbl::designer {

/// One kind of label stock. A roll gives one label a page; a sheet has rows x columns of labels at a
/// pitch (label plus gap), starting at the sheet's top-left margins.
struct LabelStock
{
    QString name;
    QSizeF labelMm;
    bool sheet = false;
    int columns = 1;
    int rows = 1;
    QSizeF pitchMm;    ///< sheets: from one label's corner to the next across and down
    QPointF marginsMm; ///< sheets: left and top margins

    bool operator==(const LabelStock& other) const;
};

/// The common thermal rolls (30 x 20 up to 100 x 150 mm) and A4 sheets (3 x 8, 4 x 10, 5 x 13, ...).
QVector<LabelStock> stockPresets();

/// `page` on `stock`: a roll is a custom page of the label's size without margins or columns, its
/// master-data bands as high as headers and footers leave; a sheet
/// is A4 portrait with its margins, one label column per sheet column and master-data bands a pitch
/// high, so each record takes one label. Bands keep their objects.
report::Page pageOnStock(const report::Page& page, const LabelStock& stock);

/// The user's own roll sizes as kept in preferences ("50x25" per entry) and back; entries that are
/// not two positive sizes are skipped.
QVector<LabelStock> userStock(const QStringList& kept);
QString keptText(QSizeF labelMm);

} // namespace lbl::designer
