// Millimetres, points and printer dots: the one place they are converted.
#pragma once

#include <cmath>

namespace lbl::report {

inline constexpr double mmPerInch = 25.4;
inline constexpr double pointsPerInch = 72.0;

inline constexpr double mmToPoints(double mm)
{
    return mm / mmPerInch * pointsPerInch;
}

inline constexpr double pointsToMm(double points)
{
    return points / pointsPerInch * mmPerInch;
}

/// Dots at `dpi`, not rounded.
inline constexpr double mmToDots(double mm, int dpi)
{
    return mm / mmPerInch * dpi;
}

inline constexpr double dotsToMm(double dots, int dpi)
{
    return dots / dpi * mmPerInch;
}

/// The whole dots a printer at `dpi` gives a length of `mm`: the nearest count, at least one.
inline int wholeDots(double mm, int dpi)
{
    const long dots = std::lround(mmToDots(mm, dpi));
    return dots < 1 ? 1 : static_cast<int>(dots);
}

} // namespace lbl::report
