// Open + import of a big label workbook into the main record set, each run in a process of its own:
// median wall time and peak memory. Without arguments, the workloads of 65,535 rows x 6 columns as
// .xls, .xlsx, .ods and .csv, and a sheet of 65,536 rows x 40 columns all naming one 201-character text.
#include "BenchSupport.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int defaultRuns = 7;
const char* const runFlag = "--one-run";

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One measured run: open and import, then settle the last record as the preview set does. Prints
// "seconds cpuSeconds peakMb records fields".
int runOnce(const QString& file)
{
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    try {
        lbl::data::importWorkbook(file, cdsMain, lbl::data::workbookServerFactory(), QLocale::system());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    cdsMain.first();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%.6f %.6f %.1f %lld %lld\n", seconds, cpuSeconds() - cpuBefore, lbl::bench::peakRssMb(),
                static_cast<long long>(cdsMain.recordCount()),
                static_cast<long long>(cdsMain.fieldDefs().size()));
    return 0;
}

// A workload's workbook beside this program, written by make_big_workbook.py when missing.
QString workloadFile(const QString& name, const QStringList& scriptArguments)
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(file)) {
        return file;
    }
    const QString script =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("make_big_workbook.py"));
    std::printf("writing %s with %s\n", qPrintable(file), qPrintable(script));
    std::fflush(stdout);
    if (QProcess::execute(script, scriptArguments + QStringList{file}) != 0 || !QFileInfo::exists(file)) {
        std::fprintf(stderr,
                     "could not write %s (make_big_workbook.py needs python3-xlwt, python3-openpyxl "
                     "and python3-odf)\n",
                     qPrintable(name));
        return {};
    }
    return file;
}

QStringList defaultWorkbooks()
{
    QStringList files;
    for (const char* extension : {"xls", "xlsx", "ods", "csv"}) {
        files << workloadFile(QStringLiteral("import_65535x6.") + QLatin1String(extension), {});
    }
    files << workloadFile(QStringLiteral("import_same_text_65536x40.xls"), {QStringLiteral("--same-text")});
    files.removeAll(QString());
    return files;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

bool measure(const QString& file, int runs)
{
    std::vector<double> seconds;
    std::vector<double> cpu;
    std::vector<double> peaks;
    QString counts;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(runFlag), file});
        child.waitForFinished(-1);
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() != 5) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return false;
        }
        seconds.push_back(figures.at(0).toDouble());
        cpu.push_back(figures.at(1).toDouble());
        peaks.push_back(figures.at(2).toDouble());
        counts = figures.at(4).trimmed() + QStringLiteral(" / ") + figures.at(3);
    }

    std::printf("workbook        %s\n", qPrintable(file));
    std::printf("locale          %s\n", qPrintable(QLocale::system().name()));
    std::printf("fields/records  %s\n", qPrintable(counts));
    std::printf("runs            %d, one process each\n", runs);
    std::printf("open+import     median %.3f s, min %.3f s, max %.3f s\n", median(seconds),
                *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()));
    std::printf("  CPU time      median %.3f s (user + system; wall time includes waiting for a core)\n",
                median(cpu));
    std::printf("peak RSS        median %.1f MB, max %.1f MB\n\n", median(peaks),
                *std::max_element(peaks.begin(), peaks.end()));
    std::fflush(stdout);
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String(runFlag)) {
        return runOnce(arguments.at(2));
    }
    if (arguments.size() > 3 || arguments.contains(QStringLiteral("--help"))) {
        std::fprintf(stderr,
                     "usage: bench_import [WORKBOOK [RUNS]]\n"
                     "  without a workbook: 65,535 rows x 6 columns (CJK text, 13-digit numbers,\n"
                     "  currency, dates) as .xls, .xlsx, .ods and .csv, and 65,536 x 40 cells of one\n"
                     "  201-character text, written by bench/make_big_workbook.py when missing\n");
        return 2;
    }
    const QStringList files = arguments.size() > 1 ? QStringList{arguments.at(1)} : defaultWorkbooks();
    if (files.isEmpty()) {
        return 1;
    }
    const int runs = arguments.size() > 2 ? std::max(1, arguments.at(2).toInt()) : defaultRuns;
    for (const QString& file : files) {
        if (!measure(file, runs)) {
            return 1;
        }
    }
    return 0;
}
