// Reading through SimpleIni, writing by editing the one line, replacing the file atomically.
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <SimpleIni.h>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace lbl::settings {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

QString cutToLimit(QString value)
{
    if (value.size() <= maxValueLength) {
        return value;
    }
    qsizetype length = maxValueLength;
    if (value.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return value.left(length);
}

// Root ignores permission bits, so a read-only file or folder is recognised by its bits as well:
// the program must refuse the write as it would for any other user. Anyone else is asked the
// system, since a replaced file would otherwise slip past another owner's read-only bits.
bool writable(const QFileInfo& info)
{
    return info.isWritable() && info.permissions().testFlag(QFileDevice::WriteOwner);
}

QByteArray lineBody(const QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
        --end;
    }
    return line.left(end);
}

std::optional<QByteArray> sectionName(const QByteArray& body)
{
    const QByteArray trimmed = body.trimmed();
    if (!trimmed.startsWith('[')) {
        return std::nullopt;
    }
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0) {
        return std::nullopt;
    }
    return trimmed.mid(1, close - 1).trimmed();
}

// SimpleIni folds the case of ASCII letters only; a wider folding would edit a key it never finds.
bool sameName(const QByteArray& a, const QString& b)
{
    return a.toLower() == b.toUtf8().toLower();
}

bool isKeyLine(const QByteArray& body, const QString& key, qsizetype* equalsAt)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) {
        return false;
    }
    const qsizetype eq = body.indexOf('=');
    if (eq < 0 || !sameName(body.left(eq).trimmed(), key)) {
        return false;
    }
    *equalsAt = eq;
    return true;
}

// Editors on Windows start UTF-8 files with a byte-order mark; SimpleIni skips it, so the lines
// must be read without it too, or the first line's section or key is never found.
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

QByteArray withoutBom(const QByteArray& data)
{
    return data.startsWith(kUtf8Bom) ? data.mid(kUtf8Bom.size()) : data;
}

// How the file is kept on disk. The lines are read and edited as UTF-8 and written back as found.
enum class Encoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

struct Text
{
    QByteArray utf8;
    Encoding encoding = Encoding::Utf8;
};

constexpr QByteArrayView kUtf16LEBom("\xFF\xFE");
constexpr QByteArrayView kUtf16BEBom("\xFE\xFF");
constexpr const char* kGb18030 = "GB18030";

QByteArray encoded(const QByteArray& utf8, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        break;
    case Encoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE,
                              QStringConverter::Flag::WriteBom)(QString::fromUtf8(utf8));
    case Encoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE,
                              QStringConverter::Flag::WriteBom)(QString::fromUtf8(utf8));
    case Encoding::Gb18030:
        return QStringEncoder(kGb18030)(QString::fromUtf8(utf8));
    }
    return utf8;
}

// Editors on Windows save "Unicode" as UTF-16 with a byte-order mark, and a Chinese system's legacy
// code page is GB18030 (a superset of GBK). Bytes that are UTF-8, or that would not come back the
// same from GB18030, are taken as they are, so a write keeps every byte it does not change.
Text decoded(const QByteArray& raw)
{
    if (raw.startsWith(kUtf16LEBom) || raw.startsWith(kUtf16BEBom)) {
        const bool little = raw.startsWith(kUtf16LEBom);
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return {QString(decoder(raw)).toUtf8(), little ? Encoding::Utf16LE : Encoding::Utf16BE};
    }
    // A UTF-8 mark says what the file is, whatever bytes follow.
    if (raw.startsWith(kUtf8Bom)) {
        return {raw, Encoding::Utf8};
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString asUtf8 = utf8(raw);
    if (!utf8.hasError()) {
        return {raw, Encoding::Utf8};
    }
    QStringDecoder gb(kGb18030);
    if (gb.isValid()) {
        const QByteArray text = QString(gb(raw)).toUtf8();
        if (!gb.hasError() && encoded(text, Encoding::Gb18030) == raw) {
            return {text, Encoding::Gb18030};
        }
    }
    return {raw, Encoding::Utf8};
}

QList<QByteArray> splitLines(const QByteArray& data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        end = end < 0 ? data.size() : end + 1;
        lines.append(data.mid(start, end - start));
        start = end;
    }
    return lines;
}

