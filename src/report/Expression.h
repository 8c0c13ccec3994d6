// Texts with [..] expressions: data fields, page and line numbers, date and time.
#pragma once

#include "report/DataLink.h"
#include "report/Report.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVector>

namespace lbl::report {

/// What an expression can refer to while one band is being printed.
struct ExpressionContext
{
    const DataLinks* links = nullptr;
    qsizetype page = 1;       ///< [Page#], from 1
    qsizetype totalPages = 1; ///< [TotalPages#]
    qsizetype line = 1;       ///< [Line#]: the record's number within its band's pass, from 1
    QDateTime now;            ///< [Date] as yyyy-MM-dd, [Time] as HH:mm:ss
    qsizetype label = 0;      ///< [Serial]: the labels of the run printed before this one
    /// How the data's numbers and dates read (the locale the import wrote them in) and what month and
    /// day names formats show.
    QLocale locale = QLocale::system();
};

/// A text split once into literal pieces and expressions, then resolved per record.
///
/// `[alias."FIELD"]` and `[alias.FIELD]` are fields (alias and field compared without regard to
/// case; inside the quotes `""` stands for one quote). `[Page#]`, `[TotalPages#]`, `[Line#]`,
/// `[Date]` and `[Time]` are built in. `[Serial(start,step,width)]` counts the run's labels: the
/// first shows start, each next one step more, with at least width digits (zeros in front);
/// `[Serial(start,step)]`, `[Serial(start)]` and `[Serial]` leave out width 0, step 1 and start 1.
/// Any expression may end in its own display format, after a colon, in double quotes (`""` for a
/// quote inside): `[rptDBDataset1."PRICE" : "￥0.00"]`, `[Date : "yyyy/M/d"]`.
/// `[[` gives a literal `[`; a `]` outside brackets is literal.
class Expression
{
public:
    explicit Expression(const QString& text = {});

    /// Problems found while splitting (an unknown or unterminated expression); each resolves to
    /// empty text, or to the rest of the text taken literally when unterminated.
    const QStringList& syntaxErrors() const { return m_syntaxErrors; }
    bool usesTotalPages() const { return m_usesTotalPages; }
    bool isConstant() const { return m_constant; }

    /// The resolved text; expressions without a format of their own are shown in `format` (see
    /// applyDisplayFormat()). Unknown aliases and fields, closed record sets and the syntax errors
    /// are added to `errors`; those expressions give empty text.
    QString evaluate(const ExpressionContext& context, ErrorList& errors, const QString& format = {}) const;

private:
    enum class Kind { Literal, Field, PageNumber, TotalPages, LineNumber, Date, Time, Serial, Invalid };
    struct Piece
    {
        Kind kind = Kind::Literal;
        QString text; ///< Literal: the text
        QString alias;
        QString field;
        QString format; ///< the expression's own display format
        qint64 start = 1;
        qint64 step = 1;
        int width = 0;
    };

    QString value(const Piece& piece, const ExpressionContext& context, ErrorList& errors) const;

    QVector<Piece> m_pieces;
    QStringList m_syntaxErrors;
    bool m_usesTotalPages = false;
    bool m_constant = true;
};

/// Shorthand: splits and resolves `text` in one go.
QString evaluateText(const QString& text, const ExpressionContext& context, ErrorList& errors);

} // namespace lbl::report
