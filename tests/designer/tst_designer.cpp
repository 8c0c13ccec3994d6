// Tests of the designer window: file commands, closing, data fields, properties, the shown data and previews.
#include "common/DesignerHarness.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/DataPanel.h"
#include "designer/DesignCanvas.h"
#include "designer/Designer.h"
#include "designer/PageSetupDialog.h"
#include "designer/PagesView.h"
#include "designer/PropertyPanel.h"
#include "preview/EnginePreferences.h"
#include "report/TemplateFile.h"
#include "report/Units.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lbl;
using designer::DesignCanvas;
using designer::Designer;
using designer::ObjectRef;
using designer::Tool;
using Answer = boxes::MessageBoxes::Answer;
using test::autoSizedBarcode;
using test::Data;
using test::drag;
using test::dropOn;
using test::objectText;
using test::ScriptedDialogs;
using test::twoTexts;

namespace {

QAction* actionFor(Designer& designer, const QKeySequence& key)
{
    for (QAction* action : designer.findChildren<QAction*>()) {
        if (action->shortcut() == key) {
            return action;
        }
    }
    return nullptr;
}

/// Presses Return in `field`; false when that opened a window over the designer (closed again at once).
bool returnOpensNothing(QWidget* field)
{
    bool opened = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && qobject_cast<Designer*>(modal) == nullptr) {
            opened = true;
            modal->close();
        }
    });
    closer.start(0);
    QTest::keyClick(field, Qt::Key_Return);
    return !opened;
}

using UiEdit = std::function<void(Designer&)>;

} // namespace

Q_DECLARE_METATYPE(UiEdit)

class TstDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageSetupPrinting_data();
    void pageSetupPrinting();
    void blankPageForEmptyReport();
    void newAndPagelessPaper_data();
    void newAndPagelessPaper();
    void saveWithoutName_data();
    void saveWithoutName();
    void saveCancelledWritesNothing();
    void openChangesFileName();
    void openFailureKeepsDesign();
    void closeWithChanges_data();
    void closeWithChanges();
    void closeUnchangedDoesNotAsk();
    void dropField_data();
    void dropField();
    void dataPanelFields_data();
    void dataPanelFields();
    void bandCaptionsBesideThePage();
    void propertyEditIsUndoable();
    void duplicateNameRefused_data();
    void duplicateNameRefused();
    void uiEditsAreOneStep_data();
    void uiEditsAreOneStep();
    void autoSizedTakesThePrintersDots_data();
    void autoSizedTakesThePrintersDots();
    void canvasShowsCurrentRecord_data();
    void canvasShowsCurrentRecord();
    void previewHandsPagesOn();
    void previewCommandPreparesOnce();
    void zoomControl_data();
    void zoomControl();
    void preferencesKept();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

