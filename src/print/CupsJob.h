// Sending a finished PDF to a CUPS queue and following the job, so a refused or failed job is not success.
#pragma once

#include "print/PrinterFacts.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lbl::print {

/// The outcome of submitPdf().
struct PrintResult
{
    bool ok = false;        ///< the job was accepted and, as far as it was followed, did not fail
    QString error;          ///< why not, in English, naming the printer and CUPS's reason; empty when ok
    int jobId = 0;          ///< the CUPS job id, 0 when no job was created
    bool completed = false; ///< the job was seen to complete within the wait
};

/// The CUPS media option for a page of `pageMm` (width x height in millimetres), e.g.
/// "Custom.50x40mm" or "Custom.34.9x17mm": at most two decimals, no trailing zeros, '.' as separator.
QString mediaOption(QSizeF pageMm);

/// Why the CUPS server cannot be reached right now, e.g. "The CUPS server /run/cups/cups.sock is not
/// reachable: No such file or directory."; nullopt when it answers a connection. Never throws.
std::optional<QString> serverUnreachable();

/// Waits about `pause` between two looks at a followed job. A window passes one that keeps its events
/// turning; without one the calling thread sleeps.
using FollowPause = std::function<void(std::chrono::milliseconds pause)>;

/// Prints the PDF file at `pdfPath` on the CUPS queue `printer` (its exact name), as `copies` copies of
/// pages of `pageMm`, under the job title `title`. The size goes as the media option, and, where the
/// queue's driver takes custom sizes and has no size of its own within 0.02 mm, as its PageSize too
/// (CUPS would cut the millimetres to whole points for the driver). Refuses before sending anything
/// when the file cannot be read, the server cannot be reached, the printer does not exist, does not
/// accept jobs or is stopped. Then follows the job for up to `waitForCompletion` (0: not at all),
/// calling `pause` between looks: a job that is canceled, aborted, stopped or completed with errors (a
/// failed filter), or that waits on a printer that stopped meanwhile, is an error. A job still pending
/// or printing when the wait ends counts as ok, not completed. `extraOptions` go with the job as
/// they are (see driverOptions()). Never throws.
PrintResult submitPdf(const QString& printer, const QString& pdfPath, const QString& title, QSizeF pageMm,
                      int copies, std::chrono::milliseconds waitForCompletion, const FollowPause& pause = {},
                      const JobOptions& extraOptions = {});

/// A CUPS job whose one document is written while it is being made. CUPS spools the document and
/// starts the driver once it is complete, so a long run goes as several such jobs, one after another.
/// A job that was started and not finished is cancelled by the destructor.
class StreamedJob
{
public:
    StreamedJob();
    ~StreamedJob();
    StreamedJob(const StreamedJob&) = delete;
    StreamedJob& operator=(const StreamedJob&) = delete;

    /// Creates the job on the queue `printer` (its exact name) and opens its document of MIME type
    /// `format`. False, with error() set and no job left behind, when the server or the queue refuses.
    bool start(const QString& printer, const QString& title, const QByteArray& format,
               const JobOptions& options);
    /// Sends the next bytes of the document; false once the server stopped taking them.
    bool write(const char* data, qsizetype size);
    /// Closes the document; false (the job cancelled) when the server did not take it.
    bool finish();
    /// Cancels the job, whatever it is doing.
    void cancel();
    int jobId() const;
    QString error() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Follows job `jobId` on `printer` as submitPdf() does after sending. Never throws.
PrintResult followJob(const QString& printer, int jobId, std::chrono::milliseconds wait,
                      const FollowPause& pause = {});

/// Cancels job `jobId` on `printer`; false when CUPS did not (the job had already ended).
bool cancelJob(const QString& printer, int jobId);

} // namespace lbl::print
