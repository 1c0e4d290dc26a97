#include "core/spreadsheet/cellreference.h"

#include <limits>

namespace iw::core::spreadsheet {

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The end of the string literal that opens at start (one past its closing
// quote, or the text's end when it is not closed). Two quotes in a row stand
// for one quote inside the literal.
qsizetype literalEnd(const QString &text, qsizetype start)
{
    qsizetype i = start + 1;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'"') {
            if (i + 1 < n && text[i + 1] == u'"') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// One match of ($?)([A-Za-z]+)($?)([0-9]+) inside a stretch of formula text.
struct RefMatch
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool leadingDollar = false;
    qsizetype lettersStart = 0;
    qsizetype lettersLength = 0;
    bool innerDollar = false;
    // 0-based; only meaningful when fits is true.
    qint64 column = 0;
    qint64 row = 0;
    // False when the letters or digits are too long for a 32-bit coordinate;
    // such a match never names a cell and is left as written.
    bool fits = true;
};

// Finds the leftmost match at or after from, as the regular expression would.
std::optional<RefMatch> nextMatch(QStringView text, qsizetype from)
{
    const qsizetype n = text.size();
    qsizetype p = from;
    while (p < n) {
        qsizetype q = p;
        const bool dollar = text[q] == u'$';
        if (dollar)
            ++q;
        const qsizetype lettersStart = q;
        while (q < n && isAsciiLetter(text[q]))
            ++q;
        const qsizetype lettersEnd = q;
        if (lettersEnd == lettersStart) {
            ++p;
            continue;
        }
        bool innerDollar = false;
        if (q < n && text[q] == u'$' && q + 1 < n && isAsciiDigit(text[q + 1])) {
            innerDollar = true;
            ++q;
        }
        const qsizetype digitsStart = q;
        while (q < n && isAsciiDigit(text[q]))
            ++q;
        if (q == digitsStart) {
            // Every later start inside the same run of letters ends at the same
            // character and fails the same way.
            p = lettersEnd;
            continue;
        }
        RefMatch match;
        match.start = p;
        match.end = q;
        match.leadingDollar = dollar;
        match.lettersStart = lettersStart;
        match.lettersLength = lettersEnd - lettersStart;
        match.innerDollar = innerDollar;
        constexpr qint64 limit = std::numeric_limits<int>::max();
        qint64 column = 0;
        for (qsizetype i = lettersStart; i < lettersEnd && match.fits; ++i) {
            column = column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
            if (column > limit)
                match.fits = false;
        }
        qint64 row = 0;
        for (qsizetype i = digitsStart; i < q && match.fits; ++i) {
            row = row * 10 + (text[i].unicode() - u'0');
            if (row > limit)
                match.fits = false;
        }
        match.column = column - 1;
        match.row = row - 1;
        return match;
    }
    return std::nullopt;
}

// Calls stretch(view) for the text between string literals and copies the
// literals unchanged; returns the joined result.
template <typename Rewrite> QString rewriteOutsideLiterals(const QString &formula, Rewrite rewriteStretch)
{
    QString result;
    result.reserve(formula.size() + 8);
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        qsizetype stretchEnd = formula.indexOf(u'"', i);
        if (stretchEnd < 0)
            stretchEnd = n;
        if (stretchEnd > i)
            rewriteStretch(QStringView(formula).mid(i, stretchEnd - i), result);
        if (stretchEnd >= n)
            break;
        const qsizetype end = literalEnd(formula, stretchEnd);
        result.append(QStringView(formula).mid(stretchEnd, end - stretchEnd));
        i = end;
    }
    return result;
}

void appendReference(QString &out, const RefMatch &match, qint64 column, qint64 row)
{
    if (match.leadingDollar)
        out.append(u'$');
    out.append(columnLetters(int(column)));
    if (match.innerDollar)
        out.append(u'$');
    out.append(QString::number(row + 1));
}

} // namespace

std::optional<CellRef> parseCellRef(const QString &text, qsizetype &position)
{
    const qsizetype n = text.size();
    if (position < n && text[position] == u'$')
        ++position;
    const qsizetype lettersStart = position;
    while (position < n && text[position].isLetter())
        ++position;
    const qsizetype lettersEnd = position;
    if (position < n && text[position] == u'$')
        ++position;
    const qsizetype digitsStart = position;
    while (position < n && text[position].isDigit())
        ++position;
    const qsizetype digitsEnd = position;

    if (digitsEnd == digitsStart || lettersEnd == lettersStart)
        return std::nullopt;
    int column = 0;
    for (qsizetype i = lettersStart; i < lettersEnd; ++i) {
        const char16_t u = text[i].toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return std::nullopt;
        column = column * 26 + (u - u'A' + 1);
        if (column > maxColumnCount)
            return std::nullopt;
    }
    bool ok = false;
    const int row = QStringView(text).mid(digitsStart, digitsEnd - digitsStart).toInt(&ok);
    if (!ok || row < 1 || row > maxRowCount)
        return std::nullopt;
    return CellRef { row - 1, column - 1 };
}

