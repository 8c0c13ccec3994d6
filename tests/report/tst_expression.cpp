// Expression texts: fields, built-ins, escapes and the errors they list.
#include "common/ReportFixtures.h"
#include "report/Expression.h"

#include <QtTest>

using namespace lbl;
using namespace lbl::report;

class TstExpression : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void objectFormat_data();
    void objectFormat();
    void fieldAtEofIsEmpty();
};

namespace {

// The second record of a small set, on page 3 of 7, as the fifth label of the run.
class Fixture
{
public:
    Fixture()
    {
        m_open->next();
        m_closed.addFieldDef({QStringLiteral("SPMC00")});
        context.links = &m_links;
        context.page = 3;
        context.totalPages = 7;
        context.line = 2;
        context.label = 4;
        context.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        context.locale = QLocale::c();
    }

    ExpressionContext context;

private:
    std::unique_ptr<data::RecordSet> m_open =
        test::makeSet(QStringLiteral("cdsTmp"), {"SPMC00", "DJ0000", "A]\"B", "A:B"},
                      {{"梨", "1.00", "no", "-"}, {"苹果", "12.50", "odd", "colon"}});
    data::RecordSet m_closed{QStringLiteral("cdsMain")};
    data::DataSource m_openSource{m_open.get()};
    data::DataSource m_closedSource{&m_closed};
    DataLink m_main{QStringLiteral("rptDBDataset1"), &m_openSource};
    DataLink m_closedLink{QStringLiteral("closed"), &m_closedSource};
    DataLink m_empty{QStringLiteral("empty")};
    DataLinks m_links{&m_main, &m_closedLink, &m_empty};
};

} // namespace

void TstExpression::evaluate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("literal only") << "Price list"
                                  << "Price list" << QStringList{};
    QTest::newRow("quoted field") << "[rptDBDataset1.\"SPMC00\"]"
                                  << "苹果" << QStringList{};
    QTest::newRow("unquoted field") << "[rptDBDataset1.DJ0000]"
                                    << "12.50" << QStringList{};
    QTest::newRow("alias and field ignore case") << "[RPTDBDATASET1.\"spmc00\"]"
                                                 << "苹果" << QStringList{};
    QTest::newRow("literal around field") << "￥[rptDBDataset1.\"DJ0000\"] 元"
                                          << "￥12.50 元" << QStringList{};
    QTest::newRow("bracket and doubled quote in field name") << "<[rptDBDataset1.\"A]\"\"B\"]>"
                                                             << "<odd>" << QStringList{};
    QTest::newRow("two fields") << "[rptDBDataset1.\"SPMC00\"]/[rptDBDataset1.\"DJ0000\"]"
                                << "苹果/12.50" << QStringList{};
    QTest::newRow("page numbers") << "[Page#] of [TotalPages#]"
                                  << "3 of 7" << QStringList{};
    QTest::newRow("line number") << "No. [Line#]"
                                 << "No. 2" << QStringList{};
    QTest::newRow("date and time") << "[Date] [Time]"
                                   << "2024-05-06 07:08:09" << QStringList{};
    QTest::newRow("built-in ignores case") << "[page#]"
                                           << "3" << QStringList{};
    QTest::newRow("doubled bracket is literal") << "[[Page#]"
                                                << "[Page#]" << QStringList{};
    QTest::newRow("closing bracket alone is literal") << "a]b"
                                                      << "a]b" << QStringList{};
    QTest::newRow("unknown field") << "x[rptDBDataset1.\"NOPE\"]y"
                                   << "xy" << QStringList{"rptDBDataset1: field \"NOPE\" not found"};
    QTest::newRow("unknown field listed once")
        << "[rptDBDataset1.NOPE][rptDBDataset1.\"NOPE\"]"
        << "" << QStringList{"rptDBDataset1: field \"NOPE\" not found"};
    QTest::newRow("unknown alias") << "[other.\"SPMC00\"]"
                                   << "" << QStringList{"Unknown data set \"other\""};
    QTest::newRow("set never created") << "[closed.\"SPMC00\"]"
                                       << "" << QStringList{"cdsMain: Missing data provider or data packet"};
    QTest::newRow("link without source") << "[empty.\"SPMC00\"]"
                                         << "" << QStringList{"empty: no data source"};
    QTest::newRow("unknown expression") << "a[Pages]b"
                                        << "ab" << QStringList{"Unknown expression \"[Pages]\""};
    QTest::newRow("empty brackets") << "[]"
                                    << "" << QStringList{"Unknown expression \"[]\""};
    QTest::newRow("serial padded") << "[Serial(1000,1,6)]"
                                   << "001004" << QStringList{};
    QTest::newRow("serial step, no width") << "No. [Serial(10, 5)]"
                                           << "No. 30" << QStringList{};
    QTest::newRow("serial defaults") << "[serial]"
                                     << "5" << QStringList{};
    QTest::newRow("serial below zero keeps its sign before the zeros") << "[Serial(2,-1,3)]"
                                                                       << "-002" << QStringList{};
    QTest::newRow("serial with its own format") << "[Serial(1) : \"0000\"]"
                                                << "0005" << QStringList{};
    QTest::newRow("bad serial") << "[Serial(1,2,3,4)]"
                                << ""
                                << QStringList{"\"[Serial(1,2,3,4)]\" is no serial: write "
                                               "[Serial(start,step,width)] with whole numbers, step at most "
                                               "1000000000, width at most 30"};
    QTest::newRow("alias named like the serial is a field")
        << "[serialx.A]"
        << "" << QStringList{"Unknown data set \"serialx\""};
    QTest::newRow("field with its own format") << "[rptDBDataset1.\"DJ0000\" : \"￥#,##0.0\"]"
                                               << "￥12.5" << QStringList{};
    QTest::newRow("doubled quotes in a format") << "[rptDBDataset1.DJ0000:\"0 \"\"kg\"\"\"]"
                                                << "13 kg" << QStringList{};
    QTest::newRow("built-in date with its own format") << "[Date : \"yyyy/M/d\"]"
                                                       << "2024/5/6" << QStringList{};
    QTest::newRow("colon in an unquoted field name") << "[rptDBDataset1.A:B]"
                                                     << "colon" << QStringList{};
    QTest::newRow("bad format listed, value unformatted")
        << "[rptDBDataset1.\"DJ0000\" : \"0.0.0\"]"
        << "12.50"
        << QStringList{"Format \"0.0.0\" in \"[rptDBDataset1.\"DJ0000\" : \"0.0.0\"]\": The number has more "
                       "than one decimal point."};
    QTest::newRow("unterminated") << "a[rptDBDataset1.\"SPMC00\""
                                  << "a[rptDBDataset1.\"SPMC00\""
                                  << QStringList{"Missing \"]\" in \"a[rptDBDataset1.\"SPMC00\"\""};
}

