// The canvas under mouse and keys: selecting, moving and resizing on the grid, band edges, drawing
// tools, editing text in place and nudging with the arrow keys.
#include "common/DesignerHarness.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/DesignCanvas.h"
#include "designer/Designer.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace lbl;
using designer::DesignCanvas;
using designer::Designer;
using designer::ObjectRef;
using designer::Tool;
using test::autoSizedBarcode;
using test::Data;
using test::drag;
using test::objectText;
using test::ScriptedDialogs;
using test::twoTexts;

class TstCanvasMouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        test::isolatePreferences(m_home);
    }
    void clickSelects();
    void dragMovesByGridSteps_data();
    void dragMovesByGridSteps();
    void handleResizes_data();
    void handleResizes();
    void autoSizedKeepsItsSize_data();
    void autoSizedKeepsItsSize();
    void bandEdgeDrag_data();
    void bandEdgeDrag();
    void toolPlacesObject_data();
    void toolPlacesObject();
    void inPlaceText_data();
    void inPlaceText();
    void rubberBandSelectsSeveral();
    void arrowKeysMove_data();
    void arrowKeysMove();

private:
    QTemporaryDir m_home;
};

void TstCanvasMouse::clickSelects()
{
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer::DesignCanvas* canvas = designer.canvas();
    const report::Report before = live;

    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget({35, 14}).toPoint());
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 1}}));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->toWidget({15, 14}).toPoint());
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 1}, {0, 0}}));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget({100, 35}).toPoint());
    QVERIFY(designer.document().selection().isEmpty());
    QVERIFY(live == before);
    QVERIFY(!designer.document().canUndo());
}

void TstCanvasMouse::dragMovesByGridSteps_data()
{
    QTest::addColumn<QPointF>("startTopLeft");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QPointF>("dragMm");
    QTest::addColumn<QPointF>("expectedTopLeft");
    QTest::newRow("snap rounds to whole steps")
        << QPointF(2, 2) << true << QPointF(3.4, 1.6) << QPointF(5, 4);
    QTest::newRow("snap rounds back") << QPointF(2, 2) << true << QPointF(-1.3, 0.4) << QPointF(1, 2);
    QTest::newRow("without snap") << QPointF(2, 2) << false << QPointF(3.5, 1.5) << QPointF(5.5, 3.5);
    QTest::newRow("off-grid object lands on the grid")
        << QPointF(2.3, 2.6) << true << QPointF(3.4, 1.6) << QPointF(6, 4);
}

void TstCanvasMouse::dragMovesByGridSteps()
{
    QFETCH(QPointF, startTopLeft);
    QFETCH(bool, snap);
    QFETCH(QPointF, dragMm);
    QFETCH(QPointF, expectedTopLeft);
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects[0].boxMm.moveTopLeft(startTopLeft);
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer::DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    canvas->setSnap(snap);
    const report::Report before = live;

    const QPointF start(16, 14);
    QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->toWidget(start).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget(start + dragMm / 2).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget(start + dragMm).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->toWidget(start + dragMm).toPoint());

    const QRectF box = live.pages[0].bands[0].objects[0].boxMm;
    QVERIFY2(qAbs(box.left() - expectedTopLeft.x()) < 0.1 && qAbs(box.top() - expectedTopLeft.y()) < 0.1,
             qPrintable(QStringLiteral("%1, %2").arg(box.left()).arg(box.top())));
    QCOMPARE(box.size(), QSizeF(10, 5));
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
    designer.document().undo();
    QVERIFY(live == before);
}

void TstCanvasMouse::handleResizes_data()
{
    QTest::addColumn<QRectF>("start");   // in the band, which starts at (10, 10) on the page
    QTest::addColumn<QPointF>("handle"); // on the page
    QTest::addColumn<QPointF>("dragMm");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("bottom-right corner")
        << QRectF(2, 2, 10, 5) << QPointF(22, 17) << QPointF(3.4, 1.6) << QRectF(2, 2, 13, 7);
    QTest::newRow("left edge") << QRectF(2, 2, 10, 5) << QPointF(12, 14.5) << QPointF(-1.3, 0.2)
                               << QRectF(1, 2, 11, 5);
    QTest::newRow("top edge") << QRectF(2, 2, 10, 5) << QPointF(17, 12) << QPointF(0.3, 2.2)
                              << QRectF(2, 4, 10, 3);
    QTest::newRow("dragged edges of an off-grid box land on the grid")
        << QRectF(2.3, 2.6, 10, 5) << QPointF(22.3, 17.6) << QPointF(3.4, 1.6) << QRectF(2.3, 2.6, 13.7, 6.4);
}