void TstDesigner::initTestCase()
{
    // The designer keeps its preferences in the user's configuration: never the real user's here.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TstDesigner::blankPageForEmptyReport()
{
    report::Report live;
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    QCOMPARE(live.pages.size(), qsizetype(1));
    QCOMPARE(live.pages[0].margins.topMm, 10.0);
    QCOMPARE(live.pages[0].margins.rightMm, 10.0);
    QVERIFY(!designer.document().isModified());
    QVERIFY(designer.confirmClose());
    QVERIFY(boxes.shown.isEmpty());
}

void TstDesigner::newAndPagelessPaper_data()
{
    QTest::addColumn<bool>("viaNew");
    QTest::addColumn<QSizeF>("printerPaper");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("New on a label printer is A4")
        << true << QSizeF(100, 150) << int(report::PaperSize::A4) << QSizeF(210, 297);
    QTest::newRow("New on a letter printer is A4")
        << true << QSizeF(215.9, 279.4) << int(report::PaperSize::A4) << QSizeF(210, 297);
    QTest::newRow("page-less report takes the printer's paper")
        << false << QSizeF(100, 150) << int(report::PaperSize::Custom) << QSizeF(100, 150);
    QTest::newRow("page-less report without printer paper is A4")
        << false << QSizeF() << int(report::PaperSize::A4) << QSizeF(210, 297);
}

void TstDesigner::newAndPagelessPaper()
{
    QFETCH(bool, viaNew);
    QFETCH(QSizeF, printerPaper);
    QFETCH(int, paper);
    QFETCH(QSizeF, size);
    report::Report live;
    if (viaNew) {
        live = report::sampleReport();
        live.fileName = m_dir.filePath("sample.lbt");
    }
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs, printerPaper);
    if (viaNew) {
        QVERIFY(designer.newReport());
        QVERIFY(live.fileName.isEmpty());
    }

    QCOMPARE(live.pages.size(), qsizetype(1));
    const report::Page& page = live.pages[0];
    QCOMPARE(int(page.paper), paper);
    QCOMPARE(page.orientation, report::Orientation::Portrait);
    QCOMPARE(QSizeF(page.widthMm, page.heightMm), size);
    for (qreal margin :
         {page.margins.leftMm, page.margins.topMm, page.margins.rightMm, page.margins.bottomMm}) {
        QCOMPARE(margin, 10.0);
    }
    QCOMPARE(page.bands.size(), qsizetype(1));
    QCOMPARE(page.bands[0].type, report::BandType::MasterData);
    QCOMPARE(page.bands[0].dataSet, report::defaultDataSetAlias);
    QVERIFY(!designer.document().isModified());
    QVERIFY(!designer.document().canUndo());

    // New texts are Arial 10 pt.
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setTool(Tool::Text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget({15, 15}).toPoint());
    const auto& objects = live.pages[0].bands[0].objects;
    QCOMPARE(objects.size(), qsizetype(1));
    const auto& font = std::get<report::TextObject>(objects[0].content).font;
    QCOMPARE(font.family, QString("Arial"));
    QCOMPARE(font.sizePt, 10.0);
}

void TstDesigner::saveWithoutName_data()
{
    QTest::addColumn<bool>("viaSave");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("save as") << false << "a.lbt"
                             << "a.lbt";
    QTest::newRow("save without a name acts as save as") << true << "b.lbt"
                                                         << "b.lbt";
    QTest::newRow("extension added") << false << "c"
                                     << "c.lbt";
}

void TstDesigner::saveWithoutName()
{
    QFETCH(bool, viaSave);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    report::Report live = report::sampleReport();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    dialogs.saveAnswer = m_dir.filePath(answer);
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.document().setBandHeight(0, 33);

    QVERIFY(viaSave ? designer.save() : designer.saveAs());
    QCOMPARE(dialogs.saves, 1);
    QCOMPARE(live.fileName, m_dir.filePath(written));
    QVERIFY(!designer.document().isModified());
    report::Report loaded;
    report::ErrorList errors;
    loaded.loadFromFile(m_dir.filePath(written), errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    QVERIFY(loaded == live);

    // A second Save goes to the same file without asking.
    designer.document().setBandHeight(0, 34);
    QVERIFY(designer.save());
    QCOMPARE(dialogs.saves, 1);
}

void TstDesigner::saveCancelledWritesNothing()
{
    report::Report live = report::sampleReport();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.document().setBandHeight(0, 33);
    QVERIFY(!designer.save());
    QCOMPARE(dialogs.saves, 1);
    QVERIFY(live.fileName.isEmpty());
    QVERIFY(designer.document().isModified());
}

void TstDesigner::openChangesFileName()
{
    report::Report onDisk = twoTexts();
    const QString path = m_dir.filePath("open.lbt");
    onDisk.saveToFile(path);
    report::Report live = report::sampleReport();
    live.fileName = m_dir.filePath("sample.lbt");
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    dialogs.openAnswer = path;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);

    QVERIFY(designer.openReport());
    QCOMPARE(live.fileName, path);
    QVERIFY(live == onDisk);
    QVERIFY(!designer.document().canUndo());
    QVERIFY(boxes.shown.isEmpty());
}

