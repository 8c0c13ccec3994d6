// Printing through the report engine on a private CUPS server: labels end to end, printer lookup,
// refused jobs, no printer, and Cancel.
#include "common/CupsServer.h"
#include "common/PdfTools.h"
#include "common/RecordingMessageBoxes.h"
#include "common/ReportFixtures.h"
#include "preview/PreviewPane.h"
#include "preview/ProgressWindow.h"
#include "preview/ReportEngine.h"
#include "print/PrinterFacts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using lbl::preview::PreviewPane;
using lbl::preview::ProgressWindow;
using lbl::preview::ReportEngine;
using lbl::report::test::makeSet;
using lbl::test::CupsServer;
using lbl::test::PdfFacts;
using lbl::test::pdfInfo;
using lbl::test::RecordingMessageBoxes;
using lbl::test::runTool;

namespace {

// 72 points per inch over 25.4 mm per inch, so the 60 x 30 mm label is about 170.08 x 85.04 pt,
// which is what the printed PDFs are checked against.
constexpr qreal pointsPerMm = 72.0 / 25.4;
// pdfinfo gives sizes to a hundredth of a point.
constexpr qreal sizeTolerancePt = 0.05;
// One size serves both the page's custom paper and the expected size of every printed page.
const QSizeF labelMm(60, 30);

// Zero-padded to two digits, so 3 gives "Label-03"; no name among 1 to 99 is then contained in
// another, which the page-by-page text checks depend on.
QString nameOf(int i)
{
    return QStringLiteral("Label-%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The record number is padded to five digits after a fixed prefix, so 7 gives "900000000007";
// zbarimg must read exactly this back from the Code 128 bars.
QString numberOf(int i)
{
    return QStringLiteral("9000000%1").arg(i, 5, 10, QLatin1Char('0'));
}

// One 60 x 30 mm label per record: the name as text and the number as Code 128.
lbl::report::Report labelReport()
{
    using namespace lbl::report;
    // The report reads the single default data set alias, and its text and barcode expressions
    // name the NAME and NUMBER fields.
    Report report;
    report.dataSets = QStringList{defaultDataSetAlias};
    Page page;
    page.name = QStringLiteral("Page1");
    // The paper is exactly the label, and the empty margins let the band start at the page's
    // top-left corner.
    page.setPaper(PaperSize::Custom, Orientation::Portrait, labelMm);
    page.margins = Margins{};
    page.growsWithContent = true;
    Band band;
    band.type = BandType::MasterData;
    band.name = QStringLiteral("MasterData1");
    band.dataSet = defaultDataSetAlias;
    // The band is as tall as the page, so each record fills one page: 20 records give the 20 pages
    // endToEnd expects.
    band.heightMm = 30;
    band.objects.append(test::textObject(QStringLiteral("Name"), QRectF(3, 2, 50, 6),
                                         QStringLiteral("[rptDBDataset1.\"NAME\"]")));
    BarcodeObject barcode;
    barcode.data = QStringLiteral("[rptDBDataset1.\"NUMBER\"]");
    barcode.style.symbology = Symbology::Code128;
    barcode.style.moduleMm = 2 * lbl::report::kBaseModuleWidthMm;
    barcode.style.autoSize = false;
    // The barcode sits below the name text (y 9 to 28 mm), so the two do not overlap on the 30 mm
    // label.
    band.objects.append({QStringLiteral("Bars"), QRectF(3, 9, 54, 19), barcode});
    page.bands.append(band);
    report.pages.append(page);
    return report;
}

// Builds the "cdsMain" set with columns NAME and NUMBER and rows 1..count. The tag is appended to
// the name only, so printerLookup can tell which print produced a file, for example "Label-01-t2".
std::unique_ptr<lbl::data::RecordSet> labelRecords(int count, const QString& tag = QString())
{
    QVector<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append(QStringList{nameOf(i) + tag, numberOf(i)});
    }
    return makeSet(QStringLiteral("cdsMain"), {QStringLiteral("NAME"), QStringLiteral("NUMBER")}, rows);
}

// A label printer that takes a job and is still printing it: it listens on 127.0.0.1 and never reads
// or answers, so CUPS keeps the job "processing".
class BusyPrinter
{
public:
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one;
    // getsockname then reads back the port it chose.
    BusyPrinter()
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        // If any step fails, m_port stays 0, and the test checks for that before using the port.
        // The backlog lets CUPS connect even though accept is never called.
        if (m_fd >= 0 && ::bind(m_fd, generic, length) == 0 && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, generic, &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    // Closing the socket ends the listen; the test removes the queue before this object goes out
    // of scope.
    ~BusyPrinter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // Not copyable, because two copies would close the same descriptor twice.
    BusyPrinter(const BusyPrinter&) = delete;
    BusyPrinter& operator=(const BusyPrinter&) = delete;

    /// 0 when it could not listen.
    quint16 port() const { return m_port; }

private:
    // This is -1 when socket() failed, and the destructor then skips close.
    int m_fd;
    quint16 m_port = 0;
};

// The time of day shown on `page`, or empty.
QString timeOn(const lbl::report::PreparedPage* page)
{
    // A null page gives an empty result, and the caller treats that as a failure.
    if (page == nullptr) {
        return QString();
    }
    // The pattern is anchored, so only a text that is a whole HH:MM:SS value matches and longer
    // texts containing a time do not. It is static, so it is compiled once.
    static const QRegularExpression time(QStringLiteral(R"(^\d\d:\d\d:\d\d$)"));
    // The first matching text item on the page is returned.
    for (const lbl::report::PreparedItem& item : page->items) {
        const auto* text = std::get_if<lbl::report::TextObject>(&item.content);
        if (text != nullptr && time.match(text->text).hasMatch()) {
            return text->text;
        }
    }
    return QString();
}

// What the engine's box said, or empty.
QString engineText(const RecordingMessageBoxes& boxes)
{
    // Only boxes of kind "engine" count, joined by newlines. An empty result means the engine said
    // nothing, which most tests require.
    QStringList texts;
    for (const RecordingMessageBoxes::Shown& shown : boxes.shown) {
        if (shown.kind == QLatin1String("engine")) {
            texts << shown.text;
        }
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// m_server is one CUPS server shared by every test, so jobs and queues persist between tests; most
// tests use their own queue or compare against counts taken before printing.
class TstEngineRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endToEnd();
    void printerLookup_data();
    void printerLookup();
    void previewDotsOfNamedPrinter_data();
    void previewDotsOfNamedPrinter();
    void refused_data();
    void refused();
    void jobStillPrintingReturnsSoon_data();
    void jobStillPrintingReturnsSoon();
    void paneKeepsThePrintedDateAndTime();
    void runBeforeAnyPreviewShows();
    void progressCountsLabelsNotPages_data();
    void progressCountsLabelsNotPages();
    void noPrinterInstalled();
    void firstPrinterWithoutDefault();
    void dataErrors_data();
    void dataErrors();
    void cancelSendsNothing();
    void pageRange_data();
    void pageRange();

private:
    CupsServer m_server;
};

void TstEngineRunner::initTestCase()
{
    // Test mode redirects the standard writable locations, so the run does not touch the user's
    // own settings.
    QStandardPaths::setTestModeEnabled(true);
    // poppler-utils is needed to read every printed PDF. Skipping in initTestCase skips the whole
    // class.
    for (const char* program : {"pdfinfo", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            QTest::qSkip("poppler-utils is not installed", __FILE__, __LINE__);
            return;
        }
    }
    LBL_START_CUPS(m_server);
    // Each test, or data row group, prints to its own file queue, so a queue's output files come
    // only from that test.
    for (const char* queue : {"Labels", "Beta", "Gamma", "Cancel", "Refusing", "Temp", "NoData", "Fixed",
                              "Stamp", "Sheets", "Range"}) {
        QVERIFY2(m_server.addFileQueue(QLatin1String(queue)), qPrintable(m_server.errorString()));
    }
    // The default prints finer than the label queues, so dots rounded for the wrong printer show.
    QVERIFY2(m_server.addFileQueue(QStringLiteral("Alpha"), 300), qPrintable(m_server.errorString()));
    // Fine's 600 dpi differs from both the default and the label queues, which lets
    // previewDotsOfNamedPrinter see which printer's dots the preview used.
    QVERIFY2(m_server.addFileQueue(QStringLiteral("Fine"), 600), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.addPdfQueue(QStringLiteral("Pdf")), qPrintable(m_server.errorString()));
    // Broken gives the "Filter failed" case in refused.
    QVERIFY2(m_server.addFailingQueue(QStringLiteral("Broken")), qPrintable(m_server.errorString()));
    // The rejection reason "Out of labels" must appear in the engine's message in refused.
    QVERIFY2(m_server.reject(QStringLiteral("Refusing"), QStringLiteral("Out of labels")),
             qPrintable(m_server.errorString()));
    // Alpha is what an empty or never-installed printer name falls back to in printerLookup.
    QVERIFY2(m_server.setDefault(QStringLiteral("Alpha")), qPrintable(m_server.errorString()));
    // Queues without a driver on a port where nothing listens: nothing may be sent to them blind.
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("NoLanguage"), 9, QString()),
             qPrintable(m_server.errorString()));
    // This queue has a device ID naming a command language but no driver;
    // previewDotsOfNamedPrinter expects 203 dpi from it.
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("Tsc"), 9, QStringLiteral("MFG:TSC;CMD:TSPL2;")),
             qPrintable(m_server.errorString()));
}

