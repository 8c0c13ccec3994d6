// The canvas against the print: every object is drawn where preparing puts it on the first page.
#include "common/DesignerHarness.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignDocument.h"
#include "report/Painter.h"
#include "report/Prepare.h"
#include "report/Units.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

using namespace lbl;
using designer::DesignCanvas;
using designer::DesignDocument;

namespace {

/// A colour for each object, so its drawn box can be found in an image.
const QColor kInks[] = {QColor(255, 0, 0),   QColor(0, 170, 0),   QColor(0, 0, 255),   QColor(255, 0, 255),
                        QColor(150, 150, 0), QColor(0, 170, 170), QColor(140, 0, 255), QColor(120, 80, 0)};

QByteArray solidPng(const QColor& color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// An object of each kind but barcodes, each drawing its whole box in its own ink.
report::ReportObject inked(int kind, const QString& name, const QRectF& boxMm, const QColor& ink)
{
    switch (kind) {
    case 0: {
        report::TextObject text;
        text.text = "[rptDBDataset1.\"SPMC00\"]";
        text.font.color = ink;
        text.frame = {true, true, true, true, 0.5, ink};
        return {name, boxMm, text};
    }
    case 1: {
        report::RectObject rect;
        rect.lineColor = ink;
        rect.fillColor = ink;
        return {name, boxMm, rect};
    }
    case 2: {
        report::LineObject line;
        line.color = ink;
        line.widthMm = 0.5;
        return {name, QRectF(boxMm.topLeft(), QSizeF(boxMm.width(), 0)), line};
    }
    default: {
        report::PictureObject picture;
        picture.imageData = solidPng(ink);
        picture.keepAspect = false;
        return {name, boxMm, picture};
    }
    }
}

report::Band band(report::BandType type, const QString& name, qreal heightMm)
{
    report::Band b;
    b.type = type;
    b.name = name;
    b.heightMm = heightMm;
    if (type == report::BandType::MasterData) {
        b.dataSet = report::defaultDataSetAlias;
    }
    return b;
}

/// A page `widthMm` x `heightMm` with `margins`; its bands get objects of every kind in turn.
report::Report withObjects(qreal widthMm, qreal heightMm, report::Margins margins,
                           QVector<report::Band> bands)
{
    report::Report r;
    r.dataSets = QStringList{report::defaultDataSetAlias};
    report::Page page;
    page.name = "Page1";
    page.setPaper(report::PaperSize::Custom, report::Orientation::Portrait, {widthMm, heightMm});
    page.margins = margins;
    int n = 0;
    for (report::Band& b : bands) {
        b.topMm = 0; // where an old designer may have left it; the canvas must not care
        for (int k = 0; k < 2; ++k, ++n) {
            const QRectF box(2 + 14 * k, 1 + k, 10, std::min<qreal>(4, b.heightMm - 2));
            b.objects.append(inked(n % 4, QStringLiteral("O%1").arg(n), box, kInks[n % 8]));
        }
    }
    // And a barcode, the only black thing on the page.
    report::BarcodeObject barcode;
    barcode.data = "12";
    barcode.style.showText = false;
    // Clear of the others and of its quiet zone, so no check marks it.
    barcode.style.moduleMm = 0.15;
    for (report::Band& b : bands) {
        if (b.type == report::BandType::MasterData) {
            b.objects.append({"Barcode1", QRectF(26, b.heightMm - 12, 20, 10), barcode});
            break;
        }
    }
    page.bands = bands;
    r.pages = {page};
    return r;
}

/// The bounding box of the pixels of `image` close to `ink`; a null rect when there are none.
QRect inkBox(const QImage& image, const QColor& ink, const QRect& within)
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green())
                          + std::abs(c.blue() - ink.blue());
            if (d < 40) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool within1px(const QRect& a, const QRect& b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
           && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

QString text(const QRect& r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(report::Report)

class TstCanvasLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        test::isolatePreferences(m_home);
    }
    void canvasIsThePrintedPage_data();
    void canvasIsThePrintedPage();

private:
    QTemporaryDir m_home;
};

void TstCanvasLayout::canvasIsThePrintedPage_data()
{
    using report::BandType;
    QTest::addColumn<report::Report>("design");
    const report::Margins tenMm{10, 10, 10, 10};
    QTest::newRow("margins, header, two master bands, footer") << withObjects(
        100, 80, tenMm,
        {band(BandType::MasterData, "MasterData1", 14), band(BandType::PageHeader, "PageHeader1", 8),
         band(BandType::PageFooter, "PageFooter1", 7), band(BandType::MasterData, "MasterData2", 16)});
    QTest::newRow("60 x 40 label without margins")
        << withObjects(60, 40, {}, {band(BandType::MasterData, "MasterData1", 38)});
    QTest::newRow("uneven margins") << withObjects(60, 40, {3, 5, 1, 2},
                                                   {band(BandType::MasterData, "MasterData1", 30)});
    report::Report growing = withObjects(50, 20, {2, 3, 2, 3},
                                         {band(BandType::PageHeader, "PageHeader1", 6),
                                          band(BandType::MasterData, "MasterData1", 30),
                                          band(BandType::PageFooter, "PageFooter1", 6)});
    growing.pages[0].growsWithContent = true;
    QTest::newRow("growing page") << growing;
    report::Report columns =
        withObjects(210, 120, {5, 8, 5, 8}, {band(BandType::MasterData, "MasterData1", 25)});
    columns.pages[0].columns = {3, 4};
    QTest::newRow("three label columns") << columns;
}

void TstCanvasLayout::canvasIsThePrintedPage()
{
    QFETCH(report::Report, design);
    report::Report live = design;
    test::Data data(true, 1);
    DesignDocument doc(live);
    DesignCanvas canvas(doc, data.links());
    canvas.setShowGrid(false);
    canvas.setZoom(2);
    canvas.resize(canvas.sizeHint());
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);

