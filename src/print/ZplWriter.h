// Labels in ZPL II: one format per label, its graphic in ^GF with ZPL's ASCII compression.
#pragma once

#include "print/LanguageWriter.h"

namespace lbl::print {

class ZplWriter : public LanguageWriter
{
public:
    using LanguageWriter::LanguageWriter;

    /// ~SD for the darkness, then a format that only sets: ^MN, ^PR, ^PO, ^LH.
    QByteArray setup() override;
    /// ^XA ^PW ^LL ^FO0,0 ^GFA,...^FS ^PQ ^XZ, the graphic in whichever of zplCompressedHex() and
    /// zplZ64() is shorter.
    QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) override;
};

/// `page` as the data of ^GFA: hex digits per row, with repeat counts (G-Y, g-z), ',' for a row that
/// ends in white, '!' for one that ends in black and ':' for a row like the one before.
QByteArray zplCompressedHex(const BitmapPage& page);

/// `page` as Z64 data of ^GFA: ":Z64:", the rows deflated (zlib) and in Base64, ":" and the CRC-16
/// (polynomial 0x1021, from 0) of the Base64 text in four hex digits.
QByteArray zplZ64(const BitmapPage& page);

} // namespace lbl::print