void TstDesigner::openFailureKeepsDesign()
{
    report::Report live = twoTexts();
    live.fileName = m_dir.filePath("kept.lbt");
    const report::Report before = live;
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    dialogs.openAnswer = m_dir.filePath("missing/none.lbt");
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);

    QVERIFY(!designer.openReport());
    QVERIFY(live == before);
    QCOMPARE(boxes.shown.size(), qsizetype(1));
    QCOMPARE(boxes.shown[0].kind, QString("error"));
    QVERIFY(boxes.shown[0].text.startsWith("Cannot open file"));
    // Captioned like every box of the program: "Tst_designer" here.
    QCOMPARE(boxes.shown[0].title, boxes::applicationTitle());
}

void TstDesigner::closeWithChanges_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("writes");
    QTest::newRow("yes saves and closes") << Answer::Yes << true << true;
    QTest::newRow("no closes without writing") << Answer::No << true << false;
    QTest::newRow("cancel stays") << Answer::Cancel << false << false;
}

void TstDesigner::closeWithChanges()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, writes);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    boxes.answer = answer;
    ScriptedDialogs dialogs;
    const QString path = m_dir.filePath(QStringLiteral("close-%1.lbt").arg(int(answer)));
    dialogs.saveAnswer = path;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setBandHeight(0, 17);

    designer.reject();
    QCOMPARE(boxes.shown.size(), qsizetype(1));
    QCOMPARE(boxes.shown[0].kind, QString("ask"));
    QCOMPARE(designer.isVisible(), !closes);
    QCOMPARE(QFileInfo::exists(path), writes);
    QCOMPARE(live.fileName, writes ? path : QString());
    // Whatever the answer, the edit stays in the live report.
    QCOMPARE(live.pages[0].bands[0].heightMm, 17.0);
}

void TstDesigner::closeUnchangedDoesNotAsk()
{
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setBandHeight(0, 17);
    designer.document().undo();
    designer.reject();
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!designer.isVisible());
}

void TstDesigner::dropField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expression");
    QTest::newRow("text") << "SPMC00" << int(Qt::NoModifier) << "[rptDBDataset1.\"SPMC00\"]";
    QTest::newRow("barcode with ctrl")
        << "TXM000" << int(Qt::ControlModifier) << "[rptDBDataset1.\"TXM000\"]";
    QTest::newRow("quote in field name") << "A\"B" << int(Qt::NoModifier) << "[rptDBDataset1.\"A\"\"B\"]";
    // Shift asks for a move, which would make the data panel drop the field from its list.
    QTest::newRow("shift still copies") << "SPMC00" << int(Qt::ShiftModifier) << "[rptDBDataset1.\"SPMC00\"]";
}

void TstDesigner::dropField()
{
    QFETCH(QString, field);
    QFETCH(int, modifiers);
    QFETCH(QString, expression);
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer::DesignCanvas* canvas = designer.canvas();

    QCOMPARE(dropOn(canvas, field, {15.2, 25.7}, Qt::KeyboardModifiers(modifiers)), Qt::CopyAction);

    const auto& objects = live.pages[0].bands[0].objects;
    QCOMPARE(objects.size(), qsizetype(3));
    const report::ReportObject& made = objects.last();
    // Dropped on the grid: (15, 26) on the page is (5, 16) in the band at the 10 mm margins.
    QCOMPARE(made.boxMm.topLeft(), QPointF(5, 16));
    if (ctrl) {
        const auto* barcode = std::get_if<report::BarcodeObject>(&made.content);
        QVERIFY(barcode != nullptr);
        QCOMPARE(barcode->data, expression);
        QCOMPARE(barcode->style.symbology, report::Symbology::Code128);
    } else {
        const auto* text = std::get_if<report::TextObject>(&made.content);
        QVERIFY(text != nullptr);
        QCOMPARE(text->text, expression);
    }
    QCOMPARE(designer.document().selection(), (QVector<ObjectRef>{{0, 2}}));
    designer.document().undo();
    QCOMPARE(live.pages[0].bands[0].objects.size(), qsizetype(2));
}

