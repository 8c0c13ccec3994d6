// Barcodes sized in printer dots: the defaults and Fit to box scan at 203 and 300 dpi, every bar is whole
// dots, the text stays off the bars, and the quiet zones of a fitted symbol lie in its box.
#include "common/BarcodeTools.h"
#include "report/Barcode.h"
#include "report/Units.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

using lbl::report::BarcodeLayout;
using lbl::report::BarcodeStyle;
using lbl::report::Symbology;

Q_DECLARE_METATYPE(lbl::report::Symbology)

namespace {

struct Case
{
    Symbology symbology;
    QString data;
    QString zbarType; ///< empty: zbar cannot read the symbology
    QString decoded;
    QSizeF boxMm;
};

const Case kCases[] = {
    {Symbology::Code128, "LP-2026-0042", "CODE-128", "LP-2026-0042", {50, 18}},
    {Symbology::Ean13, "690123456789", "EAN-13", "6901234567892", {50, 22}},
    {Symbology::Ean8, "9638507", "EAN-8", "96385074", {35, 20}},
    // zbar reads UPC-A as the EAN-13 it is part of.
    {Symbology::UpcA, "03600029145", "EAN-13", "0036000291452", {50, 22}},
    {Symbology::Code39, "LOT42", "CODE-39", "LOT42", {50, 18}},
    {Symbology::Itf14, "1540014128876", "I2/5", "15400141288763", {90, 25}},
    {Symbology::Gs1_128, "(01)09501101530003", "CODE-128", "0109501101530003", {60, 18}},
    {Symbology::QrCode, "标签 ABC-123", "QR-Code", "标签 ABC-123", {20, 20}},
    {Symbology::DataMatrix, "ABC123", QString(), QString(), {15, 15}},
    {Symbology::Pdf417, "ABC123", QString(), QString(), {40, 15}},
    {Symbology::Aztec, "ABC123", QString(), QString(), {15, 15}},
};

/// Painted as a printer of `dpi` paints it: one pixel per dot, the box alone.
QImage printed(const BarcodeStyle& style, const QString& data, int dpi, const QSizeF& boxMm, QString* error)
{
    const QSize size(lbl::report::wholeDots(boxMm.width(), dpi), lbl::report::wholeDots(boxMm.height(), dpi));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    *error = lbl::report::paintBarcode(painter, QRectF(QPointF(), size), style, data, dpi, dpi);
    return image;
}

bool whole(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

} // namespace

class TstBarcodeSize : public QObject
{
    Q_OBJECT

private slots:
    void scansAtPrinterDots_data();
    void scansAtPrinterDots();
    void fitPicksLargestModule_data();
    void fitPicksLargestModule();
    void textNeverOverlaps_data();
    void textNeverOverlaps();
};

void TstBarcodeSize::scansAtPrinterDots_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("zbarType");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QSizeF>("boxMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("fit");
    for (const Case& c : kCases) {
        for (int dpi : {203, 300}) {
            for (bool fit : {false, true}) {
                const QString name = QStringLiteral("%1 %2 at %3 dpi")
                                         .arg(lbl::report::symbologyTitle(c.symbology),
                                              fit ? QStringLiteral("fitted") : QStringLiteral("default"))
                                         .arg(dpi);
                QTest::newRow(qPrintable(name))
                    << c.symbology << c.data << c.zbarType << c.decoded << c.boxMm << dpi << fit;
            }
        }
    }
}

// Whole dots, at least two a module, the symbol and its quiet zones inside the box, and zbar reads it.
void TstBarcodeSize::scansAtPrinterDots()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, data);
    QFETCH(QString, zbarType);
    QFETCH(QString, decoded);
    QFETCH(QSizeF, boxMm);
    QFETCH(int, dpi);
    QFETCH(bool, fit);

    BarcodeStyle style = BarcodeStyle::defaultsFor(symbology);
    style.fitToBox = style.fitToBox || fit;
    const lbl::report::BarcodeSymbol symbol = lbl::report::encodeBarcode(style, data);
    QVERIFY2(symbol.isValid(), qPrintable(symbol.error));
    const QRectF box(0, 0, lbl::report::wholeDots(boxMm.width(), dpi),
                     lbl::report::wholeDots(boxMm.height(), dpi));
    const BarcodeLayout layout = lbl::report::layoutBarcode(box, symbol, style, dpi, dpi);
    QVERIFY(layout.moduleDots >= 2);
    for (const QRectF& r : layout.rects) {
        QVERIFY2(whole(r.left()) && whole(r.top()) && whole(r.width()) && whole(r.height()),
                 qPrintable(QStringLiteral("bar at %1 is %2 dots wide").arg(r.left()).arg(r.width())));
    }
    QVERIFY2(box.contains(layout.quiet.adjusted(0.5, 0.5, -0.5, -0.5)),
             qPrintable(QStringLiteral("quiet zone %1..%2 in a box of %3 dots")
                            .arg(layout.quiet.left())
                            .arg(layout.quiet.right())
                            .arg(box.width())));

    if (zbarType.isEmpty()) {
        return;
    }
    if (!lbl::test::zbarAvailable()) {
        QTest::qSkip("zbarimg is not installed", __FILE__, __LINE__);
        return;
    }
    QString error;
    const QImage image = printed(style, data, dpi, boxMm, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<lbl::test::ReadSymbol> read = lbl::test::readBarcodes(image, 1);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().type, zbarType);
    QCOMPARE(read.first().data, decoded);
}

