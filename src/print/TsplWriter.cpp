// TSPL/TSPL2 from TSC's programming manual. BITMAP takes raw bytes in which a 0 bit prints.
#include "print/TsplWriter.h"

namespace lbl::print {

QByteArray TsplWriter::setup()
{
    const PrinterSettings& s = settings();
    QByteArray out;
    switch (s.sensing) {
    case MediaSensing::Gap:
        out += "GAP " + millimetreText(s.gapMm) + " mm,0 mm\r\n";
        break;
    case MediaSensing::BlackMark:
        out += "BLINE " + millimetreText(s.gapMm) + " mm,0 mm\r\n";
        break;
    case MediaSensing::Printer:
        break;
    case MediaSensing::Continuous:
        out += "GAP 0,0\r\n";
        break;
    }
    if (s.darkness >= 0) {
        out += "DENSITY " + QByteArray::number(s.darkness) + "\r\n";
    }
    if (s.speedIps > 0) {
        out += "SPEED " + QByteArray::number(s.speedIps) + "\r\n";
    }
    out += s.rotated ? "DIRECTION 1\r\n" : "DIRECTION 0\r\n";
    out +=
        "REFERENCE " + QByteArray::number(offsetXDots()) + ',' + QByteArray::number(offsetYDots()) + "\r\n";
    m_statedMm = QSizeF();
    return out;
}

QByteArray TsplWriter::label(const BitmapPage& page, QSizeF pageMm, int copies)
{
    QByteArray out;
    if (pageMm != m_statedMm) {
        out +=
            "SIZE " + millimetreText(pageMm.width()) + " mm," + millimetreText(pageMm.height()) + " mm\r\n";
        m_statedMm = pageMm;
    }
    out += "CLS\r\nBITMAP 0,0," + QByteArray::number(page.bytesPerLine) + ','
           + QByteArray::number(page.heightDots) + ",0,";
    QByteArray data = page.bits;
    for (char& byte : data) {
        byte = static_cast<char>(~byte);
    }
    out += data;
    out += "\r\nPRINT 1," + QByteArray::number(std::max(copies, 1)) + "\r\n";
    return out;
}

} // namespace lbl::print
