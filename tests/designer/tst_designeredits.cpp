// Designer edits on the canvas: fields dropped on objects, new objects on a small label, band order by
// dragging its tag, and the record the designer starts on.
#include "common/DesignerHarness.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/DesignCanvas.h"
#include "designer/Designer.h"
#include "designer/PropertyPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <QtTest>

using namespace lbl;
using designer::DesignCanvas;
using designer::Designer;
using designer::Tool;

namespace {

/// A 60 x 40 label without margins: a band of 38 mm with a text at (2, 2) and a barcode at (2, 10).
report::Report label()
{
    report::Report r;
    r.dataSets = QStringList{report::defaultDataSetAlias};
    r.pages = {designer::blankPage({60, 40})};
    report::Page& page = r.pages[0];
    page.margins = {};
    page.bands[0].heightMm = 38;
    report::TextObject text;
    text.text = "Name: ";
    report::BarcodeObject barcode;
    barcode.data = "12345678";
    page.bands[0].objects = {{"Memo1", {2, 2, 30, 6}, text}, {"Barcode1", {2, 10, 40, 15}, barcode}};
    return r;
}

using Check = std::function<void(const report::Report&)>;

} // namespace

Q_DECLARE_METATYPE(Check)

class TstDesignerEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        test::isolatePreferences(m_home);
    }
    void wheelScrollsThePanel();
    void fieldDrops_data();
    void fieldDrops();
    void newObjectsInsideTheLabel_data();
    void newObjectsInsideTheLabel();
    void bandTagDragReorders();
    void startsOnFirstRecord_data();
    void startsOnFirstRecord();

private:
    QTemporaryDir m_home;
};

// A wheel turned over the property panel scrolls it; a box under the pointer that was never clicked
// keeps its value, so scrolling down to the format does not turn the text.
void TstDesignerEdits::wheelScrollsThePanel()
{
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.resize(900, 360);
    designer.show();
    designer.document().setSelection({{0, 0}});
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QCoreApplication::processEvents();
    QComboBox* rotation = designer.propertyPanel()->textRotationBox();
    QVERIFY(rotation->isVisibleTo(&designer));
    auto* area = qobject_cast<QScrollArea*>(designer.propertyPanel()->parentWidget()->parentWidget());
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    const int scrolled = area->verticalScrollBar()->value();

    const QPointF at = QPointF(rotation->rect().center());
    QWheelEvent wheel(at, rotation->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(rotation, &wheel);
    QCOMPARE(std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).rotationDeg, 0);
    QCOMPARE(rotation->currentIndex(), 0);
    QCOMPARE(designer.document().undoCount(), qsizetype(0));
    QVERIFY(area->verticalScrollBar()->value() > scrolled);
}

void TstDesignerEdits::fieldDrops_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<qsizetype>("objects");
    QTest::addColumn<Check>("check");
    const QString field = "[rptDBDataset1.\"TXM000\"]";
    QTest::newRow("on a barcode: it reads the field")
        << QPointF(20, 18) << int(Qt::NoModifier) << qsizetype(2) << Check([field](const report::Report& r) {
               QCOMPARE(std::get<report::BarcodeObject>(r.pages[0].bands[0].objects[1].content).data, field);
           });
    QTest::newRow("on a barcode with ctrl: still the barcode")
        << QPointF(20, 18) << int(Qt::ControlModifier) << qsizetype(2)
        << Check([field](const report::Report& r) {
               QCOMPARE(std::get<report::BarcodeObject>(r.pages[0].bands[0].objects[1].content).data, field);
           });
    QTest::newRow("on a text: added to it")
        << QPointF(10, 4) << int(Qt::NoModifier) << qsizetype(2) << Check([field](const report::Report& r) {
               QCOMPARE(std::get<report::TextObject>(r.pages[0].bands[0].objects[0].content).text,
                        "Name: " + field);
           });
    QTest::newRow("on empty space: a new text")
        << QPointF(50, 30) << int(Qt::NoModifier) << qsizetype(3) << Check([field](const report::Report& r) {
               const report::ReportObject& made = r.pages[0].bands[0].objects[2];
               QCOMPARE(std::get<report::TextObject>(made.content).text, field);
               // A 30 mm text at 50 mm would stick out of the 60 mm label.
               QCOMPARE(made.boxMm, QRectF(30, 30, 30, 6));
           });
    QTest::newRow("on empty space with ctrl: a new barcode that scans")
        << QPointF(45, 30) << int(Qt::ControlModifier) << qsizetype(3)
        << Check([field](const report::Report& r) {
               const report::ReportObject& made = r.pages[0].bands[0].objects[2];
               const auto& barcode = std::get<report::BarcodeObject>(made.content);
               QCOMPARE(barcode.data, field);
               const auto defaults = report::BarcodeStyle::defaultsFor(report::Symbology::Code128);
               QCOMPARE(barcode.style.moduleMm, defaults.moduleMm);
               QCOMPARE(barcode.style.textFromSymbol, true);
               QCOMPARE(made.boxMm, QRectF(20, 25, 40, 15));
           });
}

