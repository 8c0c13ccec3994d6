// Painting prepared pages.
#include "report/Painter.h"

#include "report/Units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace lbl::report {

namespace {

struct Scale
{
    QPointF origin;
    qreal x = 1; ///< device units per mm
    qreal y = 1;

    QRectF rect(const QRectF& mm) const
    {
        return {origin.x() + mm.x() * x, origin.y() + mm.y() * y, mm.width() * x, mm.height() * y};
    }
};

QPen penMm(const QColor& color, qreal widthMm, const Scale& s)
{
    QPen pen(color);
    pen.setWidthF(std::max(widthMm * std::min(s.x, s.y), 1.0));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Point sizes count against the device's logical dpi; ask for the size that gives the right
// height in millimetres at this page's scale instead.
QFont fontFor(const FontStyle& style, const Scale& s, const QPaintDevice* device)
{
    QFont font(style.family);
    const qreal pixels = pointsToMm(style.sizePt) * s.y;
    const int logicalDpi = device != nullptr ? device->logicalDpiY() : 96;
    font.setPointSizeF(std::max(pixels * pointsPerInch / logicalDpi, 0.1));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

// Without word wrap each line is laid out whole, however little of it the box shows; only what can
// show is handed on. No glyph that shows is narrower than a twentieth of the font's height.
QString visiblePart(const TextObject& text, const QRectF& box, const QFontMetricsF& metrics)
{
    const qreal height = std::max(metrics.height(), 0.01);
    const auto maxChars = qsizetype(std::min(std::ceil(box.width() / height * 20), 1e6)) + 2;
    if (text.text.size() <= maxChars) {
        return text.text;
    }
    const auto maxLines =
        qsizetype(std::min(std::ceil(box.height() / std::max(metrics.lineSpacing(), 0.01)), 1e6)) + 2;
    QStringList lines = text.text.split(QLatin1Char('\n'));
    if (lines.size() > maxLines) {
        const qsizetype extra = lines.size() - maxLines;
        const qsizetype first = text.vAlign == VAlign::Top      ? 0
                                : text.vAlign == VAlign::Bottom ? extra
                                                                : extra / 2;
        lines = lines.mid(first, maxLines);
    }
    for (QString& line : lines) {
        if (line.size() > maxChars) {
            const qsizetype extra = line.size() - maxChars;
            const qsizetype first = text.hAlign == HAlign::Left    ? 0
                                    : text.hAlign == HAlign::Right ? extra
                                                                   : extra / 2;
            line = line.mid(first, maxChars);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void paintText(QPainter& painter, const TextObject& text, const QRectF& box, const Scale& s)
{
    if (!text.text.isEmpty()) {
        int flags = 0;
        switch (text.hAlign) {
        case HAlign::Left:
            flags |= Qt::AlignLeft;
            break;
        case HAlign::Center:
            flags |= Qt::AlignHCenter;
            break;
        case HAlign::Right:
            flags |= Qt::AlignRight;
            break;
        }
        switch (text.vAlign) {
        case VAlign::Top:
            flags |= Qt::AlignTop;
            break;
        case VAlign::Center:
            flags |= Qt::AlignVCenter;
            break;
        case VAlign::Bottom:
            flags |= Qt::AlignBottom;
            break;
        }
        if (text.wordWrap) {
            flags |= Qt::TextWordWrap;
        }
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        // Turned about the box's centre; at 90 and 270 degrees the text lays out in the box turned.
        const int turn = ((text.rotationDeg % 360) + 360) % 360;
        QRectF area = box;
        if (turn == 90 || turn == 180 || turn == 270) {
            painter.translate(box.center());
            painter.rotate(turn);
            const QSizeF size = turn == 180 ? box.size() : box.size().transposed();
            area = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }
        QFont font = fontFor(text.font, s, painter.device());
        if (text.shrinkToFit) {
            // Each try scales by how far the text overshoots; a few settle the wrapping too.
            for (int tries = 0; tries < 6; ++tries) {
                const QRectF needed =
                    QFontMetricsF(font, painter.device()).boundingRect(area, flags, text.text);
                const qreal scale = std::min(area.width() / std::max(needed.width(), 1e-6),
                                             area.height() / std::max(needed.height(), 1e-6));
                if (scale >= 1 || font.pointSizeF() <= 0.2) {
                    break;
                }
                font.setPointSizeF(std::max(0.2, font.pointSizeF() * std::min(scale, 0.98)));
            }
        }
        painter.setFont(font);
        painter.setPen(text.font.color);
        painter.drawText(area, flags,
                         text.wordWrap
                             ? text.text
                             : visiblePart(text, area, QFontMetricsF(painter.font(), painter.device())));
        painter.restore();
    }
    const Frame& f = text.frame;
    if (f.any()) {
        painter.setPen(penMm(f.color, f.widthMm, s));
        if (f.left) {
            painter.drawLine(box.topLeft(), box.bottomLeft());
        }
        if (f.top) {
            painter.drawLine(box.topLeft(), box.topRight());
        }
        if (f.right) {
            painter.drawLine(box.topRight(), box.bottomRight());
        }
        if (f.bottom) {
            painter.drawLine(box.bottomLeft(), box.bottomRight());
        }
    }
}

void paintPicture(QPainter& painter, const QImage& image, bool keepAspect, const QRectF& box)
{
    if (image.isNull() || box.isEmpty()) {
        return;
    }
    QRectF where = box;
    if (keepAspect) {
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        where = QRectF(QPointF(), fitted);
        where.moveCenter(box.center());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(where, image);
}

// The box an auto-sized barcode takes: its symbol's own size in whole printer dots, from the object's
// top-left corner put on the dot grid, so the bars the symbol snaps to that grid all fall inside.
QRectF naturalBox(const BarcodeSymbol& symbol, const BarcodeStyle& style, const QRectF& box, qreal deviceDpi,
                  qreal dotDpi)
{
    if (!(deviceDpi > 0)) {
        return box;
    }
    const qreal dots = dotDpi > 0 ? dotDpi : deviceDpi;
    const QSizeF sizeMm = barcodeNaturalSizeMm(symbol, style, dots);
    if (sizeMm.isEmpty()) {
        return box;
    }
    const qreal dot = deviceDpi / dots;
    const auto wholeDots = [&](qreal mm) { return std::ceil(mmToDots(mm, 1) * dots - 1e-6) * dot; };
    const QPointF topLeft(std::round(box.left() / dot) * dot, std::round(box.top() / dot) * dot);
    return {topLeft, QSizeF(wholeDots(sizeMm.width()), wholeDots(sizeMm.height()))};
}

} // namespace

void paintPage(QPainter& painter, const PreparedPage& page, const QRectF& target, qreal deviceDpi,
               qreal dotDpi)
{
    if (page.sizeMm.isEmpty() || target.isEmpty()) {
        return;
    }
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const Scale s{target.topLeft(), target.width() / page.sizeMm.width(),
                  target.height() / page.sizeMm.height()};
    for (const PreparedItem& item : page.items) {
        const QRectF box = s.rect(item.boxMm);
        painter.save();
        if (const auto* text = std::get_if<TextObject>(&item.content)) {
            paintText(painter, *text, box, s);
        } else if (const auto* barcode = std::get_if<BarcodeObject>(&item.content)) {
            if (item.symbol.isValid()) {
                const QRectF where = barcode->style.autoSize
                                         ? naturalBox(item.symbol, barcode->style, box, deviceDpi, dotDpi)
                                         : box;
                paintBarcode(painter, where, item.symbol, barcode->style, deviceDpi, dotDpi);
            }
        } else if (const auto* line = std::get_if<LineObject>(&item.content)) {
            painter.setPen(penMm(line->color, line->widthMm, s));
            painter.drawLine(box.topLeft(), box.bottomRight());
        } else if (const auto* rect = std::get_if<RectObject>(&item.content)) {
            if (rect->fillColor.isValid()) {
                painter.fillRect(box, rect->fillColor);
            }
            if (rect->lineColor.isValid() && rect->lineWidthMm > 0) {
                painter.setPen(penMm(rect->lineColor, rect->lineWidthMm, s));
                painter.setBrush(Qt::NoBrush);
                const qreal inset = painter.pen().widthF() / 2;
                painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
            }
        } else if (const auto* picture = std::get_if<PictureObject>(&item.content)) {
            paintPicture(painter, item.image, picture->keepAspect, box);
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace lbl::report
