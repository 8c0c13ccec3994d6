// ZPL II from Zebra's programming guide: ^GF graphic fields with the compressed ASCII hex it allows, or
// its Z64 encoding.
#include "print/ZplWriter.h"

#include <algorithm>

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

QByteArray ZplWriter::label(const BitmapPage& page, QSizeF, int copies)
{
    const QByteArray total = QByteArray::number(page.bytesPerLine * page.heightDots);
    QByteArray out = "^XA^PW" + QByteArray::number(page.widthDots) + "^LL"
                     + QByteArray::number(page.heightDots) + "^FO0,0^GFA," + total + ',' + total + ','
                     + QByteArray::number(page.bytesPerLine) + ',';
    // Labels with text or pictures deflate far better than they run-length encode; bars and blank
    // labels the other way round.
    const QByteArray hex = zplCompressedHex(page);
    const QByteArray z64 = zplZ64(page);
    out += z64.size() < hex.size() ? z64 : hex;
    out += "^FS";
    if (copies > 1) {
        out += "^PQ" + QByteArray::number(copies);
    }
    out += "^XZ\n";
    return out;
}

} // namespace lbl::print
