// Printing the 55x30 example label through a private CUPS scheduler to a 203 dpi ZPL queue on CUPS's
// own label driver, whose device is a fake network printer on 127.0.0.1: seconds from the start of the
// run to the first label's bytes at the printer and to the last, this program's peak memory and the
// peak of each filter CUPS ran, for 1,000 and 10,000 records; the engine's own raster (what a label
// queue gets) beside the exact PDF through Ghostscript (what a queue without a raster driver gets).
#include "BenchSupport.h"
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using lbl::bench::makeWorkbook;
using lbl::bench::peakRssMb;

// The filters that may run for a job on a label queue, by the names the kernel gives their processes.
const QStringList filterNames = {QStringLiteral("pdftopdf"), QStringLiteral("gstoraster"),
                                 QStringLiteral("gs"),       QStringLiteral("rastertolabel"),
                                 QStringLiteral("socket"),   QStringLiteral("pdftoraster")};

// What the printer received, kept as figures only: the bytes themselves are dropped as jobs end, so
// the capture does not count as the program's memory.
struct Received
{
    int jobs = 0;
    qint64 bytes = 0;
    Clock::time_point firstByte;
    Clock::time_point lastByte;
};

// While a run goes on: drains the printer, and watches /proc for the highest resident memory of each
// filter of our own scheduler (other schedulers on the machine are not ours to count).
class RunWatch
{
public:
    explicit RunWatch(lbl::test::FakeLabelPrinter& printer)
        : m_printer(printer)
        , m_serverRoot("CUPS_SERVERROOT=" + qgetenv("CUPS_SERVERROOT"))
        , m_thread([this] { watch(); })
    {
    }
    ~RunWatch() { stop(); }
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        drain();
    }

    QMap<QString, double> peaksMb() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_peaks;
    }

    Received received() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void watch()
    {
        while (!m_stop) {
            drain();
            lookAtFilters();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void drain()
    {
        const QList<lbl::test::FakeLabelPrinter::Job> jobs = m_printer.takeJobs();
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const lbl::test::FakeLabelPrinter::Job& job : jobs) {
            if (m_received.jobs == 0) {
                m_received.firstByte = job.firstByte;
            }
            ++m_received.jobs;
            m_received.bytes += job.data.size();
            m_received.lastByte = job.lastByte;
        }
    }

    void lookAtFilters()
    {
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : pids) {
            if (!pid.at(0).isDigit()) {
                continue;
            }
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (!comm.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString name = QString::fromUtf8(comm.readAll()).trimmed();
            QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!filterNames.contains(name) || !environment.open(QIODevice::ReadOnly)
                || !environment.readAll().split('\0').contains(m_serverRoot)) {
                continue;
            }
            const double mb = peakRssMb(QStringLiteral("/proc/%1/status").arg(pid));
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_peaks[name] = std::max(m_peaks.value(name), mb);
        }
    }

    lbl::test::FakeLabelPrinter& m_printer;
    const QByteArray m_serverRoot;
    mutable std::mutex m_mutex;
    QMap<QString, double> m_peaks;
    Received m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

