// Label stock: a page set up on a roll or a sheet prints one record a label, and the user's own sizes.
#include "designer/DesignDocument.h"
#include "designer/LabelStock.h"
#include "designer/PageSetupDialog.h"
#include "report/Prepare.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lbl;
using designer::LabelStock;

namespace {

const LabelStock* preset(const QString& name)
{
    static const QVector<LabelStock> presets = designer::stockPresets();
    for (const LabelStock& stock : presets) {
        if (stock.name == name) {
            return &stock;
        }
    }
    return nullptr;
}

/// A report of one A4 page with a 30 mm master-data band over rptDBDataset1 holding a 10 x 5 mm text.
report::Report onA4()
{
    report::Report r;
    r.dataSets = QStringList{report::defaultDataSetAlias};
    r.pages = {designer::blankPage()};
    report::TextObject text;
    text.text = "[rptDBDataset1.\"N\"]";
    r.pages[0].bands[0].objects = {{"Memo1", {1, 1, 10, 5}, text}};
    return r;
}

} // namespace

class TstLabelStock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        QStandardPaths::setTestModeEnabled(true);
    }
    void presetsNamed_data();
    void presetsNamed();
    void oneRecordALabel_data();
    void oneRecordALabel();
    void ownSizes_data();
    void ownSizes();
    void dialogKeepsAndApplies();

private:
    QTemporaryDir m_home;
};

void TstLabelStock::presetsNamed_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"Roll 30 x 20 mm", "Roll 40 x 30 mm", "Roll 50 x 30 mm", "Roll 60 x 40 mm", "Roll 70 x 50 mm",
          "Roll 100 x 100 mm", "Roll 100 x 150 mm", "A4 sheet 3 x 8, 70 x 36 mm",
          "A4 sheet 4 x 10, 48.5 x 25.4 mm", "A4 sheet 5 x 13, 38.1 x 21.2 mm"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// Every sheet's labels lie on the A4 page.
void TstLabelStock::presetsNamed()
{
    QFETCH(QString, name);
    const LabelStock* stock = preset(name);
    QVERIFY(stock != nullptr);
    if (stock->sheet) {
        const report::Page page = designer::pageOnStock(designer::blankPage(), *stock);
        QVERIFY(page.margins.rightMm >= 0 && page.margins.bottomMm >= 0);
        QVERIFY(qAbs(page.margins.leftMm + page.margins.rightMm + stock->columns * stock->labelMm.width()
                     + (stock->columns - 1) * page.columns.gapMm - 210)
                < 1e-6);
    }
}

void TstLabelStock::oneRecordALabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onFirstPage");
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<QPointF>("lastOnFirstPage"); ///< top-left of the last label's text
    QTest::newRow("roll 60 x 40") << "Roll 60 x 40 mm" << 3 << 3 << 1 << QSizeF(60, 40) << QPointF(1, 1);
    QTest::newRow("sheet 3 x 8 of 70 x 36") << "A4 sheet 3 x 8, 70 x 36 mm" << 25 << 2 << 24
                                            << QSizeF(210, 297) << QPointF(140 + 1, 4.5 + 7 * 36 + 1);
    QTest::newRow("sheet 5 x 13 with gaps")
        << "A4 sheet 5 x 13, 38.1 x 21.2 mm" << 65 << 1 << 65 << QSizeF(210, 297)
        << QPointF(4.75 + 4 * 40.6 + 1, 10.7 + 12 * 21.2 + 1);
}

void TstLabelStock::oneRecordALabel()
{
    QFETCH(QString, name);
    QFETCH(int, records);
    QFETCH(int, pages);
    QFETCH(int, onFirstPage);
    QFETCH(QSizeF, pageMm);
    QFETCH(QPointF, lastOnFirstPage);
    const LabelStock* stock = preset(name);
    QVERIFY(stock != nullptr);
    report::Report r = onA4();
    r.pages[0] = designer::pageOnStock(r.pages[0], *stock);

    data::RecordSet set("cdsMain");
    set.addFieldDef({"N"});
    set.createDataSet();
    for (int i = 0; i < records; ++i) {
        set.append();
        set.setField(0, QString::number(i + 1));
    }
    set.first();
    data::DataSource source(&set);
    report::DataLink link(report::defaultDataSetAlias, &source);
    report::ErrorList errors;
    const report::PreparedReport prepared = report::prepare(r, report::DataLinks{&link}, errors);
    QVERIFY(errors.isEmpty());
    QCOMPARE(prepared.pages.size(), qsizetype(pages));
    QCOMPARE(prepared.pages[0].sizeMm, pageMm);
    QCOMPARE(prepared.pages[0].items.size(), qsizetype(onFirstPage));
    const QPointF last = prepared.pages[0].items.last().boxMm.topLeft();
    QVERIFY2(qAbs(last.x() - lastOnFirstPage.x()) < 1e-6 && qAbs(last.y() - lastOnFirstPage.y()) < 1e-6,
             qPrintable(QStringLiteral("last label at %1, %2").arg(last.x()).arg(last.y())));
}

void TstLabelStock::ownSizes_data()
{
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two sizes") << QStringList{"50x25", "62.5x40"}
                               << QStringList{"Own 50 x 25 mm", "Own 62.5 x 40 mm"};
    QTest::newRow("damaged entries skipped")
        << QStringList{"50", "ax3", "0x10", "-5x5", "40x30x2", "45x35"} << QStringList{"Own 45 x 35 mm"};
}

void TstLabelStock::ownSizes()
{
    QFETCH(QStringList, kept);
    QFETCH(QStringList, names);
    QStringList got;
    for (const LabelStock& stock : designer::userStock(kept)) {
        got.append(stock.name);
    }
    QCOMPARE(got, names);
}

// Keeping a size puts it in the list of the next dialog; picking a sheet sets the page and the band.
void TstLabelStock::dialogKeepsAndApplies()
{
    report::Report r = onA4();
    r.pages[0].setPaper(report::PaperSize::Custom, report::Orientation::Portrait, {52, 31});
    {
        designer::PageSetupDialog dialog(r.pages[0], r.printOptions);
        dialog.findChild<QPushButton*>("keepSize")->click();
    }
    designer::PageSetupDialog dialog(r.pages[0], r.printOptions);
    auto* stock = dialog.findChild<QComboBox*>("stock");
    QVERIFY(stock->findText("Own 52 x 31 mm") > 0);
    stock->setCurrentIndex(stock->findText("A4 sheet 4 x 10, 48.5 x 25.4 mm"));
    emit stock->activated(stock->currentIndex());
    const report::Page page = dialog.page();
    QCOMPARE(page.paper, report::PaperSize::A4);
    QCOMPARE(page.columns.count, 4);
    QCOMPARE(page.bands[0].heightMm, 25.4);
    QCOMPARE(page.bands[0].objects.size(), qsizetype(1));
}

QTEST_MAIN(TstLabelStock)
#include "tst_labelstock.moc"