void TstEngineRunner::endToEnd()
{
    // zbarimg is optional. Without it the barcodes are not decoded, and the skip is reported only
    // at the end so the other checks still run.
    const bool haveZbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    const auto records = labelRecords(20);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    PreviewPane pane;
    pane.resize(273, 252);
    // The spy is created before showPreview, so a previewReady emitted during the call is not
    // missed.
    QSignalSpy ready(&engine, &ReportEngine::previewReady);
    engine.showPreview(&pane);
    QVERIFY(ready.wait(5000));

    // The lower-case name must resolve to the "Labels" queue, which is checked after printing.
    engine.setPrinterName(QStringLiteral("labels"));
    // No dialog, so print() runs without user input.
    engine.setShowPrintDialog(false);
    engine.print();
    QCOMPARE(engineText(boxes), QString());
    QCOMPARE(engine.currentPrinter(), QStringLiteral("Labels"));
    // waitForJobs lets CUPS finish writing the file before it is read.
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));

    const QStringList files = m_server.outputFiles(QStringLiteral("Labels"));
    // All 20 labels go out as one job, as one file of 20 pages.
    QCOMPARE(files.size(), 1);
    const PdfFacts facts = pdfInfo(files.first());
    QCOMPARE(facts.pages, 20);
    QVERIFY2(qAbs(facts.sizePt.width() - labelMm.width() * pointsPerMm) <= sizeTolerancePt,
             qPrintable(QString::number(facts.sizePt.width())));
    QVERIFY2(qAbs(facts.sizePt.height() - labelMm.height() * pointsPerMm) <= sizeTolerancePt,
             qPrintable(QString::number(facts.sizePt.height())));
    const int job = m_server.lastJob(QStringLiteral("Labels"));
    // The custom paper must reach CUPS as the matching media name.
    QCOMPARE(m_server.jobAttribute(job, QStringLiteral("media")), QStringList{"Custom.60x30mm"});

    QTemporaryDir images;
    QVERIFY(images.isValid());
    // Each page must hold its own record's name and not its neighbour's: page 1 is compared with
    // label 2, and page i with label i-1.
    for (int i = 1; i <= 20; ++i) {
        const QString page = QString::number(i);
        const QString text =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                                  files.first(), QStringLiteral("-")});
        QVERIFY2(text.contains(nameOf(i)), qPrintable(page + QLatin1Char(':') + text));
        QVERIFY2(!text.contains(nameOf(i == 1 ? 2 : i - 1)), qPrintable(page + QLatin1Char(':') + text));
        if (!haveZbar) {
            continue;
        }
        const QString prefix = images.filePath(QStringLiteral("page") + page);
        // The page is rendered at 300 dpi, and -singlefile makes the file exactly prefix + ".png"
        // with no page-number suffix.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), page,
                 QStringLiteral("-l"), page, QStringLiteral("-singlefile"), QStringLiteral("-png"),
                 files.first(), prefix});
        const QString decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + ".png"});
        // zbarimg -q prints "symbology:data", for example "CODE-128:900000000007" for page 7.
        QCOMPARE(decoded.trimmed(), QStringLiteral("CODE-128:") + numberOf(i));
    }

    // The pane shows the printed labels without holding all of them.
    QCOMPARE(pane.pageCount(), 20);
    // Jumping to the last page makes the pane prepare or fetch it, yet it still holds no more
    // pages than its cache limit.
    pane.lastPage();
    const lbl::report::PreparedPage* last = pane.shownPage();
    QVERIFY(last != nullptr);
    QVERIFY(pane.heldPages() <= PreviewPane::cacheLimit);
    bool hasLastName = false;
    for (const lbl::report::PreparedItem& item : last->items) {
        if (const auto* t = std::get_if<lbl::report::TextObject>(&item.content)) {
            hasLastName = hasLastName || t->text == nameOf(20);
        }
    }
    QVERIFY(hasLastName);

    // The Pdf queue's earlier file count is taken so that exactly one new file can be expected.
    const qsizetype pdfBefore = m_server.outputFiles(QStringLiteral("Pdf")).size();
    // The same engine and run are sent to a second queue; that output must keep the same page
    // count and size.
    engine.setPrinterName(QStringLiteral("Pdf"));
    engine.print();
    QCOMPARE(engineText(boxes), QString());
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    const QStringList pdfFiles = m_server.outputFiles(QStringLiteral("Pdf"));
    QCOMPARE(pdfFiles.size(), pdfBefore + 1);
    const PdfFacts pdfFacts = pdfInfo(pdfFiles.last());
    QCOMPARE(pdfFacts.pages, 20);
    QVERIFY2(qAbs(pdfFacts.sizePt.width() - labelMm.width() * pointsPerMm) <= sizeTolerancePt,
             qPrintable(QString::number(pdfFacts.sizePt.width())));
    QVERIFY2(qAbs(pdfFacts.sizePt.height() - labelMm.height() * pointsPerMm) <= sizeTolerancePt,
             qPrintable(QString::number(pdfFacts.sizePt.height())));
    if (!haveZbar) {
        QTest::qSkip("zbarimg (zbar-tools) is not installed: barcodes not decoded", __FILE__, __LINE__);
    }
}