QString exampleTemplate()
{
    return QFileInfo(QString::fromUtf8(__FILE__))
        .absoluteDir()
        .filePath(QStringLiteral("../examples/label_55x30.lbt"));
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// One run of `records` labels from `workbook` on the route named `route` ("raster" or "pdf").
int printOnce(int records, const QString& workbook, const QString& route)
{
    lbl::test::CupsServer server;
    lbl::test::FakeLabelPrinter printer;
    if (!lbl::test::CupsServer::available() || !server.start()) {
        std::fprintf(stderr, "no private CUPS scheduler (package cups): %s\n",
                     qPrintable(server.errorString()));
        return 1;
    }
    if (!printer.start()
        || !server.addLabelQueue(QStringLiteral("Zpl203"), lbl::test::CupsServer::LabelDriver::Zpl, 203,
                                 printer.deviceUri())) {
        std::fprintf(stderr, "no label queue: %s %s\n", qPrintable(printer.errorString()),
                     qPrintable(server.errorString()));
        return 1;
    }

    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    try {
        if (lbl::data::importWorkbook(workbook, cdsMain, lbl::data::workbookServerFactory(),
                                      QLocale::system())
            != lbl::data::ImportOutcome::Imported) {
            std::fprintf(stderr, "%s: not imported\n", qPrintable(workbook));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    lbl::data::DataSource dsMain(&cdsMain);
    lbl::report::DataLink link(lbl::report::defaultDataSetAlias, &dsMain);
    lbl::report::Report report;
    lbl::report::ErrorList loadErrors;
    report.loadFromFile(exampleTemplate(), loadErrors);
    if (!loadErrors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(loadErrors.lines().join('\n')));
        return 1;
    }
    const double beforeMb = peakRssMb();

    RunWatch watch(printer);
    const Clock::time_point start = Clock::now();
    lbl::print::PrinterFacts facts = lbl::print::lookAtPrinter(QStringLiteral("Zpl203"));
    if (route == QLatin1String("pdf")) {
        facts.takesCupsRaster =
            false; // the document through CUPS's filters, as a queue without a raster driver
    }
    lbl::report::ErrorList errors;
    lbl::report::PrepareOptions options;
    const lbl::print::RunOutcome outcome = lbl::print::printRun(
        report, lbl::report::DataLinks{&link}, facts, options, 1, QStringLiteral("bench"), {}, errors);
    const Clock::time_point returned = Clock::now();
    const double programMb = peakRssMb();
    if (!errors.isEmpty() || outcome.labelsSent != records) {
        std::fprintf(stderr, "run: %lld of %d labels sent; %s\n", static_cast<long long>(outcome.labelsSent),
                     records, qPrintable(errors.lines().join("; ")));
        return 1;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(10);
    while (watch.received().jobs < outcome.jobIds.size() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    watch.stop();
    const Received received = watch.received();
    if (received.jobs < outcome.jobIds.size()) {
        std::fprintf(stderr, "the printer received %d of %lld jobs\n", received.jobs,
                     static_cast<long long>(outcome.jobIds.size()));
        return 1;
    }
    QStringList filterPeaks;
    const QMap<QString, double> peaks = watch.peaksMb();
    for (auto it = peaks.cbegin(); it != peaks.cend(); ++it) {
        filterPeaks << QStringLiteral("%1 %2 MB").arg(it.key()).arg(it.value(), 0, 'f', 1);
    }
    std::printf("%6d labels, %-6s route, %3d jobs: first label at the printer %.2f s, last %.2f s (run "
                "returned at %.2f s); %.0f bytes a label; program peak RSS %.1f MB (%.1f MB before the "
                "run); filters' peaks: %s\n",
                records, qPrintable(route), received.jobs, secondsBetween(start, received.firstByte),
                secondsBetween(start, received.lastByte), secondsBetween(start, returned),
                static_cast<double>(received.bytes) / records, programMb, beforeMb,
                filterPeaks.isEmpty() ? "none seen" : qPrintable(filterPeaks.join(", ")));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    lbl::bench::useOffscreenUnlessSet();
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 5 && arguments.at(1) == QLatin1String("--labels")) {
        return printOnce(arguments.at(2).toInt(), arguments.at(3), arguments.at(4));
    }
    // Without arguments: both routes over 1,000 and 10,000 records; "--raster" leaves out the slow one.
    const bool rasterOnly = arguments.contains(QStringLiteral("--raster"));
    QTemporaryDir dir;
    QList<QStringList> runs;
    for (const int labels : {1000, 10000}) {
        const QString workbook = dir.filePath(QStringLiteral("labels%1.xls").arg(labels));
        if (!makeWorkbook(workbook, labels)) {
            return 1;
        }
        for (const char* route : {"raster", "pdf"}) {
            if (!rasterOnly || QLatin1String(route) == QLatin1String("raster")) {
                runs.append(
                    {QStringLiteral("--labels"), QString::number(labels), workbook, QLatin1String(route)});
            }
        }
    }
    return lbl::bench::runEachInChild(runs);
}
