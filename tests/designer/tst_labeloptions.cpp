// The label options set in the designer as a user sets them: a text's display format, a band's copies
// per record, the records to print and the first label position; each saved, read back and previewed.
#include "common/DesignerHarness.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/Designer.h"
#include "designer/PageSetupDialog.h"
#include "designer/PagesView.h"
#include "designer/PropertyPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace lbl;
using designer::Designer;
using designer::PageSetupDialog;

namespace {

/// Three records with a price, a quantity and a date, under "rptDBDataset1".
struct ShopData
{
    data::RecordSet set{"cdsMain"};
    data::DataSource source{&set};
    report::DataLink link{report::defaultDataSetAlias, &source};

    ShopData()
    {
        for (const char* field : {"SPMC00", "DJ0000", "QTY", "RQ0000"}) {
            set.addFieldDef({field});
        }
        set.createDataSet();
        const QStringList rows[] = {{"Apple", "4.5", "2", "2024-03-15"},
                                    {"Pear", "12", "0", "2024-12-01"},
                                    {"Plum", "1234.5", "1", "2025-01-31"}};
        for (const QStringList& row : rows) {
            set.append();
            for (int i = 0; i < row.size(); ++i) {
                set.setField(i, row[i]);
            }
        }
        set.first();
    }
    report::DataLinks links() { return report::DataLinks{&link}; }
};

/// A 60 x 30 label without margins, one label a page: the band's text reads `field`.
report::Report label(const QString& field = QStringLiteral("SPMC00"))
{
    report::Report r;
    r.dataSets = QStringList{report::defaultDataSetAlias};
    r.pages = {designer::blankPage({60, 30})};
    r.pages[0].margins = {};
    r.pages[0].bands[0].heightMm = 30;
    report::TextObject text;
    text.text = designer::fieldExpression(field);
    r.pages[0].bands[0].objects = {{"Memo1", {2, 2, 50, 8}, text}};
    return r;
}

/// Every text of the prepared pages, page by page.
QStringList pageTexts(const report::PreparedReport& prepared)
{
    QStringList texts;
    for (const report::PreparedPage& page : prepared.pages) {
        for (const report::PreparedItem& item : page.items) {
            if (const auto* text = std::get_if<report::TextObject>(&item.content)) {
                texts.append(text->text);
            }
        }
    }
    return texts;
}

/// Saves through the designer's Save command and reads the file back.
report::Report savedAndRead(Designer& designer, test::ScriptedDialogs& dialogs, const QString& path)
{
    dialogs.saveAnswer = path;
    if (!designer.save()) {
        qWarning("not saved");
    }
    report::Report read;
    report::ErrorList errors;
    read.loadFromFile(path, errors);
    if (!errors.isEmpty()) {
        qWarning("%s", qPrintable(errors.lines().join(QLatin1Char('\n'))));
    }
    return read;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstLabelOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        test::isolatePreferences(m_home);
    }
    void displayFormat_data();
    void displayFormat();
    void refusedFormatIsNotKept();
    void formatSampleFollowsRecord();
    void formatSampleWithoutData();
    void copiesPerRecord();
    void serialsCountCopies();
    void refusedCopiesIsNotKept_data();
    void refusedCopiesIsNotKept();
    void recordsAndStart_data();
    void recordsAndStart();
    void refusedRecordsKeepOkOff_data();
    void refusedRecordsKeepOkOff();
    void labelPositions_data();
    void labelPositions();

private:
    QTemporaryDir m_home;
};

void TstLabelOptions::displayFormat_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("preset"); // picked from the list; empty: `typed` is typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown"); // on the canvas and in the preview, first record
    QTest::newRow("price preset") << "DJ0000"
                                  << "￥#,##0.00"
                                  << ""
                                  << "￥#,##0.00"
                                  << "￥4.50";
    QTest::newRow("typed decimals") << "DJ0000"
                                    << ""
                                    << "0.00"
                                    << "0.00"
                                    << "4.50";
    QTest::newRow("date preset") << "RQ0000"
                                 << "yyyy-MM-dd"
                                 << ""
                                 << "yyyy-MM-dd"
                                 << "2024-03-15";
    QTest::newRow("typed date") << "RQ0000"
                                << ""
                                << "yyyy/M/d"
                                << "yyyy/M/d"
                                << "2024/3/15";
    QTest::newRow("number format on a name") << "SPMC00"
                                             << ""
                                             << "0.00"
                                             << "0.00"
                                             << "Apple";
}

