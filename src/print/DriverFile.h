// A queue's driver file (PPD) held in memory, opened through libcups. Only for this module's sources.
#pragma once

#include <QByteArray>

#include <cups/ppd.h>

namespace lbl::print {

/// Opens the PPD text `text` for libcups; nullptr when it is not one. The caller closes it with ppdClose().
ppd_file_t* openDriverFile(const QByteArray& text);

} // namespace lbl::print
