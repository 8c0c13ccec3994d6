// A private CUPS scheduler for one test run, so printing tests never touch the machine's own printers.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

namespace lbl::test {

/// Runs `cupsd` in the foreground as a child process, with its configuration, spool, cache, state, logs
/// and printed output in a fresh temporary folder, listening only on a domain socket in that folder.
/// While it runs, CUPS_SERVER in this process (and so libcups and every CUPS command started from it)
/// points at that socket, and CUPS_SERVERROOT at its configuration folder (libcups then reads a queue's
/// PPD from there: cupsGetPPD and `lpoptions -l` fail on a domain socket otherwise); HOME points at an
/// empty folder and LPDEST/PRINTER are unset, so no lpoptions
/// file or variable of the machine chooses the default printer. After stop() the variables keep
/// pointing at the dead socket, so code under test sees an unreachable server, never the system's.
/// The destructor stops the scheduler, removes the folder and restores the variables.
///
/// Every operation that can fail returns false and leaves the reason in errorString().
class CupsServer
{
public:
    /// How a file queue's driver states its resolution.
    enum class Resolution {
        Option,  ///< a Resolution option whose default is the dpi (CUPS reports it as an attribute)
        Keyword, ///< only a DefaultResolution keyword in the driver file, no option
        None,    ///< nothing at all
    };

    /// CUPS's own label drivers (the rastertolabel filter), by the PPD CUPS generates for them.
    enum class LabelDriver {
        Zpl,  ///< drv:///sample.drv/zebra.ppd, "Zebra ZPL Label Printer": Resolution 203dpi/300dpi/600dpi
        Epl2, ///< drv:///sample.drv/zebraep2.ppd, "Zebra EPL2 Label Printer": Resolution 203dpi/300dpi/600dpi
        Dymo, ///< drv:///sample.drv/dymo.ppd, "DYMO Label Printer": Resolution 136/203/300dpi, fixed sizes
              ///< only
    };

    /// One option of a queue's driver, as `lpoptions -p QUEUE -l` lists it.
    struct QueueOption
    {
        QString keyword;       ///< e.g. "Resolution", "Darkness", "zePrintRate", "zeMediaTracking"
        QString text;          ///< e.g. "Print Rate"
        QStringList choices;   ///< e.g. "203dpi", "300dpi"; "Custom.WIDTHxHEIGHT" for custom sizes
        QString defaultChoice; ///< the queue's default
    };

    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    /// True when a `cupsd` executable is installed.
    static bool available();

    /// Starts a fresh scheduler with no queues and waits until it answers. Starting a running server
    /// stops it first and begins again in a new folder.
    [[nodiscard]] bool start();
    /// Stops the scheduler (SIGTERM, then waits). Printed files stay readable until destruction.
    void stop();
    bool isRunning() const;