void TstLabelOptions::displayFormat()
{
    QFETCH(QString, field);
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    report::Report live = label(field);
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setSelection({{0, 0}});
    designer::PropertyPanel* panel = designer.propertyPanel();
    QComboBox* box = panel->formatBox();
    QVERIFY(box->isVisibleTo(&designer));

    if (!preset.isEmpty()) {
        const int index = box->findData(preset);
        QVERIFY(index > 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    } else {
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(box->currentText(), format);
    QVERIFY2(panel->formatSample()->text().contains(shown), qPrintable(panel->formatSample()->text()));
    QCOMPARE(std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).displayFormat, format);
    QCOMPARE(std::get<report::TextObject>(designer.canvas()->preparedView().items[0].content).text, shown);

    // Typing a whole format is one step back.
    designer.document().undo();
    QCOMPARE(std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).displayFormat,
             QString());
    QCOMPARE(box->currentText(), QString());
    designer.document().redo();
    QCOMPARE(box->currentText(), format);

    const QString path = m_home.filePath("format.lbt");
    const report::Report read = savedAndRead(designer, dialogs, path);
    QVERIFY(fileText(path).contains("format=\"" + format.toUtf8() + "\""));
    QCOMPARE(std::get<report::TextObject>(read.pages[0].bands[0].objects[0].content).displayFormat, format);
    designer.showPreview();
    QCOMPARE(pageTexts(designer.pagesView()->pages()).value(0), shown);
    QVERIFY(boxes.shown.isEmpty());
}

void TstLabelOptions::refusedFormatIsNotKept()
{
    report::Report live = label("DJ0000");
    std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).displayFormat = "0.00";
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setSelection({{0, 0}});
    designer::PropertyPanel* panel = designer.propertyPanel();
    const qsizetype steps = designer.document().undoCount();

    panel->formatBox()->lineEdit()->selectAll();
    QTest::keyClicks(panel->formatBox()->lineEdit(), "0.0.0");
    QTest::keyClick(panel->formatBox()->lineEdit(), Qt::Key_Return);
    QVERIFY(panel->formatSample()->isVisibleTo(&designer));
    QVERIFY2(panel->formatSample()->text().contains("not kept"), qPrintable(panel->formatSample()->text()));
    QCOMPARE(std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).displayFormat, "0.00");
    QCOMPARE(designer.document().undoCount(), steps);
    QVERIFY(!designer.document().isModified());
    // Showing the object again shows what it keeps.
    designer.document().clearSelection();
    designer.document().setSelection({{0, 0}});
    QCOMPARE(panel->formatBox()->currentText(), "0.00");
}

void TstLabelOptions::formatSampleFollowsRecord()
{
    report::Report live = label();
    std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).text =
        "Price: [rptDBDataset1.\"DJ0000\" : \"0.0\"] each";
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().setSelection({{0, 0}});
    designer.moveRecord(1);
    QComboBox* box = designer.propertyPanel()->formatBox();
    QTest::keyClicks(box->lineEdit(), "#,##0.00");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(designer.propertyPanel()->formatSample()->text(), "12 shows as 12.00");
    designer.moveRecord(2);
    QCOMPARE(designer.propertyPanel()->formatSample()->text(), "1234.5 shows as 1,234.50");
}

void TstLabelOptions::formatSampleWithoutData()
{
    report::Report live = label("DJ0000");
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    Designer designer(live, report::DataLinks{}, boxes, dialogs);
    designer.show();
    designer.document().setSelection({{0, 0}});
    QComboBox* box = designer.propertyPanel()->formatBox();
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "#,##0.00");
    QVERIFY2(designer.propertyPanel()->formatSample()->text().contains("1,234.50"),
             qPrintable(designer.propertyPanel()->formatSample()->text()));
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "yyyy/M/d");
    QVERIFY2(designer.propertyPanel()->formatSample()->text().contains("2024/3/15"),
             qPrintable(designer.propertyPanel()->formatSample()->text()));
}

