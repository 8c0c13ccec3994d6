// Where the designer shows a page, its bands and objects, without widgets: the canvas and tests share it.
#pragma once

#include "designer/DesignDocument.h"
#include "report/Prepare.h"

#include <QPointF>
#include <QRectF>

namespace lbl::designer {

/// One page of a template laid out as preparing lays it out (report::layoutPage), at a scale of
/// `pixelsPerMm` with the page's top-left corner at `originPx`. Hit-tests and snaps in those terms.
/// The page must outlive the geometry.
class PageGeometry
{
public:
    PageGeometry(const report::Page& page, qreal pixelsPerMm, QPointF originPx);

    const report::Page& page() const { return m_page; }
    const report::PageLayout& layout() const { return m_layout; }
    /// The page as it prints (grown, for a page that grows with its content).
    QRectF pageRectMm() const { return {QPointF(0, 0), m_layout.pageMm}; }
    /// The page and any band that does not fit on it.
    QRectF extentMm() const { return m_layout.extentMm(); }
    /// Band `band` in page mm; empty when there is no such band.
    QRectF bandRectMm(qsizetype band) const;
    /// The box of `ref` in page mm; empty when there is no such object.
    QRectF objectRectMm(const ObjectRef& ref) const;

    qreal pixelsPerMm() const { return m_scale; }
    QPointF toPixels(QPointF pageMm) const;
    QRectF toPixels(const QRectF& pageMm) const;
    QPointF toPageMm(QPointF px) const;

    /// The band under a point in page mm (the page's whole width counts); -1 when none.
    qsizetype bandAt(QPointF pageMm) const;
    /// The topmost object whose box, widened by `slackPx` (lines may have no width), holds `px`.
    ObjectRef objectAt(QPointF px, qreal slackPx) const;
    /// The band whose bottom edge lies within `tolerancePx` of `px`, across the page; -1 when none.
    qsizetype bandEdgeAt(QPointF px, qreal tolerancePx) const;
    /// The place among the bands of its kind that band `band` dragged to `pageMm` takes: the index of
    /// the band of that kind there, or of the first or last of them beyond them; -1 for no such band.
    qsizetype bandSlotAt(qsizetype band, QPointF pageMm) const;

    /// `mm` on a grid of `gridMm` from the page's corner; unchanged when `gridMm` is not positive.
    static qreal snapped(qreal mm, qreal gridMm);

private:
    const report::Page& m_page;
    report::PageLayout m_layout;
    qreal m_scale;
    QPointF m_origin;
};

} // namespace lbl::designer
