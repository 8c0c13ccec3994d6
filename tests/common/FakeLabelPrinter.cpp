// A fake raw network printer on the loopback address.
#include "common/FakeLabelPrinter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace lbl::test {

namespace {

void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

FakeLabelPrinter::FakeLabelPrinter() = default;

FakeLabelPrinter::~FakeLabelPrinter()
{
    stop();
}

QString FakeLabelPrinter::deviceUri() const
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(m_port);
}

bool FakeLabelPrinter::start()
{
    if (m_thread.joinable()) {
        return true;
    }
    m_error.clear();
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        m_error = QStringLiteral("socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 8) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeFd(m_listenFd);
        closeFd(m_wakePipe[0]);
        closeFd(m_wakePipe[1]);
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_stopping = false;
    m_lastActivity = Clock::now();
    m_thread = std::thread([this] { run(); });
    return true;
}

void FakeLabelPrinter::stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_thread.join();
    closeFd(m_listenFd);
    closeFd(m_wakePipe[0]);
    closeFd(m_wakePipe[1]);
}

void FakeLabelPrinter::wake()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &byte, 1);
    }
}

void FakeLabelPrinter::setPaused(bool paused)
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    wake();
}

void FakeLabelPrinter::setCutAfter(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_cutAfter = bytes;
    }
    wake();
}

void FakeLabelPrinter::finish(Connection& connection, bool cut)
{
    // Called with the mutex held.
    closeFd(connection.fd);
    connection.job.cut = cut;
    if (!connection.any) {
        connection.job.firstByte = connection.job.lastByte = connection.job.connected;
    }
    m_done.append(connection.job);
    m_lastActivity = Clock::now();
    m_changed.notify_all();
}

void FakeLabelPrinter::run()
{
    std::vector<char> buffer(static_cast<size_t>(64) * 1024);
    while (true) {
        std::vector<pollfd> fds;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) {
                for (Connection& connection : m_open) {
                    finish(connection, true);
                }
                m_open.clear();
                return;
            }
            fds.push_back({m_wakePipe[0], POLLIN, 0});
            fds.push_back({m_listenFd, POLLIN, 0});
            // A paused printer does not even look: the sender's data waits in the socket buffers.
            for (const Connection& connection : std::as_const(m_open)) {
                if (!m_paused) {
                    fds.push_back({connection.fd, POLLIN, 0});
                }
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        const std::lock_guard lock(m_mutex);
        if ((fds[1].revents & POLLIN) != 0) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                Connection connection;
                connection.fd = fd;
                connection.job.connected = Clock::now();
                m_open.append(connection);
                m_lastActivity = connection.job.connected;
            }
        }
        for (qsizetype i = 0; i < m_open.size();) {
            Connection& connection = m_open[i];
            const auto it = std::find_if(fds.begin() + 2, fds.end(),
                                         [&](const pollfd& p) { return p.fd == connection.fd; });
            bool ended = false;
            bool cut = false;
            if (!m_paused && it != fds.end() && (it->revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                qint64 room = static_cast<qint64>(buffer.size());
                if (m_cutAfter >= 0) {
                    room = std::min(room, m_cutAfter - connection.job.data.size());
                }
                const ssize_t got =
                    room > 0 ? ::read(connection.fd, buffer.data(), static_cast<size_t>(room)) : 0;
                if (got > 0) {
                    const Clock::time_point now = Clock::now();
                    if (!connection.any) {
                        connection.job.firstByte = now;
                        connection.any = true;
                    }
                    connection.job.lastByte = now;
                    m_lastActivity = now;
                    connection.job.data.append(buffer.data(), got);
                    m_changed.notify_all();
                } else {
                    // End of file, or an error other than "try again".
                    ended = (got == 0 && room > 0) || (got < 0 && errno != EAGAIN && errno != EINTR);
                }
            }
            if (!ended && m_cutAfter >= 0 && connection.job.data.size() >= m_cutAfter) {
                ended = true;
                cut = true;
            }
            if (ended) {
                finish(connection, cut);
                m_open.removeAt(i);
            } else {
                ++i;
            }
        }
    }
}

bool FakeLabelPrinter::waitForJobs(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_done.size() >= count; });
}

bool FakeLabelPrinter::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    while (true) {
        const Clock::time_point now = Clock::now();
        if (m_open.isEmpty() && now - m_lastActivity >= quiet) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
        const Clock::time_point next = m_open.isEmpty()
                                           ? std::min(deadline, m_lastActivity + quiet)
                                           : std::min(deadline, now + std::chrono::milliseconds(50));
        m_changed.wait_until(lock, next);
    }
}

QList<FakeLabelPrinter::Job> FakeLabelPrinter::takeJobs()
{
    const std::lock_guard lock(m_mutex);
    QList<Job> jobs;
    jobs.swap(m_done);
    return jobs;
}

QList<FakeLabelPrinter::Job> FakeLabelPrinter::jobs() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

qint64 FakeLabelPrinter::openBytes() const
{
    const std::lock_guard lock(m_mutex);
    qint64 bytes = 0;
    for (const Connection& connection : m_open) {
        bytes += connection.job.data.size();
    }
    return bytes;
}

} // namespace lbl::test
