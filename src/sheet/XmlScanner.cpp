// A small, fast pull reader for the large XML parts of workbooks (sheet data, table content).
#include "sheet/XmlScanner.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace lbl::sheet {

namespace {

constexpr qsizetype BlockSize = qsizetype(64) * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The character of "#123" or "#x7B", if it is one XML allows.
std::optional<char32_t> characterReference(QLatin1String name)
{
    const bool hex = name.size() > 1 && name[1] == QLatin1Char('x');
    const qsizetype from = hex ? 2 : 1;
    if (name.size() <= from) {
        return std::nullopt;
    }
    char32_t code = 0;
    for (qsizetype i = from; i < name.size(); ++i) {
        const char c = name.data()[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        code = code * (hex ? 16 : 10) + char32_t(digit);
        if (code > 0x10FFFF) {
            return std::nullopt;
        }
    }
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return code;
}

void appendUtf8(std::string& bytes, char32_t code)
{
    char out[4];
    int n = 0;
    if (code < 0x80) {
        out[n++] = char(code);
    } else if (code < 0x800) {
        out[n++] = char(0xC0 | (code >> 6));
        out[n++] = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out[n++] = char(0xE0 | (code >> 12));
        out[n++] = char(0x80 | ((code >> 6) & 0x3F));
        out[n++] = char(0x80 | (code & 0x3F));
    } else {
        out[n++] = char(0xF0 | (code >> 18));
        out[n++] = char(0x80 | ((code >> 12) & 0x3F));
        out[n++] = char(0x80 | ((code >> 6) & 0x3F));
        out[n++] = char(0x80 | (code & 0x3F));
    }
    bytes.append(out, size_t(n));
}

// Asked for every character of every name: a table, not a chain of comparisons.
constexpr std::array<bool, 256> nameEnds = [] {
    std::array<bool, 256> ends{};
    for (const char c : {' ', '\t', '\n', '\r', '/', '=', '>', '"', '\'', '<'}) {
        ends[static_cast<unsigned char>(c)] = true;
    }
    return ends;
}();

inline bool isNameEnd(char c)
{
    return nameEnds[static_cast<unsigned char>(c)];
}

} // namespace

XmlScanner::XmlScanner(QIODevice* device)
    : m_device(device)
{
}

bool XmlScanner::fill(qsizetype needed)
{
    while (m_buffer.size() < needed && !m_deviceEnded) {
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + BlockSize);
        const qint64 n = m_device->read(m_buffer.data() + old, BlockSize);
        m_buffer.resize(old + std::max<qint64>(n, 0));
        if (n <= 0) {
            m_deviceEnded = true;
        }
    }
    return m_buffer.size() >= needed;
}

qsizetype XmlScanner::find(char c, qsizetype from)
{
    for (;;) {
        const qsizetype at = m_buffer.indexOf(c, from);
        if (at >= 0) {
            return at;
        }
        from = m_buffer.size();
        if (!fill(m_buffer.size() + 1)) {
            return -1;
        }
    }
}

qsizetype XmlScanner::find(const char* text, qsizetype from)
{
    const qsizetype length = qsizetype(std::strlen(text));
    for (;;) {
        const qsizetype at = m_buffer.indexOf(text, from);
        if (at >= 0) {
            return at;
        }
        from = std::max(from, m_buffer.size() - length + 1);
        if (!fill(m_buffer.size() + 1)) {
            return -1;
        }
    }
}

XmlScanner::Token XmlScanner::fail(const QString& message)
{
    if (m_error.isEmpty()) {
        m_error = message;
    }
    m_token = Token::Invalid;
    return m_token;
}

void XmlScanner::splitName(QLatin1String qualified, QLatin1String& prefix, QLatin1String& local)
{
    // Names are a few characters: a loop beats a call to memchr.
    const char* colon = nullptr;
    for (const char* c = qualified.data(); c != qualified.data() + qualified.size(); ++c) {
        if (*c == ':') {
            colon = c;
            break;
        }
    }
    if (!colon) {
        prefix = QLatin1String();
        local = qualified;
    } else {
        prefix = QLatin1String(qualified.data(), colon);
        local = QLatin1String(colon + 1, qualified.data() + qualified.size());
    }
}

