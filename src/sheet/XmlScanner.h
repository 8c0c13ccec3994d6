// A small, fast pull reader for the large XML parts of workbooks (sheet data, table content).
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

class QIODevice;

namespace lbl::sheet {

/// Reads well-formed XML from a device in blocks, holding little more than one block: elements,
/// attributes, text and the five predefined and numeric character references. Names are compared
/// by their local part (namespaces are not resolved). Comments, processing instructions and a
/// document type declaration are skipped; a reference to any other entity is an error. Several
/// times faster than QXmlStreamReader on sheet data.
class XmlScanner
{
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };

    explicit XmlScanner(QIODevice* device);

    /// The next token; Invalid once an error was found, EndDocument after the root element closed.
    Token readNext();
    bool atEnd() const { return m_token == Token::EndDocument || m_token == Token::Invalid; }
    bool hasError() const { return m_token == Token::Invalid; }
    const QString& errorString() const { return m_error; }
    /// Byte offset of the current token from the start of the document.
    qint64 offset() const { return m_tokenOffset; }

    /// Local name of the current element (start or end); valid until the next readNext().
    QLatin1String name() const { return m_name; }
    /// Whether the current element's local name is `literal` (plain ASCII).
    bool nameIs(const char* literal) const { return same(m_name, literal); }
    /// Prefix of the current element's name; empty when it has none.
    QLatin1String prefix() const { return m_prefix; }
    /// Value of the current start element's attribute with that local name (and prefix, when given),
    /// references decoded; a null string when there is none.
    QString attribute(QLatin1String localName, QLatin1String prefix = QLatin1String()) const;
    /// The attribute's raw bytes, references not decoded: for values such as cell references and
    /// numbers that hold none. Null when there is none; valid until the next readNext().
    QLatin1String rawAttribute(QLatin1String localName, QLatin1String prefix = QLatin1String()) const;
    /// The text of the current Characters token.
    QString text() const;
    /// From a start element: the text of its content (child elements included) up to its end.
    QString readElementText();
    /// As readElementText(), as UTF-8 bytes in `out` (its room kept from cell to cell).
    void readElementBytes(std::string& out);
    /// From a start element: skips to its end.
    void skipCurrentElement();

private:
    struct Attribute
    {
        QLatin1String prefix;
        QLatin1String name;
        qsizetype valueAt = 0;
        qsizetype valueLength = 0;
    };

    static bool same(QLatin1String view, const char* literal)
    {
        const size_t n = std::strlen(literal);
        return size_t(view.size()) == n && std::memcmp(view.data(), literal, n) == 0;
    }
    static bool same(QLatin1String a, QLatin1String b)
    {
        return a.size() == b.size()
               && (a.size() == 0 || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
    }
    bool fill(qsizetype needed);
    qsizetype find(char c, qsizetype from);
    qsizetype find(const char* text, qsizetype from);
    Token fail(const QString& message);
    Token readTag();
    /// readTag() on what the buffer holds; `cut` when the buffer ends first.
    Token readTagInBuffer(bool& cut);
    bool decode(qsizetype at, qsizetype length, QString& out) const;
    bool decodeBytes(qsizetype at, qsizetype length, std::string& bytes) const;
    static void splitName(QLatin1String qualified, QLatin1String& prefix, QLatin1String& local);

    QIODevice* m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;   ///< next unread byte in m_buffer
    qint64 m_consumed = 0; ///< bytes dropped from the front of m_buffer
    bool m_deviceEnded = false;
    Token m_token = Token::Characters;
    qint64 m_tokenOffset = 0;
    QString m_error;
    QLatin1String m_name;
    QLatin1String m_prefix;
    std::vector<Attribute> m_attributes;
    qsizetype m_textAt = 0;
    qsizetype m_textLength = 0;
    bool m_textIsCData = false;
    bool m_emptyElement = false; ///< the start element was <x/>: an end element follows
    std::string m_openNames;     ///< qualified names of the open elements, one after another (a QByteArray
                                 ///< append cost a tenth of the scan)
    std::vector<qsizetype> m_openStarts; ///< where each open element's name starts in m_openNames
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    mutable QString m_lateError;   ///< a bad reference found while decoding on request
    mutable std::string m_decoded; ///< decoded bytes, kept so that each text needs no allocation
};

} // namespace lbl::sheet