void TstBarcodeSize::fitPicksLargestModule_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<qreal>("boxWidthMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("rotationDeg");
    QTest::addColumn<QSizeF>("boxMm");
    QTest::newRow("code128 in 40 mm at 203")
        << Symbology::Code128 << "ABC" << 40.0 << 203 << 0 << QSizeF(40, 15);
    QTest::newRow("code128 in 40 mm at 300")
        << Symbology::Code128 << "ABC" << 40.0 << 300 << 0 << QSizeF(40, 15);
    QTest::newRow("ean13 in a tight box")
        << Symbology::Ean13 << "690123456789" << 31.0 << 300 << 0 << QSizeF(31, 20);
    QTest::newRow("qr limited by the height")
        << Symbology::QrCode << "A" << 40.0 << 203 << 0 << QSizeF(40, 10);
    QTest::newRow("code128 turned: the box's height carries the width")
        << Symbology::Code128 << "ABC" << 30.0 << 203 << 90 << QSizeF(15, 30);
}

// One more dot per module would not fit the box; the one chosen does.
void TstBarcodeSize::fitPicksLargestModule()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, data);
    QFETCH(int, dpi);
    QFETCH(int, rotationDeg);
    QFETCH(QSizeF, boxMm);

    BarcodeStyle style = BarcodeStyle::defaultsFor(symbology);
    style.fitToBox = true;
    style.rotationDeg = rotationDeg;
    const auto symbol = lbl::report::encodeBarcode(style, data);
    const QRectF box(0, 0, lbl::report::wholeDots(boxMm.width(), dpi),
                     lbl::report::wholeDots(boxMm.height(), dpi));
    const BarcodeLayout layout = lbl::report::layoutBarcode(box, symbol, style, dpi, dpi);
    QVERIFY(layout.moduleDots >= 1);
    QVERIFY(layout.box.contains(layout.quiet));
    // The quiet zones' width grows by its module count for each dot added to the module.
    const qreal modules = layout.quiet.width() / layout.moduleDots;
    const bool twoD = lbl::report::isTwoDimensional(symbology);
    const qreal room = twoD ? std::min(layout.box.width() / (layout.quiet.width() / layout.moduleDots),
                                       layout.box.height() / (layout.quiet.height() / layout.moduleDots))
                            : layout.box.width() / modules;
    QVERIFY2(
        room < layout.moduleDots + 1,
        qPrintable(QStringLiteral("module of %1 dots where %2 would fit").arg(layout.moduleDots).arg(room)));
}

void TstBarcodeSize::textNeverOverlaps_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("fontPx");
    QTest::addColumn<bool>("fromSymbol");
    // Older templates: a tiny module under large digits.
    QTest::newRow("ean13 at zoom 1 under 12 px digits")
        << Symbology::Ean13 << "690123456789" << lbl::report::kBaseModuleWidthMm << 12 << false;
    QTest::newRow("upca at zoom 1 under 14 px digits")
        << Symbology::UpcA << "03600029145" << lbl::report::kBaseModuleWidthMm << 14 << false;
    QTest::newRow("ean8 sized from the symbol") << Symbology::Ean8 << "9638507" << 0.33 << 12 << true;
    QTest::newRow("code128 text wider than its bars")
        << Symbology::Code128 << "WWWWWWWWWWWW" << lbl::report::kBaseModuleWidthMm << 40 << false;
    QTest::newRow("ean13 at nominal size from the symbol")
        << Symbology::Ean13 << "690123456789" << 0.33 << 12 << true;
}

// Each digit group stays between its guard bars and the text off every bar and off the other pieces.
void TstBarcodeSize::textNeverOverlaps()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, data);
    QFETCH(double, moduleMm);
    QFETCH(int, fontPx);
    QFETCH(bool, fromSymbol);

    BarcodeStyle style;
    style.symbology = symbology;
    style.moduleMm = moduleMm;
    style.textFont.setPixelSize(fontPx);
    style.textFromSymbol = fromSymbol;
    const auto symbol = lbl::report::encodeBarcode(style, data);
    const int dpi = 300;
    const QRectF box(0, 0, lbl::report::wholeDots(60, dpi), lbl::report::wholeDots(25, dpi));
    const BarcodeLayout layout = lbl::report::layoutBarcode(box, symbol, style, dpi, dpi);
    QVERIFY(!layout.texts.isEmpty());
    for (qsizetype i = 0; i < layout.texts.size(); ++i) {
        const QRectF ink = layout.texts[i].ink;
        QVERIFY(!ink.isEmpty());
        for (const QRectF& bar : layout.rects) {
            QVERIFY2(!ink.intersects(bar), qPrintable(QStringLiteral("\"%1\" runs into a bar at %2")
                                                          .arg(layout.texts[i].text)
                                                          .arg(bar.left())));
        }
        for (qsizetype j = i + 1; j < layout.texts.size(); ++j) {
            QVERIFY(!ink.intersects(layout.texts[j].ink));
        }
        QVERIFY(layout.box.contains(ink));
    }
}

QTEST_MAIN(TstBarcodeSize)
#include "tst_barcodesize.moc"