// The file as SimpleIni must see it to agree with edited() on every line: SimpleIni stops at a NUL
// byte, ends a line at a lone CR, counts neither VT nor FF as a blank, and looks for a section's
// closing bracket across line ends. It also skips one byte-order mark at the start of whatever it is
// given, so it gets one of ours: a second mark in the file then stays text on its line, as here.
QByteArray asEditedLines(const QByteArray& data)
{
    QByteArray out(kUtf8Bom.data(), kUtf8Bom.size());
    out.reserve(data.size() + 16);
    for (const QByteArray& line : splitLines(withoutBom(data))) {
        QByteArray body = lineBody(line);
        body.replace('\0', QByteArrayView("\xEF\xBF\xBD"));
        body.replace('\r', ' ');
        body.replace('\v', ' ');
        body.replace('\f', ' ');
        const QByteArray trimmed = body.trimmed();
        if (trimmed.startsWith('[') && !trimmed.contains(']')) {
            out += ';';
        }
        out += body;
        out += '\n';
    }
    return out;
}

// A value that reading would change (surrounding blanks, an enclosing pair of quotes) is written in
// quotes, so it reads back as written.
QByteArray storedForm(const QString& value)
{
    const bool needsQuotes =
        value != value.trimmed()
        || (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front());
    const QByteArray utf8 = value.toUtf8();
    return needsQuotes ? '"' + utf8 + '"' : utf8;
}

QByteArray edited(const QByteArray& original, const QString& section, const QString& key,
                  const QString& value)
{
    const QByteArray eol = original.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = splitLines(withoutBom(original));
    const QByteArray stored = storedForm(value);

    bool inSection = false;
    bool inFirstSection = false;
    bool replaced = false;
    qsizetype insertAfter = -1; // last non-blank line of the first matching section
    bool sectionFound = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray body = lineBody(lines[i]);
        if (const auto name = sectionName(body)) {
            inSection = sameName(*name, section);
            inFirstSection = inSection && !sectionFound;
            if (inFirstSection) {
                sectionFound = true;
                insertAfter = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (inFirstSection && !body.trimmed().isEmpty()) {
            insertAfter = i;
        }
        qsizetype eq = 0;
        if (isKeyLine(body, key, &eq)) {
            // Keep the key as spelt in the file and the blanks around the equals sign.
            qsizetype valueStart = eq + 1;
            while (valueStart < body.size() && (body[valueStart] == ' ' || body[valueStart] == '\t')) {
                ++valueStart;
            }
            lines[i] = body.left(valueStart) + stored + lines[i].mid(body.size());
            replaced = true;
        }
    }
    if (!replaced) {
        const QByteArray keyLine = key.toUtf8() + '=' + stored + eol;
        if (sectionFound) {
            if (!lines[insertAfter].endsWith('\n')) {
                lines[insertAfter] += eol;
            }
            lines.insert(insertAfter + 1, keyLine);
        } else {
            if (!lines.isEmpty() && !lines.back().endsWith('\n')) {
                lines.back() += eol;
            }
            lines.append('[' + section.toUtf8() + ']' + eol);
            lines.append(keyLine);
        }
    }
    const QByteArray bom = original.startsWith(kUtf8Bom) ? kUtf8Bom.toByteArray() : QByteArray();
    return bom + lines.join();
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

SettingsError::SettingsError(const QString& filePath)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(filePath).toStdString())
    , m_filePath(filePath)
{
}

QString readValue(const QString& filePath, const QString& section, const QString& key,
                  const QString& defaultValue)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return defaultValue;
    }
    const QByteArray data = asEditedLines(decoded(file.readAll()).utf8);
    file.close();

    // Every value is kept, so the first one of a key repeated in its section, or in a section that
    // appears twice, can be chosen: that is the one the profile-string service reads.
    CSimpleIniA ini(/*isUtf8=*/true, /*multiKey=*/true, /*multiLine=*/false);
    if (ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        return defaultValue;
    }
    CSimpleIniA::TNamesDepend values;
    if (!ini.GetAllValues(section.toUtf8().constData(), key.toUtf8().constData(), values) || values.empty()) {
        return defaultValue;
    }
    const auto first = std::min_element(values.begin(), values.end(), CSimpleIniA::Entry::LoadOrder());
    return cutToLimit(unquoted(QString::fromUtf8(first->pItem)));
}

void writeValue(const QString& filePath, const QString& section, const QString& key, const QString& value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        throw std::invalid_argument("A settings value cannot hold a line break");
    }
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
    const QFileInfo info(filePath);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !writable(folder) || (info.exists() && !writable(info))) {
        throw SettingsError(shownPath);
    }

    Text original;
    if (info.exists()) {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw SettingsError(shownPath);
        }
        original = decoded(file.readAll());
    }

    QSaveFile out(filePath);
    if (!out.open(QIODevice::WriteOnly)) {
        throw SettingsError(shownPath);
    }
    const QByteArray data = encoded(edited(original.utf8, section, key, value), original.encoding);
    if (out.write(data) != data.size() || !out.commit()) {
        throw SettingsError(shownPath);
    }
}

} // namespace lbl::settings
