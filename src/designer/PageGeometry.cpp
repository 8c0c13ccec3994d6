// The designer's page geometry: layout, hit-testing and snapping in page millimetres and pixels.
#include "designer/PageGeometry.h"

#include <cmath>

namespace lbl::designer {

PageGeometry::PageGeometry(const report::Page& page, qreal pixelsPerMm, QPointF originPx)
    : m_page(page)
    , m_layout(report::layoutPage(page))
    , m_scale(pixelsPerMm)
    , m_origin(originPx)
{
}

QRectF PageGeometry::bandRectMm(qsizetype band) const
{
    return band >= 0 && band < m_layout.bandsMm.size() ? m_layout.bandsMm[band] : QRectF();
}

QRectF PageGeometry::objectRectMm(const ObjectRef& ref) const
{
    if (ref.band < 0 || ref.band >= m_page.bands.size()) {
        return {};
    }
    const auto& objects = m_page.bands[ref.band].objects;
    if (ref.object < 0 || ref.object >= objects.size()) {
        return {};
    }
    return objects[ref.object].boxMm.translated(bandRectMm(ref.band).topLeft());
}

QPointF PageGeometry::toPixels(QPointF pageMm) const
{
    return m_origin + pageMm * m_scale;
}

QRectF PageGeometry::toPixels(const QRectF& pageMm) const
{
    return {toPixels(pageMm.topLeft()), toPixels(pageMm.bottomRight())};
}

QPointF PageGeometry::toPageMm(QPointF px) const
{
    return (px - m_origin) / m_scale;
}

qsizetype PageGeometry::bandAt(QPointF pageMm) const
{
    if (pageMm.x() < 0 || pageMm.x() > m_page.widthMm) {
        return -1;
    }
    for (qsizetype i = m_layout.bandsMm.size() - 1; i >= 0; --i) {
        const QRectF& r = m_layout.bandsMm[i];
        if (pageMm.y() >= r.top() && pageMm.y() < r.bottom()) {
            return i;
        }
    }
    return -1;
}

ObjectRef PageGeometry::objectAt(QPointF px, qreal slackPx) const
{
    for (qsizetype b = m_page.bands.size() - 1; b >= 0; --b) {
        for (qsizetype o = m_page.bands[b].objects.size() - 1; o >= 0; --o) {
            const ObjectRef ref{b, o};
            const QRectF r =
                toPixels(objectRectMm(ref)).normalized().adjusted(-slackPx, -slackPx, slackPx, slackPx);
            if (r.contains(px)) {
                return ref;
            }
        }
    }
    return {};
}

qsizetype PageGeometry::bandEdgeAt(QPointF px, qreal tolerancePx) const
{
    const QRectF page = toPixels(QRectF(QPointF(0, 0), QSizeF(m_page.widthMm, 0)));
    if (px.x() < page.left() || px.x() > page.right()) {
        return -1;
    }
    for (qsizetype i = 0; i < m_layout.bandsMm.size(); ++i) {
        if (std::abs(px.y() - toPixels(m_layout.bandsMm[i].bottomLeft()).y()) <= tolerancePx) {
            return i;
        }
    }
    return -1;
}

qsizetype PageGeometry::bandSlotAt(qsizetype band, QPointF pageMm) const
{
    if (band < 0 || band >= m_page.bands.size()) {
        return -1;
    }
    const report::BandType type = m_page.bands[band].type;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_page.bands.size(); ++i) {
        if (m_page.bands[i].type != type) {
            continue;
        }
        const QRectF& r = m_layout.bandsMm[i];
        if (pageMm.y() >= r.top() && pageMm.y() < r.bottom()) {
            return i;
        }
        if (first < 0) {
            first = i;
        }
        last = i;
    }
    // Beyond the bands of its kind: the nearest end of them.
    return pageMm.y() < m_layout.bandsMm[first].top() ? first : last;
}

qreal PageGeometry::snapped(qreal mm, qreal gridMm)
{
    return gridMm > 0 ? std::round(mm / gridMm) * gridMm : mm;
}

} // namespace lbl::designer
