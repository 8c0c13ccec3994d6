// The writer for each printer language, and what they share.
#include "print/LanguageWriter.h"

#include "print/EplWriter.h"
#include "print/TsplWriter.h"
#include "print/ZplWriter.h"
#include "report/Units.h"

#include <cmath>

namespace lbl::print {

int LanguageWriter::offsetXDots() const
{
    return static_cast<int>(std::lround(report::mmToDots(std::max(m_settings.offsetXMm, 0.0), m_dpi)));
}

int LanguageWriter::offsetYDots() const
{
    return static_cast<int>(std::lround(report::mmToDots(std::max(m_settings.offsetYMm, 0.0), m_dpi)));
}

std::unique_ptr<LanguageWriter> makeLanguageWriter(PrinterLanguage language, const PrinterSettings& settings,
                                                   int dpi)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return std::make_unique<TsplWriter>(settings, dpi);
    case PrinterLanguage::Zpl:
        return std::make_unique<ZplWriter>(settings, dpi);
    case PrinterLanguage::Epl:
        return std::make_unique<EplWriter>(settings, dpi);
    case PrinterLanguage::Unknown:
        break;
    }
    Q_ASSERT(false);
    return nullptr;
}

QByteArray millimetreText(double mm)
{
    QByteArray text = QByteArray::number(std::round(mm * 100) / 100, 'f', 2);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    return text;
}

} // namespace lbl::print
