// Painting prepared pages into images: texts inside their boxes, nothing outside the target.
#include "common/ReportFixtures.h"
#include "report/Painter.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace lbl;
using namespace lbl::report;

Q_DECLARE_METATYPE(lbl::report::Symbology)
Q_DECLARE_METATYPE(lbl::report::HAlign)
Q_DECLARE_METATYPE(lbl::report::VAlign)

namespace {

// Bounding box of the pixels that are not white; empty when there are none.
QRect inkBounds(const QImage& image, const QRect& within)
{
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

PreparedPage onePage(const PreparedItem& item)
{
    PreparedPage page;
    page.sizeMm = QSizeF(50, 40);
    page.items.append(item);
    return page;
}

PreparedItem textItem(const QRectF& boxMm, const QString& text, HAlign h, VAlign v, bool wrap)
{
    TextObject t;
    t.text = text;
    t.font.family = QStringLiteral("DejaVu Sans");
    t.font.sizePt = 12;
    t.hAlign = h;
    t.vAlign = v;
    t.wordWrap = wrap;
    PreparedItem item;
    item.boxMm = boxMm;
    item.content = t;
    return item;
}

} // namespace

class TstPainter : public QObject
{
    Q_OBJECT

private slots:
    void textInsideItsBox_data();
    void textInsideItsBox();
    void shrinkAndTurn_data();
    void shrinkAndTurn();
    void nothingOutsideTarget_data();
    void nothingOutsideTarget();
    void unwrappedTextShowsItsEnds_data();
    void unwrappedTextShowsItsEnds();
    void barcodeBarsInItsBox();
    void autoSizedBarcode_data();
    void autoSizedBarcode();
};

void TstPainter::textInsideItsBox_data()
{
    QTest::addColumn<QRectF>("target"); ///< in a 700 x 600 image; the page is 50 x 40 mm
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inkSide"); ///< where the ink must lie within the box

    QTest::newRow("top left") << QRectF(0, 0, 500, 400) << int(HAlign::Left) << int(VAlign::Top) << true
                              << "HH"
                              << "left top";
    QTest::newRow("right bottom, offset target")
        << QRectF(100, 150, 500, 400) << int(HAlign::Right) << int(VAlign::Bottom) << true << "HH"
        << "right bottom";
    QTest::newRow("centred, scaled target")
        << QRectF(50, 50, 250, 200) << int(HAlign::Center) << int(VAlign::Center) << true << "HH"
        << "centre";
    QTest::newRow("long text without wrap is cut")
        << QRectF(0, 0, 500, 400) << int(HAlign::Left) << int(VAlign::Top) << false
        << "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"
        << "top";
    QTest::newRow("long text wrapped is cut below")
        << QRectF(0, 0, 500, 400) << int(HAlign::Left) << int(VAlign::Top) << true
        << "HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH HH"
        << "left top";
    QTest::newRow("chinese text") << QRectF(0, 0, 500, 400) << int(HAlign::Left) << int(VAlign::Top) << true
                                  << "品名价格"
                                  << "left top";
}

void TstPainter::textInsideItsBox()
{
    QFETCH(QRectF, target);
    QFETCH(int, hAlign);
    QFETCH(int, vAlign);
    QFETCH(bool, wrap);
    QFETCH(QString, text);
    QFETCH(QString, inkSide);

    const QRectF boxMm(10, 10, 20, 10);
    const PreparedPage page = onePage(textItem(boxMm, text, HAlign(hAlign), VAlign(vAlign), wrap));
    QImage image(700, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, page, target, 25.4 * target.width() / 50);
    }
    const qreal s = target.width() / 50;
    const QRectF box(target.x() + boxMm.x() * s, target.y() + boxMm.y() * s, boxMm.width() * s,
                     boxMm.height() * s);
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY2(!ink.isEmpty(), "nothing drawn");
    QVERIFY2(
        box.toAlignedRect().contains(ink),
        qPrintable(
            QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    const QPointF c = QRectF(ink).center();
    if (inkSide.contains(QLatin1String("left"))) {
        QVERIFY(c.x() < box.center().x());
    }
    if (inkSide.contains(QLatin1String("right"))) {
        QVERIFY(c.x() > box.center().x());
    }
    if (inkSide.contains(QLatin1String("top"))) {
        QVERIFY(c.y() < box.center().y());
    }
    if (inkSide.contains(QLatin1String("bottom"))) {
        QVERIFY(c.y() > box.center().y());
    }
    if (inkSide == QLatin1String("centre")) {
        QVERIFY(qAbs(c.x() - box.center().x()) < box.width() / 8);
        QVERIFY(qAbs(c.y() - box.center().y()) < box.height() / 4);
    }
}

void TstPainter::shrinkAndTurn_data()
{
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<QRectF>("boxMm");
    QTest::addColumn<int>("stems"); ///< vertical strokes across the line of text: 2 a letter H
    QTest::addColumn<QString>("inkSide");
    QTest::newRow("shrunk, right-aligned: every letter, at the right")
        << int(HAlign::Right) << 0 << true << QRectF(10, 10, 30, 8) << 20 << "right";
    QTest::newRow("shrunk, centred") << int(HAlign::Center) << 0 << true << QRectF(10, 10, 30, 8) << 20
                                     << "centre";
    QTest::newRow("not shrunk: cut") << int(HAlign::Left) << 0 << false << QRectF(10, 10, 20, 8) << 0
                                     << "left";
    QTest::newRow("turned 90 and shrunk along the height")
        << int(HAlign::Left) << 90 << true << QRectF(20, 5, 8, 30) << 20 << "tall";
    QTest::newRow("turned 270, right-aligned: ends at the box's top")
        << int(HAlign::Right) << 270 << true << QRectF(20, 5, 8, 30) << 20 << "tall top";
}

void TstPainter::shrinkAndTurn()
{
    QFETCH(int, hAlign);
    QFETCH(int, rotation);
    QFETCH(bool, shrink);
    QFETCH(QRectF, boxMm);
    QFETCH(int, stems);
    QFETCH(QString, inkSide);

    PreparedItem item = textItem(boxMm, QStringLiteral("HHHHHHHHHH"), HAlign(hAlign), VAlign::Center, false);
    auto& text = std::get<TextObject>(item.content);
    text.shrinkToFit = shrink;
    text.rotationDeg = rotation;
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, onePage(item), QRectF(0, 0, 500, 400), 254);
    }
    const QRectF box(boxMm.x() * 10, boxMm.y() * 10, boxMm.width() * 10, boxMm.height() * 10);
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY(!ink.isEmpty());
    QVERIFY(box.toAlignedRect().contains(ink));
    const bool turned = rotation % 180 != 0;
    // Strokes counted across the letters a quarter of the way into them, above the H's crossbar.
    int counted = 0;
    bool inStem = false;
    const int along = turned ? ink.height() : ink.width();
    for (int i = 0; i < along; ++i) {
        const QPoint at = turned ? QPoint(ink.left() + ink.width() / 4, ink.top() + i)
                                 : QPoint(ink.left() + i, ink.top() + ink.height() / 4);
        const bool dark = qGray(image.pixel(at)) < 128;
        counted += dark && !inStem ? 1 : 0;
        inStem = dark;
    }
    if (stems > 0) {
        QCOMPARE(counted, stems);
    } else {
        // Cut at the box: letters are lost.
        QVERIFY2(counted < 20, qPrintable(QString::number(counted)));
    }
    const QPointF c = QRectF(ink).center();
    if (inkSide.contains(QLatin1String("right"))) {
        QVERIFY2(box.right() - ink.right() < ink.left() - box.left() && box.right() - ink.right() <= 6,
                 qPrintable(QStringLiteral("ink %1..%2 in %3..%4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(box.left())
                                .arg(box.right())));
    }
    if (inkSide == QLatin1String("centre")) {
        QVERIFY(qAbs(c.x() - box.center().x()) < 3);
    }
    if (inkSide.contains(QLatin1String("tall"))) {
        QVERIFY(ink.height() > 2 * ink.width());
    }
    if (inkSide.contains(QLatin1String("top"))) {
        QVERIFY(ink.top() <= box.top() + 3);
    }
}

void TstPainter::nothingOutsideTarget_data()
{
    QTest::addColumn<int>("kind"); ///< 0 filled rectangle, 1 line, 2 framed text
    QTest::newRow("rectangle larger than the page") << 0;
    QTest::newRow("line across and beyond the page") << 1;
    QTest::newRow("framed text beyond the page") << 2;
}

void TstPainter::nothingOutsideTarget()
{
    QFETCH(int, kind);
    PreparedItem item;
    item.boxMm = QRectF(-10, -10, 70, 60);
    if (kind == 0) {
        RectObject r;
        r.fillColor = QColor(Qt::black);
        item.content = r;
    } else if (kind == 1) {
        LineObject l;
        l.widthMm = 2;
        item.content = l;
    } else {
        TextObject t;
        t.text = QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
        t.font.sizePt = 40;
        t.frame = {true, true, true, true, 1, QColor(Qt::black)};
        t.vAlign = VAlign::Center;
        t.hAlign = HAlign::Center;
        item.content = t;
        item.boxMm = QRectF(-10, 5, 70, 30);
    }
    const QRectF target(100, 80, 250, 200);
    QImage image(450, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, onePage(item), target, 127);
    }
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY2(!ink.isEmpty(), "nothing drawn");
    QVERIFY2(
        target.toAlignedRect().contains(ink),
        qPrintable(
            QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    if (kind == 0) {
        QCOMPARE(ink, target.toAlignedRect());
    }
}

// A text far wider or taller than its box paints as a shorter one with the same ends: what shows
// at the aligned side is kept.
void TstPainter::unwrappedTextShowsItsEnds_data()
{
    QTest::addColumn<QString>("huge");
    QTest::addColumn<QString>("shorter");
    QTest::addColumn<HAlign>("h");
    QTest::addColumn<VAlign>("v");

    const QString x(1000000, QLatin1Char('x'));
    const QString someX(300, QLatin1Char('x'));
    QTest::newRow("left") << "A" + x + "B"
                          << "A" + someX + "C" << HAlign::Left << VAlign::Top;
    QTest::newRow("right") << "A" + x + "B"
                           << "C" + someX + "B" << HAlign::Right << VAlign::Top;
    QStringList lines;
    for (int i = 0; i < 100000; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    QTest::newRow("top") << lines.join('\n') << lines.mid(0, 30).join('\n') << HAlign::Left << VAlign::Top;
    QTest::newRow("bottom") << lines.join('\n') << lines.mid(lines.size() - 30).join('\n') << HAlign::Left
                            << VAlign::Bottom;
    QTest::newRow("bottom right, long lines")
        << (QStringList(5, x) + lines).join('\n') << lines.mid(lines.size() - 30).join('\n') << HAlign::Right
        << VAlign::Bottom;
}

void TstPainter::unwrappedTextShowsItsEnds()
{
    QFETCH(QString, huge);
    QFETCH(QString, shorter);
    QFETCH(HAlign, h);
    QFETCH(VAlign, v);
    const auto paint = [&](const QString& text) {
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, onePage(textItem(QRectF(5, 5, 40, 30), text, h, v, false)), image.rect(), 254);
        return image;
    };
    QCOMPARE(paint(huge), paint(shorter));
}

void TstPainter::barcodeBarsInItsBox()
{
    auto set = test::makeSet(QStringLiteral("cdsTmp"), {"SPMC00", "DJ0000", "TXM000"},
                             {{"苹果", "12.50", "6901234567892"}});
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    ErrorList errors;
    const PreparedReport prepared = prepare(sampleReport(), DataLinks{&link}, errors);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(prepared.pages.size(), 1);

    // 203 dpi: a label printer's dots, 50 x 40 mm.
    const qreal dpi = 203;
    QImage image(qRound(50 / 25.4 * dpi), qRound(40 / 25.4 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, prepared.pages.first(), QRectF(image.rect()), dpi);
    }
    const qreal s = dpi / 25.4;
    const QRect barcodeBox = QRectF(6 * s, 17 * s, 34.9 * s, 17 * s).toAlignedRect();
    const QRect ink = inkBounds(image, barcodeBox.intersected(image.rect()));
    QVERIFY2(ink.width() > barcodeBox.width() / 2, "no bars across the box");
    // A row through the bars changes colour many times.
    const int y = barcodeBox.top() + barcodeBox.height() / 3;
    int changes = 0;
    for (int x = barcodeBox.left() + 1; x <= barcodeBox.right(); ++x) {
        if (image.pixel(x, y) != image.pixel(x - 1, y)) {
            ++changes;
        }
    }
    QVERIFY2(changes > 40, qPrintable(QString::number(changes)));
    // The name and the price are drawn above the bars.
    QVERIFY(!inkBounds(image, QRectF(3 * s, 3 * s, 44 * s, 5 * s).toAlignedRect()).isEmpty());
    QVERIFY(!inkBounds(image, QRectF(8 * s, 9 * s, 25 * s, 5 * s).toAlignedRect()).isEmpty());
}

void TstPainter::autoSizedBarcode_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QSizeF>("boxMm"); ///< the stored box, sized by the designer for a short sample
    QTest::addColumn<int>("rotationDeg");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<qreal>("deviceDpi");
    QTest::addColumn<qreal>("dotDpi");

    const QString longData = QStringLiteral("6901234567892-20240315-LOT0042");
    QTest::newRow("code128 longer than its sample, 203 dpi")
        << Symbology::Code128 << longData << QSizeF(15, 8) << 0 << false << 203.0 << 203.0;
    QTest::newRow("code128 with text turned 90, 300 dpi")
        << Symbology::Code128 << longData << QSizeF(8, 15) << 90 << true << 300.0 << 300.0;
    QTest::newRow("qrcode larger than its box, 300 dpi")
        << Symbology::QrCode << longData << QSizeF(4, 4) << 0 << false << 300.0 << 300.0;
    QTest::newRow("preview at twice the printer's dots")
        << Symbology::Code128 << longData << QSizeF(15, 8) << 180 << false << 406.0 << 203.0;
    QTest::newRow("box larger than the symbol")
        << Symbology::Code128 << QStringLiteral("12") << QSizeF(60, 40) << 0 << false << 203.0 << 203.0;
}

// Auto-size paints the symbol at its own size from the box's top-left corner, whatever box the
// designer stored, so real data longer than the sample is shown whole.
void TstPainter::autoSizedBarcode()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, data);
    QFETCH(QSizeF, boxMm);
    QFETCH(int, rotationDeg);
    QFETCH(bool, showText);
    QFETCH(qreal, deviceDpi);
    QFETCH(qreal, dotDpi);

    BarcodeObject barcode;
    barcode.data = data;
    barcode.style.symbology = symbology;
    barcode.style.moduleMm = 1.5 * kBaseModuleWidthMm;
    barcode.style.rotationDeg = rotationDeg;
    barcode.style.showText = showText;
    barcode.style.autoSize = true;
    PreparedItem item;
    item.boxMm = QRectF(QPointF(5.3, 7.1), boxMm);
    item.content = barcode;
    item.symbol = encodeBarcode(barcode.style, data);
    QVERIFY2(item.symbol.isValid(), qPrintable(item.symbol.error));
    PreparedPage page;
    page.sizeMm = QSizeF(100, 80);
    page.items.append(item);

    const qreal s = deviceDpi / 25.4;
    const QRectF target(QPointF(), page.sizeMm * s);
    QImage image(target.size().toSize() + QSize(1, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, page, target, deviceDpi, dotDpi);
    }
    const QSizeF naturalMm = barcodeNaturalSizeMm(item.symbol, barcode.style, dotDpi);
    const QRect natural = QRectF(item.boxMm.topLeft() * s, naturalMm * s).toRect();
    const QRect ink = inkBounds(image, image.rect());
    const auto show = [&] {
        return QStringLiteral("ink %1,%2 %3x%4, natural %5,%6 %7x%8")
            .arg(ink.x())
            .arg(ink.y())
            .arg(ink.width())
            .arg(ink.height())
            .arg(natural.x())
            .arg(natural.y())
            .arg(natural.width())
            .arg(natural.height());
    };
    QVERIFY2(natural.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(show()));
    // Code 128 and QR Code keep no quiet zone: the bars reach both ends of the symbol.
    const bool turned = rotationDeg % 180 != 0;
    QVERIFY2((turned ? ink.height() - natural.height() : ink.width() - natural.width()) >= -1,
             qPrintable(show()));
    if (!showText) {
        QVERIFY2((turned ? ink.width() - natural.width() : ink.height() - natural.height()) >= -1,
                 qPrintable(show()));
    }
}

QTEST_MAIN(TstPainter)
#include "tst_painter.moc"