void TstExpression::evaluate()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, errors);

    const Fixture fixture;
    ErrorList listed;
    QCOMPARE(Expression(text).evaluate(fixture.context, listed), expected);
    QCOMPARE(listed.lines(), errors);
}

void TstExpression::objectFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format"); ///< the text object's
    QTest::addColumn<QString>("expected");

    QTest::newRow("each expression, not the text around it")
        << "￥[rptDBDataset1.DJ0000] / [rptDBDataset1.DJ0000 : \"0\"]"
        << "0.0"
        << "￥12.5 / 13";
    QTest::newRow("a text value stays") << "[rptDBDataset1.SPMC00]"
                                        << "0.00"
                                        << "苹果";
    QTest::newRow("serial") << "[Serial(7)]"
                            << "000"
                            << "011";
}

void TstExpression::objectFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    const Fixture fixture;
    ErrorList listed;
    QCOMPARE(Expression(text).evaluate(fixture.context, listed, format), expected);
    QCOMPARE(listed.lines(), QStringList());
}

void TstExpression::fieldAtEofIsEmpty()
{
    auto set = test::makeSet(QStringLiteral("cdsTmp"), {"SPMC00"}, {{"梨"}});
    set->next();
    data::DataSource source(set.get());
    DataLink link(QStringLiteral("rptDBDataset1"), &source);
    const DataLinks links{&link};
    ExpressionContext context;
    context.links = &links;
    ErrorList errors;
    QCOMPARE(evaluateText(QStringLiteral("<[rptDBDataset1.SPMC00]>"), context, errors), QStringLiteral("<>"));
    QVERIFY(errors.isEmpty());
}

QTEST_GUILESS_MAIN(TstExpression)
#include "tst_expression.moc"