void TstDesigner::dataPanelFields_data()
{
    QTest::addColumn<bool>("created");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("never created") << false << QStringList();
    QTest::newRow("created") << true << QStringList{"SPMC00", "TXM000"};
}

void TstDesigner::dataPanelFields()
{
    QFETCH(bool, created);
    QFETCH(QStringList, fields);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data(created);
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    QCOMPARE(designer.dataPanel()->fields(), fields);
    if (fields.isEmpty()) {
        // Not a blank list: it says why it is empty.
        const QImage shown = designer.dataPanel()->viewport()->grab().toImage();
        QVERIFY(!shown.isNull());
        bool text = false;
        for (int y = 0; y < shown.height() && !text; ++y) {
            for (int x = 0; x < shown.width() && !text; ++x) {
                text = shown.pixel(x, y) != shown.pixel(0, 0);
            }
        }
        QVERIFY(text);
    }
    // A field dragged out is copied, never moved out of the list.
    QCOMPARE(designer.dataPanel()->model()->supportedDragActions(), Qt::DropActions(Qt::CopyAction));
}

void TstDesigner::bandCaptionsBesideThePage()
{
    // Two designs that differ only in the band's name: the page must look the same in both.
    QImage shown[2];
    QRect page;
    const QString names[] = {"A", "AVeryLongBandName"};
    for (int i = 0; i < 2; ++i) {
        report::Report live = twoTexts();
        live.pages[0].setPaper(report::PaperSize::Custom, report::Orientation::Portrait, {50, 40});
        live.pages[0].margins = {};
        live.pages[0].bands[0].topMm = 0;
        live.pages[0].bands[0].name = names[i];
        test::RecordingMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Data data;
        Designer designer(live, data.links(), boxes, dialogs);
        designer.show();
        DesignCanvas* canvas = designer.canvas();
        canvas->setZoom(2);
        page = QRectF(canvas->toWidget(QPointF(0, 0)), canvas->toWidget(QPointF(50, 40))).toAlignedRect();
        shown[i] = canvas->grab().toImage();
    }
    QCOMPARE(shown[0].copy(page), shown[1].copy(page));
    // The name is shown, beside the page.
    QVERIFY(shown[0] != shown[1]);
}

void TstDesigner::propertyEditIsUndoable()
{
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.document().setSelection({{0, 0}, {0, 1}});
    const report::Report before = live;

    designer.propertyPanel()->geometryBox(designer::PropertyPanel::Field::Width)->setValue(12.5);
    QCOMPARE(live.pages[0].bands[0].objects[0].boxMm.width(), 12.5);
    QCOMPARE(live.pages[0].bands[0].objects[1].boxMm.width(), 12.5);
    designer.document().undo();
    QVERIFY(live == before);
}

void TstDesigner::duplicateNameRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("another object's name") << "Memo2";
    QTest::newRow("differs only in case") << "MEMO2";
    QTest::newRow("a band's name") << "MasterData1";
}

void TstDesigner::duplicateNameRefused()
{
    QFETCH(QString, typed);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setSelection({{0, 0}});
    QLineEdit* name = designer.propertyPanel()->nameBox();
    QCOMPARE(name->text(), QString("Memo1"));

    name->selectAll();
    QTest::keyClicks(name, typed);
    QVERIFY(returnOpensNothing(name));
    QCOMPARE(live.pages[0].bands[0].objects[0].name, QString("Memo1"));
    QCOMPARE(name->text(), QString("Memo1"));
    const QLabel* message = designer.propertyPanel()->nameMessage();
    QVERIFY(!message->isHidden());
    QVERIFY2(message->text().contains(typed), qPrintable(message->text()));
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!designer.document().canUndo());
}

