// Label stock presets and how a page is set up on them.
#include "designer/LabelStock.h"

#include "report/Prepare.h"

#include <QObject>

namespace lbl::designer {

namespace {

LabelStock roll(qreal width, qreal height)
{
    LabelStock stock;
    stock.name = QObject::tr("Roll %1 x %2 mm").arg(width).arg(height);
    stock.labelMm = {width, height};
    return stock;
}

LabelStock sheet(int columns, int rows, QSizeF label, QSizeF pitch, QPointF margins)
{
    LabelStock stock;
    stock.name = QObject::tr("A4 sheet %1 x %2, %3 x %4 mm")
                     .arg(columns)
                     .arg(rows)
                     .arg(label.width())
                     .arg(label.height());
    stock.labelMm = label;
    stock.sheet = true;
    stock.columns = columns;
    stock.rows = rows;
    stock.pitchMm = pitch;
    stock.marginsMm = margins;
    return stock;
}

} // namespace

bool LabelStock::operator==(const LabelStock& other) const
{
    return name == other.name && labelMm == other.labelMm && sheet == other.sheet && columns == other.columns
           && rows == other.rows && pitchMm == other.pitchMm && marginsMm == other.marginsMm;
}

QVector<LabelStock> stockPresets()
{
    return {
        roll(30, 20),
        roll(40, 30),
        roll(50, 25),
        roll(50, 30),
        roll(57, 32),
        roll(60, 40),
        roll(70, 50),
        roll(80, 50),
        roll(100, 50),
        roll(100, 100),
        roll(100, 150),
        sheet(3, 8, {70, 36}, {70, 36}, {0, 4.5}),
        sheet(3, 7, {63.5, 38.1}, {66, 38.1}, {7.25, 15.15}),
        sheet(4, 10, {48.5, 25.4}, {48.5, 25.4}, {8, 21.5}),
        sheet(5, 13, {38.1, 21.2}, {40.6, 21.2}, {4.75, 10.7}),
    };
}

report::Page pageOnStock(const report::Page& page, const LabelStock& stock)
{
    report::Page result = page;
    if (!stock.sheet) {
        result.setPaper(report::PaperSize::Custom, report::Orientation::Portrait, stock.labelMm);
        result.margins = {};
        result.columns = {1, 0};
        // One record a label: the master-data bands take what headers and footers leave.
        const report::PageFrame frame(result);
        for (report::Band& band : result.bands) {
            if (band.type == report::BandType::MasterData) {
                band.heightMm = std::max<qreal>(1, stock.labelMm.height() - frame.headerMm - frame.footerMm);
            }
        }
        return result;
    }
    result.setPaper(report::PaperSize::A4, report::Orientation::Portrait);
    const qreal across = (stock.columns - 1) * stock.pitchMm.width() + stock.labelMm.width();
    const qreal down = stock.rows * stock.pitchMm.height();
    result.margins.leftMm = stock.marginsMm.x();
    result.margins.topMm = stock.marginsMm.y();
    result.margins.rightMm = std::max<qreal>(0, result.widthMm - stock.marginsMm.x() - across);
    result.margins.bottomMm = std::max<qreal>(0, result.heightMm - stock.marginsMm.y() - down);
    result.columns = {stock.columns, stock.pitchMm.width() - stock.labelMm.width()};
    result.growsWithContent = false;
    for (report::Band& band : result.bands) {
        if (band.type == report::BandType::MasterData) {
            band.heightMm = stock.pitchMm.height();
        }
    }
    return result;
}

QVector<LabelStock> userStock(const QStringList& kept)
{
    QVector<LabelStock> result;
    for (const QString& entry : kept) {
        const QStringList parts = entry.split(u'x');
        bool okWidth = false;
        bool okHeight = false;
        const qreal width = parts.value(0).toDouble(&okWidth);
        const qreal height = parts.value(1).toDouble(&okHeight);
        if (parts.size() == 2 && okWidth && okHeight && width > 0 && height > 0 && width <= 2000
            && height <= 2000) {
            LabelStock stock = roll(width, height);
            stock.name = QObject::tr("Own %1 x %2 mm").arg(width).arg(height);
            result.append(stock);
        }
    }
    return result;
}

QString keptText(QSizeF labelMm)
{
    return QStringLiteral("%1x%2").arg(labelMm.width()).arg(labelMm.height());
}

} // namespace lbl::designer
