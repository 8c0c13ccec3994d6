// A small, fast pull reader for the large XML parts of workbooks (sheet data, table content).
#include "sheet/XmlScanner.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>

namespace lbl::sheet {

namespace {

constexpr qsizetype BlockSize = qsizetype(64) * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameEnd(char c)
{
    return isSpace(c) || c == '/' || c == '=' || c == '>' || c == '"' || c == '\'' || c == '<';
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
    const char* colon =
        static_cast<const char*>(std::memchr(qualified.data(), ':', size_t(qualified.size())));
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
        splitName(QLatin1String(m_openNames.constData() + start, m_openNames.size() - start), m_prefix,
                  m_name);
        m_openStarts.pop_back();
        m_openNames.truncate(start);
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
    // The tag runs to the first '>' outside quotes.
    qsizetype i = m_pos + 1;
    char quote = 0;
    for (;; ++i) {
        if (i >= m_buffer.size() && !fill(i + 1)) {
            return fail(QCoreApplication::translate("lbl::sheet", "unterminated tag"));
        }
        const char c = m_buffer.at(i);
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            return fail(QStringLiteral("'<' inside a tag"));
        }
    }
    const qsizetype begin = m_pos + 1;
    const qsizetype end = i;
    m_pos = i + 1;
    const char* b = m_buffer.constData();

    if (b[begin] == '/') {
        qsizetype nameEnd = begin + 1;
        while (nameEnd < end && !isSpace(b[nameEnd])) {
            ++nameEnd;
        }
        for (qsizetype k = nameEnd; k < end; ++k) {
            if (!isSpace(b[k])) {
                return fail(QCoreApplication::translate("lbl::sheet", "junk in an end tag"));
            }
        }
        const QLatin1String qualified(b + begin + 1, nameEnd - begin - 1);
        if (m_openStarts.empty()) {
            return fail(
                QCoreApplication::translate("lbl::sheet", "end tag </%1> without a start").arg(qualified));
        }
        const qsizetype start = m_openStarts.back();
        const QLatin1String open(m_openNames.constData() + start, m_openNames.size() - start);
        if (!same(open, qualified)) {
            return fail(QCoreApplication::translate("lbl::sheet", "end tag </%1> does not close <%2>")
                            .arg(qualified, open));
        }
        splitName(qualified, m_prefix, m_name);
        m_openStarts.pop_back();
        m_openNames.truncate(start);
        m_rootClosed = m_openStarts.empty();
        m_token = Token::EndElement;
        return m_token;
    }

    qsizetype k = begin;
    while (k < end && !isNameEnd(b[k])) {
        ++k;
    }
    if (k == begin) {
        return fail(QCoreApplication::translate("lbl::sheet", "a tag without a name"));
    }
    if (m_rootClosed) {
        return fail(QCoreApplication::translate("lbl::sheet", "content after the root element"));
    }
    const QLatin1String qualified(b + begin, k - begin);
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        while (k < end && isSpace(b[k])) {
            ++k;
        }
        if (k >= end) {
            break;
        }
        if (b[k] == '/') {
            if (k + 1 != end) {
                return fail(QCoreApplication::translate("lbl::sheet", "junk after '/' in a tag"));
            }
            selfClosing = true;
            break;
        }
        const qsizetype nameStart = k;
        while (k < end && !isNameEnd(b[k])) {
            ++k;
        }
        if (k == nameStart) {
            return fail(QCoreApplication::translate("lbl::sheet", "an attribute without a name"));
        }
        Attribute attribute;
        splitName(QLatin1String(b + nameStart, k - nameStart), attribute.prefix, attribute.name);
        while (k < end && isSpace(b[k])) {
            ++k;
        }
        if (k >= end || b[k] != '=') {
            return fail(QCoreApplication::translate("lbl::sheet", "an attribute without a value"));
        }
        ++k;
        while (k < end && isSpace(b[k])) {
            ++k;
        }
        if (k >= end || (b[k] != '"' && b[k] != '\'')) {
            return fail(QCoreApplication::translate("lbl::sheet", "an attribute value without quotes"));
        }
        const char q = b[k];
        const qsizetype valueStart = k + 1;
        const char* close =
            static_cast<const char*>(std::memchr(b + valueStart, q, size_t(end - valueStart)));
        if (!close) {
            return fail(QCoreApplication::translate("lbl::sheet", "an unterminated attribute value"));
        }
        attribute.valueAt = valueStart;
        attribute.valueLength = (close - b) - valueStart;
        m_attributes.push_back(attribute);
        k = (close - b) + 1;
    }
    splitName(qualified, m_prefix, m_name);
    m_openStarts.push_back(m_openNames.size());
    m_openNames.append(qualified.data(), qualified.size());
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
    QByteArray bytes;
    if (!decodeBytes(at, length, bytes)) {
        return false;
    }
    out = QString::fromUtf8(bytes);
    return true;
}

bool XmlScanner::decodeBytes(qsizetype at, qsizetype length, QByteArray& bytes) const
{
    const char* p = m_buffer.constData() + at;
    const char* end = p + length;
    bytes.reserve(bytes.size() + length);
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
            bytes.append(p, next - p);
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
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x'));
            const uint code = QByteArray(name.data() + (hex ? 2 : 1), name.size() - (hex ? 2 : 1))
                                  .toUInt(&ok, hex ? 16 : 10);
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                m_lateError =
                    QCoreApplication::translate("lbl::sheet", "a reference to no character: &%1;").arg(name);
                return false;
            }
            const char32_t c32 = code;
            bytes += QString::fromUcs4(&c32, 1).toUtf8();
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

QLatin1String XmlScanner::rawAttribute(QLatin1String localName) const
{
    for (const Attribute& a : m_attributes) {
        if (same(a.name, localName)) {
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

QByteArray XmlScanner::readElementBytes()
{
    QByteArray out;
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case Token::Characters:
            if (m_textIsCData) {
                out.append(m_buffer.constData() + m_textAt, m_textLength);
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
            return out;
        }
    }
    return out;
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