    report::ErrorList errors;
    const report::PreparedReport prepared = report::prepare(design, data.links(), errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    QVERIFY(!prepared.pages.isEmpty());
    const report::PreparedPage& first = prepared.pages.first();
    const designer::PageGeometry geometry = canvas.geometry();
    QCOMPARE(geometry.pageRectMm().size(), first.sizeMm);

    // The first page painted as printing paints it, at the canvas's scale and place.
    QImage printed(shown.size(), QImage::Format_RGB32);
    printed.fill(Qt::white);
    const QRectF target = geometry.toPixels(geometry.pageRectMm());
    {
        QPainter p(&printed);
        p.setRenderHint(QPainter::Antialiasing);
        report::paintPage(p, first, target, geometry.pixelsPerMm() * report::mmPerInch, canvas.printerDpi());
    }
    const QRect page = target.toAlignedRect().intersected(shown.rect());
    int objects = 0;
    for (const report::Band& b : design.pages[0].bands) {
        objects += int(b.objects.size());
    }
    QCOMPARE(first.items.size(), objects);
    for (int n = 0; n < objects - 1; ++n) {
        const QColor ink = kInks[n % 8];
        const QRect want = inkBox(printed, ink, page);
        const QRect got = inkBox(shown, ink, page);
        QVERIFY2(!want.isNull(), qPrintable(QStringLiteral("object %1 not printed").arg(n)));
        QVERIFY2(
            within1px(got, want),
            qPrintable(QStringLiteral("object %1: canvas %2, print %3").arg(n).arg(text(got), text(want))));
    }
    const QRect barsPrinted = inkBox(printed, Qt::black, page);
    const QRect barsShown = inkBox(shown, Qt::black, page);
    QVERIFY(!barsPrinted.isNull());
    QVERIFY2(
        within1px(barsShown, barsPrinted),
        qPrintable(QStringLiteral("barcode: canvas %1, print %2").arg(text(barsShown), text(barsPrinted))));
}

QTEST_MAIN(TstCanvasLayout)
#include "tst_canvaslayout.moc"
