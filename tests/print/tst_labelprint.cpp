// Labels through CUPS's own label driver as a network label printer receives them: the template's size
// in dots, bars of whole modules, every label scanning as its own record; and the run's refusals.
#include "common/BarcodeTools.h"
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "common/LabelDecoders.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "print/CupsJob.h"
#include "print/LabelChecks.h"
#include "print/PdfExport.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "report/Units.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lbl;
using lbl::test::CupsServer;
using lbl::test::FakeLabelPrinter;
using namespace lbl::test;

class TstLabelPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labels_data();
    void labels();
    void fewHundredLabels();
    void copiesInTheHeader();
    void exactPdfThroughTheDriver();
    void mediaRefused();
    void jobFailsAfterTheFirstLabels();
    void cancelDuringTheRun();

private:
    print::RunOutcome run(const report::Report& report, data::RecordSet& records, const QString& queue,
                          report::ErrorList& errors, const print::RunCallbacks& callbacks = {});

    CupsServer m_server;
    FakeLabelPrinter m_printer;
};

void TstLabelPrint::initTestCase()
{
    LBL_START_CUPS(m_server);
    if (!test::zbarAvailable()) {
        QFAIL("zbarimg is not installed (package zbar-tools)");
    }
    QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
    using Driver = CupsServer::LabelDriver;
    const struct
    {
        const char* name;
        Driver driver;
        int dpi;
    } queues[] = {{"Zpl203", Driver::Zpl, 203}, {"Zpl300", Driver::Zpl, 300}, {"Epl203", Driver::Epl2, 203}};
    for (const auto& queue : queues) {
        QVERIFY2(m_server.addLabelQueue(QString::fromLatin1(queue.name), queue.driver, queue.dpi,
                                        m_printer.deviceUri()),
                 qPrintable(m_server.errorString()));
    }
    QVERIFY2(m_server.addPwgRasterQueue(QStringLiteral("Pwg300"), 300, m_printer.deviceUri()),
             qPrintable(m_server.errorString()));
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("Dymo"), Driver::Dymo, 203),
             qPrintable(m_server.errorString()));
}

print::RunOutcome TstLabelPrint::run(const report::Report& report, data::RecordSet& records,
                                     const QString& queue, report::ErrorList& errors,
                                     const print::RunCallbacks& callbacks)
{
    data::DataSource source(&records);
    report::DataLink link(report::defaultDataSetAlias, &source);
    const print::PrinterFacts facts = print::lookAtPrinter(queue);
    report::PrepareOptions options;
    options.pages = report.printOptions.pages;
    return print::printRun(report, report::DataLinks{&link}, facts, options, report.printOptions.copies,
                           QStringLiteral("labels"), callbacks, errors);
}

void TstLabelPrint::labels_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("templateFile");
    for (const char* queue : {"Zpl203", "Zpl300", "Epl203", "Pwg300"}) {
        const int dpi = QByteArray(queue).endsWith("300") ? 300 : 203;
        for (const char* file : {"label_55x30.lbt", "label_30x40.lbt", "label_70x38.lbt"}) {
            QTest::addRow("%s %s", queue, file)
                << QString::fromLatin1(queue) << dpi << QString::fromLatin1(file);
        }
    }
}

// The example labels over the example list, on every queue.
void TstLabelPrint::labels()
{
    QFETCH(QString, queue);
    QFETCH(int, dpi);
    QFETCH(QString, templateFile);

    const auto records = importRecords(24);
    QVERIFY(records->isActive());
    const report::Report report = loadTemplate(templateFile);
    data::DataSource source(records.get());
    report::DataLink link(report::defaultDataSetAlias, &source);
    const QVector<Expected> expected = expectedLabels(report, report::DataLinks{&link});
    QCOMPARE(expected.size(), 24);

    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, queue, errors);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(outcome.labelsSent, qsizetype(24));
    QStringList problems;
    const QList<test::DecodedLabel> labels =
        receivedLabels(m_printer, int(outcome.jobIds.size()), dpi, problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(labels.size(), expected.size());
    // LBL_LABEL_DIR keeps the first decoded label of each row as a PNG file, for looking at it.
    if (const QString dir = qEnvironmentVariable("LBL_LABEL_DIR"); !dir.isEmpty()) {
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(test::saveLabel(labels.first(), QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString fault = labelFault(labels.at(i), expected.at(i), dpi);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("label %1: %2").arg(i + 1).arg(fault)));
    }
}

