// Template files: XML writing and a forgiving reader that lists what it cannot understand.
#include "report/TemplateFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace lbl::report {

namespace {

// Root element name; Writer writes it, and Reader::read rejects any file whose root has another
// name as not a label template.
const QString kRoot = QStringLiteral("label-template");

// Generous bounds that still keep a damaged file from asking for absurd pages or images.
constexpr qreal kMaxLengthMm = 10000;
// Upper bound for the page's "columns" attribute; anything above it is reported and the page keeps
// its previous count.
constexpr int kMaxColumns = 100;
// Range for <print copies>, from 1 up to this value inclusive.
constexpr int kMaxCopies = 9999;
// More label positions than any sheet of labels has.
constexpr int kMaxStartAt = 9999;
// A label sheet needs far fewer; the caps keep a generated or damaged file from taking seconds and
// gigabytes to load, prepare and paint.
constexpr qsizetype kMaxPages = 1000;
// Counted over all pages of the template together, since the Reader keeps one band count for the
// whole file.
constexpr qsizetype kMaxBands = 1000;
// Elements here have fewer than twenty; the XML reader compares each attribute with every earlier one
// of its element, so the cap keeps reading linear in the file's size.
constexpr qsizetype kMaxAttributes = 100;
// Room for a few embedded photographs; anything larger is not a label template.
constexpr qint64 kBytesPerMb = qint64(1024) * 1024;
// Checked against the file's size before any byte is parsed in loadFromFile; templateFromXml,
// which gets its bytes from the caller, does not apply it.
constexpr qint64 kMaxFileBytes = 64 * kBytesPerMb;

// Pairs an enumerator, stored as int, with its spelling in the file; enumName uses the tables for
// writing and Reader::enumAttr for reading, so a spelling changed here changes both directions at
// once.
struct EnumName
{
    int value;
    const char* name;
};

// Both lookups scan the whole table and take the first match, so entry order does not matter as
// long as values and names are unique.
const EnumName kPaperNames[] = {{int(PaperSize::Custom), "custom"},
                                {int(PaperSize::A4), "a4"},
                                {int(PaperSize::A5), "a5"},
                                {int(PaperSize::A6), "a6"},
                                {int(PaperSize::Letter), "letter"}};
const EnumName kOrientationNames[] = {{int(Orientation::Portrait), "portrait"},
                                      {int(Orientation::Landscape), "landscape"}};
const EnumName kBandNames[] = {{int(BandType::PageHeader), "page-header"},
                               {int(BandType::MasterData), "master-data"},
                               {int(BandType::PageFooter), "page-footer"}};
const EnumName kHAlignNames[] = {
    {int(HAlign::Left), "left"}, {int(HAlign::Center), "center"}, {int(HAlign::Right), "right"}};
const EnumName kVAlignNames[] = {
    {int(VAlign::Top), "top"}, {int(VAlign::Center), "center"}, {int(VAlign::Bottom), "bottom"}};

// Linear scan for the value's spelling; a value absent from the table trips the assertion in debug
// builds and yields an empty string otherwise.
template <typename E, std::size_t N> QString enumName(const EnumName (&names)[N], E value)
{
    for (const EnumName& n : names) {
        if (n.value == int(value)) {
            return QString::fromLatin1(n.name);
        }
    }
    Q_ASSERT(false);
    return {};
}

// Shortest text that reads back as the same double, so 0.1 is written as "0.1" rather than with
// seventeen digits, and lengths survive a save and load unchanged.
QString number(qreal v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString boolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// An invalid colour is written as "none", which colorAttr turns back into an invalid QColor;
// opaque colours use #RRGGBB and others #AARRGGBB, so half-transparent red becomes "#80ff0000".
QString colorText(const QColor& c)
{
    if (!c.isValid()) {
        return QStringLiteral("none");
    }
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// The first character XML 1.0 cannot hold (controls other than tab, line feed and carriage return,
// lone surrogates, U+FFFE and U+FFFF) as its code point; nullopt when there is none.
std::optional<char32_t> unwritableCharacter(const QString& text)
{
    // Walks UTF-16 code units; a high surrogate followed by a low one is a valid pair and both
    // units are stepped over together.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        // Tab, line feed and carriage return are the only characters below U+0020 that XML allows;
        // U+0007, for instance, counts as a control.
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        // After the pair check, any surrogate left here is lone: a high one without its low
        // partner, or a low one with no high one before it.
        if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            // The UTF-16 unit itself is returned, so a lone high surrogate comes back as 0xD800
            // and the like.
            return c;
        }
    }
    return std::nullopt;
}

// For naming an object in a message: the characters a message cannot show become U+FFFD.
QString shown(const QString& text)
{
    // Works on a copy so the object's real name is untouched; only the message text is altered.
    QString out = text;
    // Each pass replaces every copy of the first bad unit with U+FFFD, which is itself writable,
    // so the loop ends after at most one pass per distinct bad unit.
    while (const auto c = unwritableCharacter(out)) {
        out.replace(QChar(char16_t(*c)), QChar::ReplacementCharacter);
    }
    return out;
}

// Finds the first element with more than kMaxAttributes attributes by counting quoted values in start
// tags, passing over comments, CDATA sections, processing instructions and the document type.
class AttributeCounter
{
public:
    /// False once an element with too many attributes has been seen.
    bool feed(char16_t c)
    {
        // Lines are counted in every state, including inside comments and quoted values, so the
        // reported line matches what an editor shows.
        if (c == u'\n') {
            ++m_line;
        }
        switch (m_state) {
        case State::Text:
            // Only "<" leaves plain text; which kind of markup it opens is settled by the next
            // character in the Open state.
            if (c == u'<') {
                m_state = State::Open;
            }
            break;
        case State::Open:
            // "<!" can open a comment, a CDATA section or a document type; m_markup collects what
            // follows until only one of them is still possible.
            if (c == u'!') {
                m_state = State::Markup;
                m_markup.clear();
            } else if (c == u'?') {
                enter(State::Instruction);
            } else {
                // Any other character starts a tag; for an end tag it is "/", which also stops
                // name collection so the element reported stays the last start tag's.
                m_state = State::Tag;
                m_tagLine = m_line;
                m_element.clear();
                m_element += c;
                m_inName = c != u'/';
                m_attributes = 0;
                m_quote = 0;
            }
            break;
        case State::Markup:
            // Stays in Markup while the text is still a prefix of "--" or "[CDATA["; "<!D" fails
            // both at "D" and moves to the Doctype state.
            m_markup += c;
            if (m_markup == QLatin1String("--")) {
                enter(State::Comment);
            } else if (m_markup == QLatin1String("[CDATA[")) {
                enter(State::CData);
            } else if (!QLatin1String("--").startsWith(m_markup)
                       && !QLatin1String("[CDATA[").startsWith(m_markup)) {
                m_state = State::Doctype;
                m_inDoctype = true;
                m_depth = 0;
                m_quote = 0;
                // The character that settled the choice is passed on, so a "[" or ">" directly
                // after "<!" still changes the depth or closes the declaration.
                doctype(c);
            }
            break;
        case State::Comment:
            // Because enter() cleared the earlier characters, the opening "--" cannot pair with
            // the next ">", so "<!-->" is not taken as a finished comment.
            if (c == u'>' && m_prev == u'-' && m_prev2 == u'-') {
                // A comment or instruction inside the internal subset returns to Doctype, with its
                // bracket depth kept.
                m_state = m_inDoctype ? State::Doctype : State::Text;
            }
            break;
        case State::CData:
            // "]]>" ends a CDATA section; quotes and "<" inside it are never counted.
            if (c == u'>' && m_prev == u']' && m_prev2 == u']') {
                m_state = State::Text;
            }
            break;
        case State::Instruction:
            if (c == u'>' && m_prev == u'?') {
                m_state = m_inDoctype ? State::Doctype : State::Text;
            }
            break;
        case State::Doctype:
            doctype(c);
            break;
        case State::Tag:
            // Inside a quoted value only the same quote ends it, so ">" and the other quote
            // character are just content.
            if (m_quote != 0) {
                if (c == m_quote) {
                    m_quote = 0;
                }
            } else if (c == u'"' || c == u'\'') {
                m_quote = c;
                // The element that goes over the limit is reported at once, without reading the
                // rest of the device.
                if (++m_attributes > kMaxAttributes) {
                    return false;
                }
            } else if (c == u'>') {
                m_state = State::Text;
            } else if (m_inName && (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/')) {
                m_inName = false;
            } else if (m_inName && m_element.size() < 64) {
                m_element += c;
            }
            break;
        }
        // The last three characters are enough to spot "-->", "]]>", "?>" and, inside a document
        // type, "<!--".
        m_prev3 = m_prev2;
        m_prev2 = m_prev;
        m_prev = c;
        return true;
    }

    /// Where the last start tag began.
    qsizetype line() const { return m_tagLine; }
    // Name of the last start tag, up to 64 characters, for the message about too many attributes.
    const QString& element() const { return m_element; }

private:
    enum class State { Text, Open, Markup, Comment, CData, Instruction, Doctype, Tag };

    // Changes state and forgets earlier characters, so the closing sequence must be made of
    // characters read after the opening one.
    void enter(State state)
    {
        m_state = state;
        // The opening characters must not count towards the closing ones.
        m_prev = m_prev2 = m_prev3 = 0;
    }

    // Follows the document type until its end: the ">" that ends it must be outside quotes and at
    // bracket depth zero, so in <!DOCTYPE a [<!ENTITY e 'x>'>]> only the last ">" counts.
    void doctype(char16_t c)
    {
        if (m_quote != 0) {
            if (c == m_quote) {
                m_quote = 0;
            }
        } else if (c == u'-' && m_prev == u'-' && m_prev2 == u'!' && m_prev3 == u'<') {
            enter(State::Comment);
            m_prev = u'\0';
        } else if (c == u'?' && m_prev == u'<') {
            enter(State::Instruction);
        } else if (c == u'"' || c == u'\'') {
            m_quote = c;
        } else if (c == u'[') {
            ++m_depth;
        } else if (c == u']') {
            --m_depth;
        } else if (c == u'>' && m_depth <= 0) {
            m_state = State::Text;
            m_inDoctype = false;
        }
    }

    State m_state = State::Text;
    // Tells comments and instructions whether to return to the document type or to plain text.
    bool m_inDoctype = false;
    // Square-bracket nesting of the internal subset; only a ">" at depth zero or below closes the
    // document type.
    int m_depth = 0;
    // Open quote character, or 0 when none; shared by the Tag and Doctype states, each of which
    // resets it on entry.
    char16_t m_quote = 0;
    char16_t m_prev = 0;
    char16_t m_prev2 = 0;
    char16_t m_prev3 = 0;
    // Characters after "<!" collected until they settle the kind of markup.
    QString m_markup;
    QString m_element;
    bool m_inName = false;
    // Quoted values seen in the current start tag; reset at every "<" that opens a tag.
    qsizetype m_attributes = 0;
    // One-based line of the character being fed.
    qsizetype m_line = 1;
    // Line on which the last tag began, reported with its element name.
    qsizetype m_tagLine = 1;
};

// Reads the device from its current position to its end; its position afterwards is undefined. The
// delimiters of XML are ASCII and never part of a multi-byte character of an ASCII-compatible
// encoding, so only UTF-16 and UTF-32 are decoded.
std::optional<QString> crowdedElement(QIODevice& device)
{
    // One counter across all chunks, so a tag or comment split between two reads is followed
    // correctly.
    AttributeCounter counter;
    // Reads 64 KiB at a time so memory stays bounded whatever the file's size.
    constexpr qint64 kChunkBytes = qint64(64) * 1024;
    // Peeking leaves the position alone, so the scan still starts at the first byte; a byte-order
    // mark or the byte pattern of the leading "<" reveals UTF-16 or UTF-32.
    const QByteArray start = device.peek(4);
    const auto encoding = QStringConverter::encodingForData(start, u'<');
    // Only the UTF-16 and UTF-32 variants need decoding; UTF-8, Latin-1, the system encoding or no
    // detected encoding are scanned byte by byte.
    const bool wide = encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1
                      && *encoding != QStringConverter::System;
    // The decoder is used only in the wide case; it keeps state between calls, so a character
    // split across two chunks comes out whole.
    QStringDecoder decoder(wide ? *encoding : QStringConverter::Latin1);
    while (true) {
        const QByteArray chunk = device.read(kChunkBytes);
        // An empty read ends the scan with no crowded element found, and the caller goes on to
        // parse.
        if (chunk.isEmpty()) {
            return std::nullopt;
        }
        bool ok = true;
        if (wide) {
            const QString text = decoder(chunk);
            for (const QChar c : text) {
                if (!counter.feed(c.unicode())) {
                    ok = false;
                    break;
                }
            }
        } else {
            // Bytes of a multi-byte UTF-8 sequence are all 0x80 or higher, so feeding each byte
            // alone never fakes a quote, "<" or ">".
            for (const char c : chunk) {
                if (!counter.feed(char16_t(uchar(c)))) {
                    ok = false;
                    break;
                }
            }
        }
        if (!ok) {
            // The scan stops at the first element past the limit; its line and name go into the
            // message.
            return QCoreApplication::translate(
                       "lbl::report",
                       "line %1: element <%2> has more than %3 attributes; the file is not read")
                .arg(counter.line())
                .arg(counter.element())
                .arg(kMaxAttributes);
        }
    }
}

// Turns a Report into indented XML; each value passes check() before it is written, and m_where
// names the part being written so a failure can say where the bad character is.
class Writer
{
public:
    // QXmlStreamWriter on a QByteArray writes into it as UTF-8.
    explicit Writer(QByteArray* out)
        : m_xml(out)
    {
        // Two spaces per nesting level; Reader::read ignores the white space this adds between
        // elements.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    void write(const Report& report)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(kRoot);
        // The format version that Reader::read checks before anything else.
        attribute(QStringLiteral("version"), QString::number(kTemplateFormatVersion));
        // m_where is set before each group, so a failed check() names the alias, script, printer
        // or page that held the character.
        m_where = QCoreApplication::translate("lbl::report", "A data set alias");
        for (const QString& alias : report.dataSets) {
            // One empty <data-set> per alias, in order; the reader appends them in the same order.
            m_xml.writeEmptyElement(QStringLiteral("data-set"));
            attribute(QStringLiteral("alias"), alias);
        }
        m_where = QCoreApplication::translate("lbl::report", "The script");
        // Goes through textElement so a carriage return in the script survives the round trip.
        textElement(QStringLiteral("script"), report.script);
        // Attributes written after writeEmptyElement belong to that empty element until the next
        // element starts.
        m_xml.writeEmptyElement(QStringLiteral("print"));
        attribute(QStringLiteral("copies"), QString::number(report.printOptions.copies));
        // Left out for all pages, so such a file reads the same in versions without page ranges.
        if (!report.printOptions.pages.isAll()) {
            attribute(QStringLiteral("pages"), report.printOptions.pages.text());
        }
        attribute(QStringLiteral("print-dialog"), boolText(report.printOptions.printDialog));
        m_where = QCoreApplication::translate("lbl::report", "The printer name");
        attribute(QStringLiteral("printer"), report.printOptions.printerName);
        // Empty records are left out; the reader then keeps its default instead of an empty
        // selection.
        if (!report.printOptions.records.isEmpty()) {
            m_where = QStringLiteral("The records to print");
            attribute(QStringLiteral("records"), report.printOptions.records);
        }
        // Written only when it differs from 1, the reader's default when the attribute is missing.
        if (report.printOptions.startAt != 1) {
            attribute(QStringLiteral("startat"), QString::number(report.printOptions.startAt));
        }
        for (const Page& page : report.pages) {
            writePage(page);
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        // The writer records an error rather than throwing, so it is checked once at the end and
        // turned into a TemplateError with no file name.
        if (m_xml.hasError()) {
            throw TemplateError(
                QCoreApplication::translate("lbl::report", "The template could not be written as XML."),
                QString());
        }
    }

private:
    // Throws on the first unwritable character, e.g. "Page "Front" holds the character U+0007":
    // the code point in upper-case hex, padded to four digits.
    void check(const QString& text) const
    {
        if (const auto c = unwritableCharacter(text)) {
            const QString code = QString::number(uint(*c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            throw TemplateError(
                QCoreApplication::translate("lbl::report",
                                            "%1 holds the character U+%2, which a template file cannot hold.")
                    .arg(m_where, code),
                QString());
        }
    }

    // Every attribute value goes through check(), so nothing XML 1.0 cannot hold reaches the
    // writer.
    void attribute(const QString& name, const QString& value)
    {
        check(value);
        m_xml.writeAttribute(name, value);
    }

    // The reader turns a written carriage return into a line feed, as XML asks, so it goes as a
    // character reference. QXmlStreamWriter escapes it in attributes, but not in text.
    void textElement(const QString& name, const QString& text)
    {
        check(text);
        if (!text.contains(QLatin1Char('\r'))) {
            m_xml.writeTextElement(name, text);
            return;
        }
        m_xml.writeStartElement(name);
        // Splitting on the carriage return gives "a\rb" as "a" and "b", written as a&#13;b; a text
        // of a lone "\r" gives two empty parts and only the reference.
        const QStringList parts = text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // writeEntityReference writes &#13;, a character reference the reader turns back
                // into a carriage return.
                m_xml.writeEntityReference(QStringLiteral("#13"));
            }
            if (!parts.at(i).isEmpty()) {
                m_xml.writeCharacters(parts.at(i));
            }
        }
        m_xml.writeEndElement();
    }

    void writePage(const Page& page)
    {
        // The page name passes through shown() first, so the message itself holds no unwritable
        // character.
        m_where = QCoreApplication::translate("lbl::report", "Page \"%1\"").arg(shown(page.name));
        m_xml.writeStartElement(QStringLiteral("page"));
        attribute(QStringLiteral("name"), page.name);
        attribute(QStringLiteral("paper"), enumName(kPaperNames, page.paper));
        attribute(QStringLiteral("orientation"), enumName(kOrientationNames, page.orientation));
        attribute(QStringLiteral("width"), number(page.widthMm));
        attribute(QStringLiteral("height"), number(page.heightMm));
        attribute(QStringLiteral("grows"), boolText(page.growsWithContent));
        attribute(QStringLiteral("margin-left"), number(page.margins.leftMm));
        attribute(QStringLiteral("margin-top"), number(page.margins.topMm));
        attribute(QStringLiteral("margin-right"), number(page.margins.rightMm));
        attribute(QStringLiteral("margin-bottom"), number(page.margins.bottomMm));
        // The column count is written as a whole number because the reader reads it with
        // integerAttr.
        attribute(QStringLiteral("columns"), QString::number(page.columns.count));
        attribute(QStringLiteral("column-gap"), number(page.columns.gapMm));
        // m_where moves to each band and, in writeObject, to each object, so a message names the
        // innermost part being written.
        for (const Band& band : page.bands) {
            m_where = QCoreApplication::translate("lbl::report", "Band \"%1\"").arg(shown(band.name));
            m_xml.writeStartElement(QStringLiteral("band"));
            attribute(QStringLiteral("type"), enumName(kBandNames, band.type));
            attribute(QStringLiteral("name"), band.name);
            attribute(QStringLiteral("data-set"), band.dataSet);
            attribute(QStringLiteral("top"), number(band.topMm));
            attribute(QStringLiteral("height"), number(band.heightMm));
            // Left out when empty; a missing attribute reads back as an empty string.
            if (!band.copiesField.isEmpty()) {
                attribute(QStringLiteral("copies"), band.copiesField);
            }
            for (const ReportObject& object : band.objects) {
                writeObject(object);
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // Name and box in millimetres, shared by every object kind; the reader reads these five
    // attributes before it looks at the element name.
    void writeBox(const ReportObject& object)
    {
        attribute(QStringLiteral("name"), object.name);
        attribute(QStringLiteral("left"), number(object.boxMm.x()));
        attribute(QStringLiteral("top"), number(object.boxMm.y()));
        attribute(QStringLiteral("width"), number(object.boxMm.width()));
        attribute(QStringLiteral("height"), number(object.boxMm.height()));
    }

    void writeObject(const ReportObject& object)
    {
        m_where = QCoreApplication::translate("lbl::report", "Object \"%1\"").arg(shown(object.name));
        // The content is a variant with one branch per kind; if none of the branches matches,
        // nothing at all is written for the object.
        if (const auto* text = std::get_if<TextObject>(&object.content)) {
            m_xml.writeStartElement(QStringLiteral("text"));
            writeBox(object);
            attribute(QStringLiteral("font-family"), text->font.family);
            attribute(QStringLiteral("font-size"), number(text->font.sizePt));
            attribute(QStringLiteral("bold"), boolText(text->font.bold));
            attribute(QStringLiteral("italic"), boolText(text->font.italic));
            attribute(QStringLiteral("underline"), boolText(text->font.underline));
            attribute(QStringLiteral("color"), colorText(text->font.color));
            attribute(QStringLiteral("h-align"), enumName(kHAlignNames, text->hAlign));
            attribute(QStringLiteral("v-align"), enumName(kVAlignNames, text->vAlign));
            attribute(QStringLiteral("word-wrap"), boolText(text->wordWrap));
            attribute(QStringLiteral("shrink-to-fit"), boolText(text->shrinkToFit));
            attribute(QStringLiteral("rotation"), QString::number(text->rotationDeg));
            if (!text->displayFormat.isEmpty()) {
                attribute(QStringLiteral("format"), text->displayFormat);
            }
            // The frame is an empty child element of <text>, followed by the text in <content>.
            m_xml.writeEmptyElement(QStringLiteral("frame"));
            attribute(QStringLiteral("left"), boolText(text->frame.left));
            attribute(QStringLiteral("top"), boolText(text->frame.top));
            attribute(QStringLiteral("right"), boolText(text->frame.right));
            attribute(QStringLiteral("bottom"), boolText(text->frame.bottom));
            attribute(QStringLiteral("width"), number(text->frame.widthMm));
            attribute(QStringLiteral("color"), colorText(text->frame.color));
            // The text goes in a child element, not an attribute, so line breaks and carriage
            // returns keep their form.
            textElement(QStringLiteral("content"), text->text);
            m_xml.writeEndElement();
        } else if (const auto* barcode = std::get_if<BarcodeObject>(&object.content)) {
            const BarcodeStyle& style = barcode->style;
            m_xml.writeStartElement(QStringLiteral("barcode"));
            writeBox(object);
            attribute(QStringLiteral("symbology"), symbologyName(style.symbology));
            attribute(QStringLiteral("show-text"), boolText(style.showText));
            attribute(QStringLiteral("font-family"), style.textFont.family());
            // QFont reports a pixel size of -1 when the size was set in points, so exactly one of
            // the two size attributes is written.
            if (style.textFont.pixelSize() > 0) {
                attribute(QStringLiteral("font-pixel-size"), QString::number(style.textFont.pixelSize()));
            } else {
                attribute(QStringLiteral("font-size"), number(style.textFont.pointSizeF()));
            }
            attribute(QStringLiteral("bold"), boolText(style.textFont.bold()));
            attribute(QStringLiteral("italic"), boolText(style.textFont.italic()));
            attribute(QStringLiteral("rotation"), QString::number(style.rotationDeg));
            // Reader::readBarcode takes this ratio only between 1 and 10.
            attribute(QStringLiteral("wide-to-narrow"), number(style.wideToNarrow));
            attribute(QStringLiteral("module"), number(style.moduleMm));
            attribute(QStringLiteral("fit-to-box"), boolText(style.fitToBox));
            attribute(QStringLiteral("text-from-symbol"), boolText(style.textFromSymbol));
            attribute(QStringLiteral("auto-size"), boolText(style.autoSize));
            attribute(QStringLiteral("sample-text"), barcode->sampleText);
            textElement(QStringLiteral("data"), barcode->data);
            m_xml.writeEndElement();
        } else if (const auto* line = std::get_if<LineObject>(&object.content)) {
            // Lines and rectangles have no children, so they are empty elements carrying only
            // attributes.
            m_xml.writeEmptyElement(QStringLiteral("line"));
            writeBox(object);
            attribute(QStringLiteral("line-width"), number(line->widthMm));
            attribute(QStringLiteral("color"), colorText(line->color));
        } else if (const auto* rect = std::get_if<RectObject>(&object.content)) {
            m_xml.writeEmptyElement(QStringLiteral("rect"));
            writeBox(object);
            attribute(QStringLiteral("line-width"), number(rect->lineWidthMm));
            attribute(QStringLiteral("line-color"), colorText(rect->lineColor));
            attribute(QStringLiteral("fill-color"), colorText(rect->fillColor));
        } else if (const auto* picture = std::get_if<PictureObject>(&object.content)) {
            m_xml.writeStartElement(QStringLiteral("picture"));
            writeBox(object);
            attribute(QStringLiteral("keep-aspect"), boolText(picture->keepAspect));
            // The image bytes become one base64 text run; the reader removes any white space
            // before decoding.
            m_xml.writeCharacters(QString::fromLatin1(picture->imageData.toBase64()));
            m_xml.writeEndElement();
        }
    }

    // Writes into the QByteArray handed to the constructor.
    QXmlStreamWriter m_xml;
    /// What is being written, for the message about a character XML cannot hold.
    QString m_where;
};

// Fills a Report from XML token by token, adding each problem to the ErrorList and keeping the
// previous or default value for anything it cannot read; the page, band and object caps are
// counted across the whole document.
class Reader
{
public:
    // The bytes are parsed from their start; any position a device scan left behind does not
    // matter here.
    Reader(const QByteArray& xml, ErrorList& errors, QString sourceName)
        : m_xml(xml)
        , m_errors(errors)
        , m_source(std::move(sourceName))
    {
    }
    // From the device the text is decoded as it is read, not all at once.
    Reader(QIODevice* device, ErrorList& errors, QString sourceName)
        : m_xml(device)
        , m_errors(errors)
        , m_source(std::move(sourceName))
    {
    }

    void read(Report& report)
    {
        // Read token by token up to the root, as readNextStartElement() would pass over the document
        // type and the entities it declares.
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            if (m_xml.tokenType() == QXmlStreamReader::DTD) {
                externalEntities();
            }
        }
        // No start element means an empty or broken document; xmlError adds the parser's message
        // if it has one.
        if (!m_xml.isStartElement()) {
            xmlError();
            return;
        }
        if (m_xml.name() != kRoot) {
            m_errors.add(
                QCoreApplication::translate("lbl::report", "%1: not a label template (root element <%2>)")
                    .arg(m_source, m_xml.name().toString()));
            return;
        }
        // A missing version reads as an empty string, which toInt rejects; "0" is rejected by v <
        // 1.
        const QString version = m_xml.attributes().value(QLatin1String("version")).toString();
        bool ok = false;
        const int v = version.toInt(&ok);
        if (!ok || v < 1) {
            problem(QCoreApplication::translate("lbl::report", "missing or bad format version \"%1\"")
                        .arg(version));
        } else if (v > kTemplateFormatVersion) {
            problem(QCoreApplication::translate("lbl::report",
                                                "format version %1 is newer than this program reads (%2)")
                        .arg(v)
                        .arg(kTemplateFormatVersion));
        }
        // readNextStartElement returns false at the end of the root or on any error, including one
        // raised by a cap, which ends this loop as well.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("data-set")) {
                // skipCurrentElement consumes anything inside <data-set>, so the next call sees
                // its sibling.
                report.dataSets.append(m_xml.attributes().value(QLatin1String("alias")).toString());
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("script")) {
                report.script = m_xml.readElementText();
            } else if (name == QLatin1String("print")) {
                PrintOptions& print = report.printOptions;
                // Each print option falls back to its current value, so a missing or bad attribute
                // leaves the Report's default.
                print.copies = integerAttr(QStringLiteral("copies"), print.copies, 1, kMaxCopies);
                if (m_xml.attributes().hasAttribute(QLatin1String("pages"))) {
                    const QString text = attr(QStringLiteral("pages"));
                    // A page range that does not parse is reported, and the previous range is
                    // kept.
                    if (const auto pages = PageRange::fromText(text)) {
                        print.pages = *pages;
                    } else {
                        badValue(QStringLiteral("pages"), text,
                                 QCoreApplication::translate("lbl::report", "not a page range"));
                    }
                }
                print.printDialog = boolAttr(QStringLiteral("print-dialog"), print.printDialog);
                print.printerName = m_xml.attributes().value(QLatin1String("printer")).toString();
                if (m_xml.attributes().hasAttribute(QLatin1String("records"))) {
                    const QString text = attr(QStringLiteral("records"));
                    // The record selection is only parsed to check it; the text itself is stored.
                    if (RecordSelection::fromText(text)) {
                        print.records = text;
                    } else {
                        badValue(QStringLiteral("records"), text,
                                 QStringLiteral("not a list of record numbers"));
                    }
                }
                print.startAt = integerAttr(QStringLiteral("startat"), print.startAt, 1, kMaxStartAt);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("page")) {
                // Past the cap the reader already holds an error, so the loop ends and xmlError
                // below reports the cap message.
                if (!withinCap(m_pageCount, kMaxPages, "pages")) {
                    break;
                }
                // The page is appended before it is read, so a page cut short by an error keeps
                // what was read of it.
                report.pages.append(Page());
                readPage(report.pages.last());
            } else {
                unknownElement();
            }
        }
        // Reports a syntax error or a cap reached anywhere below; everything read before it stays
        // in the Report.
        xmlError();
    }

private:
    void problem(const QString& reason)
    {
        // Every message has the form "source: line N: reason", with the line where the reader
        // stands.
        m_errors.add(QStringLiteral("%1: line %2: %3").arg(m_source).arg(m_xml.lineNumber()).arg(reason));
    }

    // Counts one more element of a kind; past the cap, reading stops as at a syntax error and what
    // was read is kept.
    bool withinCap(qsizetype& count, qsizetype cap, const char* what)
    {
        // With kMaxPages at 1000, the 1001st page raises the count to 1001 and stops reading; the
        // first 1000 stay.
        if (++count > cap) {
            m_xml.raiseError(
                QCoreApplication::translate("lbl::report", "more than %1 %2; the rest is not read")
                    .arg(cap)
                    .arg(what));
            return false;
        }
        return true;
    }

    void xmlError()
    {
        if (m_xml.hasError()) {
            problem(m_xml.errorString());
        }
    }

    // Entities from outside the file are never fetched; what they would have said is missing.
    void externalEntities()
    {
        // Only declarations naming a system or public identifier are reported; internal entities
        // are expanded by the parser as usual.
        for (const QXmlStreamEntityDeclaration& entity : m_xml.entityDeclarations()) {
            if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                problem(QCoreApplication::translate("lbl::report",
                                                    "the external entity \"%1\" (\"%2\") is not read")
                            .arg(entity.name().toString(),
                                 (entity.systemId().isEmpty() ? entity.publicId() : entity.systemId())
                                     .toString()));
            }
        }
    }

