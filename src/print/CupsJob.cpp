// Sending a finished PDF to a CUPS queue through libcups and following the job.
#include "print/CupsJob.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <iterator>
#include <optional>
#include <thread>

namespace lbl::print {

namespace {

class Connection
{
public:
    Connection()
        : m_http(
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr))
        , m_errno(errno)
    {
    }
    ~Connection()
    {
        if (m_http != nullptr) {
            httpClose(m_http);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return m_http; }
    QString failure() const { return QString::fromLocal8Bit(std::strerror(m_errno)); }

private:
    http_t* m_http;
    int m_errno;
};

QString lastCupsError()
{
    const QString text = QString::fromUtf8(cupsLastErrorString());
    return text.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : text;
}

QString text(ipp_t* response, const char* name)
{
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr != nullptr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)) : QString();
}

QStringList keywords(ipp_t* response, const char* name)
{
    QStringList values;
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        const QString value = QString::fromUtf8(ippGetString(attr, i, nullptr));
        if (value != QLatin1String("none")) {
            values.append(value);
        }
    }
    return values;
}

int integer(ipp_t* response, const char* name, int otherwise)
{
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr != nullptr ? ippGetInteger(attr, 0) : otherwise;
}

QString reasonOf(const QString& message, const QStringList& reasons)
{
    if (!message.isEmpty()) {
        return message;
    }
    return reasons.isEmpty() ? QCoreApplication::translate("lbl::print", "no reason given")
                             : reasons.join(QStringLiteral(", "));
}

QByteArray printerUri(const QByteArray& name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    return QByteArray(uri);
}

struct QueueState
{
    bool found = false;
    bool acceptingJobs = false;
    bool stopped = false;
    QString reason;
    /// The driver's own sizes, in hundredths of a millimetre (PWG units).
    QVector<QSize> namedSizes;
    bool customSizes = false;
};

void readSizes(ipp_t* response, QueueState& state)
{
    ipp_attribute_t* sizes = ippFindAttribute(response, "media-size-supported", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; sizes != nullptr && i < ippGetCount(sizes); ++i) {
        ipp_t* size = ippGetCollection(sizes, i);
        ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_ZERO);
        ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_ZERO);
        if (x == nullptr || y == nullptr) {
            continue;
        }
        if (ippGetValueTag(x) == IPP_TAG_INTEGER && ippGetValueTag(y) == IPP_TAG_INTEGER) {
            state.namedSizes.append(QSize(ippGetInteger(x, 0), ippGetInteger(y, 0)));
        } else {
            state.customSizes = true; // a range: the driver's custom page size
        }
    }
}

// CUPS hands a custom media size to a driver as PageSize in whole points, cut, not rounded (34.9 mm
// prints 98 pt, 0.33 mm short). The exact size as PageSize keeps the millimetres, but only where CUPS
// would pick a custom size at all: a size of the driver's own within its 0.02 mm stays chosen.
bool needsExactPageSize(const QueueState& queue, QSizeF pageMm)
{
    if (!queue.customSizes) {
        return false;
    }
    const int width = static_cast<int>(std::lround(pageMm.width() * 100));
    const int height = static_cast<int>(std::lround(pageMm.height() * 100));
    for (const QSize& named : queue.namedSizes) {
        if (std::abs(named.width() - width) < 2 && std::abs(named.height() - height) < 2) {
            return false;
        }
    }
    return true;
}

// Asked on the job's own connection, so "not found" and "server gone" stay apart.
std::optional<QueueState> askQueue(http_t* http, const QByteArray& name)
{
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-message", "printer-state-reasons",
                                         "media-size-supported"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(name).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    QueueState state;
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
        ippDelete(response);
        return state;
    }
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return std::nullopt;
    }
    state.found = true;
    state.stopped = integer(response, "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.acceptingJobs = accepting != nullptr && ippGetBoolean(accepting, 0) != 0;
    state.reason =
        reasonOf(text(response, "printer-state-message"), keywords(response, "printer-state-reasons"));
    readSizes(response, state);
    ippDelete(response);
    return state;
}

struct JobState
{
    int state = IPP_JSTATE_PENDING;
    QStringList reasons;
    QString message;
};

std::optional<JobState> askJob(http_t* http, const QByteArray& printer, int jobId)
{
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(printer).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return std::nullopt;
    }
    JobState job;
    job.state = integer(response, "job-state", IPP_JSTATE_PENDING);
    job.reasons = keywords(response, "job-state-reasons");
    job.message = text(response, "job-printer-state-message");
    ippDelete(response);
    return job;
}

