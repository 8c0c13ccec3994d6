// A fake network label printer for tests: what a raw port-9100 printer would receive, captured per job.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lbl::test {

/// Listens on 127.0.0.1 (never any other address) on a free port and takes every connection as one job,
/// like a raw "socket://" printer. It reads in a thread of its own, so it keeps receiving while the test
/// thread is blocked in libcups or in code under test. A job ends when the sender closes its side (the
/// printer then closes too, as CUPS's socket backend waits for that) or when the printer cuts it.
/// All functions may be called from any thread. The destructor closes every connection and stops.
class FakeLabelPrinter
{
public:
    using Clock = std::chrono::steady_clock;

    struct Job
    {
        QByteArray data;
        Clock::time_point connected;
        Clock::time_point firstByte; ///< equal to `connected` when no byte came
        Clock::time_point lastByte;  ///< equal to `connected` when no byte came
        bool cut = false;            ///< the printer closed the connection (setCutAfter), not the sender
    };

    FakeLabelPrinter();
    ~FakeLabelPrinter();
    FakeLabelPrinter(const FakeLabelPrinter&) = delete;
    FakeLabelPrinter& operator=(const FakeLabelPrinter&) = delete;

    /// Starts listening on 127.0.0.1 at a port the system picks. False when it cannot, with the reason
    /// in errorString(). Calling it again while running does nothing and returns true.
    [[nodiscard]] bool start();
    /// Closes every connection (open jobs are kept as cut) and stops listening.
    void stop();

    /// The port listened on; 0 before start().
    quint16 port() const { return m_port; }
    /// "socket://127.0.0.1:PORT", the device URI of a queue that prints here.
    QString deviceUri() const;
    QString errorString() const { return m_error; }

    /// While paused the printer accepts connections but reads nothing, so the sender blocks once the
    /// socket buffers are full and its CUPS job stays "processing". Resuming reads on.
    void setPaused(bool paused);
    /// Closes a connection as soon as `bytes` of it have arrived (a printer that fails mid-job); the
    /// job keeps exactly those bytes and is marked cut. A negative value turns this off (the default).
    void setCutAfter(qint64 bytes);

    /// Waits until at least `count` jobs have ended (sender closed, or cut). False on timeout.
    [[nodiscard]] bool waitForJobs(int count, std::chrono::milliseconds timeout);
    /// Waits until no connection is open and no byte has arrived for `quiet`. False on timeout.
    [[nodiscard]] bool waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

    /// The jobs that have ended, oldest first, removed from the printer.
    QList<Job> takeJobs();
    /// Copies of the jobs that have ended, oldest first.
    QList<Job> jobs() const;
    /// Bytes received so far by connections still open.
    qint64 openBytes() const;

private:
    struct Connection
    {
        int fd = -1;
        Job job;
        bool any = false;
    };

    void run();
    void finish(Connection& connection, bool cut);
    void wake();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    QList<Job> m_done;
    QList<Connection> m_open;
    Clock::time_point m_lastActivity;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    bool m_paused = false;
    bool m_stopping = false;
    qint64 m_cutAfter = -1;
    QString m_error;
};

} // namespace lbl::test
