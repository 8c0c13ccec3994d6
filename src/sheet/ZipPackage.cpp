// The parts of a zip package (.xlsx, .ods), each read with its size checked and capped.
#include "sheet/ZipPackage.h"

#include "sheet/Workbook.h"

#include <QCoreApplication>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace lbl::sheet {

namespace {

// One part, inflated ahead on a thread of its own while the caller scans what came before (on a large
// sheet the two take about as long as each other), never past the size its entry gives. Only that
// thread touches the archive until the part ends: the archive reads one entry at a time anyway.
class PartDevice final : public QIODevice
{
public:
    PartDevice(QuaZip* zip, QString name, qint64 expected)
        : m_file(zip)
        , m_name(std::move(name))
        , m_expected(expected)
    {
    }

    ~PartDevice() override { stop(); }
    PartDevice(const PartDevice&) = delete;
    PartDevice& operator=(const PartDevice&) = delete;

    bool start()
    {
        if (!m_file.open(QIODevice::ReadOnly) || !QIODevice::open(QIODevice::ReadOnly)) {
            return false;
        }
        m_inflater = std::thread([this] { inflateAhead(); });
        return true;
    }
    bool isSequential() const override { return true; }

    // What is wrong once the whole part was read: a short part or a bad checksum.
    QString finish()
    {
        // What is left is read to its end, so the checksum covers the whole part.
        char rest[4096];
        while (readData(rest, sizeof rest) > 0) {
        }
        stop();
        if (!m_problem.isEmpty()) {
            return m_problem;
        }
        if (m_got != m_expected) {
            return QCoreApplication::translate(
                       "lbl::sheet", "damaged zip archive: %1 holds %2 bytes where its entry says %3")
                .arg(m_name)
                .arg(m_got)
                .arg(m_expected);
        }
        m_file.close();
        if (m_file.getZipError() != 0) {
            return QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 fails its checksum")
                .arg(m_name);
        }
        return {};
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_chunks.empty() || m_ended; });
        if (m_chunks.empty()) {
            return m_failed ? -1 : 0;
        }
        QByteArray& front = m_chunks.front();
        const qint64 n = std::min<qint64>(maxSize, front.size() - m_frontAt);
        std::memcpy(data, front.constData() + m_frontAt, size_t(n));
        m_frontAt += n;
        if (m_frontAt == front.size()) {
            m_chunks.pop_front();
            m_frontAt = 0;
            m_changed.notify_all();
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 chunkSize = qint64(256) * 1024;
    static constexpr size_t maxChunks = 8;

    void inflateAhead()
    {
        for (;;) {
            // One byte past the promised size shows that the data goes on.
            const qint64 wanted = std::min(chunkSize, m_expected + 1 - m_got);
            QByteArray chunk;
            qint64 n = 0;
            if (wanted > 0) {
                chunk.resize(wanted);
                n = m_file.read(chunk.data(), wanted);
                if (n < 0) {
                    m_problem = QCoreApplication::translate("lbl::sheet",
                                                            "damaged zip archive: %1 cannot be inflated")
                                    .arg(m_name);
                } else if ((m_got += n) > m_expected) {
                    m_problem =
                        QCoreApplication::translate(
                            "lbl::sheet", "damaged zip archive: %1 holds more bytes than its entry says (%2)")
                            .arg(m_name)
                            .arg(m_expected);
                }
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            if (n <= 0 || !m_problem.isEmpty()) {
                m_failed = !m_problem.isEmpty();
                m_ended = true;
                m_changed.notify_all();
                return;
            }
            m_changed.wait(lock, [this] { return m_stopping || m_chunks.size() < maxChunks; });
            if (m_stopping) {
                return;
            }
            chunk.resize(n);
            m_chunks.push_back(std::move(chunk));
            m_changed.notify_all();
        }
    }

    void stop()
    {
        if (m_inflater.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_stopping = true;
            }
            m_changed.notify_all();
            m_inflater.join();
        }
    }

    QuaZipFile m_file;
    QString m_name;
    qint64 m_expected;
    // The inflater's own until it has ended or stopped.
    qint64 m_got = 0;
    QString m_problem;

    std::thread m_inflater;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_chunks; ///< inflated, not yet read
    qint64 m_frontAt = 0;            ///< how much of the first chunk was read
    bool m_ended = false;
    bool m_failed = false;
    bool m_stopping = false;
};

} // namespace