void TstEngineRunner::printerLookup_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("tag");

    // Each row is a series of names, each set before its own print; expected is the queue current
    // after the last one.
    QTest::newRow("exact") << QStringList{"Beta"} << "Beta"
                           << "-t1";
    QTest::newRow("other case") << QStringList{"gAMMA"} << "Gamma"
                                << "-t2";
    QTest::newRow("empty gives the default") << QStringList{""} << "Alpha"
                                             << "-t3";
    QTest::newRow("never installed keeps the default silently") << QStringList{"Nowhere"} << "Alpha"
                                                                << "-t4";
    QTest::newRow("unknown keeps the last found") << QStringList{"beta", "Nowhere"} << "Beta"
                                                  << "-t5";
    QTest::newRow("empty keeps the last found") << QStringList{"GAMMA", ""} << "Gamma"
                                                << "-t6";
}

void TstEngineRunner::printerLookup()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    QFETCH(QString, tag);

    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    // Before any name is set, the current printer is the server's default.
    QCOMPARE(engine.currentPrinter(), QStringLiteral("Alpha"));
    // Declared outside the loop, so each set stays alive while the source points at it during its
    // print.
    std::unique_ptr<lbl::data::RecordSet> records;
    lbl::data::DataSource source;
    engine.dataLink().setSource(&source);
    for (qsizetype k = 0; k < names.size(); ++k) {
        // Only the last run carries the row's tag, so its output shows where the last job went.
        records = labelRecords(1, k + 1 == names.size() ? tag : QStringLiteral("-t0"));
        source.setDataSet(records.get());
        engine.setPrinterName(names.at(k));
        engine.print();
        QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    }
    // A name that was never installed is no removed printer: it falls back without a word.
    QCOMPARE(engineText(boxes), QString());
    // Matching ignores case ("gAMMA" gives "Gamma"), and a failed or empty name leaves the
    // previous printer current.
    QCOMPARE(engine.currentPrinter(), expected);
    const QStringList files = m_server.outputFiles(expected);
    QCOMPARE(files.size(), 1);
    // Only the last print's tag is looked for, so finding, for example, "Label-01-t5" on Beta
    // shows where the final job went.
    QVERIFY(
        runTool(QStringLiteral("pdftotext"), {files.first(), QStringLiteral("-")}).contains(nameOf(1) + tag));
}