    // Reports the element and skips its whole subtree, so its children are neither read nor
    // reported.
    void unknownElement()
    {
        problem(
            QCoreApplication::translate("lbl::report", "unknown element <%1>").arg(m_xml.name().toString()));
        m_xml.skipCurrentElement();
    }

    // A missing attribute yields an empty string, so optional text attributes need no presence
    // check.
    QString attr(const QString& name) const { return m_xml.attributes().value(name).toString(); }

    // Yields messages such as: <page> attribute "width": not a number: "abc".
    void badValue(const QString& name, const QString& text, const QString& what)
    {
        problem(QCoreApplication::translate("lbl::report", "<%1> attribute \"%2\": %3: \"%4\"")
                    .arg(m_xml.name().toString(), name, what, text));
    }

    // A missing attribute returns the fallback silently; a bad one is reported and the fallback
    // kept, e.g. page width "0" against a minimum of 1 gives "out of range 1 to 10000".
    qreal realAttr(const QString& name, qreal fallback, qreal min, qreal max)
    {
        if (!m_xml.attributes().hasAttribute(name)) {
            return fallback;
        }
        const QString text = attr(name);
        bool ok = false;
        // Surrounding spaces are trimmed, so " 12.5 " reads as 12.5; "nan" and "inf" are refused
        // by the finite check below.
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            badValue(name, text, QCoreApplication::translate("lbl::report", "not a number"));
            return fallback;
        }
        if (v < min || v > max) {
            badValue(name, text,
                     QCoreApplication::translate("lbl::report", "out of range %1 to %2")
                         .arg(number(min), number(max)));
            return fallback;
        }
        return v;
    }