PrintResult failed(PrintResult result, const QString& error)
{
    result.ok = false;
    result.error = error;
    // CUPS's own reasons mostly end in a full stop already.
    while (result.error.endsWith(QLatin1String(".."))) {
        result.error.chop(1);
    }
    return result;
}

// Follows the job until it ends or the wait is over; result.ok stays true unless the job failed.
PrintResult follow(http_t* http, const QString& printer, const QByteArray& name, PrintResult result,
                   std::chrono::milliseconds wait, const FollowPause& pause)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const QString job = QCoreApplication::translate("lbl::print", "The job %1 on printer \"%2\"")
                            .arg(result.jobId)
                            .arg(printer);
    while (true) {
        const std::optional<JobState> state = askJob(http, name, result.jobId);
        if (!state) {
            return failed(result, QCoreApplication::translate(
                                      "lbl::print", "%1 was sent, but CUPS no longer answers about it: %2")
                                      .arg(job, lastCupsError()));
        }
        // The job's own message may be empty by now; the queue still says what went wrong.
        QString why = state->message;
        if (why.isEmpty() && state->state >= IPP_JSTATE_HELD && state->state != IPP_JSTATE_PROCESSING) {
            const std::optional<QueueState> queue = askQueue(http, name);
            if (queue && queue->found && queue->reason != QLatin1String("no reason given")) {
                why = queue->reason;
            }
        }
        why = reasonOf(why, state->reasons);
        switch (state->state) {
        case IPP_JSTATE_COMPLETED:
            if (state->reasons.contains(QStringLiteral("job-completed-with-errors"))) {
                return failed(result, QStringLiteral("%1 failed: %2.").arg(job, why));
            }
            result.completed = true;
            return result;
        case IPP_JSTATE_CANCELED:
            return failed(result,
                          QCoreApplication::translate("lbl::print", "%1 was canceled: %2.").arg(job, why));
        case IPP_JSTATE_ABORTED:
            return failed(result,
                          QCoreApplication::translate("lbl::print", "%1 was aborted: %2.").arg(job, why));
        case IPP_JSTATE_STOPPED:
            return failed(result,
                          QCoreApplication::translate("lbl::print", "%1 was stopped: %2.").arg(job, why));
        case IPP_JSTATE_HELD:
            return failed(result, QCoreApplication::translate(
                                      "lbl::print", "%1 is held and will not print until it is released: %2.")
                                      .arg(job, why));
        case IPP_JSTATE_PENDING: {
            // A queue that stops after taking the job (a driver error) keeps it waiting silently.
            const std::optional<QueueState> queue = askQueue(http, name);
            if (queue && queue->found && queue->stopped) {
                return failed(result, QCoreApplication::translate("lbl::print",
                                                                  "%1 waits: the printer has stopped: %2.")
                                          .arg(job, queue->reason));
            }
            break;
        }
        default:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return result;
        }
        const auto step = std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(100),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        if (pause) {
            pause(step);
        } else {
            std::this_thread::sleep_for(step);
        }
    }
}

} // namespace

QString mediaOption(QSizeF pageMm)
{
    const auto number = [](qreal mm) {
        QString text = QString::number(mm, 'f', 2);
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
        return text;
    };
    return QStringLiteral("Custom.%1x%2mm").arg(number(pageMm.width()), number(pageMm.height()));
}

std::optional<QString> serverUnreachable()
{
    const Connection http;
    if (http.get() != nullptr) {
        return std::nullopt;
    }
    return QCoreApplication::translate("lbl::print", "The CUPS server %1 is not reachable: %2.")
        .arg(QString::fromUtf8(cupsServer()), http.failure());
}

