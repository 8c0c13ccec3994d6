// Barcode symbols: encoding through libzint and painting them as vectors aligned to printer dots.
#pragma once

#include "report/Units.h"

#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <optional>

class QPainter;

namespace lbl::report {

enum class Symbology {
    Code128,
    Ean13,
    Ean8,
    UpcA,
    Code39,
    Itf14,
    Gs1_128,
    QrCode,
    DataMatrix,
    Pdf417,
    Aztec
};

/// Every symbology, in the order of the enum.
QVector<Symbology> allSymbologies();

/// Stable lower-case name used in template files: "code128", "ean13", "ean8", "upca", "code39",
/// "itf14", "gs1_128", "qrcode", "datamatrix", "pdf417", "aztec".
QString symbologyName(Symbology symbology);

/// The symbology for a name from symbologyName(), compared without regard to case;
/// std::nullopt for any other text.
std::optional<Symbology> symbologyFromName(const QString& name);

/// Name shown to users and used in error texts: "Code 128", "EAN-13", "QR Code", ...
QString symbologyTitle(Symbology symbology);

/// True for QR Code, Data Matrix, PDF417 and Aztec: square modules, no human-readable text.
bool isTwoDimensional(Symbology symbology);

/// True for EAN-13, EAN-8, UPC-A and ITF-14, whose last digit checks the others.
bool hasCheckDigit(Symbology symbology);

/// The right check digit when `data` is the symbology's full number (EAN and UPC before any "+"
/// add-on) and its last digit is wrong; std::nullopt for data without a check digit, with the right
/// one, or no number of the symbology at all.
std::optional<int> correctCheckDigit(Symbology symbology, const QString& data);

/// Module width at zoom 1 of older template files, in mm: one dot of a 150 dpi printer. The sample's
/// Code 128 of a 13-digit article number (123 modules) at zoom 1.67 is then 34.8 mm wide.
inline constexpr double kBaseModuleWidthMm = dotsToMm(1, 150);

/// The module of EAN-13, EAN-8 and UPC-A at their nominal size (100 %), in mm.
inline constexpr double kEanNominalModuleMm = 0.33;

struct BarcodeStyle
{
    Symbology symbology = Symbology::Code128;
    /// Human-readable text under the bars of a 1D symbol; 2D symbols have none.
    bool showText = true;
    /// Font of the human-readable text. Its pixel size counts pixels of a 96 dpi screen
    /// (12 px = 3.175 mm); a point size is used as is. Painting scales it to the device.
    QFont textFont = defaultTextFont();
    /// 0, 90, 180 or 270, clockwise; any other value counts as 0.
    int rotationDeg = 0;
    /// Code 39 and ITF-14: width of a wide element in narrow elements, kept within 2..3.
    double wideToNarrow = 2.0;
    /// Width of the narrow module in mm before it is rounded to whole dots of the printer (at least
    /// one). For EAN and UPC, kEanNominalModuleMm times the nominal size.
    double moduleMm = kBaseModuleWidthMm;
    /// The module is the largest whole number of printer dots at which the symbol with its quiet zones
    /// fits the box (at least one); moduleMm is then not used.
    bool fitToBox = false;
    /// The human-readable text's height follows the module width (textFont gives only the family).
    /// Either way the text is made smaller where it would not fit beside its neighbours.
    bool textFromSymbol = false;
    /// The symbol takes barcodeNaturalSizeMm() from the object's top-left corner instead of its fixed
    /// box: paintPage() sizes it so for the data of each record.
    bool autoSize = false;

    static QFont defaultTextFont();
    /// What a new barcode of `symbology` starts with: a module that makes at least two dots at 203 dpi
    /// and scans there and at 300 dpi (EAN and UPC at their nominal size), 2D symbols fitted to the
    /// box, text sized from the symbol.
    static BarcodeStyle defaultsFor(Symbology symbology);

    bool operator==(const BarcodeStyle& other) const;
    bool operator!=(const BarcodeStyle& other) const { return !(*this == other); }
};

/// One piece of human-readable text as the symbology lays it out (EAN-13: three pieces).
struct BarcodeText
{
    enum class Align { Centre, Left, Right };
    qreal xModules = 0; ///< anchor of the piece along the symbol
    Align align = Align::Centre;
    QString text;