    qreal lengthAttr(const QString& name, qreal fallback)
    {
        // Positions may be negative, down to minus the length limit.
        return realAttr(name, fallback, -kMaxLengthMm, kMaxLengthMm);
    }

    // Sizes, margins and gaps may be zero but not negative.
    qreal sizeAttr(const QString& name, qreal fallback) { return realAttr(name, fallback, 0, kMaxLengthMm); }

    int integerAttr(const QString& name, int fallback, int min, int max)
    {
        if (!m_xml.attributes().hasAttribute(name)) {
            return fallback;
        }
        const QString text = attr(name);
        bool ok = false;
        // toInt refuses "12.5", which is reported as not a whole number.
        const int v = text.trimmed().toInt(&ok);
        if (!ok) {
            badValue(name, text, QCoreApplication::translate("lbl::report", "not a whole number"));
            return fallback;
        }
        if (v < min || v > max) {
            badValue(name, text,
                     QCoreApplication::translate("lbl::report", "out of range %1 to %2").arg(min).arg(max));
            return fallback;
        }
        return v;
    }

    bool boolAttr(const QString& name, bool fallback)
    {
        if (!m_xml.attributes().hasAttribute(name)) {
            return fallback;
        }
        const QString text = attr(name);
        // Only these exact spellings are accepted; "True" or "yes" is reported and the fallback
        // kept.
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            return false;
        }
        badValue(name, text, QCoreApplication::translate("lbl::report", "not true or false"));
        return fallback;
    }