void TstEngineRunner::previewDotsOfNamedPrinter_data()
{
    QTest::addColumn<QString>("printedOn");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("dpi");

    // An empty printedOn means no print comes before the preview.
    QTest::newRow("named label printer") << ""
                                         << "Labels" << 203;
    QTest::newRow("named in other case") << ""
                                         << "lABELS" << 203;
    // After a print makes Labels current, naming Fine for the preview must give Fine's 600 dpi.
    QTest::newRow("named after a run elsewhere") << "Labels"
                                                 << "Fine" << 600;
    // Its settings say nothing: the common label printer's dots, not the fallback's.
    QTest::newRow("queue without a driver") << ""
                                            << "Tsc" << 203;
}

// The preview rounds bars to the dots of the printer the window names, which need not be the
// current one; naming it for a preview does not make it current.
void TstEngineRunner::previewDotsOfNamedPrinter()
{
    QFETCH(QString, printedOn);
    QFETCH(QString, named);
    QFETCH(int, dpi);

    const auto records = labelRecords(1);
    lbl::data::DataSource source(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&source);
    // An optional print makes that printer current before the preview names another.
    if (!printedOn.isEmpty()) {
        engine.setPrinterName(printedOn);
        engine.print();
        QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    }
    // Kept so the test can show that naming a printer for the preview leaves the current one
    // unchanged.
    const QString current = engine.currentPrinter();
    PreviewPane pane;
    QSignalSpy ready(&engine, &ReportEngine::previewReady);

    engine.setPrinterName(named);
    engine.showPreview(&pane);
    QVERIFY(ready.wait(5000));
    // The pane's dot resolution comes from the named printer.
    QCOMPARE(pane.dotDpi(), dpi);
    QCOMPARE(engine.currentPrinter(), current);
    QCOMPARE(engineText(boxes), QString());
}