void TstLabelOptions::copiesPerRecord()
{
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().clearSelection();
    designer.document().setCurrentBand(0);
    QComboBox* copies = designer.propertyPanel()->copiesBox();
    QVERIFY(copies->isVisibleTo(&designer));
    QVERIFY(copies->isEnabled());
    const int qty = copies->findText("QTY");
    QVERIFY(qty > 0);
    copies->setCurrentIndex(qty);
    emit copies->activated(qty);
    QCOMPARE(live.pages[0].bands[0].copiesField, "[rptDBDataset1.\"QTY\"]");
    QCOMPARE(copies->currentText(), "QTY");

    const QString path = m_home.filePath("copies.lbt");
    const report::Report read = savedAndRead(designer, dialogs, path);
    QCOMPARE(read.pages[0].bands[0].copiesField, "[rptDBDataset1.\"QTY\"]");
    designer.showPreview();
    // Apple twice, Pear not at all, Plum once.
    QCOMPARE(pageTexts(designer.pagesView()->pages()), QStringList({"Apple", "Apple", "Plum"}));

    // Emptied: one copy each again.
    copies->lineEdit()->clear();
    emit copies->lineEdit()->editingFinished();
    QCOMPARE(live.pages[0].bands[0].copiesField, QString());
    designer.showPreview();
    QCOMPARE(pageTexts(designer.pagesView()->pages()), QStringList({"Apple", "Pear", "Plum"}));
    // A fixed number: that many of every record.
    copies->lineEdit()->setText("2");
    emit copies->lineEdit()->editingFinished();
    QCOMPARE(live.pages[0].bands[0].copiesField, "2");
    designer.showPreview();
    QCOMPARE(pageTexts(designer.pagesView()->pages()),
             QStringList({"Apple", "Apple", "Pear", "Pear", "Plum", "Plum"}));
    QVERIFY(!designer.propertyPanel()->copiesMessage()->isVisibleTo(&designer));
    QVERIFY(boxes.shown.isEmpty());
}

void TstLabelOptions::serialsCountCopies()
{
    report::Report live = label();
    std::get<report::TextObject>(live.pages[0].bands[0].objects[0].content).text += " [Serial(7,1,3)]";
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().clearSelection();
    designer.document().setCurrentBand(0);
    QComboBox* copies = designer.propertyPanel()->copiesBox();
    copies->lineEdit()->setText("qty");
    emit copies->lineEdit()->editingFinished();
    QCOMPARE(live.pages[0].bands[0].copiesField, "[rptDBDataset1.\"QTY\"]");
    designer.showPreview();
    QCOMPARE(pageTexts(designer.pagesView()->pages()), QStringList({"Apple 007", "Apple 008", "Plum 009"}));
}

void TstLabelOptions::refusedCopiesIsNotKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("unclosed field") << "[rptDBDataset1.\"QTY\"";
    QTest::newRow("a word") << "many";
    QTest::newRow("below zero") << "-2";
}

void TstLabelOptions::refusedCopiesIsNotKept()
{
    QFETCH(QString, typed);
    report::Report live = label();
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();
    designer.document().clearSelection();
    designer.document().setCurrentBand(0);
    designer::PropertyPanel* panel = designer.propertyPanel();
    panel->copiesBox()->lineEdit()->setText(typed);
    emit panel->copiesBox()->lineEdit()->editingFinished();
    QVERIFY(panel->copiesMessage()->isVisibleTo(&designer));
    QCOMPARE(live.pages[0].bands[0].copiesField, QString());
    QVERIFY(!designer.document().isModified());
}

void TstLabelOptions::recordsAndStart_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("all from the first") << "" << 1 << QStringList{"Apple", "Pear", "Plum"};
    QTest::newRow("a selection") << "1,3" << 1 << QStringList{"Apple", "Plum"};
    QTest::newRow("open range from the third label") << "2-" << 3 << QStringList{"Pear", "Plum"};
    QTest::newRow("past the last record") << "4-9" << 1 << QStringList{};
}