// A few hundred labels in jobs of growing size: every one arrives, in order, and scans as its record.
void TstLabelPrint::fewHundredLabels()
{
    const auto records = importRecords();
    QCOMPARE(records->recordCount(), qsizetype(300));
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    data::DataSource source(records.get());
    report::DataLink link(report::defaultDataSetAlias, &source);
    const QVector<Expected> expected = expectedLabels(report, report::DataLinks{&link});

    report::ErrorList errors;
    QVector<qsizetype> progress;
    print::RunCallbacks callbacks;
    callbacks.progress = [&progress](qsizetype done, qsizetype total) {
        progress.append(done);
        return total == 300;
    };
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Zpl203"), errors, callbacks);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(outcome.labels, qsizetype(300));
    QCOMPARE(outcome.labelsSent, qsizetype(300));
    // 1, 2, 4 … labels: the first reaches the printer while the rest are being drawn.
    QCOMPARE(outcome.jobIds.size(), qsizetype(9));
    QCOMPARE(progress.size(), qsizetype(300));
    QCOMPARE(progress.last(), qsizetype(300));
    QStringList problems;
    const QList<test::DecodedLabel> labels =
        receivedLabels(m_printer, int(outcome.jobIds.size()), 203, problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(labels.size(), qsizetype(300));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString fault = labelFault(labels.at(i), expected.at(i), 203);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("label %1: %2").arg(i + 1).arg(fault)));
    }
}