void TstEngineRunner::refused_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("queue rejects jobs") << "Refusing"
                                        << "does not accept jobs: Out of labels";
    QTest::newRow("filter fails") << "Broken"
                                  << "Filter failed";
    // Temp is found once and then removed, so the second run targets a printer that no longer
    // exists.
    QTest::newRow("printer vanished") << "Temp" << ReportEngine::invalidPrinterText();
    // A queue with neither a driver nor a language in its device ID must be refused before
    // anything is sent.
    QTest::newRow("queue without a driver or language")
        << "NoLanguage" << lbl::print::languageUnknownText(QStringLiteral("NoLanguage"));
}

void TstEngineRunner::refused()
{
    QFETCH(QString, printer);
    QFETCH(QString, fragment);

    const auto records = labelRecords(3);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(printer);
    if (printer == QLatin1String("Temp")) {
        // Found once, then gone before the next run, which falls back to it.
        engine.print();
        QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
        QCOMPARE(engineText(boxes), QString());
        // Removing the queue between the runs leaves the engine's last found printer pointing at
        // nothing.
        QVERIFY2(m_server.remove(printer), qPrintable(m_server.errorString()));
        engine.setPrinterName(QString());
    }
    engine.print();
    const QString shown = engineText(boxes);
    // Only containment is checked, because the message may carry more text around the fragment.
    QVERIFY2(shown.contains(fragment), qPrintable(shown));
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    // Temp's first run did print, so the check that no output was written is skipped for it.
    if (printer != QLatin1String("Temp")) {
        QCOMPARE(m_server.outputFiles(printer), QStringList());
    }
    if (printer == QLatin1String("NoLanguage")) {
        // Zero means no job was ever created, so nothing reached the queue.
        QCOMPARE(m_server.lastJob(printer), 0);
    }
}

void TstEngineRunner::jobStillPrintingReturnsSoon_data()
{
    QTest::addColumn<int>("jobsAhead");
    QTest::addColumn<QString>("state");

    // The expected values are IPP job-state numbers: 5 is processing, 3 is pending.
    QTest::newRow("printing") << 0 << "5";
    QTest::newRow("waiting behind another job") << 1 << "3";
}

// A label printer keeps a job "processing" while it prints; the run does not wait for the end, and
// the window goes on painting meanwhile.
void TstEngineRunner::jobStillPrintingReturnsSoon()
{
    QFETCH(int, jobsAhead);
    QFETCH(QString, state);

    // This lives for the whole test; its queue is removed before it closes its socket.
    const BusyPrinter printer;
    QVERIFY(printer.port() != 0);
    // Each row adds its own queue, Busy0 or Busy1, because the shared server keeps earlier ones
    // until they are removed.
    const QString queue = QStringLiteral("Busy%1").arg(jobsAhead);
    QVERIFY2(m_server.addSocketQueue(queue, printer.port()), qPrintable(m_server.errorString()));
    const auto records = labelRecords(2);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(queue);
    // Earlier prints occupy the never-reading printer, so the timed job must wait behind them.
    for (int i = 0; i < jobsAhead; ++i) {
        engine.print();
    }
    int ticks = 0;
    // The ticker counts 20 ms timeouts, which fire only while print() keeps the event loop
    // turning; 10 ticks means at least about 200 ms of painting time.
    QTimer ticker;
    ticker.setInterval(20);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start();
    QElapsedTimer clock;
    clock.start();

    engine.print();
    // The elapsed time and the job state are read before the queue is removed, because removing it
    // cancels the job.
    const qint64 tookMs = clock.elapsed();
    ticker.stop();
    const int job = m_server.lastJob(queue);
    const QStringList jobState = m_server.jobAttribute(job, QStringLiteral("job-state"));
    // Cancels the jobs, so later waits for the server do not wait for them.
    QVERIFY2(m_server.remove(queue), qPrintable(m_server.errorString()));

    QCOMPARE(engineText(boxes), QString());
    // A couple of seconds to see a refusal or a failed filter, not the job's end.
    QVERIFY2(tookMs < 5000, qPrintable(QString::number(tookMs)));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(jobState, QStringList{state});
}

