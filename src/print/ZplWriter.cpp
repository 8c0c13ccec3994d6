// ZPL II from Zebra's programming guide: ^GF graphic fields with the compressed ASCII hex it allows, or
// its Z64 encoding.
#include "print/ZplWriter.h"

#include <QPoint>

#include <algorithm>
#include <utility>

namespace lbl::print {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// A run of `count` equal digits: count letters that add up to it (g-z are 20-400, G-Y 1-19), then the
// digit. A single digit goes as it is.
void appendRun(QByteArray& out, int count, char digit)
{
    if (count > 1) {
        while (count >= 400) {
            out += 'z';
            count -= 400;
        }
        if (count >= 20) {
            out += static_cast<char>('g' + count / 20 - 1);
            count %= 20;
        }
        if (count > 0) {
            out += static_cast<char>('G' + count - 1);
        }
    } else {
        Q_ASSERT(count == 1);
    }
    out += digit;
}

} // namespace

QByteArray zplCompressedHex(const BitmapPage& page)
{
    QByteArray out;
    const qsizetype digits = page.bytesPerLine * 2;
    QByteArray row(digits, '0');
    QByteArray previous;
    for (int y = 0; y < page.heightDots; ++y) {
        const auto* bytes = reinterpret_cast<const uchar*>(page.bits.constData() + y * page.bytesPerLine);
        for (qsizetype i = 0; i < page.bytesPerLine; ++i) {
            row[2 * i] = hexDigits[bytes[i] >> 4];
            row[2 * i + 1] = hexDigits[bytes[i] & 0x0F];
        }
        if (row == previous) {
            out += ':';
            continue;
        }
        previous = row;
        // A row's white or black end is one character.
        qsizetype end = digits;
        char fill = 0;
        if (row.at(digits - 1) == '0' || row.at(digits - 1) == 'F') {
            const char last = row.at(digits - 1);
            while (end > 0 && row.at(end - 1) == last) {
                --end;
            }
            fill = last == '0' ? ',' : '!';
        }
        for (qsizetype i = 0; i < end;) {
            qsizetype j = i + 1;
            while (j < end && row.at(j) == row.at(i)) {
                ++j;
            }
            appendRun(out, static_cast<int>(j - i), row.at(i));
            i = j;
        }
        if (fill != 0) {
            out += fill;
        }
    }
    return out;
}

