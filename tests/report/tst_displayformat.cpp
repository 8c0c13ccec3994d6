// Display formats: numbers and dates as the import writes them, shown the same in every locale.
#include "report/DisplayFormat.h"

#include <QtTest>

using namespace lbl::report;

class TstDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void apply_data();
    void apply();
    void error_data();
    void error();
};

void TstDisplayFormat::apply_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    for (const char* locale : {"C", "zh_CN"}) {
        const QString l = QString::fromLatin1(locale);
        const auto row = [&l](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(l + ": " + name)) << l;
        };
        row("price two decimals") << "￥0.00"
                                  << "4.5"
                                  << "￥4.50";
        row("whole price") << "￥#,##0.00"
                           << "2"
                           << "￥2.00";
        row("thousands") << "#,##0.00"
                         << "1234567.891"
                         << "1,234,567.89";
        row("half away from zero") << "0.00"
                                   << "2.675"
                                   << "2.68";
        row("negative, sign before the prefix") << "￥0.00"
                                                << "-3.456"
                                                << "-￥3.46";
        row("negative rounding to zero") << "0.0"
                                         << "-0.04"
                                         << "0.0";
        row("carry into a new digit") << "0.00"
                                      << "9.999"
                                      << "10.00";
        row("optional decimals") << "0.##"
                                 << "3.10"
                                 << "3.1";
        row("no integer zero") << "#.00"
                               << "0.5"
                               << ".50";
        row("percent") << "0.0%"
                       << "0.1234"
                       << "12.3%";
        row("exponent from the import") << "0.000000"
                                        << "1.5E-6"
                                        << "0.000002";
        row("padded") << "000000"
                      << "42"
                      << "000042";
        row("quoted suffix with pattern characters") << "0 \"#.0\""
                                                     << "7"
                                                     << "7 #.0";
        row("full stop as text") << "No. 0"
                                 << "12"
                                 << "No. 12";
        row("text is left as it is") << "0.00"
                                     << "n/a"
                                     << "n/a";
        row("grouped text is left as it is") << "0.00"
                                             << "1,234.5"
                                             << "1,234.5";
        row("date as a number format is left") << "0.00"
                                               << "2024-03-15"
                                               << "2024-03-15";
        row("ISO date") << "yyyy/M/d"
                        << "2024-03-05"
                        << "2024/3/5";
        row("ISO date-time") << "dd.MM.yyyy HH:mm"
                             << "2024-03-05 08:07:09"
                             << "05.03.2024 08:07";
        row("two-digit year") << "yy-MM-dd"
                              << "2024-03-05"
                              << "24-03-05";
        row("number as a date format is left") << "yyyy-MM-dd"
                                               << "45000"
                                               << "45000";
        row("broken format is left") << "0.0.0"
                                     << "4.5"
                                     << "4.5";
        row("empty format") << ""
                            << "4.5"
                            << "4.5";
    }
    // Dates as the import writes them in each locale.
    QTest::newRow("C: imported date") << "C"
                                      << "yyyy-MM-dd"
                                      << "4 Mar 2024"
                                      << "2024-03-04";
    QTest::newRow("C: imported date-time") << "C"
                                           << "yyyy-MM-dd HH:mm:ss"
                                           << "4 Mar 2024 13:05:09"
                                           << "2024-03-04 13:05:09";
    QTest::newRow("zh_CN: imported date") << "zh_CN"
                                          << "yyyy-MM-dd"
                                          << "2024/3/4"
                                          << "2024-03-04";
    QTest::newRow("zh_CN: month name") << "zh_CN"
                                       << "MMM"
                                       << "2024/3/4"
                                       << "3月";
    QTest::newRow("de_DE: decimal comma read, point written") << "de_DE"
                                                              << "#,##0.00"
                                                              << "1234,5"
                                                              << "1,234.50";
}

void TstDisplayFormat::apply()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(applyDisplayFormat(format, value, QLocale(locale)), shown);
}

void TstDisplayFormat::error_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("error"); ///< empty: valid

    QTest::newRow("price") << "￥#,##0.00"
                           << "";
    QTest::newRow("date") << "yyyy-MM-dd HH:mm"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("open quote") << "0 \"kg"
                                << "not closed";
    QTest::newRow("two numbers") << "0 - 0"
                                 << "more than one number";
    QTest::newRow("two points") << "0.0.0"
                                << "more than one decimal point";
    QTest::newRow("comma in decimals") << "0.0,0"
                                       << "thousands separator";
    QTest::newRow("three-digit year") << "yyy"
                                      << "\"yyy\"";
    QTest::newRow("no pattern") << "abc"
                                << "neither";
    QTest::newRow("trailing backslash") << "0\\"
                                        << "ends in";
}

void TstDisplayFormat::error()
{
    QFETCH(QString, format);
    QFETCH(QString, error);
    const auto found = displayFormatError(format);
    if (error.isEmpty()) {
        QCOMPARE(found, std::nullopt);
    } else {
        QVERIFY(found);
        QVERIFY2(found->contains(error), qPrintable(*found));
    }
}

QTEST_GUILESS_MAIN(TstDisplayFormat)
#include "tst_displayformat.moc"