// The pane after a run prepares its pages again as they are shown; they carry the run's [Date] and
// [Time], not those of the moment they are looked at.
void TstEngineRunner::paneKeepsThePrintedDateAndTime()
{
    const auto records = labelRecords(20);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    // A second text at x 36 mm prints [Time], to the right of the name.
    engine.report().pages[0].bands[0].objects.append(lbl::report::test::textObject(
        QStringLiteral("Stamp"), QRectF(36, 2, 22, 6), QStringLiteral("[Time]")));
    engine.dataLink().setSource(&dsMain);
    PreviewPane pane;
    QSignalSpy ready(&engine, &ReportEngine::previewReady);
    engine.showPreview(&pane);
    QVERIFY(ready.wait(5000));
    engine.setPrinterName(QStringLiteral("Stamp"));
    engine.print();
    QCOMPARE(engineText(boxes), QString());
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    const QStringList files = m_server.outputFiles(QStringLiteral("Stamp"));
    QCOMPARE(files.size(), 1);

    // The last page is not held; it is prepared when shown, a second on.
    QTest::qWait(1100);
    pane.lastPage();
    const QString shown = timeOn(pane.shownPage());
    QVERIFY(!shown.isEmpty());
    // Page 20 of the printed PDF, with whitespace collapsed so the time can be found as one word.
    const QString printed = lbl::test::pdfText(files.first(), 20).simplified();
    // After the 1.1 s wait, re-evaluating [Time] would give a later second, so a match shows the
    // pane kept the run's time.
    QVERIFY2(printed.contains(shown), qPrintable(shown + QStringLiteral(" / ") + printed));
}

// A pane bound once shows every run, also one made before any preview was asked for (a window whose
// start-up stopped before its first slot).
void TstEngineRunner::runBeforeAnyPreviewShows()
{
    const auto records = labelRecords(4);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    PreviewPane pane;
    // The pane is bound before any preview is requested, so it is only ever filled by the print
    // itself.
    engine.bindPane(&pane);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(QStringLiteral("Stamp"));
    engine.print();
    QCOMPARE(engineText(boxes), QString());
    // The print alone fills the bound pane with the run's 4 pages.
    QCOMPARE(pane.pageCount(), 4);
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));

    lbl::report::ErrorList errors;
    // Pages prepared again and shown directly replace the pane's content; there are still 4.
    engine.showPages(lbl::report::prepare(engine.report(), engine.links(), errors));
    QCOMPARE(pane.pageCount(), 4);
}

// With label columns a page holds several labels; the progress window counts labels.
void TstEngineRunner::progressCountsLabelsNotPages_data()
{
    // Twice the engine's progress step, so the progress window has several updates to show.
    const int count = static_cast<int>(ReportEngine::progressLabels) * 2;
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("pages");

    // With three columns, each page holds three records, so the row expects count / 3 pages.
    QTest::newRow("one label per record") << ""
                                          << "" << 1 << count << count / 3;
    // Two copies of every record but the first, from the second label of the sheet: one more page.
    QTest::newRow("copies, a record selection and a first label")
        << "2"
        << "2-" << 2 << 2 * (count - 1) << (2 * (count - 1) + 1 + 2) / 3;
}

