// The designer's checks: one small template per fault, and the list that shows them without a box.
#include "common/DesignerHarness.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/DesignChecks.h"
#include "designer/Designer.h"

#include <QListWidget>
#include <QtTest>

using namespace lbl;

namespace {

report::ReportObject code128(const QString& name, const QRectF& box, double moduleMm,
                             const QString& data = "ABC")
{
    report::BarcodeObject barcode;
    barcode.data = data;
    barcode.style = report::BarcodeStyle::defaultsFor(report::Symbology::Code128);
    barcode.style.moduleMm = moduleMm;
    return {name, box, barcode};
}

report::ReportObject text(const QString& name, const QRectF& box)
{
    report::TextObject t;
    t.text = name;
    return {name, box, t};
}

/// A 60 x 40 label without margins whose one band (printed once) holds `objects`.
report::Report label(const QVector<report::ReportObject>& objects)
{
    report::Report r;
    r.pages = {designer::blankPage({60, 40})};
    r.pages[0].margins = {};
    r.pages[0].bands[0].dataSet.clear();
    r.pages[0].bands[0].heightMm = 40;
    r.pages[0].bands[0].objects = objects;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(report::Report)

class TstDesignChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        test::isolatePreferences(m_home);
    }
    void checks_data();
    void checks();
    void listedWithoutABox();

private:
    QTemporaryDir m_home;
};

void TstDesignChecks::checks_data()
{
    QTest::addColumn<report::Report>("design");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("found");
    // Code 128 of "ABC" is 68 modules with its quiet zones: 17 mm at 0.25 mm.
    QTest::newRow("clean") << label({code128("Bars", {5, 5, 30, 15}, 0.25), text("Name", {5, 25, 30, 6})})
                           << 203 << QStringList();
    QTest::newRow("a module of one dot at 203 dpi") << label({code128("Bars", {5, 5, 30, 15}, 0.15)}) << 203
                                                    << QStringList{"Bars: 1 dot a module at 203 dpi"};
    QTest::newRow("the same module is two dots at 300 dpi")
        << label({code128("Bars", {5, 5, 30, 15}, 0.15)}) << 300 << QStringList();
    QTest::newRow("box cuts the quiet zone")
        << label({code128("Bars", {5, 5, 15, 15}, 0.25)}) << 300 << QStringList{"Bars: its box cuts"};
    QTest::newRow("data the symbology refuses") << label({[] {
        report::BarcodeObject ean;
        ean.data = "69012345678X";
        ean.style = report::BarcodeStyle::defaultsFor(report::Symbology::Ean13);
        return report::ReportObject{"Ean", {5, 5, 45, 20}, ean};
    }()}) << 300 << QStringList{"Ean: Barcode \"EAN-13\": invalid data \"69012345678X\": "};
    QTest::newRow("a line on the page")
        << label({{"Rule", {5, 30, 50, 0}, report::LineObject{}}}) << 300 << QStringList();
    QTest::newRow("a line running off the page") << label({{"Rule", {5, 30, 60, 0}, report::LineObject{}}})
                                                 << 300 << QStringList{"Rule: lies outside the page"};
    QTest::newRow("object off the page")
        << label({text("Name", {50, 5, 20, 6})}) << 300 << QStringList{"Name: lies outside the page"};
    QTest::newRow("text in the quiet zone")
        << label({code128("Bars", {5, 5, 30, 15}, 0.25), text("Price", {27, 8, 20, 6})}) << 300
        << QStringList{"Bars: \"Price\" reaches into its quiet zone"};
    QTest::newRow("a frame round the label is no fault")
        << label({code128("Bars", {5, 5, 30, 15}, 0.25), {"Frame", {1, 1, 58, 38}, report::RectObject{}}})
        << 300 << QStringList();
    QTest::newRow("page edge cuts a barcode's quiet zone")
        << label({code128("Bars", {40, 5, 30, 15}, 0.25)}) << 300
        << QStringList{"Bars: lies outside the page", "Bars: the page edge cuts"};
}

void TstDesignChecks::checks()
{
    QFETCH(report::Report, design);
    QFETCH(int, dpi);
    QFETCH(QStringList, found);
    report::ErrorList errors;
    const report::PreparedReport prepared = report::prepare(design, report::DataLinks(), errors);
    QCOMPARE(prepared.pages.size(), qsizetype(1));
    const QVector<designer::DesignIssue> issues =
        designer::checkPage(design.pages[0], prepared.pages[0], dpi);
    QStringList texts;
    for (const designer::DesignIssue& issue : issues) {
        texts.append(issue.text);
        QCOMPARE(issue.ref.band, qsizetype(0));
    }
    QCOMPARE(texts.size(), found.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        QVERIFY2(texts[i].startsWith(found[i]), qPrintable(texts.join('\n')));
    }
}

// The list follows edits, selects what it names, and nothing is shown in a box.
void TstDesignChecks::listedWithoutABox()
{
    report::Report live = label({code128("Bars", {5, 5, 30, 15}, 0.25)});
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    designer::Designer designer(live, data.links(), boxes, dialogs);
    designer.canvas()->setPrinterDpi(203);
    designer.show();
    QCOMPARE(designer.checksList()->count(), 0);

    designer.document().setSelection({{0, 0}});
    designer.document().editSelected(
        [](report::ReportObject& o) { std::get<report::BarcodeObject>(o.content).style.moduleMm = 0.15; });
    QCOMPARE(designer.checksList()->count(), 1);
    QVERIFY(designer.checksList()->item(0)->text().contains("1 dot a module at 203 dpi"));
    designer.document().clearSelection();
    emit designer.checksList()->itemActivated(designer.checksList()->item(0));
    QCOMPARE(designer.document().selection(), (QVector<designer::ObjectRef>{{0, 0}}));

    designer.canvas()->setPrinterDpi(300);
    QCOMPARE(designer.checksList()->count(), 0);
    QCOMPARE(boxes.shown.size(), qsizetype(0));
}

QTEST_MAIN(TstDesignChecks)
#include "tst_designchecks.moc"