    QColor colorAttr(const QString& name, const QColor& fallback)
    {
        if (!m_xml.attributes().hasAttribute(name)) {
            return fallback;
        }
        const QString text = attr(name);
        // "none" is the invalid colour colorText writes, not an error.
        if (text == QLatin1String("none")) {
            return {};
        }
        const QColor c = QColor::fromString(text);
        // Only "#" forms are accepted, so a colour name such as "red", which QColor would parse,
        // is still reported as not a colour.
        if (!c.isValid() || !text.startsWith(QLatin1Char('#'))) {
            badValue(name, text, QCoreApplication::translate("lbl::report", "not a colour"));
            return fallback;
        }
        return c;
    }

    template <typename E, std::size_t N>
    E enumAttr(const QString& name, const EnumName (&names)[N], E fallback)
    {
        if (!m_xml.attributes().hasAttribute(name)) {
            return fallback;
        }
        const QString text = attr(name);
        for (const EnumName& n : names) {
            // Exact, case-sensitive match against the same table the writer uses.
            if (text == QLatin1String(n.name)) {
                return E(n.value);
            }
        }
        badValue(name, text, QCoreApplication::translate("lbl::report", "unknown value"));
        return fallback;
    }

    void readPage(Page& page)
    {
        page.name = attr(QStringLiteral("name"));
        // Paper and orientation are read first, since the named size they select is the fallback
        // for width and height.
        page.paper = enumAttr(QStringLiteral("paper"), kPaperNames, page.paper);
        page.orientation = enumAttr(QStringLiteral("orientation"), kOrientationNames, page.orientation);
        const QSizeF named = paperSizeMm(page.paper);
        // For a named paper setPaper sets the size for the orientation; explicit width and height
        // below still override it.
        if (!named.isEmpty()) {
            page.setPaper(page.paper, page.orientation);
        }
        // Width and height must be at least 1 mm; a bad value keeps the size just set from the
        // paper.
        page.widthMm = realAttr(QStringLiteral("width"), page.widthMm, 1, kMaxLengthMm);
        page.heightMm = realAttr(QStringLiteral("height"), page.heightMm, 1, kMaxLengthMm);
        page.growsWithContent = boolAttr(QStringLiteral("grows"), page.growsWithContent);
        page.margins.leftMm = sizeAttr(QStringLiteral("margin-left"), page.margins.leftMm);
        page.margins.topMm = sizeAttr(QStringLiteral("margin-top"), page.margins.topMm);
        page.margins.rightMm = sizeAttr(QStringLiteral("margin-right"), page.margins.rightMm);
        page.margins.bottomMm = sizeAttr(QStringLiteral("margin-bottom"), page.margins.bottomMm);
        page.columns.count = integerAttr(QStringLiteral("columns"), page.columns.count, 1, kMaxColumns);
        page.columns.gapMm = sizeAttr(QStringLiteral("column-gap"), page.columns.gapMm);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("band")) {
                // When the cap is hit the error is already raised, so returning here unwinds every
                // enclosing loop.
                if (!withinCap(m_bandCount, kMaxBands, "bands")) {
                    return;
                }
                page.bands.append(Band());
                readBand(page.bands.last());
            } else {
                unknownElement();
            }
        }
    }

    void readBand(Band& band)
    {
        // Band attributes fall back to the band's defaults; missing text attributes become empty
        // strings.
        band.type = enumAttr(QStringLiteral("type"), kBandNames, band.type);
        band.name = attr(QStringLiteral("name"));
        band.dataSet = attr(QStringLiteral("data-set"));
        band.topMm = lengthAttr(QStringLiteral("top"), band.topMm);
        band.heightMm = sizeAttr(QStringLiteral("height"), band.heightMm);
        band.copiesField = attr(QStringLiteral("copies"));
        while (m_xml.readNextStartElement()) {
            // Objects are counted over the whole template, and an unknown element counts too
            // before it is skipped.
            if (++m_objectCount > maxTemplateObjects) {
                m_xml.raiseError(
                    QCoreApplication::translate("lbl::report",
                                                "the template holds more than %1 objects, more than a label "
                                                "can hold; the rest is not read")
                        .arg(maxTemplateObjects));
                return;
            }
            ReportObject object;
            object.name = attr(QStringLiteral("name"));
            // The box is read from the element's own attributes before the kind is known, each
            // defaulting to 0.
            const qreal left = lengthAttr(QStringLiteral("left"), 0);
            const qreal top = lengthAttr(QStringLiteral("top"), 0);
            const qreal width = sizeAttr(QStringLiteral("width"), 0);
            const qreal height = sizeAttr(QStringLiteral("height"), 0);
            object.boxMm = QRectF(left, top, width, height);
            const auto name = m_xml.name();
            if (name == QLatin1String("text")) {
                object.content = readText();
            } else if (name == QLatin1String("barcode")) {
                object.content = readBarcode();
            } else if (name == QLatin1String("line")) {
                LineObject line;
                line.widthMm = sizeAttr(QStringLiteral("line-width"), line.widthMm);
                line.color = colorAttr(QStringLiteral("color"), line.color);
                object.content = line;
                // Lines and rectangles have no content to read, so their subtree is skipped.
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("rect")) {
                RectObject rect;
                rect.lineWidthMm = sizeAttr(QStringLiteral("line-width"), rect.lineWidthMm);
                rect.lineColor = colorAttr(QStringLiteral("line-color"), rect.lineColor);
                rect.fillColor = colorAttr(QStringLiteral("fill-color"), rect.fillColor);
                object.content = rect;
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("picture")) {
                PictureObject picture;
                picture.keepAspect = boolAttr(QStringLiteral("keep-aspect"), picture.keepAspect);
                // Base64 is ASCII, so Latin-1 keeps each character as one byte.
                QByteArray base64 = m_xml.readElementText().toLatin1();
                // Base64 tools wrap lines at 76 characters, and the element may be indented.
                base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
                // Aborting on decoding errors gives a failed result instead of bytes decoded up to
                // a bad character.
                auto decoded = QByteArray::fromBase64Encoding(
                    base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
                if (decoded) {
                    picture.imageData = *decoded;
                } else {
                    // The picture is still added, with empty image data.
                    problem(QStringLiteral("<picture> \"%1\": image data is not base64").arg(object.name));
                }
                object.content = picture;
            } else {
                // An unknown element is skipped and nothing is appended for it.
                unknownElement();
                continue;
            }
            // An error inside the element, such as a syntax error, ends the band without appending
            // the half-read object.
            if (m_xml.hasError()) {
                return;
            }
            band.objects.append(object);
        }
    }

    TextObject readText()
    {
        TextObject text;
        text.font.family = attr(QStringLiteral("font-family"));
        text.font.sizePt = realAttr(QStringLiteral("font-size"), text.font.sizePt, 0.5, 1000);
        // Bold, italic and underline default to false when missing, not to the TextObject's
        // values.
        text.font.bold = boolAttr(QStringLiteral("bold"), false);
        text.font.italic = boolAttr(QStringLiteral("italic"), false);
        text.font.underline = boolAttr(QStringLiteral("underline"), false);
        text.font.color = colorAttr(QStringLiteral("color"), text.font.color);
        text.hAlign = enumAttr(QStringLiteral("h-align"), kHAlignNames, text.hAlign);
        text.vAlign = enumAttr(QStringLiteral("v-align"), kVAlignNames, text.vAlign);
        text.wordWrap = boolAttr(QStringLiteral("word-wrap"), text.wordWrap);
        text.shrinkToFit = boolAttr(QStringLiteral("shrink-to-fit"), text.shrinkToFit);
        text.displayFormat = attr(QStringLiteral("format"));
        // A value out of 0 to 270, such as 360, is reported and gives 0, which then passes; 45 is
        // in range but fails this check and the rotation stays unchanged.
        const int rotation = integerAttr(QStringLiteral("rotation"), 0, 0, 270);
        if (rotation % 90 != 0) {
            badValue(QStringLiteral("rotation"), attr(QStringLiteral("rotation")),
                     QCoreApplication::translate("lbl::report", "not 0, 90, 180 or 270"));
        } else {
            text.rotationDeg = rotation;
        }
        // Frame and content may come in any order; a second <content> replaces the first.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("frame")) {
                Frame& f = text.frame;
                f.left = boolAttr(QStringLiteral("left"), f.left);
                f.top = boolAttr(QStringLiteral("top"), f.top);
                f.right = boolAttr(QStringLiteral("right"), f.right);
                f.bottom = boolAttr(QStringLiteral("bottom"), f.bottom);
                f.widthMm = sizeAttr(QStringLiteral("width"), f.widthMm);
                f.color = colorAttr(QStringLiteral("color"), f.color);
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == QLatin1String("content")) {
                text.text = m_xml.readElementText();
            } else {
                unknownElement();
            }
        }
        return text;
    }

    BarcodeObject readBarcode()
    {
        BarcodeObject barcode;
        BarcodeStyle& style = barcode.style;
        if (m_xml.attributes().hasAttribute(QLatin1String("symbology"))) {
            const QString text = attr(QStringLiteral("symbology"));
            // An unknown symbology name is reported and the default symbology kept.
            if (const auto s = symbologyFromName(text)) {
                style.symbology = *s;
            } else {
                badValue(QStringLiteral("symbology"), text,
                         QCoreApplication::translate("lbl::report", "unknown value"));
            }
        }
        style.showText = boolAttr(QStringLiteral("show-text"), style.showText);
        if (m_xml.attributes().hasAttribute(QLatin1String("font-family"))) {
            style.textFont.setFamily(attr(QStringLiteral("font-family")));
        }
        // The pixel size wins when both are present; a bad pixel size such as "abc" is reported
        // and 12 pixels used.
        if (m_xml.attributes().hasAttribute(QLatin1String("font-pixel-size"))) {
            style.textFont.setPixelSize(integerAttr(QStringLiteral("font-pixel-size"), 12, 1, 1000));
        } else if (m_xml.attributes().hasAttribute(QLatin1String("font-size"))) {
            // A bad point size is reported and 9 points used.
            style.textFont.setPointSizeF(realAttr(QStringLiteral("font-size"), 9, 0.5, 1000));
        }
        style.textFont.setBold(boolAttr(QStringLiteral("bold"), style.textFont.bold()));
        style.textFont.setItalic(boolAttr(QStringLiteral("italic"), style.textFont.italic()));
        const int rotation = integerAttr(QStringLiteral("rotation"), 0, 0, 270);
        if (rotation % 90 != 0) {
            badValue(QStringLiteral("rotation"), attr(QStringLiteral("rotation")),
                     QCoreApplication::translate("lbl::report", "not 0, 90, 180 or 270"));
        } else {
            style.rotationDeg = rotation;
        }
        style.wideToNarrow = realAttr(QStringLiteral("wide-to-narrow"), style.wideToNarrow, 1, 10);
        // Older files give the module as a zoom of kBaseModuleWidthMm.
        if (m_xml.attributes().hasAttribute(QLatin1String("module"))) {
            style.moduleMm = realAttr(QStringLiteral("module"), style.moduleMm, 0.01, 100);
        } else {
            // With neither attribute, the zoom defaults to 1 and the module to kBaseModuleWidthMm;
            // a zoom of 2 gives twice that width.
            style.moduleMm = realAttr(QStringLiteral("zoom"), 1, 0.01, 100) * kBaseModuleWidthMm;
        }
        style.fitToBox = boolAttr(QStringLiteral("fit-to-box"), style.fitToBox);
        style.textFromSymbol = boolAttr(QStringLiteral("text-from-symbol"), style.textFromSymbol);
        style.autoSize = boolAttr(QStringLiteral("auto-size"), style.autoSize);
        barcode.sampleText = attr(QStringLiteral("sample-text"));
        // The symbol's data is the only child; a repeated <data> replaces the earlier one.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("data")) {
                barcode.data = m_xml.readElementText();
            } else {
                unknownElement();
            }
        }
        return barcode;
    }

    QXmlStreamReader m_xml;
    // A reference: the ErrorList must outlive the Reader.
    ErrorList& m_errors;
    QString m_source;
    // One count per kind for the whole document, checked by withinCap.
    qsizetype m_pageCount = 0;
    qsizetype m_bandCount = 0;
    // Checked in readBand against maxTemplateObjects.
    qsizetype m_objectCount = 0;
};

} // namespace

