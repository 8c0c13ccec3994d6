// What would print badly, found while designing: thin barcode modules, cut symbols and quiet zones,
// data a symbology refuses, objects off the page.
#pragma once

#include "designer/DesignDocument.h"
#include "report/Prepare.h"

#include <QString>
#include <QVector>

namespace lbl::designer {

struct DesignIssue
{
    ObjectRef ref;
    /// One line for the user, beginning with the object's name.
    QString text;
};

/// The issues of `page` as `view` shows it (its items in the page's band and object order, resolved
/// for the current record, boxes in page mm as report::layoutPage places them), printed at
/// `printerDpi`: a barcode with fewer than 2 dots a module; a barcode whose symbol or quiet zone its
/// box or the page cuts, or whose quiet zone another object's box reaches into; barcode data the
/// symbology refuses, with its reason; an object not wholly on the page. In object order.
QVector<DesignIssue> checkPage(const report::Page& page, const report::PreparedPage& view, int printerDpi);

} // namespace lbl::designer
