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
    /// ^XA ^PW ^LL ^FO0,0 ^GFA,...^FS ^PQ ^XZ.
    QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) override;
};

/// `page` as the data of ^GFA: hex digits per row, with repeat counts (G-Y, g-z), ',' for a row that
/// ends in white, '!' for one that ends in black and ':' for a row like the one before.
QByteArray zplCompressedHex(const BitmapPage& page);

} // namespace lbl::print