// Copies of a label go once, with the count in the page header the driver turns into its quantity.
void TstLabelPrint::copiesInTheHeader()
{
    const auto records = importRecords(3);
    report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    report.printOptions.copies = 3;
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Zpl203"), errors);
    QCOMPARE(errors.lines(), QStringList());
    QStringList problems;
    const QList<test::DecodedLabel> labels =
        receivedLabels(m_printer, int(outcome.jobIds.size()), 203, problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(labels.size(), qsizetype(3));
    for (const test::DecodedLabel& label : labels) {
        QCOMPARE(label.copies, 3);
    }
}

// The PDF route keeps bars on the dots too: its page box is the label's, not a whole number of points.
void TstLabelPrint::exactPdfThroughTheDriver()
{
    const auto records = importRecords(6);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    data::DataSource source(records.get());
    report::DataLink link(report::defaultDataSetAlias, &source);
    const QVector<Expected> expected = expectedLabels(report, report::DataLinks{&link});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    report::ErrorList errors;
    QCOMPARE(int(print::exportPdf(report, report::DataLinks{&link}, pdf, 203, errors)),
             int(print::ExportResult::Written));
    const print::PrintResult job = print::submitPdf(QStringLiteral("Zpl203"), pdf, QStringLiteral("labels"),
                                                    QSizeF(55, 30), 1, std::chrono::milliseconds(0));
    QVERIFY2(job.ok, qPrintable(job.error));
    QStringList problems;
    const QList<test::DecodedLabel> labels = receivedLabels(m_printer, 1, 203, problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(labels.size(), qsizetype(6));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Ghostscript draws the page on the driver's own width, a few dots narrower; the bars are what count.
        test::DecodedLabel label = labels.at(i);
        label.image = label.image.copy(0, 0, report::wholeDots(55, 203), label.image.height());
        const QString fault = labelFault(label, expected.at(i), 203);
        QVERIFY2(fault.isEmpty() || fault.startsWith(QLatin1String("label of")),
                 qPrintable(QStringLiteral("label %1: %2").arg(i + 1).arg(fault)));
    }
}

void TstLabelPrint::mediaRefused()
{
    const auto records = importRecords(2);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    const int jobBefore = m_server.lastJob(QStringLiteral("Dymo"));
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Dymo"), errors);
    QVERIFY(outcome.failed);
    QCOMPARE(errors.size(), qsizetype(1));
    const QString said = errors.lines().first();
    QVERIFY2(said.startsWith(QLatin1String("Printer \"Dymo\" cannot take labels of 55 x 30 mm: it offers ")),
             qPrintable(said));
    QVERIFY2(said.endsWith(QLatin1String("Nothing was printed.")), qPrintable(said));
    QCOMPARE(m_server.lastJob(QStringLiteral("Dymo")), jobBefore);
}

// A printer that drops the connection: the failure is listed, no later job goes, and the count says
// how far the run got.
void TstLabelPrint::jobFailsAfterTheFirstLabels()
{
    const auto records = importRecords(60);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    // A job of one label goes through whole; the printer drops every larger one half-way through its
    // second label.
    report::ErrorList errors;
    run(report, *importRecords(1), QStringLiteral("Zpl203"), errors);
    QCOMPARE(errors.lines(), QStringList());
    QVERIFY(m_printer.waitForJobs(1, std::chrono::seconds(10)));
    const qsizetype oneLabel = m_printer.takeJobs().first().data.size();
    m_printer.setCutAfter(oneLabel * 3 / 2);
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Zpl203"), errors);
    QVERIFY(m_printer.waitForQuiet(std::chrono::milliseconds(500), std::chrono::seconds(10)));
    m_printer.setCutAfter(-1);
    QVERIFY(outcome.failed);
    // The labels of jobs the printer cut, as "first-last" of each job of 1, 2, 4 … labels. A cut that
    // came after the sender had written everything can pass unnoticed, so the run may name fewer.
    QStringList cut;
    qsizetype first = 1;
    qsizetype share = 1;
    for (const FakeLabelPrinter::Job& job : m_printer.takeJobs()) {
        const qsizetype last = std::min<qsizetype>(first + share - 1, 60);
        if (job.cut) {
            cut << QStringLiteral("%1-%2").arg(first).arg(last);
        }
        first = last + 1;
        share *= 2;
    }
    const QRegularExpression said(
        QStringLiteral("^Labels (.+) of 60 were not printed on printer \"Zpl203\"\\.$"));
    const QRegularExpressionMatch match = said.match(errors.lines().last());
    QVERIFY2(match.hasMatch(), qPrintable(errors.lines().join(QLatin1Char('\n'))));
    // Adjacent failed jobs are named as one range.
    for (const QString& range : match.captured(1).split(QStringLiteral(", "))) {
        const qsizetype from = range.section(QLatin1Char('-'), 0, 0).toLongLong();
        const qsizetype to = range.section(QLatin1Char('-'), 1, 1).toLongLong();
        QVERIFY2(from >= 2 && to >= from, qPrintable(range));
        for (const QString& job : cut) {
            const qsizetype jobFrom = job.section(QLatin1Char('-'), 0, 0).toLongLong();
            const qsizetype jobTo = job.section(QLatin1Char('-'), 1, 1).toLongLong();
            QVERIFY2(!(jobFrom < from && jobTo >= from),
                     qPrintable(range + QStringLiteral(" splits ") + job));
        }
        QVERIFY2(std::any_of(cut.cbegin(), cut.cend(),
                             [from](const QString& job) {
                                 return job.section(QLatin1Char('-'), 0, 0).toLongLong() == from;
                             }),
                 qPrintable(range + QStringLiteral(" is not a cut job's; cut: ")
                            + cut.join(QStringLiteral(", "))));
    }
    QVERIFY2(errors.lines().first().contains(QStringLiteral("on printer \"Zpl203\"")),
             qPrintable(errors.lines().join(QLatin1Char('\n'))));
    // The queue stops on a device error; start it again for the other tests.
    QVERIFY(QProcess::execute(QStringLiteral("cupsenable"), {QStringLiteral("Zpl203")}) == 0);
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
}

// Cancel stops drawing, cancels what CUPS has not finished and says how many labels were sent.
void TstLabelPrint::cancelDuringTheRun()
{
    const auto records = importRecords(100);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    m_printer.setPaused(true); // the printer is busy: nothing finishes
    print::RunCallbacks callbacks;
    callbacks.progress = [](qsizetype done, qsizetype) { return done < 40; };
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Zpl203"), errors, callbacks);
    QVERIFY(outcome.cancelled);
    // Jobs of 1, 2, 4, 8 and 16 labels went before the 40th was drawn.
    QCOMPARE(outcome.labelsSent, qsizetype(31));
    QCOMPARE(errors.lines(),
             QStringList{"Printing on printer \"Zpl203\" was cancelled: 31 of 100 labels had been sent."});
    for (const int id : outcome.jobIds) {
        QTRY_COMPARE(m_server.jobAttribute(id, QStringLiteral("job-state")), QStringList{"7"});
    }
    m_printer.setPaused(false);
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    m_printer.takeJobs();
}

QTEST_MAIN(TstLabelPrint)
#include "tst_labelprint.moc"