// Builds the whole document in memory; a character XML cannot hold throws TemplateError and no XML
// is returned.
QByteArray templateToXml(const Report& report)
{
    QByteArray out;
    Writer(&out).write(report);
    return out;
}

// The report is cleared first, so after a rejected document it is empty.
void templateFromXml(const QByteArray& xml, Report& report, ErrorList& errors, const QString& sourceName)
{
    report.clear();
    QBuffer buffer;
    buffer.setData(xml);
    // The attribute count scan reads the buffer, not the caller's array, so the parse below still
    // starts at the first byte.
    buffer.open(QIODevice::ReadOnly);
    if (const auto crowded = crowdedElement(buffer)) {
        errors.add(QStringLiteral("%1: %2").arg(sourceName, *crowded));
        return;
    }
    // Only reached when no element has too many attributes.
    Reader(xml, errors, sourceName).read(report);
}

void Report::loadFromFile(const QString& path, ErrorList& errors)
{
    // Cleared before any check, so every early return leaves an empty Report; an empty path
    // returns without an error.
    clear();
    if (path.isEmpty()) {
        return;
    }
    // A pipe blocks on opening and a device never ends: only a regular file can be a template.
    const QFileInfo info(path);
    // A path that does not exist passes this check and fails at open() below with the system's
    // message.
    if (info.exists() && !info.isFile()) {
        throw TemplateError(
            QStringLiteral("Cannot open file \"%1\". It is a folder, device or pipe, not a template file.")
                .arg(path),
            path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The file name stays empty: a path that could not be opened is no template's name.
        throw TemplateError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()),
                            path);
    }
    // Messages name only the file, not the full path.
    const QString source = QFileInfo(path).fileName();
    // Set once the file opened, even if its content is then rejected below.
    fileName = path;
    // The size is known before any byte is read, so an oversized file is refused without a scan.
    if (file.size() > kMaxFileBytes) {
        errors.add(QCoreApplication::translate("lbl::report",
                                               "%1: the file is %2 MB; a template file holds at most %3 MB")
                       .arg(source)
                       .arg(double(file.size()) / double(kBytesPerMb), 0, 'f', 1)
                       .arg(kMaxFileBytes / kBytesPerMb));
        // A 100 MB file is reported as "100.0 MB" against the 64 MB limit.
        return;
    }
    // The scan reads the file to its end or to the first crowded element; seek(0) rewinds it for
    // the Reader, and a failed rewind is reported with the device's message.
    const auto crowded = crowdedElement(file);
    if (crowded || !file.seek(0)) {
        errors.add(QStringLiteral("%1: %2").arg(source, crowded ? *crowded : file.errorString()));
        return;
    }
    // The Reader parses straight from the file, decoding as it goes.
    Reader(&file, errors, source).read(*this);
}

void Report::saveToFile(const QString& path)
{
    QByteArray xml;
    try {
        // The XML is built in full before the file is touched, so an unwritable character leaves
        // any existing file as it was.
        xml = templateToXml(*this);
    } catch (const TemplateError& e) {
        // The writer's message is wrapped in one that names the path.
        throw TemplateError(QCoreApplication::translate("lbl::report", "Cannot create file \"%1\". %2")
                                .arg(path, QString::fromUtf8(e.what())),
                            path);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) < 0 || !file.commit()) {
        throw TemplateError(QCoreApplication::translate("lbl::report", "Cannot create file \"%1\". %2")
                                .arg(path, file.errorString()),
                            path);
    }
    // The name changes only after a successful commit.
    fileName = path;
}

} // namespace lbl::report