void TstDesigner::uiEditsAreOneStep_data()
{
    QTest::addColumn<UiEdit>("edit");
    auto select = [](Designer& d, qsizetype object) { d.document().setSelection({{0, object}}); };
    QTest::newRow("arrow moves in a row") << UiEdit([=](Designer& d) {
        select(d, 0);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(d.canvas(), Qt::Key_Right);
        }
    });
    QTest::newRow("shift+arrow resize") << UiEdit([=](Designer& d) {
        select(d, 0);
        QTest::keyClick(d.canvas(), Qt::Key_Down, Qt::ShiftModifier);
    });
    QTest::newRow("mouse move") << UiEdit([=](Designer& d) { drag(d.canvas(), {16, 14}, {19, 16}); });
    QTest::newRow("handle drag") << UiEdit([=](Designer& d) {
        select(d, 0);
        drag(d.canvas(), {22, 17}, {25, 19});
    });
    QTest::newRow("band edge drag") << UiEdit([](Designer& d) { drag(d.canvas(), {100, 40}, {100, 44}); });
    QTest::newRow("placing with a tool") << UiEdit([](Designer& d) {
        d.canvas()->setTool(Tool::Rect);
        drag(d.canvas(), {60, 15}, {70, 20});
    });
    QTest::newRow("field drop") << UiEdit([](Designer& d) { dropOn(d.canvas(), "SPMC00", {15, 30}); });
    QTest::newRow("in-place text") << UiEdit([](Designer& d) {
        QTest::mouseDClick(d.canvas(), Qt::LeftButton, {}, d.canvas()->toWidget({35, 14}).toPoint());
        QTest::keyClicks(d.canvas()->textEditor(), "Hello");
        QTest::keyClick(d.canvas()->textEditor(), Qt::Key_Return, Qt::ControlModifier);
    });
    QTest::newRow("width in the panel") << UiEdit([=](Designer& d) {
        select(d, 0);
        d.propertyPanel()->geometryBox(designer::PropertyPanel::Field::Width)->setValue(12.5);
    });
    QTest::newRow("rename in the panel") << UiEdit([=](Designer& d) {
        select(d, 0);
        QLineEdit* name = d.propertyPanel()->nameBox();
        name->selectAll();
        QTest::keyClicks(name, "Title");
        QVERIFY(returnOpensNothing(name));
    });
    // An auto-sized barcode takes its symbol's size in the same step.
    QTest::newRow("barcode kind change") << UiEdit([=](Designer& d) {
        select(d, 2);
        QTest::keyClick(d.propertyPanel()->symbologyBox(), Qt::Key_Down);
    });
    QTest::newRow("typing barcode data") << UiEdit([=](Designer& d) {
        select(d, 2);
        QLineEdit* box = d.propertyPanel()->barcodeDataBox();
        box->setCursorPosition(0);
        QTest::keyClicks(box, "AB");
    });
}

void TstDesigner::uiEditsAreOneStep()
{
    QFETCH(UiEdit, edit);
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects.append(autoSizedBarcode());
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.canvas()->setZoom(4);
    const report::Report before = live;

    edit(designer);
    const report::Report after = live;
    QVERIFY(!(after == before));
    QCOMPARE(designer.document().undoCount(), qsizetype(1));
    designer.document().undo();
    QVERIFY(live == before);
    designer.document().redo();
    QVERIFY(live == after);
    QVERIFY(boxes.shown.isEmpty());
}

void TstDesigner::autoSizedTakesThePrintersDots_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("203 dpi") << 203;
    QTest::newRow("300 dpi") << 300;
}