QByteArray zplZ64(const BitmapPage& page)
{
    // qCompress puts the length in front of the zlib stream; Z64 is the stream alone.
    const QByteArray encoded = qCompress(page.bits).mid(4).toBase64();
    quint16 crc = 0;
    for (const char c : encoded) {
        crc = static_cast<quint16>(crc ^ (static_cast<uchar>(c) << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<quint16>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return ":Z64:" + encoded + ':' + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0');
}

QByteArray ZplWriter::setup()
{
    const PrinterSettings& s = settings();
    QByteArray out;
    if (s.darkness >= 0) {
        // ~SD takes 00 to 30.
        out += "~SD" + QByteArray::number(s.darkness * 2).rightJustified(2, '0') + '\n';
    }
    out += "^XA";
    switch (s.sensing) {
    case MediaSensing::Gap:
        out += "^MNY";
        break;
    case MediaSensing::BlackMark:
        out += "^MNM";
        break;
    case MediaSensing::Printer:
        break;
    case MediaSensing::Continuous:
        out += "^MNN";
        break;
    }
    if (s.speedIps > 0) {
        out += "^PR" + QByteArray::number(std::clamp(s.speedIps, 1, maxSpeedIps));
    }
    out += s.rotated ? "^POI" : "^PON";
    out += "^LH" + QByteArray::number(offsetXDots()) + ',' + QByteArray::number(offsetYDots());
    out += "^XZ\n";
    return out;
}

namespace {

// The labels whose shared dots make the first stored graphic; they go whole.
constexpr int labelsBeforeForm = 3;
// Stored graphics per document: each narrowing of the shared dots costs one download, so after these
// a label that lacks some stored dots goes whole instead.
constexpr int maxStoredForms = 8;
// Fewer shared bytes with ink than this are not worth a download and a recall.
constexpr qsizetype minFormInkBytes = 64;

bool sameSize(const BitmapPage& a, const BitmapPage& b)
{
    return a.widthDots == b.widthDots && a.heightDots == b.heightDots && a.bits.size() == b.bits.size();
}

// Tiles of the label, in bytes across and rows down: where labels differ at all, the dots they do
// share there are chance (a digit over another), so the whole tile is left out of what is stored.
constexpr qsizetype tileBytes = 2;
constexpr int tileRows = 16;

// `form` without each tile in which `keep(i)` is false for some byte i.
template <typename Keep>
QByteArray withoutTilesWhere(const BitmapPage& page, const QByteArray& form, Keep keep)
{
    QByteArray out = form;
    const qsizetype stride = page.bytesPerLine;
    for (int top = 0; top < page.heightDots; top += tileRows) {
        const int bottom = std::min(top + tileRows, page.heightDots);
        for (qsizetype left = 0; left < stride; left += tileBytes) {
            const qsizetype right = std::min(left + tileBytes, stride);
            bool kept = true;
            for (int y = top; y < bottom && kept; ++y) {
                for (qsizetype x = left; x < right && kept; ++x) {
                    kept = keep(y * stride + x);
                }
            }
            if (!kept) {
                for (int y = top; y < bottom; ++y) {
                    std::fill_n(out.begin() + y * stride + left, right - left, '\0');
                }
            }
        }
    }
    return out;
}

// The tiles of `form` where `page` has the same dots.
QByteArray sameTiles(const BitmapPage& page, const QByteArray& form)
{
    return withoutTilesWhere(page, form, [&](qsizetype i) { return form.at(i) == page.bits.at(i); });
}

// The tiles of `form` whose every dot is one of `page`.
QByteArray coveredTiles(const BitmapPage& page, const QByteArray& form)
{
    return withoutTilesWhere(page, form, [&](qsizetype i) { return (form.at(i) & ~page.bits.at(i)) == 0; });
}

qsizetype inkBytes(const QByteArray& bits)
{
    return bits.size() - bits.count('\0');
}

// Whether every dot of `form` is a dot of `bits`.
bool covers(const QByteArray& bits, const QByteArray& form)
{
    for (qsizetype i = 0; i < form.size(); ++i) {
        if ((form.at(i) & ~bits.at(i)) != 0) {
            return false;
        }
    }
    return true;
}

QByteArray graphicField(const BitmapPage& page)
{
    const QByteArray total = QByteArray::number(page.bytesPerLine * page.heightDots);
    QByteArray out = "^GFA," + total + ',' + total + ',' + QByteArray::number(page.bytesPerLine) + ',';
    // Labels with text or pictures deflate far better than they run-length encode; bars and blank
    // labels the other way round.
    const QByteArray hex = zplCompressedHex(page);
    const QByteArray z64 = zplZ64(page);
    out += z64.size() < hex.size() ? z64 : hex;
    return out + "^FS";
}

// The dots of `page` that `form` lacks, cut to the whole bytes and rows that hold any, and where that
// piece goes in dots; an empty page when there are none.
BitmapPage ownDots(const BitmapPage& page, const QByteArray& form, QPoint& at)
{
    const qsizetype stride = page.bytesPerLine;
    QByteArray own(page.bits.size(), Qt::Uninitialized);
    qsizetype left = stride;
    qsizetype right = -1;
    int top = page.heightDots;
    int bottom = -1;
    for (int y = 0; y < page.heightDots; ++y) {
        for (qsizetype x = 0; x < stride; ++x) {
            const qsizetype i = y * stride + x;
            const char byte = static_cast<char>(page.bits.at(i) & ~form.at(i));
            own[i] = byte;
            if (byte != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    BitmapPage piece;
    if (right < 0) {
        return piece;
    }
    piece.bytesPerLine = right - left + 1;
    piece.widthDots = static_cast<int>(piece.bytesPerLine * 8);
    piece.heightDots = bottom - top + 1;
    piece.bits.reserve(piece.bytesPerLine * piece.heightDots);
    for (int y = top; y <= bottom; ++y) {
        piece.bits.append(own.constData() + y * stride + left, piece.bytesPerLine);
    }
    at = QPoint(static_cast<int>(left * 8), top);
    return piece;
}

} // namespace

QByteArray ZplWriter::storeForm(const QByteArray& form)
{
    if (inkBytes(form) < minFormInkBytes) {
        m_form = BitmapPage();
        return {};
    }
    m_form.bits = form;
    m_formName = "R:LBLF" + QByteArray::number(m_stored.size() + 1) + ".GRF";
    m_stored.append(m_formName);
    // ~DG takes hex with ZPL's ASCII compression; Z64 in ~DG is left to newer firmware.
    return "~DG" + m_formName + ',' + QByteArray::number(form.size()) + ','
           + QByteArray::number(m_form.bytesPerLine) + ',' + zplCompressedHex(m_form) + '\n';
}

QByteArray ZplWriter::label(const BitmapPage& page, QSizeF, int copies)
{
    QByteArray out;
    if (m_seen < labelsBeforeForm) {
        // What the first few labels have alike is what stays alike.
        if (m_seen == 0) {
            m_form = page;
            ++m_seen;
        } else if (sameSize(m_form, page)) {
            m_form.bits = sameTiles(page, m_form.bits);
            if (++m_seen == labelsBeforeForm) {
                out += storeForm(m_form.bits);
            }
        }
    }
    const bool formFits = m_seen == labelsBeforeForm && !m_form.bits.isEmpty() && sameSize(m_form, page);
    bool covered = formFits && covers(page.bits, m_form.bits);
    if (formFits && !covered && m_stored.size() < maxStoredForms) {
        // A field that happened to be alike on the first labels is dropped from what is stored; a label
        // that lacks most of it, one odd label among many, goes whole instead.
        const QByteArray narrowed = coveredTiles(page, m_form.bits);
        if (inkBytes(narrowed) * 2 >= inkBytes(m_form.bits)) {
            out += storeForm(narrowed);
            covered = !m_form.bits.isEmpty(); // what is stored now is this label's by construction
        }
    }
    out += "^XA^PW" + QByteArray::number(page.widthDots) + "^LL" + QByteArray::number(page.heightDots);
    if (covered) {
        out += "^FO0,0^XG" + m_formName + ",1,1^FS";
        QPoint at;
        const BitmapPage own = ownDots(page, m_form.bits, at);
        if (!own.bits.isEmpty()) {
            out += "^FO" + QByteArray::number(at.x()) + ',' + QByteArray::number(at.y()) + graphicField(own);
        }
    } else {
        out += "^FO0,0" + graphicField(page);
    }
    if (copies > 1) {
        out += "^PQ" + QByteArray::number(copies);
    }
    out += "^XZ\n";
    return out;
}

QByteArray ZplWriter::finish()
{
    QByteArray out;
    for (const QByteArray& name : std::as_const(m_stored)) {
        out += "^XA^ID" + name + "^FS^XZ\n";
    }
    m_stored.clear();
    m_form = BitmapPage();
    return out;
}

} // namespace lbl::print