XmlScanner::Token XmlScanner::readNext()
{
    if (m_token == Token::Invalid || m_token == Token::EndDocument) {
        return m_token;
    }
    if (!m_lateError.isEmpty()) {
        return fail(m_lateError);
    }
    if (m_emptyElement) {
        // The end of <x/>: its name is still the one on top of the stack.
        m_emptyElement = false;
        const qsizetype start = m_openStarts.back();
        splitName(QLatin1String(m_openNames.data() + start, qsizetype(m_openNames.size()) - start), m_prefix,
                  m_name);
        m_openStarts.pop_back();
        m_openNames.resize(size_t(start));
        m_rootClosed = m_openStarts.empty();
        m_token = Token::EndElement;
        return m_token;
    }
    // What was read is dropped once it is most of the buffer; views of the last token go with it.
    if (m_pos > BlockSize && m_pos * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_consumed += m_pos;
        m_pos = 0;
    }
    for (;;) {
        if (!fill(m_pos + 1)) {
            if (!m_rootSeen || !m_openStarts.empty()) {
                return fail(QCoreApplication::translate("lbl::sheet", "premature end of document"));
            }
            m_token = Token::EndDocument;
            return m_token;
        }
        m_tokenOffset = m_consumed + m_pos;
        if (m_buffer.at(m_pos) != '<') {
            qsizetype end = find('<', m_pos);
            if (end < 0) {
                end = m_buffer.size();
            }
            m_textAt = m_pos;
            m_textLength = end - m_pos;
            m_textIsCData = false;
            m_pos = end;
            if (m_openStarts.empty()) {
                for (qsizetype i = m_textAt; i < end; ++i) {
                    if (!isSpace(m_buffer.at(i))) {
                        return fail(
                            QCoreApplication::translate("lbl::sheet", "text outside the root element"));
                    }
                }
                continue;
            }
            m_token = Token::Characters;
            return m_token;
        }
        // Enough bytes to tell "<![CDATA[" from the other kinds of markup, where the data has them.
        fill(m_pos + 9);
        const char* p = m_buffer.constData() + m_pos;
        const qsizetype available = m_buffer.size() - m_pos;
        const auto startsWith = [p, available](const char* text) {
            const qsizetype n = qsizetype(std::strlen(text));
            return available >= n && std::memcmp(p, text, size_t(n)) == 0;
        };
        if (startsWith("<!--")) {
            const qsizetype end = find("-->", m_pos + 4);
            if (end < 0) {
                return fail(QCoreApplication::translate("lbl::sheet", "unterminated comment"));
            }
            m_pos = end + 3;
            continue;
        }
        if (startsWith("<?")) {
            const qsizetype end = find("?>", m_pos + 2);
            if (end < 0) {
                return fail(QCoreApplication::translate("lbl::sheet", "unterminated processing instruction"));
            }
            m_pos = end + 2;
            continue;
        }
        if (startsWith("<![CDATA[")) {
            const qsizetype end = find("]]>", m_pos + 9);
            if (end < 0 || m_openStarts.empty()) {
                return fail(
                    QCoreApplication::translate("lbl::sheet", "misplaced or unterminated CDATA section"));
            }
            m_textAt = m_pos + 9;
            m_textLength = end - m_textAt;
            m_textIsCData = true;
            m_pos = end + 3;
            m_token = Token::Characters;
            return m_token;
        }
        if (startsWith("<!")) {
            const qsizetype end = find('>', m_pos + 2);
            if (end < 0) {
                return fail(QCoreApplication::translate("lbl::sheet", "unterminated declaration"));
            }
            // Entity definitions would need a full parser; workbooks never carry them.
            if (m_buffer.indexOf('[', m_pos) >= 0 && m_buffer.indexOf('[', m_pos) < end) {
                return fail(QCoreApplication::translate(
                    "lbl::sheet", "a document type with its own definitions is not read"));
            }
            m_pos = end + 1;
            continue;
        }
        return readTag();
    }
}

XmlScanner::Token XmlScanner::readTag()
{
    // One pass over what is in the buffer; a tag the buffer's end cuts is read again with more in.
    for (;;) {
        bool cut = false;
        const Token token = readTagInBuffer(cut);
        if (!cut) {
            return token;
        }
        // At least as much again as the tag so far, so a huge tag is read again only a few times.
        const qsizetype had = m_buffer.size();
        fill(had + std::max(BlockSize, had - m_pos));
        if (m_buffer.size() == had) {
            return fail(QCoreApplication::translate("lbl::sheet", "unterminated tag"));
        }
    }
}

