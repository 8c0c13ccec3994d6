// Design checks: each barcode laid out as the printer will lay it out, in its dots.
#include "designer/DesignChecks.h"

#include "report/Units.h"

namespace lbl::designer {

namespace {

// Lengths that add up from decimal millimetres and dots.
constexpr qreal kToleranceMm = 0.01;

bool holds(const QRectF& outer, const QRectF& inner)
{
    // QRectF::contains() refuses a rectangle without width or height, and lines have one.
    return inner.left() >= outer.left() - kToleranceMm && inner.right() <= outer.right() + kToleranceMm
           && inner.top() >= outer.top() - kToleranceMm && inner.bottom() <= outer.bottom() + kToleranceMm;
}

} // namespace

QVector<DesignIssue> checkPage(const report::Page& page, const report::PreparedPage& view, int printerDpi)
{
    QVector<DesignIssue> issues;
    const QRectF paper(QPointF(0, 0), report::layoutPage(page).pageMm);
    QVector<ObjectRef> refs;
    for (qsizetype b = 0; b < page.bands.size(); ++b) {
        for (qsizetype o = 0; o < page.bands[b].objects.size(); ++o) {
            refs.append({b, o});
        }
    }
    const qsizetype count = std::min(refs.size(), view.items.size());
    const qreal dpi = printerDpi > 0 ? printerDpi : DesignDefaults::kPrinterDpi;
    for (qsizetype i = 0; i < count; ++i) {
        const ObjectRef ref = refs[i];
        const QString& name = page.bands[ref.band].objects[ref.object].name;
        const report::PreparedItem& item = view.items[i];
        const QRectF box = item.boxMm.normalized();
        const auto add = [&](const QString& text) {
            issues.append({ref, name + QStringLiteral(": ") + text});
        };
        if (!holds(paper, box)) {
            add(QObject::tr("lies outside the page"));
        }
        const auto* barcode = std::get_if<report::BarcodeObject>(&item.content);
        if (barcode == nullptr) {
            continue;
        }
        if (!item.symbol.isValid()) {
            add(item.symbol.error);
            continue;
        }
        // Laid out in printer dots from the page's corner, so the rounding is the printer's.
        const qreal dotsPerMm = report::mmToDots(1, 1) * dpi;
        const QRectF boxDots(box.topLeft() * dotsPerMm, box.size() * dotsPerMm);
        const report::BarcodeLayout layout =
            report::layoutBarcode(boxDots, item.symbol, barcode->style, dpi, dpi);
        if (layout.moduleDots == 0) {
            continue;
        }
        if (layout.moduleDots < 2) {
            add(QObject::tr("%1 dot a module at %2 dpi; it needs at least 2 to scan reliably")
                    .arg(layout.moduleDots)
                    .arg(dpi));
        }
        const QRectF quietMm = layout.turn.mapRect(layout.quiet);
        const QRectF quiet(quietMm.topLeft() / dotsPerMm, quietMm.size() / dotsPerMm);
        if (!barcode->style.autoSize && !holds(box, quiet)) {
            add(QObject::tr("its box cuts the symbol or its quiet zone"));
        } else if (!holds(paper, quiet)) {
            add(QObject::tr("the page edge cuts the symbol or its quiet zone"));
        }
        for (qsizetype j = 0; j < count; ++j) {
            const QRectF other = view.items[j].boxMm.normalized();
            // An unfilled frame round the whole symbol only draws its edges, away from the bars.
            const auto* frame = std::get_if<report::RectObject>(&view.items[j].content);
            if (frame != nullptr && !frame->fillColor.isValid() && other.contains(quiet)) {
                continue;
            }
            if (j != i
                && other.intersects(
                    quiet.adjusted(kToleranceMm, kToleranceMm, -kToleranceMm, -kToleranceMm))) {
                add(QObject::tr("\"%1\" reaches into its quiet zone")
                        .arg(page.bands[refs[j].band].objects[refs[j].object].name));
            }
        }
    }
    return issues;
}

} // namespace lbl::designer
