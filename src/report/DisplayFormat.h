// Display formats: how a label shows a value that reads as a number or a date.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace lbl::report {

/// `valueText` shown in `format`, a pattern as spreadsheet users write them:
/// - numbers: `0` a digit always shown, `#` a digit shown when needed, `.` the decimal point, `,` in
///   the integer digits groups thousands, `%` shows a percent sign and multiplies by 100: `0`,
///   `0.00`, `#,##0.00`, `0.0%`. The point and the comma are always "." and ",", whatever the locale,
///   so a label prints the same everywhere. Rounding is half away from zero on the decimal digits.
/// - dates and times: `yyyy` `yy` years, `M` `MM` months (`MMM` `MMMM` their names in `locale`),
///   `d` `dd` days (`ddd` `dddd` weekday names), `H` `HH` (also `h` `hh`) 24-hour hours, `m` `mm`
///   minutes, `s` `ss` seconds: `yyyy-MM-dd`, `yyyy/M/d`, `dd.MM.yyyy HH:mm`.
/// Any other character is literal text before or after the number, or between the date fields;
/// text in double quotes and a character after `\` are literal even when they are pattern characters:
/// `￥#,##0.00`, `0.0 "kg"`. A pattern with `0` or `#` is a number pattern, otherwise a date pattern.
/// A value reads as a number in the form the import writes numbers (the locale's decimal separator
/// or ".", no thousands separators, "E" exponents), as a date as the import writes dates in `locale`
/// or in ISO form. A value that does not read as the format needs, an empty format or a format with
/// an error is returned unchanged.
QString applyDisplayFormat(const QString& format, const QString& valueText, const QLocale& locale);

/// What is wrong with `format`, in a short translated sentence; std::nullopt when it can be used
/// (an empty format included).
std::optional<QString> displayFormatError(const QString& format);

} // namespace lbl::report
