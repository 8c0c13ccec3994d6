// The engine's error list: repeats, long lines, errors of one kind on many records, and its length.
#include "report/Report.h"

#include <QtTest>

#include <sys/resource.h>

using namespace lbl::report;

namespace {

QString eanError(const QString& datum)
{
    return QStringLiteral("Barcode \"EAN-13\": invalid data \"%1\": digits only").arg(datum);
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

class TstErrorList : public QObject
{
    Q_OBJECT

private slots:
    void oneKindOnManyRecords_data();
    void oneKindOnManyRecords();
    void longLineIsCut();
    void firstHundredShown();
    void appendKeepsKinds();
    void manyLongErrorsStaySmall();
};

void TstErrorList::oneKindOnManyRecords_data()
{
    QTest::addColumn<QStringList>("data"); ///< one EAN-13 error per datum, in order
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("size");

    QTest::newRow("five listed") << QStringList{"A1", "A2", "A3", "A4", "A5"}
                                 << QStringList{eanError("A1"), eanError("A2"), eanError("A3"),
                                                eanError("A4"), eanError("A5")}
                                 << 5;
    const QString six = "Barcode \"EAN-13\": invalid data: digits only on 6 records, the first 5: "
                        "\"A1\", \"A2\", \"A3\", \"A4\", \"A5\"";
    QTest::newRow("six summarised") << QStringList{"A1", "A2", "A3", "A4", "A5", "A6"} << QStringList{six}
                                    << 6;
    QTest::newRow("a repeat counts its record")
        << QStringList{"A1", "A1", "A2", "A3", "A4", "A5", "A6"}
        << QStringList{QString(six).replace(QStringLiteral("on 6"), QStringLiteral("on 7"))} << 6;
    QTest::newRow("65,535 records")
        <<
        [] {
            QStringList data;
            for (int i = 1; i <= 65535; ++i) {
                data << QStringLiteral("R%1").arg(i);
            }
            return data;
        }()
        << QStringList{"Barcode \"EAN-13\": invalid data: digits only on 65,535 records, the first 5: "
                       "\"R1\", \"R2\", \"R3\", \"R4\", \"R5\""}
        << 65535;
}

void TstErrorList::oneKindOnManyRecords()
{
    QFETCH(QStringList, data);
    QFETCH(QStringList, lines);
    QFETCH(int, size);
    ErrorList errors;
    errors.add(QStringLiteral("Unknown data set \"stock\""));
    for (const QString& datum : data) {
        errors.addOnRecord(eanError(datum), datum);
    }
    errors.add(QStringLiteral("Unknown data set \"stock\""));
    QCOMPARE(errors.lines(), QStringList{"Unknown data set \"stock\""} + lines);
    QCOMPARE(errors.size(), size + 1);
}

void TstErrorList::longLineIsCut()
{
    const QString datum(100000, QLatin1Char('7'));
    ErrorList errors;
    errors.addOnRecord(eanError(datum), datum);
    errors.addOnRecord(eanError(datum), datum);
    QCOMPARE(errors.size(), 1);
    const QString line = errors.lines().constFirst();
    QVERIFY2(line.size() <= ErrorList::maxLineLength + 30, qPrintable(QString::number(line.size())));
    QVERIFY2(line.startsWith(QStringLiteral("Barcode \"EAN-13\": invalid data \"777")), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("\u2026 (100,046 characters)")), qPrintable(line));
}

void TstErrorList::firstHundredShown()
{
    ErrorList errors;
    for (int i = 0; i < 250; ++i) {
        errors.add(QStringLiteral("error %1").arg(i));
        errors.add(QStringLiteral("error %1").arg(i / 2));
    }
    QCOMPARE(errors.size(), 250);
    const QStringList lines = errors.lines();
    QCOMPARE(lines.size(), ErrorList::maxShownLines + 1);
    QCOMPARE(lines.at(99), QStringLiteral("error 99"));
    QCOMPARE(lines.last(), QStringLiteral("and 150 more"));
}

void TstErrorList::appendKeepsKinds()
{
    ErrorList first;
    ErrorList second;
    for (int i = 0; i < 8; ++i) {
        const QString datum = QStringLiteral("X%1").arg(i);
        (i < 4 ? first : second).addOnRecord(eanError(datum), datum);
    }
    first.add(QStringLiteral("Unknown data set \"stock\""));
    second.add(QStringLiteral("Unknown data set \"stock\""));
    first.append(second);
    QCOMPARE(first.size(), 9);
    QCOMPARE(first.lines(),
             (QStringList{"Barcode \"EAN-13\": invalid data: digits only on 8 records, the first 5: "
                          "\"X0\", \"X1\", \"X2\", \"X3\", \"X4\"",
                          "Unknown data set \"stock\""}));
}

// 3,000 distinct errors quoting 20,000 characters each once kept 120 MB of text.
void TstErrorList::manyLongErrorsStaySmall()
{
    const double before = peakRssMb();
    ErrorList errors;
    for (int i = 0; i < 3000; ++i) {
        errors.add(QStringLiteral("Barcode \"EAN-13\": invalid data \"%1\": digits only")
                       .arg(QString::number(i).leftJustified(20000, QLatin1Char('x'))));
    }
    QCOMPARE(errors.size(), 3000);
    QCOMPARE(errors.lines().size(), ErrorList::maxShownLines + 1);
    QCOMPARE(errors.lines().last(), QStringLiteral("and 2,900 more"));
    const double grownMb = peakRssMb() - before;
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory aside, so only a plain build measures the peak.
    QVERIFY2(grownMb < 40, qPrintable(QStringLiteral("peak grew by %1 MB").arg(grownMb)));
#else
    Q_UNUSED(grownMb);
#endif
}

QTEST_GUILESS_MAIN(TstErrorList)
#include "tst_errorlist.moc"
