// The 55 x 30 mm example over 1,000 and 10,000 records in each printer language, through a private CUPS
// scheduler to raw queues on a fake network printer: seconds from the start of the run to the first
// label's bytes at the printer and to the last, and bytes per label.
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "data/RecordSet.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "print/PrinterSettings.h"
#include "report/DataLink.h"
#include "report/Report.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>

namespace {

using Clock = lbl::test::FakeLabelPrinter::Clock;

QString ean13(const QString& first12)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum += first12.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return first12 + QString::number((10 - sum % 10) % 10);
}

// The example list's fields, every record its own product and bar code.
void fillRecords(lbl::data::RecordSet& set, int records)
{
    for (const char* field : {"SPMC00", "GG0000", "DW0000", "DJ0000", "TXM000", "CD0000"}) {
        lbl::data::FieldDef def;
        def.name = QLatin1String(field);
        set.addFieldDef(def);
    }
    set.createDataSet();
    for (int i = 0; i < records; ++i) {
        set.append();
        set.setField(0, QStringLiteral("康师傅红烧牛肉面 %1").arg(i + 1));
        set.setField(1, QStringLiteral("105g"));
        set.setField(2, QStringLiteral("袋"));
        set.setField(3, QString::number(4.5 + (i % 100) / 10.0, 'f', 2));
        set.setField(4, ean13(QStringLiteral("690%1").arg(1234500 + i * 7, 9, 10, QLatin1Char('0'))));
        set.setField(5, QStringLiteral("中国"));
    }
    set.first();
}

QString exampleTemplate()
{
    return QStringLiteral(LBL_EXAMPLES "/label_55x30.lbt");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QList<int> counts{1000, 10000};
    if (argc > 1) {
        counts = {QString::fromLocal8Bit(argv[1]).toInt()};
    }
    lbl::test::CupsServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the private cupsd: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    lbl::test::FakeLabelPrinter printer;
    if (!printer.start()) {
        std::fprintf(stderr, "cannot start the fake printer: %s\n", qPrintable(printer.errorString()));
        return 1;
    }
    const struct
    {
        const char* queue;
        const char* deviceId;
    } queues[] = {
        {"Tspl", "MFG:TSC;CMD:TSPL2;"}, {"Zpl", "MFG:Zebra;CMD:ZPL;"}, {"Epl", "MFG:Zebra;CMD:EPL2;"}};
    for (const auto& queue : queues) {
        if (!server.addRawSocketQueue(QString::fromLatin1(queue.queue), printer.port(),
                                      QString::fromLatin1(queue.deviceId))) {
            std::fprintf(stderr, "cannot add %s: %s\n", queue.queue, qPrintable(server.errorString()));
            return 1;
        }
    }
    lbl::report::Report report;
    lbl::report::ErrorList loadErrors;
    report.loadFromFile(exampleTemplate(), loadErrors);
    if (!loadErrors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(loadErrors.lines().join(QLatin1Char('\n'))));
        return 1;
    }
    int status = 0;
    for (const int count : counts) {
        lbl::data::RecordSet records(QStringLiteral("cdsMain"));
        fillRecords(records, count);
        for (const auto& queue : queues) {
            lbl::data::DataSource source(&records);
            lbl::report::DataLink link(lbl::report::defaultDataSetAlias, &source);
            lbl::print::PrinterSettings settings;
            settings.dpi = 203;
            lbl::report::ErrorList errors;
            printer.takeJobs();
            const Clock::time_point start = Clock::now();
            // The first label's job is handed to CUPS before the first progress call.
            Clock::time_point handed = start;
            lbl::print::RunCallbacks callbacks;
            callbacks.progress = [&handed, start](qsizetype, qsizetype) {
                if (handed == start) {
                    handed = Clock::now();
                }
                return true;
            };
            const lbl::print::PrinterFacts facts =
                lbl::print::lookAtPrinter(QString::fromLatin1(queue.queue));
            const lbl::print::RunOutcome outcome =
                lbl::print::printRun(report, lbl::report::DataLinks{&link}, facts, {}, 1,
                                     QStringLiteral("bench"), callbacks, errors, settings);
            const Clock::time_point sent = Clock::now();
            if (outcome.failed
                || !printer.waitForJobs(int(outcome.jobIds.size()), std::chrono::minutes(10))) {
                std::fprintf(stderr, "%s: %s\n", queue.queue,
                             qPrintable(errors.lines().join(QStringLiteral("; "))));
                status = 1;
                continue;
            }
            const QList<lbl::test::FakeLabelPrinter::Job> jobs = printer.takeJobs();
            qint64 bytes = 0;
            Clock::time_point first = jobs.first().firstByte;
            Clock::time_point last = jobs.first().lastByte;
            for (const auto& job : jobs) {
                bytes += job.data.size();
                first = std::min(first, job.firstByte);
                last = std::max(last, job.lastByte);
            }
            const auto seconds = [start](Clock::time_point at) {
                return std::chrono::duration<double>(at - start).count();
            };
            std::printf(
                "%6d labels, %-4s at 203 dpi: first label's bytes at %.2f s (handed to CUPS at %.2f s), "
                "last at %.2f s (run returned at %.2f s), %lld jobs, %.0f bytes per label\n",
                count, queue.queue, seconds(first), seconds(handed), seconds(last), seconds(sent),
                static_cast<long long>(jobs.size()), double(bytes) / count);
            std::fflush(stdout);
        }
    }
    return status;
}