qint64 rangeCellCount(CellRef a, CellRef b)
{
    const qint64 rows = qAbs(qint64(b.row) - a.row) + 1;
    const qint64 columns = qAbs(qint64(b.column) - a.column) + 1;
    return rows * columns;
}

std::vector<CellRef> expandRange(CellRef a, CellRef b)
{
    std::vector<CellRef> cells;
    if (rangeCellCount(a, b) > maxRangeCells)
        return cells;
    const int top = std::min(a.row, b.row);
    const int bottom = std::max(a.row, b.row);
    const int left = std::min(a.column, b.column);
    const int right = std::max(a.column, b.column);
    cells.reserve(size_t(rangeCellCount(a, b)));
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            cells.push_back(CellRef { row, column });
    }
    return cells;
}

std::vector<ReferenceRect> formulaReferenceRects(const QString &formula)
{
    std::vector<ReferenceRect> refs;
    const qsizetype n = formula.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formula[i];
        if (c == u'"') {
            i = literalEnd(formula, i);
            continue;
        }
        if (!c.isLetter() && c != u'$') {
            ++i;
            continue;
        }
        const std::optional<CellRef> first = parseCellRef(formula, i);
        if (!first)
            continue;
        if (i < n && formula[i] == u':') {
            ++i;
            const std::optional<CellRef> second = parseCellRef(formula, i);
            if (second) {
                if (rangeCellCount(*first, *second) <= maxRangeCells) {
                    refs.push_back(ReferenceRect {
                        CellRef { std::min(first->row, second->row), std::min(first->column, second->column) },
                        CellRef { std::max(first->row, second->row), std::max(first->column, second->column) } });
                }
            } else {
                refs.push_back(ReferenceRect { *first, *first });
            }
            continue;
        }
        refs.push_back(ReferenceRect { *first, *first });
    }
    return refs;
}

std::vector<CellRef> formulaReferences(const QString &formula)
{
    std::vector<CellRef> cells;
    // Ranges each within the limit could still add up to hundreds of
    // millions of cells in a short formula; the expanded ranges together stay
    // within the limit too.
    qint64 expanded = 0;
    for (const ReferenceRect &rect : formulaReferenceRects(formula)) {
        if (rect.isSingleCell()) {
            cells.push_back(rect.first);
            continue;
        }
        const qint64 count = rangeCellCount(rect.first, rect.last);
        if (count > maxRangeCells - expanded)
            continue;
        expanded += count;
        const std::vector<CellRef> range = expandRange(rect.first, rect.last);
        cells.insert(cells.end(), range.begin(), range.end());
    }
    return cells;
}

QString shiftFormulaReferences(const QString &formula, ReferenceAxis axis, int index, ShiftDirection direction)
{
    return rewriteOutsideLiterals(formula, [&](QStringView stretch, QString &out) {
        qsizetype copied = 0;
        qsizetype from = 0;
        while (std::optional<RefMatch> match = nextMatch(stretch, from)) {
            out.append(stretch.mid(copied, match->start - copied));
            copied = from = match->end;
            if (!match->fits) {
                out.append(stretch.mid(match->start, match->end - match->start));
                continue;
            }
            qint64 column = match->column;
            qint64 row = match->row;
            qint64 &coordinate = axis == ReferenceAxis::rows ? row : column;
            if (direction == ShiftDirection::remove) {
                if (coordinate == index) {
                    out.append(QStringLiteral("#REF!"));
                    continue;
                }
                if (coordinate > index)
                    --coordinate;
            } else if (coordinate >= index) {
                ++coordinate;
            }
            appendReference(out, *match, column, row);
        }
        out.append(stretch.mid(copied));
    });
}

QString remapFormulaRows(const QString &formula, const std::map<int, int> &rowMap)
{
    return rewriteOutsideLiterals(formula, [&](QStringView stretch, QString &out) {
        qsizetype copied = 0;
        qsizetype from = 0;
        while (std::optional<RefMatch> match = nextMatch(stretch, from)) {
            out.append(stretch.mid(copied, match->start - copied));
            copied = from = match->end;
            const bool rangeCorner = (match->start > 0 && stretch[match->start - 1] == u':')
                || (match->end < stretch.size() && stretch[match->end] == u':');
            if (rangeCorner || !match->fits) {
                out.append(stretch.mid(match->start, match->end - match->start));
                continue;
            }
            qint64 row = match->row;
            const auto it = rowMap.find(int(row));
            if (it != rowMap.end())
                row = it->second;
            if (match->leadingDollar)
                out.append(u'$');
            out.append(stretch.mid(match->lettersStart, match->lettersLength));
            if (match->innerDollar)
                out.append(u'$');
            out.append(QString::number(row + 1));
        }
        out.append(stretch.mid(copied));
    });
}

} // namespace iw::core::spreadsheet