XmlScanner::Token XmlScanner::readTagInBuffer(bool& cut)
{
    const char* b = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    const qsizetype begin = m_pos + 1;
    const auto more = [&cut, this] {
        cut = true;
        return m_token;
    };
    const auto refuse = [this](char c, const char* what) {
        return fail(c == '<' ? QCoreApplication::translate("lbl::sheet", "'<' inside a tag")
                             : QCoreApplication::translate("lbl::sheet", what));
    };
    qsizetype k = begin;
    if (k >= size) {
        return more();
    }

    if (b[k] == '/') {
        const qsizetype nameStart = k + 1;
        k = nameStart;
        while (k < size && !isSpace(b[k]) && b[k] != '>' && b[k] != '<') {
            ++k;
        }
        const qsizetype nameEnd = k;
        while (k < size && isSpace(b[k])) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        if (b[k] != '>') {
            return refuse(b[k], QT_TRANSLATE_NOOP("lbl::sheet", "junk in an end tag"));
        }
        m_pos = k + 1;
        const QLatin1String qualified(b + nameStart, nameEnd - nameStart);
        if (m_openStarts.empty()) {
            return fail(
                QCoreApplication::translate("lbl::sheet", "end tag </%1> without a start").arg(qualified));
        }
        const qsizetype start = m_openStarts.back();
        const QLatin1String open(m_openNames.data() + start, qsizetype(m_openNames.size()) - start);
        if (!same(open, qualified)) {
            return fail(QCoreApplication::translate("lbl::sheet", "end tag </%1> does not close <%2>")
                            .arg(qualified, open));
        }
        splitName(qualified, m_prefix, m_name);
        m_openStarts.pop_back();
        m_openNames.resize(size_t(start));
        m_rootClosed = m_openStarts.empty();
        m_token = Token::EndElement;
        return m_token;
    }

    while (k < size && !isNameEnd(b[k])) {
        ++k;
    }
    if (k >= size) {
        return more();
    }
    if (k == begin) {
        return refuse(b[k], QT_TRANSLATE_NOOP("lbl::sheet", "a tag without a name"));
    }
    if (m_rootClosed) {
        return fail(QCoreApplication::translate("lbl::sheet", "content after the root element"));
    }
    const QLatin1String qualified(b + begin, k - begin);
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        while (k < size && isSpace(b[k])) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        if (b[k] == '>') {
            break;
        }
        if (b[k] == '/') {
            if (k + 1 >= size) {
                return more();
            }
            if (b[k + 1] != '>') {
                return refuse(b[k + 1], QT_TRANSLATE_NOOP("lbl::sheet", "junk after '/' in a tag"));
            }
            selfClosing = true;
            ++k;
            break;
        }
        const qsizetype nameStart = k;
        while (k < size && !isNameEnd(b[k])) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        if (k == nameStart) {
            return refuse(b[k], QT_TRANSLATE_NOOP("lbl::sheet", "an attribute without a name"));
        }
        Attribute attribute;
        splitName(QLatin1String(b + nameStart, k - nameStart), attribute.prefix, attribute.name);
        while (k < size && isSpace(b[k])) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        if (b[k] != '=') {
            return refuse(b[k], QT_TRANSLATE_NOOP("lbl::sheet", "an attribute without a value"));
        }
        ++k;
        while (k < size && isSpace(b[k])) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        if (b[k] != '"' && b[k] != '\'') {
            return refuse(b[k], QT_TRANSLATE_NOOP("lbl::sheet", "an attribute value without quotes"));
        }
        const char q = b[k];
        const qsizetype valueStart = k + 1;
        // Values are a few characters (a cell name, a style number): a loop beats a call to memchr.
        k = valueStart;
        while (k < size && b[k] != q) {
            ++k;
        }
        if (k >= size) {
            return more();
        }
        attribute.valueAt = valueStart;
        attribute.valueLength = k - valueStart;
        m_attributes.push_back(attribute);
        ++k;
    }
    m_pos = k + 1;
    splitName(qualified, m_prefix, m_name);
    m_openStarts.push_back(qsizetype(m_openNames.size()));
    m_openNames.append(qualified.data(), size_t(qualified.size()));
    m_rootSeen = true;
    m_emptyElement = selfClosing;
    m_token = Token::StartElement;
    return m_token;
}