    bool operator==(const BarcodeText& other) const
    {
        return xModules == other.xModules && align == other.align && text == other.text;
    }
};

/// An encoded symbol in module units, or the reason the data could not be encoded.
struct BarcodeSymbol
{
    /// Empty when the data encoded; otherwise e.g.
    /// `Barcode "EAN-13": invalid data "abc": Error 284: Invalid character in data (digits and "+" only)`.
    QString error;
    Symbology symbology = Symbology::Code128;
    /// Whole symbol including the quiet zones the symbology keeps, without the text line.
    QSizeF sizeModules;
    /// 1D: height of the ordinary bars; guard bars (EAN, UPC) reach below it.
    qreal barHeightModules = 0;
    /// Dark rectangles, y down from the symbol's top.
    QVector<QRectF> rects;
    /// 1D only; painted only when the style shows text.
    QVector<BarcodeText> texts;

    bool isValid() const { return error.isEmpty(); }
};

/// Encodes data (Unicode text; QR Code, Data Matrix, PDF417 and Aztec carry it as UTF-8).
/// EAN-13, EAN-8, UPC-A and ITF-14 take the data with or without their check digit: a missing one
/// is computed, a given one must be right. GS1-128 takes AIs in (round) or [square] brackets.
/// Never throws for bad data: the result's error says what is wrong.
BarcodeSymbol encodeBarcode(const BarcodeStyle& style, const QString& data);

/// Width of one module in printer dots at dotDpi: moduleMm rounded to whole dots, at least one.
int moduleWidthDots(const BarcodeStyle& style, qreal dotDpi);

/// The quiet zone a symbology needs clear of ink beside its bars, in modules (1D: left and right
/// only).
QMarginsF quietZoneModules(Symbology symbology);

/// Where a symbol lands in a box: every length in the painter's device units, before rotation (at 90
/// and 270 degrees `turn` maps them into the box).
struct BarcodeLayout
{
    int moduleDots = 0; ///< 0: nothing is drawn
    qreal dot = 1;      ///< device units per printer dot
    QTransform turn;
    QRectF box;   ///< the box, turned back
    QRectF bars;  ///< every dark module: bars, guard bars, bearer box
    QRectF quiet; ///< the bars with their quiet zones
    QVector<QRectF> rects;
    QFont font;
    struct Text
    {
        QPointF baseline;
        QRectF ink; ///< the digits' ink
        QString text;
    };
    QVector<Text> texts;
};

/// Lays out symbol in box as paintBarcode() paints it (see there). `box` is in device units of
/// deviceDpi; dotDpi 0 means deviceDpi.
BarcodeLayout layoutBarcode(const QRectF& box, const BarcodeSymbol& symbol, const BarcodeStyle& style,
                            qreal deviceDpi, qreal dotDpi = 0);

/// Size the symbol takes, text line included, rotation applied, when its bars are rounded to the dots
/// of a printer of dotDpi. An invalid symbol has size 0 x 0.
QSizeF barcodeNaturalSizeMm(const BarcodeSymbol& symbol, const BarcodeStyle& style, qreal dotDpi);

/// Paints symbol into box, in the painter's current coordinates, which must be device units of
/// deviceDpi. Bars are rounded to whole dots of a printer of dotDpi and their edges fall on that
/// printer's dot grid (counted from the coordinates' origin): the printer passes its dpi twice, the
/// preview passes the screen's dpi and the printer's dpi, so it shows what will be printed.
/// dotDpi 0 means deviceDpi. The module is the style's (moduleWidthDots) or, fitted to the box, the
/// largest that fits. The symbol is centred horizontally, top-aligned (a fitted one centred), and
/// clipped to box; a 1D symbol's bars fill the box height less the text line. The text is made smaller
/// where a piece would run into its neighbour (EAN and UPC digits stay between their guard bars). Rotation
/// turns the whole symbol inside box; at 90 and 270 the box's width carries the bar height. An invalid symbol
/// paints nothing. The painter's state is restored on return.
void paintBarcode(QPainter& painter, const QRectF& box, const BarcodeSymbol& symbol,
                  const BarcodeStyle& style, qreal deviceDpi, qreal dotDpi = 0);

/// Encodes and paints data as above. Returns the error text, empty when painted; on an error
/// nothing is painted.
QString paintBarcode(QPainter& painter, const QRectF& box, const BarcodeStyle& style, const QString& data,
                     qreal deviceDpi, qreal dotDpi = 0);

} // namespace lbl::report
