// Labels in EPL2: the image buffer cleared, one GW graphic, P with the quantity.
#pragma once

#include "print/LanguageWriter.h"

#include <QSize>

namespace lbl::print {

class EplWriter : public LanguageWriter
{
public:
    using LanguageWriter::LanguageWriter;

    /// D, S, ZT/ZB and R.
    QByteArray setup() override;
    /// q and Q when the size changes, then N, GW and P.
    QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) override;

private:
    QSize m_stated;
};

/// The EPL2 speed-select value for `ips` inches per second on the desktop models (1 = 1.5, 2 = 2.0,
/// 3 = 2.5, 4 = 3.5 ips): the fastest that is not faster than asked, at least 1.
int eplSpeed(int ips);

} // namespace lbl::print