void TstEngineRunner::progressCountsLabelsNotPages()
{
    using namespace lbl::report;
    QFETCH(QString, copies);
    QFETCH(QString, records);
    QFETCH(int, startAt);
    QFETCH(int, labels);
    QFETCH(int, pages);
    // The 180 mm wide paper split into 3 columns gives one 60 mm label per column.
    const int columns = 3;
    const int count = static_cast<int>(ReportEngine::progressLabels) * 2;
    const auto set = labelRecords(count);
    lbl::data::DataSource dsMain(set.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    Report& report = engine.report();
    report.dataSets = QStringList{defaultDataSetAlias};
    report.printOptions.records = records;
    report.printOptions.startAt = startAt;
    Page page;
    page.setPaper(PaperSize::Custom, Orientation::Portrait, QSizeF(180, 30));
    page.margins = Margins{};
    page.columns.count = columns;
    Band band;
    band.type = BandType::MasterData;
    band.dataSet = defaultDataSetAlias;
    band.heightMm = 30;
    // The row's copies value, either empty or "2", sets how many labels each record yields.
    band.copiesField = copies;
    band.objects.append(test::textObject(QStringLiteral("Name"), QRectF(2, 2, 50, 6),
                                         QStringLiteral("[rptDBDataset1.\"NAME\"]")));
    page.bands.append(band);
    report.pages.append(page);
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(QStringLiteral("Sheets"));
    PreviewPane pane;
    QSignalSpy ready(&engine, &ReportEngine::previewReady);
    engine.showPreview(&pane);
    QVERIFY(ready.wait(5000));

    // Each sample is the visible progress window's labels done and its total.
    QList<QPair<qsizetype, qsizetype>> seen;
    QTimer poll;
    poll.setInterval(5);
    // The poll fires only while print() processes events, so it samples the progress window during
    // the run.
    connect(&poll, &QTimer::timeout, this, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<ProgressWindow*>(widget);
            if (window != nullptr && window->isVisible()) {
                seen.append({window->labelsDone(), window->total()});
            }
        }
    });
    poll.start();
    engine.print();
    poll.stop();

    QCOMPARE(engineText(boxes), QString());
    QVERIFY(!seen.isEmpty());
    for (const auto& [done, total] : std::as_const(seen)) {
        QCOMPARE(total, qsizetype(labels));
        // Whole pages of labels are done at any time; the first page may hold blank positions.
        QVERIFY2(done == labels || (done + startAt - 1) % columns == 0, qPrintable(QString::number(done)));
    }
    // The last sample must show every label done.
    QCOMPARE(seen.last().first, qsizetype(labels));
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    QCOMPARE(pdfInfo(m_server.outputFiles(QStringLiteral("Sheets")).value(0)).pages, pages);
    // The pane shows the run as printed.
    QCOMPARE(pane.pageCount(), pages);
}

void TstEngineRunner::noPrinterInstalled()
{
    // A second server with no queues; while it runs, the engine finds no printer.
    CupsServer empty;
    LBL_START_CUPS(empty);
    const auto records = labelRecords(2);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(QStringLiteral("Labels"));
    // Setting a name when nothing is installed leaves the current printer empty.
    QCOMPARE(engine.currentPrinter(), QString());
    engine.print();
    // The whole message must be exactly the no-printer text.
    QCOMPARE(engineText(boxes), ReportEngine::noPrinterText());
}

void TstEngineRunner::firstPrinterWithoutDefault()
{
    CupsServer other;
    LBL_START_CUPS(other);
    // Zulu is added before Kilo, yet Kilo is expected, so without a default the choice follows
    // name order, not the order in which queues were added.
    QVERIFY2(other.addFileQueue(QStringLiteral("Zulu")), qPrintable(other.errorString()));
    QVERIFY2(other.addFileQueue(QStringLiteral("Kilo")), qPrintable(other.errorString()));
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    QCOMPARE(engine.currentPrinter(), QStringLiteral("Kilo"));
}

void TstEngineRunner::dataErrors_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("readsData");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("pages");

    // A band bound to the empty set must fail with this message and print nothing.
    QTest::newRow("band over a set never created")
        << "NoData" << true << "cdsMain: Missing data provider or data packet" << 0;
    QTest::newRow("template that reads no data") << "Fixed" << false << "" << 1;
}

void TstEngineRunner::dataErrors()
{
    QFETCH(QString, queue);
    QFETCH(bool, readsData);
    QFETCH(QString, shown);
    QFETCH(int, pages);

    // This set has no fields and no rows.
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    lbl::data::DataSource dsMain(&cdsMain);
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    if (!readsData) {
        lbl::report::Band& band = engine.report().pages[0].bands[0];
        // With its data set cleared, the band reads no records and prints one page holding the
        // fixed text.
        band.dataSet.clear();
        band.objects = {lbl::report::test::textObject(QStringLiteral("Fixed"), QRectF(3, 2, 50, 6),
                                                      QStringLiteral("FIXEDTEXT"))};
    }
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(queue);
    engine.print();
    QCOMPARE(engineText(boxes), shown);
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    const QStringList after = m_server.outputFiles(queue);
    // pages 0 means the failed run must leave no file at all.
    if (pages == 0) {
        QCOMPARE(after, QStringList());
    } else {
        QCOMPARE(after.size(), 1);
        QCOMPARE(pdfInfo(after.first()).pages, pages);
        QVERIFY(runTool(QStringLiteral("pdftotext"), {after.first(), QStringLiteral("-")})
                    .contains(QStringLiteral("FIXEDTEXT")));
    }
}

