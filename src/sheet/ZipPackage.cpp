// The parts of a zip package (.xlsx, .ods), each read with its size checked and capped.
#include "sheet/ZipPackage.h"

#include "sheet/Workbook.h"

#include <QCoreApplication>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace lbl::sheet {

namespace {

// One part, inflated as it is read, never past the size its entry gives.
class PartDevice final : public QIODevice
{
public:
    PartDevice(QuaZip* zip, QString name, qint64 expected)
        : m_file(zip)
        , m_name(std::move(name))
        , m_expected(expected)
    {
    }

    bool start()
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            return false;
        }
        return QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    const QString& problem() const { return m_problem; }
    bool complete() const { return m_got == m_expected; }

    // What is wrong once the whole part was read: a short part or a bad checksum.
    QString finish()
    {
        if (!m_problem.isEmpty()) {
            return m_problem;
        }
        // What is left is read to its end, so the checksum covers the whole part.
        char rest[4096];
        while (readData(rest, sizeof rest) > 0) {
        }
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
        if (!m_problem.isEmpty()) {
            return -1;
        }
        // One byte past the promised size shows that the data goes on.
        const qint64 wanted = std::min(maxSize, m_expected + 1 - m_got);
        if (wanted <= 0) {
            return 0;
        }
        const qint64 n = m_file.read(data, wanted);
        if (n < 0) {
            m_problem =
                QCoreApplication::translate("lbl::sheet", "damaged zip archive: %1 cannot be inflated")
                    .arg(m_name);
            return -1;
        }
        m_got += n;
        if (m_got > m_expected) {
            m_problem = QCoreApplication::translate(
                            "lbl::sheet", "damaged zip archive: %1 holds more bytes than its entry says (%2)")
                            .arg(m_name)
                            .arg(m_expected);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile m_file;
    QString m_name;
    qint64 m_expected;
    qint64 m_got = 0;
    QString m_problem;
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
                 .arg(got > expected ? QStringLiteral("more") : QString::number(got))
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
