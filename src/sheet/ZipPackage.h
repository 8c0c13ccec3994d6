// The parts of a zip package (.xlsx, .ods), each read with its size checked and capped.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;
class QuaZip;
struct QuaZipFileInfo64;

namespace lbl::sheet {

class ZipPackage
{
public:
    /// No part may inflate to more than this.
    static constexpr qint64 MaxPartSize = qint64(256) << 20;

    /// Opens the archive on `device` (not taken over; it must stay open while the package is used).
    /// `fileName` only names the file in errors. Throws ImportError when it is no readable archive.
    ZipPackage(QIODevice* device, QString fileName);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    /// Whether the archive holds the part (names compared without regard to case).
    bool contains(const QString& name) const;
    /// The part's bytes; std::nullopt when there is none. Throws ImportError when the part is
    /// encrypted, damaged, larger than MaxPartSize or not the size the archive says.
    std::optional<QByteArray> part(const QString& name) const;
    /// The part, or an ImportError naming it as missing.
    QByteArray requiredPart(const QString& name) const;

    /// The part as a device to read once from the start, for parts too large to hold whole; an
    /// ImportError when there is none. Reading fails (returns -1) where part() would throw;
    /// finishPart() then throws that error.
    std::unique_ptr<QIODevice> openPart(const QString& name) const;
    /// Throws the ImportError of a part device that failed, or that ended short of its size or
    /// fails its checksum; returns when the part was read whole and sound.
    void finishPart(QIODevice& part) const;

    [[noreturn]] void fail(const QString& reason) const;

private:
    /// The current entry, `name`, once it is known to be readable, not encrypted and not too large.
    QuaZipFileInfo64 currentEntry(const QString& name) const;

    std::unique_ptr<QuaZip> m_zip;
    QString m_fileName;
};

} // namespace lbl::sheet