void TstEngineRunner::cancelSendsNothing()
{
    // Four progress steps' worth of labels, so progress appears well before the run ends.
    const int count = static_cast<int>(ReportEngine::progressLabels) * 4;
    const auto records = labelRecords(count);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    engine.dataLink().setSource(&dsMain);
    engine.setPrinterName(QStringLiteral("Cancel"));

    QString seenText;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<ProgressWindow*>(widget);
            // Windows that have not yet counted a label are passed over, so the cancel comes
            // mid-run.
            if (window == nullptr || !window->isVisible() || window->labelsDone() == 0) {
                continue;
            }
            // The count text is captured before the click, because the window may close
            // afterwards.
            seenText = ProgressWindow::countText(window->labelsDone(), window->total());
            if (auto* cancel = window->findChild<QAbstractButton*>(QStringLiteral("cancelButton"))) {
                cancel->click();
                // Stopping the poll makes Cancel be clicked only once.
                poll.stop();
            }
        }
    });
    poll.start();
    engine.print();
    poll.stop();

    // The text must end with the label total, for example " of 40 labels" when count is 40.
    QVERIFY2(seenText.endsWith(QStringLiteral(" of %1 labels").arg(count)), qPrintable(seenText));
    // A cancelled run must show no message.
    QCOMPARE(engineText(boxes), QString());
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));
    QCOMPARE(m_server.outputFiles(QStringLiteral("Cancel")), QStringList());
}

void TstEngineRunner::pageRange_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("first"); // record on the first printed page
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("said");
    // The five records give five pages: "2-3" prints pages 2 and 3, starting with record 2.
    QTest::newRow("middle") << "2-3" << 2 << 2 << QString();
    QTest::newRow("one page") << "4" << 4 << 1 << QString();
    // "4-" runs to the last page: pages 4 and 5.
    QTest::newRow("to the end") << "4-" << 4 << 2 << QString();
    QTest::newRow("past the last page prints nothing and says so")
        << "9-" << 0 << 0 << "The run has 5 pages, none of them in the page range 9-; nothing was printed.";
}

void TstEngineRunner::pageRange()
{
    QFETCH(QString, range);
    QFETCH(int, first);
    QFETCH(int, pages);
    QFETCH(QString, said);

    const auto records = labelRecords(5);
    lbl::data::DataSource dsMain(records.get());
    RecordingMessageBoxes boxes;
    ReportEngine engine(boxes);
    engine.report() = labelReport();
    // Every row's range text parses, so the result is dereferenced without a check.
    engine.report().printOptions.pages = *lbl::report::PageRange::fromText(range);
    engine.dataLink().setSource(&dsMain);
    PreviewPane pane;
    // No wait for previewReady here; the print below still has to fill the pane with the whole
    // run.
    engine.showPreview(&pane);
    // Taken before printing, so the test can tell whether this run created a job.
    const int jobBefore = m_server.lastJob(QStringLiteral("Range"));
    engine.setPrinterName(QStringLiteral("Range"));
    engine.setShowPrintDialog(false);
    engine.print();
    QCOMPARE(engineText(boxes), said);
    QVERIFY2(m_server.waitForJobs(), qPrintable(m_server.errorString()));

    // The pane still shows the whole run.
    QCOMPARE(pane.pageCount(), 5);
    // A new job must appear exactly when some page fell inside the range.
    QCOMPARE(m_server.lastJob(QStringLiteral("Range")) != jobBefore, pages > 0);
    if (pages == 0) {
        return;
    }
    const QStringList files = m_server.outputFiles(QStringLiteral("Range"));
    QVERIFY(!files.isEmpty());
    // The newest file is the one from this run, since earlier rows printed to the same queue.
    QCOMPARE(pdfInfo(files.last()).pages, pages);
    const QString text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), files.last(), QStringLiteral("-")});
    // The first printed page must carry the first record in the range, for example "Label-04" for
    // "4-".
    QVERIFY2(text.contains(nameOf(first)), qPrintable(text));
}

QTEST_MAIN(TstEngineRunner)
#include "tst_enginerunner.moc"
