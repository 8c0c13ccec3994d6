// The field features on printed labels: display formats in two locales, copies from a field, a record
// selection, serials and check digits, read back as the PDF queue's text and the label printer's bars.
#include "common/BarcodeTools.h"
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "common/PdfTools.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "print/LabelChecks.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"

#include <QtTest>

using namespace lbl;
using namespace lbl::test;

namespace {

QString wrongDigit(int record, const char* data, int right)
{
    return QStringLiteral(
               "Record %1: the EAN-13 data \"%2\" has a wrong check digit, the right one is %3; the "
               "label is not printed")
        .arg(record)
        .arg(QLatin1String(data))
        .arg(right);
}

QString badCopies(int record, const char* copies)
{
    return QStringLiteral("Record %1: the number of copies \"%2\" is not a whole number from 0 to 10000; the "
                          "record is not printed")
        .arg(record)
        .arg(QLatin1String(copies));
}

} // namespace

class TstLabelFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labels_data();
    void labels();

private:
    CupsServer m_server;
    FakeLabelPrinter m_printer;
};

void TstLabelFeatures::initTestCase()
{
    LBL_START_CUPS(m_server);
    if (!zbarAvailable()) {
        QFAIL("zbarimg is not installed (package zbar-tools)");
    }
    QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
    QVERIFY2(m_server.addFileQueue(QStringLiteral("Pdf")), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("Zpl203"), CupsServer::LabelDriver::Zpl, 203,
                                    m_printer.deviceUri()),
             qPrintable(m_server.errorString()));
}

void TstLabelFeatures::labels_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("locale"); ///< what the import and the formats read the data in
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("labels"); ///< each label's text, then "|" and its EAN-13
    QTest::addColumn<QStringList>("errors");

    // A: EAN without its check digit; B: 3 copies; C: 0 copies; D: wrong check digit; E: 2.5 copies.
    const QStringList all{
        "A No.0001 ￥4.50 2024-03-15|4006381333931", "B No.0002 ￥2.00 2024-03-04|6901234567892",
        "B No.0003 ￥2.00 2024-03-04|6901234567892", "B No.0004 ￥2.00 2024-03-04|6901234567892",
        "F No.0005 ￥1,234,567.89 2025-01-09|9501101530003"};
    const QStringList allErrors{wrongDigit(4, "4006381333932", 1), badCopies(5, "2.5")};
    for (const char* queue : {"Pdf", "Zpl203"}) {
        for (const char* locale : {"C", "zh_CN"}) {
            QTest::addRow("%s, %s, every record", queue, locale) << queue << locale << "" << all << allErrors;
        }
    }
    const QStringList twoToFour{"B No.0001 ￥2.00 2024-03-04|6901234567892",
                                "B No.0002 ￥2.00 2024-03-04|6901234567892",
                                "B No.0003 ￥2.00 2024-03-04|6901234567892"};
    const QStringList firstAndLast{"A No.0001 ￥4.50 2024-03-15|4006381333931",
                                   "F No.0002 ￥1,234,567.89 2025-01-09|9501101530003"};
    for (const char* queue : {"Pdf", "Zpl203"}) {
        QTest::addRow("%s, records 2-4", queue)
            << queue << "zh_CN"
            << "2-4" << twoToFour << QStringList{wrongDigit(4, "4006381333932", 1)};
        QTest::addRow("%s, the first and the last record", queue) << queue << "C"
                                                                  << "1,6" << firstAndLast << QStringList();
    }
}

void TstLabelFeatures::labels()
{
    QFETCH(QString, queue);
    QFETCH(QString, locale);
    QFETCH(QString, records);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, errors);

    data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    data::importWorkbook(fixture(QStringLiteral("label_features.xlsx")), cdsMain,
                         data::workbookServerFactory(), QLocale(locale));
    QCOMPARE(cdsMain.recordCount(), qsizetype(6));
    report::Report report = loadTemplate(QStringLiteral("label_features.lbt"));
    report.printOptions.records = records;
    data::DataSource source(&cdsMain);
    report::DataLink link(report::defaultDataSetAlias, &source);
    report::PrepareOptions options = report::runOptions(report);
    options.locale = QLocale(locale);

    qsizetype lastDone = -1;
    qsizetype lastTotal = -1;
    print::RunCallbacks callbacks;
    callbacks.progress = [&](qsizetype done, qsizetype total) {
        lastDone = done;
        lastTotal = total;
        return true;
    };
    report::ErrorList listed;
    const print::RunOutcome outcome =
        print::printRun(report, report::DataLinks{&link}, print::lookAtPrinter(queue), options, 1,
                        QStringLiteral("features"), callbacks, listed);
    QCOMPARE(listed.lines(), errors);
    QCOMPARE(outcome.labels, qsizetype(labels.size()));
    QCOMPARE(lastDone, qsizetype(labels.size()));
    QCOMPARE(lastTotal, qsizetype(labels.size()));

    QStringList printed;
    if (queue == QLatin1String("Pdf")) {
        QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
        const QString pdf = m_server.outputFiles(queue).value(0);
        QCOMPARE(pdfInfo(pdf).pages, int(labels.size()));
        for (int page = 1; page <= labels.size(); ++page) {
            printed << pdfText(pdf, page).simplified();
        }
        for (QString& label : labels) {
            label = label.section(QLatin1Char('|'), 0, 0);
        }
    } else {
        QStringList problems;
        const QList<DecodedLabel> received =
            receivedLabels(m_printer, int(outcome.jobIds.size()), 203, problems);
        QCOMPARE(problems, QStringList());
        for (const DecodedLabel& label : received) {
            QStringList read;
            for (const ReadSymbol& symbol : readBarcodes(label.image)) {
                read << symbol.data;
            }
            printed << read.join(QLatin1Char(','));
        }
        for (QString& label : labels) {
            label = label.section(QLatin1Char('|'), 1);
        }
    }
    QCOMPARE(printed, labels);
}

QTEST_MAIN(TstLabelFeatures)
#include "tst_labelfeatures.moc"