void TstCanvasMouse::handleResizes()
{
    QFETCH(QRectF, start);
    QFETCH(QPointF, handle);
    QFETCH(QPointF, dragMm);
    QFETCH(QRectF, expected);
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects[0].boxMm = start;
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    designer.document().setSelection({{0, 0}});

    drag(canvas, handle, handle + dragMm);
    const QRectF box = live.pages[0].bands[0].objects[0].boxMm;
    QVERIFY2(box == expected, qPrintable(QStringLiteral("%1, %2, %3 x %4")
                                             .arg(box.left())
                                             .arg(box.top())
                                             .arg(box.width())
                                             .arg(box.height())));
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
}

void TstCanvasMouse::autoSizedKeepsItsSize_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("dragging the corner") << true;
    QTest::newRow("shift+arrow") << false;
}

void TstCanvasMouse::autoSizedKeepsItsSize()
{
    QFETCH(bool, byMouse);
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects.append(autoSizedBarcode());
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    designer.document().setSelection({{0, 2}});

    // The barcode's bottom-right corner is at (52, 35) on the page.
    if (byMouse) {
        drag(canvas, {52, 35}, {57, 38});
    } else {
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    }
    QCOMPARE(live.pages[0].bands[0].objects[2].boxMm.size(), QSizeF(40, 15));
}

void TstCanvasMouse::bandEdgeDrag_data()
{
    QTest::addColumn<qreal>("startHeight");
    QTest::addColumn<QRectF>("object");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<qreal>("bandHeight");
    QTest::addColumn<QRectF>("objectAfter");
    // The band starts 10 mm down the page; its edge is dragged 5.3 mm down.
    QTest::newRow("free edge") << 30.0 << QRectF(50, 25, 20, 10) << false << QPointF(100, 40) << 35.0
                               << QRectF(50, 25, 20, 10);
    QTest::newRow("off-grid edge lands on the grid")
        << 30.4 << QRectF(50, 25, 20, 10) << false << QPointF(100, 40.4) << 36.0 << QRectF(50, 25, 20, 10);
    QTest::newRow("edge under an object")
        << 30.0 << QRectF(50, 25, 20, 10) << false << QPointF(65, 40) << 35.0 << QRectF(50, 25, 20, 10);
    QTest::newRow("a selected object's handle on the edge")
        << 30.0 << QRectF(50, 20, 20, 10) << true << QPointF(70, 40) << 30.0 << QRectF(50, 20, 20, 15);
}

void TstCanvasMouse::bandEdgeDrag()
{
    QFETCH(qreal, startHeight);
    QFETCH(QRectF, object);
    QFETCH(bool, selected);
    QFETCH(QPointF, press);
    QFETCH(qreal, bandHeight);
    QFETCH(QRectF, objectAfter);
    report::Report live = twoTexts();
    live.pages[0].bands[0].heightMm = startHeight;
    live.pages[0].bands[0].objects.append({"Across", object, report::RectObject{}});
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    if (selected) {
        designer.document().setSelection({{0, 2}});
    }

    drag(canvas, press, press + QPointF(0, 5.3));
    QCOMPARE(live.pages[0].bands[0].heightMm, bandHeight);
    QCOMPARE(live.pages[0].bands[0].objects[2].boxMm, objectAfter);
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
}

void TstCanvasMouse::toolPlacesObject_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPointF>("from"); // on the page; the band starts at (10, 10)
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("kind"); // index of the content
    QTest::addColumn<QRectF>("box");
    QTest::newRow("text by a click") << int(Tool::Text) << QPointF(15.2, 20.4) << QPointF(15.2, 20.4) << 0
                                     << QRectF(5, 10, 30, 6);
    QTest::newRow("barcode by a click")
        << int(Tool::Barcode) << QPointF(15.2, 20.4) << QPointF(15.2, 20.4) << 1 << QRectF(5, 10, 40, 15);
    QTest::newRow("barcode by a click at the column's right edge stays on the page")
        << int(Tool::Barcode) << QPointF(195.2, 20.4) << QPointF(195.2, 20.4) << 1 << QRectF(150, 10, 40, 15);
    QTest::newRow("rectangle by dragging")
        << int(Tool::Rect) << QPointF(15.2, 20.4) << QPointF(35.4, 28.6) << 3 << QRectF(5, 10, 20, 9);
    QTest::newRow("line drawn mostly across stays level")
        << int(Tool::Line) << QPointF(15.2, 20.4) << QPointF(45.1, 23.3) << 2 << QRectF(5, 10, 30, 0);
}

