// Decoders for tests: what a label printer receives (ZPL II, EPL2, TSPL/TSPL2, CUPS and PWG raster),
// turned back into one 1-bit image per label and the settings the stream carried.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lbl::test {

/// One label as the printer would print it.
struct DecodedLabel
{
    /// One pixel per printer dot, QImage::Format_Grayscale8: 0 where the printer prints, 255 where it
    /// does not. Its size is statedSize where the stream states it; a side the stream leaves open
    /// (ZPL without ^LL, EPL2 without Q) reaches to the farthest graphic. The image is the label as
    /// the commands lay it out, before any print direction (^PO, ZT/ZB, DIRECTION) turns it.
    QImage image;
    /// The label size in dots as the stream states it (^PW/^LL, q/Q, SIZE, raster page); -1 for a
    /// side it does not state.
    QSize statedSize{-1, -1};
    /// How many times the printer prints this label: ^PQ, P p1[,p2], PRINT m[,n] (m×n), NumCopies.
    int copies = 1;
    /// Every graphic placed on the label, in dots (^FO/^FT with ^LH; GW with R; BITMAP with REFERENCE).
    QList<QRect> graphics;
    /// The settings in force when the label printed, by command as sent, with its parameters as sent
    /// (the last one wins): ZPL "^PW", "^LL", "^LH", "^PQ", "^PR", "~SD", "^MD", "^MN", "^PO", "^MM", ...;
    /// EPL2 "q", "Q", "D", "S", "ZT"/"ZB" (empty value), "O", "R"; TSPL "SIZE", "GAP", "BLINE",
    /// "DENSITY", "SPEED", "DIRECTION", "OFFSET", "REFERENCE", "SET TEAR", ...; raster the page
    /// header's fields by their CUPS names ("HWResolution" = "203,203", "cupsBitsPerPixel", ...).
    QMap<QString, QString> settings;
};

/// What a decoder found in one stream.
struct DecodedStream
{
    QList<DecodedLabel> labels;
    /// Everything in the stream a printer would refuse or print wrongly (unknown graphic name, data
    /// shorter or longer than declared, a bad compression character, a graphic off the label, ...).
    /// A correct stream gives none; the labels are still decoded as far as possible.
    QStringList problems;
};

/// ZPL II: ^XA...^XZ formats with ^GFA (ASCII hex with ZPL's compression, or :B64:/:Z64: whose CRC
/// must be CRC-16/XMODEM, polynomial 0x1021 from 0, of the Base64 text), ^GFB
/// (binary), and ~DG graphics recalled by ^XG (magnification included). A format makes a label when
/// it places at least one field; formats that only set or delete (^XA^ID...^XZ) make none. Settings
/// that ZPL keeps (^PW, ^LL, ^LH, ^MN, ~SD, ...) carry over to later formats; ^PQ is per format.
DecodedStream decodeZpl(const QByteArray& data);

/// EPL2: N clears, GW p1,p2,p3,p4,DATA draws (a 0 bit prints), P p1[,p2] prints; q, Q, D, S, ZT/ZB,
/// O and R are recorded, R offsets later graphics.
DecodedStream decodeEpl2(const QByteArray& data);

/// TSPL/TSPL2: SIZE, GAP/BLINE, CLS, BITMAP x,y,widthBytes,height,mode,DATA (mode 0 overwrite, 1 or,
/// 2 xor; a 0 bit prints), PRINT m[,n]. SIZE and GAP in millimetres ("mm"), dots ("dot") or inches
/// (no unit) become dots at `dpi`.
DecodedStream decodeTspl(const QByteArray& data, int dpi);

/// CUPS raster (v1, v2, v3, either byte order) and PWG raster, read with libcups' raster reader:
/// each page is a label. 1 and 8 bits per pixel in colour spaces K, W and SW are understood; the
/// stated size is cupsWidth × cupsHeight.
DecodedStream decodeRaster(const QByteArray& data);

/// Picks the decoder from the stream's first bytes: raster sync words, "^XA"/"~DG"/"^", "N" + line
/// (EPL2), otherwise TSPL at `dpi`.
DecodedStream decodeLabels(const QByteArray& data, int dpi = 203);

/// Saves `label` as a PNG (for looking at it); false when it cannot.
bool saveLabel(const DecodedLabel& label, const QString& path);

} // namespace lbl::test
