// EPL2 from Zebra's EPL2 programmer's manual. GW takes raw bytes in which a 0 bit prints; EPL2 has no
// compressed graphic that is not stored in the printer's memory first.
#include "print/EplWriter.h"

#include "report/Units.h"

#include <cmath>

namespace lbl::print {

int eplSpeed(int ips)
{
    if (ips >= 4) {
        return 4;
    }
    return std::max(ips, 1);
}

QByteArray EplWriter::setup()
{
    const PrinterSettings& s = settings();
    // A line feed first ends whatever the printer was left reading.
    QByteArray out = "\n";
    if (s.darkness >= 0) {
        out += "D" + QByteArray::number(s.darkness) + '\n';
    }
    if (s.speedIps > 0) {
        out += "S" + QByteArray::number(eplSpeed(s.speedIps)) + '\n';
    }
    out += s.rotated ? "ZB\n" : "ZT\n";
    out += "R" + QByteArray::number(offsetXDots()) + ',' + QByteArray::number(offsetYDots()) + '\n';
    m_stated = QSize();
    return out;
}

QByteArray EplWriter::label(const BitmapPage& page, QSizeF, int copies)
{
    const PrinterSettings& s = settings();
    QByteArray out;
    const QSize size(page.widthDots, page.heightDots);
    if (size != m_stated) {
        const QByteArray gap = QByteArray::number(report::wholeDots(s.gapMm, dpi()));
        out += "q" + QByteArray::number(page.widthDots) + '\n';
        // Q always states a gap with the length: media left to the printer get the gap setting.
        out += "Q" + QByteArray::number(page.heightDots) + ',';
        switch (s.sensing) {
        case MediaSensing::Printer:
        case MediaSensing::Gap:
            out += gap;
            break;
        case MediaSensing::BlackMark:
            out += "B" + gap;
            break;
        case MediaSensing::Continuous:
            out += '0';
            break;
        }
        out += '\n';
        m_stated = size;
    }
    out +=
        "N\nGW0,0," + QByteArray::number(page.bytesPerLine) + ',' + QByteArray::number(page.heightDots) + ',';
    QByteArray data = page.bits;
    for (char& byte : data) {
        byte = static_cast<char>(~byte);
    }
    out += data;
    out += "\nP" + QByteArray::number(std::max(copies, 1)) + '\n';
    return out;
}

} // namespace lbl::print