// The panel sizes an auto-sized barcode on the dots of the printer the labels go to, not of another.
void TstDesigner::autoSizedTakesThePrintersDots()
{
    QFETCH(int, dpi);
    report::Report live = twoTexts();
    live.pages[0].bands[0].objects.append(autoSizedBarcode());
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.setPrinterDpi(dpi);
    designer.show();
    designer.document().setSelection({{0, 2}});
    QLineEdit* box = designer.propertyPanel()->barcodeDataBox();
    box->setCursorPosition(0);
    QTest::keyClicks(box, "AB");
    const QSizeF size = live.pages[0].bands[0].objects[2].boxMm.size();
    for (const qreal mm : {size.width(), size.height()}) {
        const qreal dots = report::mmToDots(mm, dpi);
        QVERIFY2(std::abs(dots - std::round(dots)) < 1e-6, qPrintable(QStringLiteral("%1 dots").arg(dots)));
    }
}

void TstDesigner::canvasShowsCurrentRecord_data()
{
    QTest::addColumn<bool>("printedBefore");
    QTest::addColumn<bool>("previewInside");
    QTest::newRow("opened on the first record") << false << false;
    // A print run leaves the cursor past the last record.
    QTest::newRow("opened after a print run") << true << false;
    QTest::newRow("after a preview in the designer") << false << true;
}

void TstDesigner::canvasShowsCurrentRecord()
{
    QFETCH(bool, printedBefore);
    QFETCH(bool, previewInside);
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    if (printedBefore) {
        report::ErrorList errors;
        report::prepare(live, data.links(), errors);
        QVERIFY(data.set.eof());
    }
    const qsizetype found = data.set.recNo();
    {
        Designer designer(live, data.links(), boxes, dialogs);
        auto shown = [&] {
            return std::get<report::TextObject>(designer.canvas()->preparedView().items[0].content).text;
        };
        QCOMPARE(shown(), QString("苹果 Apple"));
        designer.moveRecord(1);
        if (previewInside) {
            designer.showPreview();
        }
        QCOMPARE(shown(), QString("Pear"));
        QCOMPARE(designer.canvas()->preparedView().items[0].boxMm, QRectF(12, 12, 10, 5));
    }
    // The designer leaves the program's cursor where it found it.
    QCOMPARE(data.set.recNo(), found);
    QCOMPARE(objectText(live, 0), QString("[rptDBDataset1.\"SPMC00\"]"));
}

void TstDesigner::previewHandsPagesOn()
{
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    report::PreparedReport handed;
    int calls = 0;
    designer.setPagesHandler([&](const report::PreparedReport& pages) {
        handed = pages;
        ++calls;
    });
    designer.showPreview();
    QCOMPARE(calls, 1);
    // Two records of a 30 mm band fit one A4 page.
    QCOMPARE(handed.pages.size(), qsizetype(1));
    QCOMPARE(handed.pages[0].items.size(), qsizetype(4));
    QCOMPARE(designer.pagesView()->pages().pages.size(), qsizetype(1));
    QVERIFY(boxes.shown.isEmpty());
}

void TstDesigner::previewCommandPreparesOnce()
{
    report::Report live = twoTexts();
    live.pages[0].bands[0].dataSet = "Nowhere";
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    int calls = 0;
    designer.setPagesHandler([&](const report::PreparedReport&) { ++calls; });
    QAction* preview = actionFor(designer, QKeySequence(Qt::Key_F5));
    QVERIFY(preview != nullptr);

    preview->trigger();
    QCOMPARE(calls, 1);
    QCOMPARE(boxes.shown.size(), qsizetype(1));
    QCOMPARE(boxes.shown[0].kind, QString("engine"));
}

void TstDesigner::zoomControl_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qreal>("zoom"); // 0: the whole page fits
    QTest::addColumn<QString>("shown");
    QTest::newRow("percent") << "150%" << 1.5 << "150%";
    QTest::newRow("plain number") << "75" << 0.75 << "75%";
    QTest::newRow("beyond the largest") << "800%" << 4.0 << "400%";
    QTest::newRow("not a number keeps the zoom") << "big" << 2.0 << "200%";
    QTest::newRow("fit") << "Fit" << 0.0 << QString();
}