// Page setup as the user opens it from the designer: typed into the dialog and confirmed with OK.
void TstLabelOptions::recordsAndStart()
{
    QFETCH(QString, records);
    QFETCH(int, startAt);
    QFETCH(QStringList, texts);
    // Two columns of three 30 mm labels on a 100 x 90 mm sheet.
    report::Report live = label();
    live.pages[0].widthMm = 100;
    live.pages[0].heightMm = 90;
    live.pages[0].columns = {2, 0};
    test::RecordingMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    ShopData data;
    Designer designer(live, data.links(), boxes, dialogs);
    designer.show();

    bool filled = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<PageSetupDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* start = dialog->findChild<QSpinBox*>("startAt");
        QCOMPARE(start->maximum(), 6);
        dialog->findChild<QLineEdit*>("records")->setText(records);
        start->setValue(startAt);
        filled = true;
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    designer.editPageSetup();
    QVERIFY(filled);
    QCOMPARE(live.printOptions.records, records);
    QCOMPARE(live.printOptions.startAt, startAt);

    const QString path = m_home.filePath("records.lbt");
    const report::Report read = savedAndRead(designer, dialogs, path);
    QCOMPARE(read.printOptions.records, records);
    QCOMPARE(read.printOptions.startAt, startAt);

    designer.showPreview();
    const report::PreparedReport shown = designer.pagesView()->pages();
    QCOMPARE(pageTexts(shown), texts);
    // The preview is what the engine prepares for a run of the saved file.
    report::ErrorList errors;
    const report::PreparedReport engine =
        report::prepare(read, data.links(), errors, report::runOptions(read));
    QCOMPARE(shown.pages.size(), engine.pages.size());
    for (qsizetype p = 0; p < shown.pages.size(); ++p) {
        QCOMPARE(shown.pages[p].items.size(), engine.pages[p].items.size());
        for (qsizetype i = 0; i < shown.pages[p].items.size(); ++i) {
            QCOMPARE(shown.pages[p].items[i].boxMm, engine.pages[p].items[i].boxMm);
        }
    }
    if (!texts.isEmpty()) {
        // Position 3 is the first column's third label (columns fill top-down).
        QCOMPARE(shown.pages[0].items[0].boxMm.topLeft(), startAt == 3 ? QPointF(2, 62) : QPointF(2, 2));
    }
}

void TstLabelOptions::refusedRecordsKeepOkOff_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("spaces around") << " 5 - 20 , 31 " << true;
    QTest::newRow("zero") << "0-3" << false;
    QTest::newRow("backwards") << "20-5" << false;
    QTest::newRow("words") << "first five" << false;
}

void TstLabelOptions::refusedRecordsKeepOkOff()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    report::Report report = label();
    report.printOptions.records = "2";
    PageSetupDialog dialog(report.pages[0], report.printOptions);
    auto* records = dialog.findChild<QLineEdit*>("records");
    QCOMPARE(records->text(), "2");
    QVERIFY(!records->placeholderText().isEmpty());
    records->setText(typed);
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(), accepted);
    QCOMPARE(dialog.printOptions().records, accepted ? typed.trimmed() : QString("2"));
}

void TstLabelOptions::labelPositions_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<qreal>("bandMm");
    QTest::addColumn<qreal>("secondBandMm"); // a second master-data band; 0: none
    QTest::addColumn<bool>("grows");
    QTest::addColumn<int>("positions");
    // A4 with 10 mm margins: 277 mm down the page.
    QTest::newRow("one column of 30 mm") << 1 << 30.0 << 0.0 << false << 9;
    QTest::newRow("three columns exactly filled") << 3 << 27.7 << 0.0 << false << 30;
    QTest::newRow("a band taller than the page") << 2 << 400.0 << 0.0 << false << 2;
    QTest::newRow("the first band's labels") << 1 << 30.0 << 100.0 << false << 9;
    QTest::newRow("a growing page holds one row") << 4 << 30.0 << 0.0 << true << 4;
}

void TstLabelOptions::labelPositions()
{
    QFETCH(int, columns);
    QFETCH(qreal, bandMm);
    QFETCH(qreal, secondBandMm);
    QFETCH(bool, grows);
    QFETCH(int, positions);
    report::Page page = designer::blankPage();
    page.columns.count = columns;
    page.bands[0].heightMm = bandMm;
    if (secondBandMm > 0) {
        report::Band second = page.bands[0];
        second.heightMm = secondBandMm;
        page.bands.append(second);
    }
    page.growsWithContent = grows;
    QCOMPARE(PageSetupDialog::labelPositions(page), positions);
}

QTEST_MAIN(TstLabelOptions)
#include "tst_labeloptions.moc"
