// What the benchmarks share: boxes that never wait, peak memory, and one child process per run.
#pragma once

#include "boxes/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace lbl::bench {

class SilentBoxes : public lbl::boxes::MessageBoxes
{
public:
    void showError(const QString&, const QString& text) override { note(text); }
    void showPlain(const QString&, const QString& text) override { note(text); }
    void showEngineErrors(const QString&, const QStringList& errors) override
    {
        ++engineBoxes;
        errorLines = std::max(errorLines, errors.size());
        for (const QString& line : errors) {
            longestLine = std::max(longestLine, line.size());
        }
        note(errors.join('\n'));
    }
    Answer ask(const QString&, const QString&) override { return Answer::Cancel; }

    int engineBoxes = 0;
    /// The most lines and the longest line one box showed.
    qsizetype errorLines = 0;
    qsizetype longestLine = 0;
    bool quiet = false;

private:
    void note(const QString& text) const
    {
        if (!quiet) {
            std::fprintf(stderr, "engine: %s\n", qPrintable(text.left(300)));
        }
    }
};

/// Runs without a display unless the caller chose a platform (xcb, to watch).
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

/// The high-water mark of resident memory in MB of the process whose status file is `status` (this
/// one by default); unlike getrusage's, it does not carry over from the parent across exec. 0 when the
/// process is gone.
inline double peakRssMb(const QString& status = QStringLiteral("/proc/self/status"))
{
    QFile file(status);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

/// The example label list's generator, from the source tree this bench was built from.
inline QString lablistScript()
{
    return QFileInfo(QString::fromUtf8(__FILE__))
        .absoluteDir()
        .filePath(QStringLiteral("../examples/make_lablist.py"));
}

/// A workbook of `records` labels with the fields the sample template reads; false with the reason on
/// stderr when the generator cannot run.
inline bool makeWorkbook(const QString& path, int records)
{
    const QString python =
        qEnvironmentVariableIsEmpty("PYTHON") ? QStringLiteral("python3") : qEnvironmentVariable("PYTHON");
    QProcess process;
    process.start(python, {lablistScript(), path, QString::number(records)});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr,
                     "cannot write the workbook with %s %s: %s%s\n(it needs xlwt: apt-get install "
                     "python3-xlwt; PYTHON names another interpreter)\n",
                     qPrintable(python), qPrintable(lablistScript()), qPrintable(process.errorString()),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

/// Runs this program once per argument list, one after the other, so each run's peak is its own.
/// Returns 0 when every run exited with 0.
inline int runEachInChild(const QList<QStringList>& runs)
{
    int status = 0;
    for (const QStringList& run : runs) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), run);
        child.waitForFinished(-1);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::printf("run %s failed (exit %d)\n", qPrintable(run.join(' ')), child.exitCode());
            status = 1;
        }
    }
    return status;
}

} // namespace lbl::bench