void TstDesigner::zoomControl()
{
    QFETCH(QString, typed);
    QFETCH(qreal, zoom);
    QFETCH(QString, shown);
    // A 50 x 40 mm label, so that it fits at a zoom above the smallest.
    report::Report live = twoTexts();
    live.pages[0].setPaper(report::PaperSize::Custom, report::Orientation::Portrait, {50, 40});
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    DesignCanvas* canvas = designer.canvas();
    canvas->setZoom(2);
    QComboBox* box = designer.zoomBox();
    const int choices = box->count();

    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    if (zoom > 0) {
        QCOMPARE(canvas->zoom(), zoom);
        QCOMPARE(box->currentText(), shown);
    } else {
        auto* scroll = qobject_cast<QScrollArea*>(canvas->parentWidget()->parentWidget());
        QVERIFY(scroll != nullptr);
        QVERIFY(canvas->zoom() > 2);
        QVERIFY(canvas->sizeHint().width() <= scroll->viewport()->width());
        QVERIFY(canvas->sizeHint().height() <= scroll->viewport()->height());
    }
    QCOMPARE(box->count(), choices);
}

void TstDesigner::preferencesKept()
{
    const QString folder = m_dir.filePath("kept");
    QVERIFY(QDir().mkpath(folder));
    report::Report live = twoTexts();
    test::RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Data data;
    {
        Designer designer(live, data.links(), boxes, dialogs);
        designer.show();
        designer.resize(900, 640);
        designer.canvas()->setZoom(1.5);
        dialogs.saveAnswer = folder + "/kept.lbt";
        QVERIFY(designer.saveAs());
        designer.reject();
        QVERIFY(!designer.isVisible());
    }
    live.fileName.clear();
    dialogs.saveAnswer.clear();
    {
        Designer designer(live, data.links(), boxes, dialogs);
        QCOMPARE(designer.size(), QSize(900, 640));
        QCOMPARE(designer.canvas()->zoom(), 1.5);
        QCOMPARE(designer.zoomBox()->currentText(), QString("150%"));
        QVERIFY(!designer.saveAs());
        QVERIFY2(dialogs.lastSuggested.startsWith(folder + "/"), qPrintable(dialogs.lastSuggested));
    }
    // Kept in the engine's per-user store, which the test moved into a temporary home.
    const QString store = preview::enginePreferences().fileName();
    QVERIFY2(store.startsWith(m_home.path() + "/"), qPrintable(store));
    QVERIFY(QFileInfo::exists(store));
    QVERIFY(boxes.shown.isEmpty());
}

void TstDesigner::pageSetupPrinting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("range"); // as the template keeps it
    QTest::newRow("a span") << " 2 - 5 " << true << "2-5";
    QTest::newRow("from a page on") << "4-" << true << "4-";
    QTest::newRow("empty is every page") << "" << true << "";
    QTest::newRow("last before first") << "5-2" << false << "3";
    QTest::newRow("not a page number") << "x" << false << "3";
}

void TstDesigner::pageSetupPrinting()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, range);

    report::Report report = twoTexts();
    report.printOptions.pages = *report::PageRange::fromText(QStringLiteral("3"));
    report.printOptions.printerName = QStringLiteral("Kept");
    designer::PageSetupDialog dialog(report.pages[0], report.printOptions);
    auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("pageRange"));
    QVERIFY(pages != nullptr);
    QCOMPARE(pages->text(), QStringLiteral("3"));
    pages->setText(typed);
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    QVERIFY(copies != nullptr);
    copies->setValue(4);
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(), accepted);

    const report::PrintOptions printing = dialog.printOptions();
    QCOMPARE(printing.pages.text(), range);
    QCOMPARE(printing.copies, 4);
    QCOMPARE(printing.printerName, QStringLiteral("Kept"));
}

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