    /// A queue on the cups-pdf backend; its PDF files land in outputFiles(name).
    [[nodiscard]] bool addPdfQueue(const QString& name);
    /// A queue on a `file:` device whose driver passes PDF through (pdftopdf only); each job overwrites
    /// the one output file. `dpi` is what the driver states, in the way `how` says.
    [[nodiscard]] bool addFileQueue(const QString& name, int dpi = 203, Resolution how = Resolution::Option);
    /// A queue without any driver (a raw queue, to /dev/null): CUPS states no resolution for it.
    [[nodiscard]] bool addRawQueue(const QString& name);
    /// A file queue whose filter always fails, to show "Filter failed".
    [[nodiscard]] bool addFailingQueue(const QString& name);
    /// A queue that sends PDF to a raw TCP printer on 127.0.0.1:`port` (CUPS's socket backend), which
    /// keeps a job "processing" for as long as the listener there neither reads nor closes.
    [[nodiscard]] bool addSocketQueue(const QString& name, quint16 port);
    /// A queue on CUPS's own label driver `driver` at `dpi` (the driver's Resolution option, e.g. 203
    /// or 300). With an empty `deviceUri` it prints to a `file:` device whose output, one file
    /// overwritten by each job, is labelOutput(name); otherwise to `deviceUri`, e.g. a
    /// FakeLabelPrinter's deviceUri(). False when CUPS refuses (unknown dpi, driver not installed).
    [[nodiscard]] bool addLabelQueue(const QString& name, LabelDriver driver, int dpi,
                                     const QString& deviceUri = QString());
    /// A queue like a driverless printer's: it takes PWG raster (and PDF) at `dpi` and passes what it
    /// gets unchanged to `deviceUri`, e.g. a FakeLabelPrinter's deviceUri().
    [[nodiscard]] bool addPwgRasterQueue(const QString& name, int dpi, const QString& deviceUri);
    /// The file a label queue with a `file:` device writes; its bytes are what the printer would get.
    QString labelOutput(const QString& name) const;
    /// A queue without a driver on the raw printer at 127.0.0.1:`port`: jobs reach it byte for byte.
    /// With an empty `deviceId` it is a plain raw queue, for which CUPS reports no device ID. CUPS keeps
    /// a queue's IEEE 1284 device ID only from its PPD, so with a `deviceId` (e.g.
    /// "MFG:TSC;MDL:TE200;CMD:TSPL2;") the queue gets a PPD of ours that states just that ID and takes
    /// no filter: jobs of type application/vnd.cups-raw still pass unchanged, and the queue's
    /// printer-device-id attribute is `deviceId`.
    [[nodiscard]] bool addRawSocketQueue(const QString& name, quint16 port,
                                         const QString& deviceId = QString());
    /// Sets a default option of the queue (`lpadmin -p NAME -o KEY=VALUE`), e.g. "Darkness" = "12",
    /// "zePrintRate" = "4", "zeMediaTracking" = "Web", "Resolution" = "300dpi".
    [[nodiscard]] bool setQueueOption(const QString& name, const QString& key, const QString& value);
    /// The options the queue's driver offers with the queue's defaults; empty for a raw queue or on error.
    QList<QueueOption> queueOptions(const QString& name);
    /// Prints `file` on `queue` with `lp`, each option as "-o KEY=VALUE" (e.g. "media=Custom.55x30mm",
    /// "Resolution=300dpi", "copies=2", "document-format=application/vnd.cups-raw"). The job id, 0 on
    /// failure.
    int submit(const QString& queue, const QString& file, const QStringList& options = QStringList());
    [[nodiscard]] bool setDefault(const QString& name);
    /// Stops the queue (cupsdisable): it still accepts jobs but holds them.
    [[nodiscard]] bool disable(const QString& name, const QString& reason = QStringLiteral("Paused by test"));
    /// Makes the queue refuse new jobs (cupsreject).
    [[nodiscard]] bool reject(const QString& name,
                              const QString& reason = QStringLiteral("Rejected by test"));
    [[nodiscard]] bool remove(const QString& name);

    /// The newest job on `queue`, finished or not; 0 when there is none.
    int lastJob(const QString& queue) const;
    /// The values of the job's attribute `name` as text (e.g. "media", "PageSize"; enums such as
    /// "job-state" as their number); empty when the job lacks it.
    QStringList jobAttribute(int jobId, const QString& name) const;

    /// The non-empty files printed on `queue` so far, oldest first, as absolute paths.
    QStringList outputFiles(const QString& queue) const;
    /// Waits until no job is pending or processing, ignoring jobs held on stopped queues.
    /// False when jobs are still busy at the end of `timeout` (or the server does not answer).
    [[nodiscard]] bool waitForJobs(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    /// The socket CUPS_SERVER points at; empty before the first start().
    QString socketPath() const { return m_socketPath; }
    /// The scheduler's folder; empty before the first start().
    QString rootPath() const;
    /// The reason the last failed operation gave, with the scheduler's log tail where it helps.
    QString errorString() const { return m_error; }

private:
    bool writeFile(const QString& path, const QByteArray& text);
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool addQueue(const QString& name, const QString& deviceUri, const QString& ppdPath);
    bool waitUntilAnswering(std::chrono::milliseconds timeout);
    QString outputDir(const QString& queue) const;
    QString logTail() const;
    void removePdfConfigs();
    static void removeStalePdfConfigs();

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
    QString m_socketPath;
    QString m_key;
    QStringList m_pdfConfigs;
    QString m_error;
    QByteArray m_savedServer;
    QByteArray m_savedHome;
    QByteArray m_savedServerRoot;
    bool m_savedHaveServer = false;
    bool m_savedHaveHome = false;
    bool m_savedHaveServerRoot = false;
    bool m_envTaken = false;
};

} // namespace lbl::test

/// Starts `server` in a test function, skipping the test with a clear reason when cupsd is missing
/// (failing it instead when LBL_REQUIRE_CUPS is set).
#define LBL_START_CUPS(server)                                                                               \
    do {                                                                                                     \
        if (!lbl::test::CupsServer::available()) {                                                           \
            if (qEnvironmentVariableIsSet("LBL_REQUIRE_CUPS")) {                                             \
                QFAIL("cupsd is not installed (package cups-daemon), and the printing tests are required");  \
            }                                                                                                \
            QTest::qSkip("cupsd is not installed (package cups-daemon); printing tests need a private CUPS", \
                         __FILE__, __LINE__);                                                                \
            return;                                                                                          \
        }                                                                                                    \
        QVERIFY2((server).start(), qPrintable((server).errorString()));                                      \
    } while (false)