PrintResult submitPdf(const QString& printer, const QString& pdfPath, const QString& title, QSizeF pageMm,
                      int copies, std::chrono::milliseconds waitForCompletion, const FollowPause& pause,
                      const JobOptions& extraOptions)
{
    PrintResult result;
    if (printer.isEmpty()) {
        return failed(result,
                      QCoreApplication::translate("lbl::print", "No printer was named for the print job."));
    }
    if (copies < 1) {
        return failed(result,
                      QCoreApplication::translate("lbl::print", "Cannot print %1 copies on printer \"%2\".")
                          .arg(copies)
                          .arg(printer));
    }
    if (!(pageMm.width() > 0.0 && pageMm.height() > 0.0)) {
        return failed(result, QCoreApplication::translate(
                                  "lbl::print",
                                  "Cannot print on printer \"%1\": the page size %2 x %3 mm is not valid.")
                                  .arg(printer)
                                  .arg(pageMm.width())
                                  .arg(pageMm.height()));
    }
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return failed(result, QCoreApplication::translate(
                                  "lbl::print", "Cannot read \"%1\" to print it on printer \"%2\": %3.")
                                  .arg(pdfPath, printer, file.errorString()));
    }

    const QString server = QString::fromUtf8(cupsServer());
    const Connection http;
    if (http.get() == nullptr) {
        return failed(result, QCoreApplication::translate(
                                  "lbl::print",
                                  "Cannot print on printer \"%1\": the CUPS server %2 is not reachable: %3.")
                                  .arg(printer, server, http.failure()));
    }
    const QByteArray name = printer.toUtf8();
    const std::optional<QueueState> queue = askQueue(http.get(), name);
    if (!queue) {
        return failed(result, QCoreApplication::translate(
                                  "lbl::print",
                                  "Cannot print on printer \"%1\": the CUPS server %2 does not answer: %3.")
                                  .arg(printer, server, lastCupsError()));
    }
    if (!queue->found) {
        return failed(
            result, QCoreApplication::translate("lbl::print", "Printer \"%1\" does not exist.").arg(printer));
    }
    if (!queue->acceptingJobs) {
        return failed(result,
                      QCoreApplication::translate("lbl::print", "Printer \"%1\" does not accept jobs: %2.")
                          .arg(printer, queue->reason));
    }
    // CUPS would take the job and hold it until someone enables the queue; labels that appear hours
    // later are worse than a clear refusal now.
    if (queue->stopped) {
        return failed(result, QCoreApplication::translate(
                                  "lbl::print", "Printer \"%1\" is stopped: %2. Nothing was printed.")
                                  .arg(printer, queue->reason));
    }

    const QByteArray media = mediaOption(pageMm).toUtf8();
    const QByteArray copyCount = QByteArray::number(copies);
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("media", media.constData(), 0, &options);
    optionCount = cupsAddOption("copies", copyCount.constData(), optionCount, &options);
    if (needsExactPageSize(*queue, pageMm)) {
        optionCount = cupsAddOption("PageSize", media.constData(), optionCount, &options);
    }
    for (const auto& [optionName, value] : extraOptions) {
        optionCount = cupsAddOption(optionName.constData(), value.constData(), optionCount, &options);
    }
    const QByteArray jobTitle = title.isEmpty() ? QFileInfo(pdfPath).fileName().toUtf8() : title.toUtf8();
    result.jobId = cupsCreateJob(http.get(), name.constData(), jobTitle.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (result.jobId <= 0) {
        result.jobId = 0;
        return failed(result, QCoreApplication::translate("lbl::print", "Printer \"%1\" refused the job: %2.")
                                  .arg(printer, lastCupsError()));
    }

    const QByteArray document = QFileInfo(pdfPath).fileName().toUtf8();
    if (cupsStartDocument(http.get(), name.constData(), result.jobId, document.constData(), CUPS_FORMAT_PDF,
                          1)
        != HTTP_STATUS_CONTINUE) {
        const QString reason = lastCupsError();
        cupsCancelJob2(http.get(), name.constData(), result.jobId, 0);
        return failed(result, QCoreApplication::translate("lbl::print",
                                                          "Cannot send the document to printer \"%1\": %2.")
                                  .arg(printer, reason));
    }
    bool sent = true;
    QString readError;
    QByteArray chunk(qsizetype{64} * 1024, Qt::Uninitialized);
    while (sent) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0) {
            readError = file.errorString();
            sent = false;
        } else if (count == 0) {
            break;
        } else if (cupsWriteRequestData(http.get(), chunk.constData(), static_cast<size_t>(count))
                   != HTTP_STATUS_CONTINUE) {
            sent = false;
        }
    }
    const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = readError.isEmpty() ? lastCupsError() : readError;
        cupsCancelJob2(http.get(), name.constData(), result.jobId, 0);
        return failed(result, QCoreApplication::translate("lbl::print",
                                                          "Cannot send the document to printer \"%1\": %2.")
                                  .arg(printer, reason));
    }

    result.ok = true;
    if (waitForCompletion.count() <= 0) {
        return result;
    }
    return follow(http.get(), printer, name, result, waitForCompletion, pause);
}

