// Page boxes to the hundredth of a point in the PDF files Qt's writer makes.
#pragma once

#include <QSizeF>
#include <QString>
#include <QVector>

class QIODevice;

namespace lbl::print {

/// Copies the PDF file at `sourcePath`, written by Qt's PDF writer, to `target` with every page's
/// MediaBox set to its exact size in `pagesMm` (one entry per page, in order). Qt keeps page boxes in
/// whole points: a 55 x 30 mm label becomes 156 x 85 pt, and a driver that centres that page on its
/// own exact media moves every bar a fraction of a dot. The drawing already has the exact size with its
/// top at the rounded box's top, so the new box keeps that top edge and the content is not touched.
/// False, with `error` set and `target` partly written, when the source cannot be read or is not laid
/// out as Qt writes it (a page count that differs, no cross-reference table).
bool writeExactPdf(const QString& sourcePath, QIODevice& target, const QVector<QSizeF>& pagesMm,
                   QString& error);

} // namespace lbl::print
