// The parts of a zip package (.xlsx, .ods), each read with its size checked and capped.
#include "sheet/ZipPackage.h"

#include "sheet/Workbook.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace lbl::sheet {

ZipPackage::ZipPackage(QIODevice* device, QString fileName)
    : m_zip(std::make_unique<QuaZip>(device))
    , m_fileName(std::move(fileName))
{
    // Part names are UTF-8 whatever the archive's flags say.
    m_zip->setUtf8Enabled(true);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        fail(QStringLiteral("damaged zip archive (its table of contents cannot be read)"));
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

std::optional<QByteArray> ZipPackage::part(const QString& name) const
{
    if (!m_zip->setCurrentFile(name, QuaZip::csInsensitive)) {
        return std::nullopt;
    }
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info)) {
        fail(QStringLiteral("damaged zip archive: the entry of %1 cannot be read").arg(name));
    }
    if (info.isEncrypted()) {
        fail(QStringLiteral("the workbook is encrypted (%1); save it without a password and try again")
                 .arg(name));
    }
    if (info.uncompressedSize > quint64(MaxPartSize)) {
        fail(QStringLiteral("%1 would inflate to %2 bytes, more than the %3 one part may hold")
                 .arg(name)
                 .arg(info.uncompressedSize)
                 .arg(MaxPartSize));
    }
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("damaged zip archive: %1 cannot be opened").arg(name));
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
                fail(QStringLiteral("damaged zip archive: %1 cannot be inflated").arg(name));
            }
            break;
        }
        got += n;
    }
    if (got != expected) {
        fail(QStringLiteral("damaged zip archive: %1 holds %2 bytes where its entry says %3")
                 .arg(name)
                 .arg(got > expected ? QStringLiteral("more") : QString::number(got))
                 .arg(expected));
    }
    file.close();
    if (file.getZipError() != 0) {
        fail(QStringLiteral("damaged zip archive: %1 fails its checksum").arg(name));
    }
    data.resize(expected);
    return data;
}

QByteArray ZipPackage::requiredPart(const QString& name) const
{
    std::optional<QByteArray> data = part(name);
    if (!data) {
        fail(QStringLiteral("damaged package: it has no %1").arg(name));
    }
    return *data;
}

} // namespace lbl::sheet