ZipPackage::ZipPackage(QIODevice* device, QString fileName)
    : m_zip(std::make_unique<QuaZip>(device))
    , m_fileName(std::move(fileName))
{
    // Part names are UTF-8 whatever the archive's flags say.
    m_zip->setUtf8Enabled(true);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        fail(QCoreApplication::translate("lbl::sheet",
                                         "damaged zip archive (its table of contents cannot be read)"));
    }
}

ZipPackage::~ZipPackage()
{
    m_zip->close();
}

void ZipPackage::fail(const QString& reason) const
{
    throw ImportError(m_fileName, reason);
}

bool ZipPackage::contains(const QString& name) const
{
    return m_zip->setCurrentFile(name, QuaZip::csInsensitive);
}

QuaZipFileInfo64 ZipPackage::currentEntry(const QString& name) const
{
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info)) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged zip archive: the entry of %1 cannot be read")
                 .arg(name));
    }
    if (info.isEncrypted()) {
        fail(QCoreApplication::translate(
                 "lbl::sheet", "the workbook is encrypted (%1); save it without a password and try again")
                 .arg(name));
    }
    if (info.uncompressedSize > quint64(MaxPartSize)) {
        fail(QCoreApplication::translate("lbl::sheet",
                                         "%1 would inflate to %2 bytes, more than the %3 one part may hold")
                 .arg(name)
                 .arg(info.uncompressedSize)
                 .arg(MaxPartSize));
    }
    return info;
}

std::optional<QByteArray> ZipPackage::part(const QString& name) const
{
    if (!m_zip->setCurrentFile(name, QuaZip::csInsensitive)) {
        return std::nullopt;
    }
    const QuaZipFileInfo64 info = currentEntry(name);
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 cannot be opened").arg(name));
    }
    // The sizes in the archive's entries may lie: read no more than they promise, plus one byte to
    // see whether the data goes on.
    const qint64 expected = qint64(info.uncompressedSize);
    QByteArray data;
    data.resize(expected + 1);
    qint64 got = 0;
    while (got <= expected) {
        const qint64 n = file.read(data.data() + got, expected + 1 - got);
        if (n <= 0) {
            if (n < 0) {
                fail(QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 cannot be inflated")
                         .arg(name));
            }
            break;
        }
        got += n;
    }
    if (got != expected) {
        fail(QCoreApplication::translate("lbl::sheet",
                                         "damaged zip archive: %1 holds %2 bytes where its entry says %3")
                 .arg(name)
                 .arg(got > expected ? QCoreApplication::translate("lbl::sheet", "more")
                                     : QString::number(got))
                 .arg(expected));
    }
    file.close();
    if (file.getZipError() != 0) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 fails its checksum")
                 .arg(name));
    }
    data.resize(expected);
    return data;
}

std::unique_ptr<QIODevice> ZipPackage::openPart(const QString& name) const
{
    if (!m_zip->setCurrentFile(name, QuaZip::csInsensitive)) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged package: it has no %1").arg(name));
    }
    const QuaZipFileInfo64 info = currentEntry(name);
    auto device = std::make_unique<PartDevice>(m_zip.get(), name, qint64(info.uncompressedSize));
    if (!device->start()) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 cannot be opened").arg(name));
    }
    return device;
}

void ZipPackage::finishPart(QIODevice& part) const
{
    auto* device = dynamic_cast<PartDevice*>(&part);
    Q_ASSERT(device);
    const QString problem = device->finish();
    if (!problem.isEmpty()) {
        fail(problem);
    }
}

QByteArray ZipPackage::requiredPart(const QString& name) const
{
    std::optional<QByteArray> data = part(name);
    if (!data) {
        fail(QCoreApplication::translate("lbl::sheet", "damaged package: it has no %1").arg(name));
    }
    return *data;
}

} // namespace lbl::sheet
