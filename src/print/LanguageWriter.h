// Labels as a label printer's own commands: each label one 1-bit graphic with the printer's settings.
#pragma once

#include "print/PrinterSettings.h"
#include "print/RasterDocument.h"

#include <QByteArray>
#include <QSizeF>

#include <memory>

namespace lbl::print {

/// Writes labels in one printer language. A job's document is setup(), label() for each label, in
/// order, and finish(); a writer remembers what it stated, so it is used for one document at a time.
class LanguageWriter
{
public:
    LanguageWriter(const PrinterSettings& settings, int dpi)
        : m_settings(settings)
        , m_dpi(dpi)
    {
    }
    virtual ~LanguageWriter() = default;
    LanguageWriter(const LanguageWriter&) = delete;
    LanguageWriter& operator=(const LanguageWriter&) = delete;

    /// Starts a document: the printer's settings that hold for every label of it.
    virtual QByteArray setup() = 0;
    /// One label of `pageMm`, drawn as `page` at the writer's dpi, printed `copies` times by the
    /// language's own quantity.
    virtual QByteArray label(const BitmapPage& page, QSizeF pageMm, int copies) = 0;
    /// Ends a document: whatever the printer must forget again.
    virtual QByteArray finish() { return {}; }

    const PrinterSettings& settings() const { return m_settings; }
    int dpi() const { return m_dpi; }

protected:
    /// The offsets in dots, never below 0.
    int offsetXDots() const;
    int offsetYDots() const;

private:
    PrinterSettings m_settings;
    int m_dpi;
};

/// The writer for `language` (not Unknown) at `dpi`.
std::unique_ptr<LanguageWriter> makeLanguageWriter(PrinterLanguage language, const PrinterSettings& settings,
                                                   int dpi);

/// A length in millimetres as TSPL and the settings show it: at most two decimals, no trailing zeros.
QByteArray millimetreText(double mm);

} // namespace lbl::print