void TstCanvasMouse::toolPlacesObject()
{
    QFETCH(int, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, kind);
    QFETCH(QRectF, box);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(4);
    canvas->setTool(Tool(tool));

    if (from == to) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget(from).toPoint());
    } else {
        drag(canvas, from, to);
    }
    const auto& objects = live.pages[0].bands[0].objects;
    QCOMPARE(objects.size(), qsizetype(3));
    QCOMPARE(int(objects[2].content.index()), kind);
    QCOMPARE(objects[2].boxMm, box);
    QCOMPARE(canvas->tool(), Tool::Select);
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 2}}));
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
}

void TstCanvasMouse::inPlaceText_data()
{
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("steps");
    QTest::newRow("ctrl+enter applies") << "ctrl+enter"
                                        << "Hello" << qsizetype(1);
    QTest::newRow("esc cancels") << "esc" << QString() << qsizetype(0);
    QTest::newRow("clicking elsewhere applies") << "click"
                                                << "Hello" << qsizetype(1);
}

void TstCanvasMouse::inPlaceText()
{
    QFETCH(QString, finish);
    QFETCH(QString, text);
    QFETCH(qsizetype, steps);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();

    QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->toWidget({35, 14}).toPoint());
    QPlainTextEdit* editor = canvas->textEditor();
    QVERIFY(editor != nullptr);
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, "Hello");
    if (finish == "ctrl+enter") {
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    } else if (finish == "esc") {
        QTest::keyClick(editor, Qt::Key_Escape);
    } else {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget({100, 35}).toPoint());
    }
    QVERIFY(canvas->textEditor() == nullptr);
    QCOMPARE(objectText(live, 1), text);
    QCOMPARE(designer.document().undoCount(), steps);
    QVERIFY(boxes.shown.isEmpty());
}

void TstCanvasMouse::rubberBandSelectsSeveral()
{
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects.append({"Far", {60, 20, 5, 5}, report::RectObject{}});
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer::DesignCanvas* canvas = designer.canvas();

    QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->toWidget({11, 30}).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget({25, 20}).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget({41, 11}).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->toWidget({41, 11}).toPoint());
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 0}, {0, 1}}));

    // Shift keeps what was selected.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->toWidget({68, 38}).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget({72, 29}).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->toWidget({72, 29}).toPoint());
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 0}, {0, 1}, {0, 2}}));
    QCOMPARE(live.pages[0].bands[0].objects[2].boxMm, QRectF(60, 20, 5, 5));
}

void TstCanvasMouse::arrowKeysMove_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<qreal>("gridMm");
    QTest::addColumn<QPointF>("topLeft");
    QTest::newRow("right by grid step") << int(Qt::Key_Right) << false << 1.0 << QPointF(3, 2);
    QTest::newRow("up by a larger grid step") << int(Qt::Key_Up) << false << 2.5 << QPointF(2, -0.5);
    QTest::newRow("ctrl left by 0.1 mm") << int(Qt::Key_Left) << true << 1.0 << QPointF(1.9, 2);
    QTest::newRow("ctrl down by 0.1 mm") << int(Qt::Key_Down) << true << 5.0 << QPointF(2, 2.1);
}

void TstCanvasMouse::arrowKeysMove()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(qreal, gridMm);
    QFETCH(QPointF, topLeft);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer::DesignCanvas* canvas = designer.canvas();
    canvas->setGridStep(gridMm);
    designer.document().setSelection({{0, 0}});

    QTest::keyClick(canvas, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    const QRectF box = live.pages[0].bands[0].objects[0].boxMm;
    QVERIFY2(qAbs(box.left() - topLeft.x()) < 1e-9 && qAbs(box.top() - topLeft.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(box.left()).arg(box.top())));
    QCOMPARE(live.pages[0].bands[0].objects[1].boxMm.topLeft(), QPointF(20, 2));
}

QTEST_MAIN(TstCanvasMouse)
#include "tst_canvasmouse.moc"
