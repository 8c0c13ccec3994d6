// Labels in TSPL/TSPL2: CLS, one BITMAP, PRINT with the quantity.
#pragma once

#include "print/LanguageWriter.h"

namespace lbl::print {

class TsplWriter : public LanguageWriter
{
public:
    using LanguageWriter::LanguageWriter;

    /// GAP or BLINE, DENSITY, SPEED, DIRECTION and REFERENCE.
    QByteArray setup() override;
    /// SIZE when the size changes, then CLS, BITMAP and PRINT.
    QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) override;

private:
    QSizeF m_statedMm;
};

} // namespace lbl::print
