// Labels in ZPL II: one format per label, its graphic in ^GF with ZPL's ASCII compression; what the
// labels of a document share is stored in the printer once and recalled by each.
#pragma once

#include "print/LanguageWriter.h"

#include <QByteArray>

namespace lbl::print {

class ZplWriter : public LanguageWriter
{
public:
    using LanguageWriter::LanguageWriter;

    /// ~SD for the darkness, then a format that only sets: ^MN, ^PR, ^PO, ^LH.
    QByteArray setup() override;
    /// ^XA ^PW ^LL ^FO0,0 ^GFA,...^FS ^PQ ^XZ, the graphic in whichever of zplCompressedHex() and
    /// zplZ64() is shorter. After the first few labels, the dots they share go once as a stored
    /// graphic (~DG) that each later label recalls (^XG) under a ^GF of only its own dots; a label that
    /// lacks some of the stored dots narrows what is stored, under a new name, so a label already sent
    /// never changes.
    QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) override;
    /// Deletes the stored graphics (^ID).
    QByteArray finish() override;

private:
    QByteArray storeForm(const QByteArray& form);

    BitmapPage m_form;     ///< the dots the labels share; empty bits: none
    QByteArray m_formName; ///< R:LBLFn.GRF, the stored graphic labels recall
    QList<QByteArray> m_stored;
    int m_seen = 0; ///< labels seen while the first stored graphic is made
};

/// `page` as the data of ^GFA: hex digits per row, with repeat counts (G-Y, g-z), ',' for a row that
/// ends in white, '!' for one that ends in black and ':' for a row like the one before.
QByteArray zplCompressedHex(const BitmapPage& page);

/// `page` as Z64 data of ^GFA: ":Z64:", the rows deflated (zlib) and in Base64, ":" and the CRC-16
/// (polynomial 0x1021, from 0) of the Base64 text in four hex digits.
QByteArray zplZ64(const BitmapPage& page);

} // namespace lbl::print