bool XmlScanner::decode(qsizetype at, qsizetype length, QString& out) const
{
    const char* p = m_buffer.constData() + at;
    if (!std::memchr(p, '&', size_t(length)) && !std::memchr(p, '\r', size_t(length))) {
        out = QString::fromUtf8(p, length);
        return true;
    }
    m_decoded.clear();
    if (!decodeBytes(at, length, m_decoded)) {
        return false;
    }
    out = QString::fromUtf8(m_decoded.data(), qsizetype(m_decoded.size()));
    return true;
}

bool XmlScanner::decodeBytes(qsizetype at, qsizetype length, std::string& bytes) const
{
    const char* p = m_buffer.constData() + at;
    const char* end = p + length;
    bytes.reserve(bytes.size() + size_t(length));
    while (p < end) {
        const char c = *p;
        if (c == '\r') {
            bytes += '\n';
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
            continue;
        }
        if (c != '&') {
            const char* next = p + 1;
            while (next < end && *next != '&' && *next != '\r') {
                ++next;
            }
            bytes.append(p, size_t(next - p));
            p = next;
            continue;
        }
        const char* semicolon =
            static_cast<const char*>(std::memchr(p, ';', size_t(std::min<qsizetype>(end - p, 12))));
        if (!semicolon) {
            m_lateError = QCoreApplication::translate("lbl::sheet", "a '&' that starts no reference");
            return false;
        }
        const QLatin1String name(p + 1, semicolon - p - 1);
        if (same(name, "lt")) {
            bytes += '<';
        } else if (same(name, "gt")) {
            bytes += '>';
        } else if (same(name, "amp")) {
            bytes += '&';
        } else if (same(name, "quot")) {
            bytes += '"';
        } else if (same(name, "apos")) {
            bytes += '\'';
        } else if (name.startsWith(QLatin1Char('#'))) {
            // Writers that keep to ASCII give every Chinese character this way: no allocation per one.
            const std::optional<char32_t> code = characterReference(name);
            if (!code) {
                m_lateError =
                    QCoreApplication::translate("lbl::sheet", "a reference to no character: &%1;").arg(name);
                return false;
            }
            appendUtf8(bytes, *code);
        } else {
            m_lateError =
                QCoreApplication::translate("lbl::sheet", "a reference to an unknown entity: &%1;").arg(name);
            return false;
        }
        p = semicolon + 1;
    }
    return true;
}

QString XmlScanner::attribute(QLatin1String localName, QLatin1String prefix) const
{
    for (const Attribute& a : m_attributes) {
        if (same(a.name, localName) && (prefix.isNull() || same(a.prefix, prefix))) {
            QString value;
            if (!decode(a.valueAt, a.valueLength, value)) {
                return QStringLiteral("");
            }
            // Attribute values carry white space as plain spaces.
            for (QChar& c : value) {
                if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
                    c = QLatin1Char(' ');
                }
            }
            return value;
        }
    }
    return {};
}

QLatin1String XmlScanner::rawAttribute(QLatin1String localName, QLatin1String prefix) const
{
    for (const Attribute& a : m_attributes) {
        if (same(a.name, localName) && (prefix.isNull() || same(a.prefix, prefix))) {
            return QLatin1String(m_buffer.constData() + a.valueAt, a.valueLength);
        }
    }
    return {};
}

QString XmlScanner::text() const
{
    if (m_textIsCData) {
        return QString::fromUtf8(m_buffer.constData() + m_textAt, m_textLength);
    }
    QString value;
    decode(m_textAt, m_textLength, value);
    return value;
}

QString XmlScanner::readElementText()
{
    QString out;
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case Token::Characters:
            out += text();
            break;
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        default:
            return out;
        }
    }
    return out;
}

void XmlScanner::readElementBytes(std::string& out)
{
    out.clear();
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case Token::Characters:
            if (m_textIsCData) {
                out.append(m_buffer.constData() + m_textAt, size_t(m_textLength));
            } else {
                decodeBytes(m_textAt, m_textLength, out);
            }
            break;
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        default:
            return;
        }
    }
}

void XmlScanner::skipCurrentElement()
{
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::Characters:
            break;
        default:
            return;
        }
    }
}

} // namespace lbl::sheet