void TstDesignerEdits::fieldDrops()
{
    QFETCH(QPointF, at);
    QFETCH(int, modifiers);
    QFETCH(qsizetype, objects);
    QFETCH(Check, check);
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();

    QCOMPARE(test::dropOn(designer.canvas(), "TXM000", at, Qt::KeyboardModifiers(modifiers)), Qt::CopyAction);
    QCOMPARE(live.pages[0].bands[0].objects.size(), objects);
    check(live);
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
}

void TstDesignerEdits::newObjectsInsideTheLabel_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QRectF>("box");
    QTest::newRow("text at the right edge") << int(Tool::Text) << QPointF(58, 5) << QRectF(30, 5, 30, 6);
    QTest::newRow("barcode at the bottom corner")
        << int(Tool::Barcode) << QPointF(55, 37) << QRectF(20, 25, 40, 15);
    QTest::newRow("picture-sized rectangle fits where clicked")
        << int(Tool::Rect) << QPointF(5, 5) << QRectF(5, 5, 20, 10);
}

void TstDesignerEdits::newObjectsInsideTheLabel()
{
    QFETCH(int, tool);
    QFETCH(QPointF, at);
    QFETCH(QRectF, box);
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    canvas->setTool(Tool(tool));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget(at).toPoint());
    QCOMPARE(live.pages[0].bands[0].objects.size(), qsizetype(3));
    QCOMPARE(live.pages[0].bands[0].objects[2].boxMm, box);
}

void TstDesignerEdits::bandTagDragReorders()
{
    report::Report live = label();
    report::Band second;
    second.type = report::BandType::MasterData;
    second.name = "MasterData2";
    second.heightMm = 10;
    live.pages[0].bands.append(second);
    live.pages[0].growsWithContent = true;
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(2);
    // The second band's tag, beside the page, dragged up onto the first band.
    const QPointF tag(canvas->toWidget(QPointF(60, 0)).x() + 12, canvas->toWidget(QPointF(0, 41)).y());
    const QPointF onto(tag.x(), canvas->toWidget(QPointF(0, 10)).y());
    QTest::mousePress(canvas, Qt::LeftButton, {}, tag.toPoint());
    QTest::mouseMove(canvas, ((tag + onto) / 2).toPoint());
    QTest::mouseMove(canvas, onto.toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, onto.toPoint());

    QCOMPARE(live.pages[0].bands[0].name, QString("MasterData2"));
    QCOMPARE(live.pages[0].bands[0].topMm, 0.0);
    QCOMPARE(live.pages[0].bands[1].topMm, 10.0);
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
}

void TstDesignerEdits::startsOnFirstRecord_data()
{
    QTest::addColumn<int>("cursor");
    QTest::newRow("after a print run: past the last record") << 2;
    QTest::newRow("left on the second record") << 1;
}

void TstDesignerEdits::startsOnFirstRecord()
{
    QFETCH(int, cursor);
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::Data data;
    data.set.first();
    for (int i = 0; i < cursor; ++i) {
        data.set.next();
    }
    {
        Designer designer(live, data.links(), boxes, dialogs);
        QCOMPARE(data.set.recNo(), qsizetype(0));
        bool shown = false;
        for (const QLabel* label : designer.findChildren<QLabel*>()) {
            shown = shown || label->text().contains("Record 1 of 2");
        }
        QVERIFY(shown);
    }
    // The program's cursor is given back.
    QCOMPARE(data.set.recNo(), qsizetype(cursor));
}

QTEST_MAIN(TstDesignerEdits)
#include "tst_designeredits.moc"