struct StreamedJob::State
{
    std::unique_ptr<Connection> http;
    QString printer;
    QByteArray name;
    int jobId = 0;
    bool open = false;
    QString error;
};

StreamedJob::StreamedJob()
    : m_state(std::make_unique<State>())
{
}

StreamedJob::~StreamedJob()
{
    if (m_state->open) {
        cancel();
    }
}

bool StreamedJob::start(const QString& printer, const QString& title, const QByteArray& format,
                        const JobOptions& options)
{
    m_state->printer = printer;
    m_state->name = printer.toUtf8();
    m_state->http = std::make_unique<Connection>();
    if (m_state->http->get() == nullptr) {
        m_state->error =
            QCoreApplication::translate(
                "lbl::print", "Cannot print on printer \"%1\": the CUPS server %2 is not reachable: %3.")
                .arg(printer, QString::fromUtf8(cupsServer()), m_state->http->failure());
        return false;
    }
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [option, value] : options) {
        count = cupsAddOption(option.constData(), value.constData(), count, &list);
    }
    const QByteArray jobTitle = title.toUtf8();
    m_state->jobId =
        cupsCreateJob(m_state->http->get(), m_state->name.constData(), jobTitle.constData(), count, list);
    cupsFreeOptions(count, list);
    if (m_state->jobId <= 0) {
        m_state->jobId = 0;
        m_state->error = QCoreApplication::translate("lbl::print", "Printer \"%1\" refused the job: %2.")
                             .arg(printer, lastCupsError());
        return false;
    }
    if (cupsStartDocument(m_state->http->get(), m_state->name.constData(), m_state->jobId,
                          jobTitle.constData(), format.constData(), 1)
        != HTTP_STATUS_CONTINUE) {
        m_state->error =
            QCoreApplication::translate("lbl::print", "Cannot send the document to printer \"%1\": %2.")
                .arg(printer, lastCupsError());
        cupsCancelJob2(m_state->http->get(), m_state->name.constData(), m_state->jobId, 0);
        return false;
    }
    m_state->open = true;
    return true;
}

bool StreamedJob::write(const char* data, qsizetype size)
{
    if (!m_state->open) {
        return false;
    }
    if (cupsWriteRequestData(m_state->http->get(), data, static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
        m_state->error =
            QCoreApplication::translate("lbl::print", "Cannot send the document to printer \"%1\": %2.")
                .arg(m_state->printer, lastCupsError());
        return false;
    }
    return true;
}

bool StreamedJob::finish()
{
    if (!m_state->open) {
        return false;
    }
    m_state->open = false;
    if (cupsFinishDocument(m_state->http->get(), m_state->name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        m_state->error =
            QCoreApplication::translate("lbl::print", "Cannot send the document to printer \"%1\": %2.")
                .arg(m_state->printer, lastCupsError());
        cancelJob(m_state->printer, m_state->jobId);
        return false;
    }
    return true;
}

void StreamedJob::cancel()
{
    m_state->open = false;
    if (m_state->jobId > 0) {
        // The document's request may be half sent on this connection; cancel on a fresh one.
        m_state->http.reset();
        cancelJob(m_state->printer, m_state->jobId);
    }
}

int StreamedJob::jobId() const
{
    return m_state->jobId;
}

QString StreamedJob::error() const
{
    return m_state->error;
}

PrintResult followJob(const QString& printer, int jobId, std::chrono::milliseconds wait,
                      const FollowPause& pause)
{
    PrintResult result;
    result.jobId = jobId;
    result.ok = true;
    const Connection http;
    if (http.get() == nullptr) {
        return failed(result,
                      QCoreApplication::translate(
                          "lbl::print",
                          "The job %1 on printer \"%2\" was sent, but CUPS no longer answers about it: %3.")
                          .arg(jobId)
                          .arg(printer, http.failure()));
    }
    return follow(http.get(), printer, printer.toUtf8(), result, wait, pause);
}

bool cancelJob(const QString& printer, int jobId)
{
    const Connection http;
    if (http.get() == nullptr) {
        return false;
    }
    return cupsCancelJob2(http.get(), printer.toUtf8().constData(), jobId, 0) <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace lbl::print
