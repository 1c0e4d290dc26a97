#include "core/spreadsheet/formula.h"

#include "core/spreadsheet/cellreference.h"
#include "core/spreadsheet/formulafunctions.h"

#include <cmath>
#include <unordered_set>

namespace iw::core::spreadsheet {

std::optional<double> toNumber(const CellValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const QString *text = std::get_if<QString>(&value)) {
        bool ok = false;
        const double number = text->toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return number;
    }
    return 0.0;
}

QString toText(const CellValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    return QString();
}

CellValue plainCellValue(const QString &text)
{
    if (text.isEmpty())
        return std::monostate();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        return number;
    return text;
}

namespace {

bool isFormulaText(const QString &text)
{
    return text.startsWith(u'=');
}

// The state of one formula's left-to-right pass: a value stack, an operator
// stack of one-character codes and the open function calls.
//
// Operator codes: "=", "n" (<>), "<", "l" (<=), ">", "g" (>=), "+", "-", "*",
// "/", "u" (unary minus), "(" (grouping) and "F" (a call's parenthesis).
class FormulaEvaluator
{
public:
    FormulaEvaluator(const QString &text, const FormulaContext &context) : m_text(text), m_context(context) {}

    std::optional<CellValue> run(QString &error)
    {
        if (!evaluate()) {
            error = m_error.isEmpty() ? errorText : m_error;
            return std::nullopt;
        }
        return std::move(m_values.back());
    }

private:
    struct CallFrame
    {
        QString name;
        size_t argumentStart;
    };

    bool fail(const QString &text = errorText)
    {
        m_error = text;
        return false;
    }

    static int precedence(char16_t op)
    {
        switch (op) {
        case u'+':
        case u'-':
            return 1;
        case u'*':
        case u'/':
            return 2;
        case u'u':
            return 3;
        default:
            return 0;
        }
    }

    static bool isBarrier(char16_t op) { return op == u'(' || op == u'F'; }

    bool evaluate()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            if (!step())
                return false;
        }
        if (m_expectingOperand || !m_calls.empty())
            return fail();
        while (!m_ops.empty()) {
            if (isBarrier(m_ops.back()))
                return fail();
            if (!applyTop())
                return false;
        }
        if (m_values.size() != 1)
            return fail();
        return true;
    }

    bool step()
    {
        const QChar c = m_text[m_pos];
        if (c.isSpace()) {
            ++m_pos;
            return true;
        }
        if (c.isDigit() || c == u'.')
            return readNumber();
        if (c == u'"')
            return readString();
        if (c.isLetter()) {
            if (!m_expectingOperand)
                return fail();
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end].isLetter())
                ++end;
            if (end < m_text.size() && m_text[end] == u'(') {
                m_calls.push_back(CallFrame{m_text.mid(m_pos, end - m_pos).toUpper(), m_values.size()});
                m_ops.push_back(u'F');
                m_pos = end + 1;
                return true;
            }
            return readReference();
        }
        if (c == u'$') {
            if (!m_expectingOperand)
                return fail();
            return readReference();
        }
        if (c == u'(') {
            if (!m_expectingOperand)
                return fail();
            m_ops.push_back(u'(');
            ++m_pos;
            return true;
        }
        if (c == u')')
            return closeParenthesis();
        if (c == u',')
            return readComma();
        return readOperator();
    }

    bool readNumber()
    {
        if (!m_expectingOperand)
            return fail();
        qsizetype end = m_pos;
        while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
            ++end;
        bool ok = false;
        const double number = QStringView(m_text).mid(m_pos, end - m_pos).toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return fail();
        m_values.emplace_back(number);
        m_pos = end;
        m_expectingOperand = false;
        return true;
    }

    bool readString()
    {
        if (!m_expectingOperand)
            return fail();
        QString text;
        qsizetype i = m_pos + 1;
        const qsizetype n = m_text.size();
        while (true) {
            if (i >= n)
                return fail(); // unterminated
            if (m_text[i] == u'"') {
                if (i + 1 < n && m_text[i + 1] == u'"') {
                    text.append(u'"');
                    i += 2;
                    continue;
                }
                break;
            }
            text.append(m_text[i]);
            ++i;
        }
        m_values.emplace_back(std::move(text));
        m_pos = i + 1;
        m_expectingOperand = false;
        return true;
    }

    bool readReference()
    {
        const std::optional<CellRef> first = parseCellRef(m_text, m_pos);
        if (!first)
            return fail(referenceErrorText);
        const CellValues &values = m_context.values;
        const CellErrors &errors = m_context.errors;
        if (m_pos < m_text.size() && m_text[m_pos] == u':') {
            ++m_pos;
            const std::optional<CellRef> second = parseCellRef(m_text, m_pos);
            if (!second || rangeCellCount(*first, *second) > maxRangeCells)
                return fail(referenceErrorText);
            // Walk the rectangle in place: a range only contributes its
            // numeric cells, so there is no need to build its list.
            const int top = std::min(first->row, second->row);
            const int bottom = std::max(first->row, second->row);
            const int left = std::min(first->column, second->column);
            const int right = std::max(first->column, second->column);
            for (int row = top; row <= bottom; ++row) {
                for (int column = left; column <= right; ++column) {
                    const CellRef cell{row, column};
                    if (!errors.empty()) {
                        const auto error = errors.find(cell);
                        if (error != errors.end())
                            return fail(error->second);
                    }
                    const auto value = values.find(cell);
                    if (value != values.end() && std::holds_alternative<double>(value->second)
                        && m_context.sheet.hasCell(row, column)) {
                        m_values.push_back(value->second);
                    }
                }
            }
        } else {
            const auto error = errors.find(*first);
            if (error != errors.end())
                return fail(error->second);
            const auto value = values.find(*first);
            if (value == values.end())
                return fail(referenceErrorText);
            m_values.push_back(value->second);
        }
        m_expectingOperand = false;
        return true;
    }

    bool closeParenthesis()
    {
        if (m_expectingOperand)
            return fail();
        while (!m_ops.empty() && !isBarrier(m_ops.back())) {
            if (!applyTop())
                return false;
        }
        if (m_ops.empty())
            return fail(); // unbalanced
        const char16_t barrier = m_ops.back();
        m_ops.pop_back();
        if (barrier == u'F' && !finishCall())
            return false;
        ++m_pos;
        m_expectingOperand = false;
        return true;
    }

    bool readComma()
    {
        if (m_expectingOperand)
            return fail();
        while (!m_ops.empty() && !isBarrier(m_ops.back())) {
            if (!applyTop())
                return false;
        }
        if (m_ops.empty() || m_ops.back() == u'(')
            return fail(); // a comma outside a call
        ++m_pos;
        m_expectingOperand = true;
        return true;
    }

    bool readOperator()
    {
        const QChar c = m_text[m_pos];
        const QChar next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : QChar();
        char16_t op = 0;
        qsizetype length = 1;
        bool comparison = true;
        if (c == u'<') {
            if (next == u'=') {
                op = u'l';
                length = 2;
            } else if (next == u'>') {
                op = u'n';
                length = 2;
            } else {
                op = u'<';
            }
        } else if (c == u'>') {
            if (next == u'=') {
                op = u'g';
                length = 2;
            } else {
                op = u'>';
            }
        } else if (c == u'=') {
            op = u'=';
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            op = c.unicode();
            comparison = false;
        } else {
            return fail();
        }
        m_pos += length;

        if (m_expectingOperand) {
            if (comparison || op == u'*' || op == u'/')
                return fail();
            if (op == u'-')
                m_ops.push_back(u'u');
            return true; // unary plus is ignored
        }
        while (!m_ops.empty() && !isBarrier(m_ops.back())) {
            const char16_t top = m_ops.back();
            if (top != u'u' && precedence(top) < precedence(op))
                break;
            if (!applyTop())
                return false;
        }
        m_ops.push_back(op);
        m_expectingOperand = true;
        return true;
    }

    bool finishCall()
    {
        if (m_calls.empty())
            return fail();
        CallFrame frame = std::move(m_calls.back());
        m_calls.pop_back();
        std::vector<CellValue> arguments(std::make_move_iterator(m_values.begin() + qsizetype(frame.argumentStart)),
                                         std::make_move_iterator(m_values.end()));
        m_values.resize(frame.argumentStart);
        std::optional<CellValue> result = callFunction(frame.name, arguments);
        if (!result)
            return fail();
        m_values.push_back(std::move(*result));
        return true;
    }

    bool applyTop()
    {
        const char16_t op = m_ops.back();
        m_ops.pop_back();
        if (op == u'u') {
            if (m_values.empty())
                return fail();
            CellValue &top = m_values.back();
            if (std::holds_alternative<std::monostate>(top)) {
                top = -0.0;
                return true;
            }
            const std::optional<double> number = toNumber(top);
            if (!number)
                return fail();
            top = -*number;
            return true;
        }
        if (m_values.size() < 2)
            return fail();
        CellValue right = std::move(m_values.back());
        m_values.pop_back();
        CellValue left = std::move(m_values.back());
        m_values.pop_back();

        const std::optional<double> a = toNumber(left);
        const std::optional<double> b = toNumber(right);
        if (precedence(op) == 0) {
            int order = 0;
            if (a && b)
                order = *a < *b ? -1 : (*a > *b ? 1 : 0);
            else
                order = QString::compare(toText(left), toText(right), Qt::CaseSensitive);
            bool holds = false;
            switch (op) {
            case u'=':
                holds = order == 0;
                break;
            case u'n':
                holds = order != 0;
                break;
            case u'<':
                holds = order < 0;
                break;
            case u'l':
                holds = order <= 0;
                break;
            case u'>':
                holds = order > 0;
                break;
            default:
                holds = order >= 0;
                break;
            }
            m_values.emplace_back(holds ? 1.0 : 0.0);
            return true;
        }
        if (!a || !b)
            return fail();
        double result = 0;
        switch (op) {
        case u'+':
            result = *a + *b;
            break;
        case u'-':
            result = *a - *b;
            break;
        case u'*':
            result = *a * *b;
            break;
        default:
            if (*b == 0)
                return fail(divisionByZeroText);
            result = *a / *b;
            break;
        }
        if (!std::isfinite(result))
            return fail();
        m_values.emplace_back(result);
        return true;
    }

    const QString &m_text;
    const FormulaContext &m_context;
    std::vector<CellValue> m_values;
    std::vector<char16_t> m_ops;
    std::vector<CallFrame> m_calls;
    bool m_expectingOperand = true;
    QString m_error;
    qsizetype m_pos = 0;
};

struct RectHash
{
    size_t operator()(const ReferenceRect &rect) const noexcept
    {
        const CellRefHash hash;
        return hash(rect.first) ^ (hash(rect.last) * 31);
    }
};

struct RectEqual
{
    bool operator()(const ReferenceRect &a, const ReferenceRect &b) const noexcept
    {
        return a.first == b.first && a.last == b.last;
    }
};

// All the formulas of one evaluateSheet (or evaluateCell) call, sharing the
// caches. The search state outlives each single search: a cell whose search
// finished is evaluated at once, so "done" and "cached" are the same thing,
// and a cell found to lead into a cycle stays marked circular. Thus every
// cell's references are walked at most once per call however many formulas
// reach it, and a range already known to be fully evaluated is not walked
// again for the next formula that names it.
class SheetEvaluation
{
public:
    explicit SheetEvaluation(const Spreadsheet &sheet) : m_sheet(sheet) {}

    // Evaluates the cell and everything it depends on. False when its
    // dependencies hold a cycle; the cell is then not cached.
    bool evaluate(CellRef start)
    {
        if (isCached(start))
            return true;
        if (m_circular.count(start))
            return false;
        const QString text = m_sheet.cellText(start.row, start.column);
        if (!isFormulaText(text)) {
            store(start, text);
            return true;
        }
        std::vector<Frame> frames;
        pushFrame(frames, start, text);
        while (!frames.empty()) {
            Frame &top = frames.back();
            const std::optional<CellRef> next = nextDependency(top);
            if (!next) {
                for (const ReferenceRect &rect : top.refs) {
                    if (!rect.isSingleCell())
                        m_settled.insert(rect);
                }
                const CellRef cell = top.cell;
                m_inProgress.erase(cell);
                frames.pop_back();
                store(cell, m_sheet.cellText(cell.row, cell.column));
                continue;
            }
            const CellRef d = *next;
            if (isCached(d))
                continue;
            if (m_inProgress.count(d) || m_circular.count(d)) {
                // Every cell still on the stack reaches this cycle.
                for (const Frame &frame : frames) {
                    m_inProgress.erase(frame.cell);
                    m_circular.insert(frame.cell);
                }
                return false;
            }
            const QString dependencyText = m_sheet.cellText(d.row, d.column);
            if (!isFormulaText(dependencyText)) {
                store(d, dependencyText);
                continue;
            }
            pushFrame(frames, d, dependencyText); // invalidates top
        }
        return true;
    }

    CellValues values;
    CellErrors errors;

private:
    struct Frame
    {
        CellRef cell;
        std::vector<ReferenceRect> refs;
        size_t next = 0;
        // Position inside refs[next] while walking a range.
        bool inRange = false;
        CellRef cursor;
    };

    bool isCached(CellRef cell) const
    {
        return values.count(cell) > 0 || (!errors.empty() && errors.count(cell) > 0);
    }

    void pushFrame(std::vector<Frame> &frames, CellRef cell, const QString &text)
    {
        m_inProgress.insert(cell);
        frames.push_back(Frame{cell, formulaReferenceRects(text.mid(1)), 0, false, CellRef{}});
    }

    std::optional<CellRef> nextDependency(Frame &frame)
    {
        while (true) {
            if (frame.inRange) {
                const ReferenceRect &rect = frame.refs[frame.next];
                const CellRef cell = frame.cursor;
                if (++frame.cursor.column > rect.last.column) {
                    frame.cursor.column = rect.first.column;
                    if (++frame.cursor.row > rect.last.row) {
                        frame.inRange = false;
                        ++frame.next;
                    }
                }
                return cell;
            }
            if (frame.next >= frame.refs.size())
                return std::nullopt;
            const ReferenceRect &rect = frame.refs[frame.next];
            if (rect.isSingleCell()) {
                ++frame.next;
                return rect.first;
            }
            if (m_settled.count(rect)) {
                ++frame.next;
                continue;
            }
            frame.inRange = true;
            frame.cursor = rect.first;
        }
    }

    void store(CellRef cell, const QString &text)
    {
        if (!isFormulaText(text)) {
            values.emplace(cell, plainCellValue(text));
            return;
        }
        QString error;
        std::optional<CellValue> value =
            evaluateFormula(text.mid(1), FormulaContext{m_sheet, values, errors}, error);
        if (value)
            values.emplace(cell, std::move(*value));
        else
            errors.emplace(cell, error);
    }

    const Spreadsheet &m_sheet;
    std::unordered_set<CellRef, CellRefHash> m_inProgress;
    std::unordered_set<CellRef, CellRefHash> m_circular;
    std::unordered_set<ReferenceRect, RectHash, RectEqual> m_settled;
};

} // namespace

std::optional<CellValue> evaluateFormula(const QString &formula, const FormulaContext &context, QString &error)
{
    return FormulaEvaluator(formula, context).run(error);
}

std::vector<CellRef> cellDependencies(const Spreadsheet &sheet, CellRef cell)
{
    const QString text = sheet.cellText(cell.row, cell.column);
    if (!isFormulaText(text))
        return {};
    return formulaReferences(text.mid(1));
}

bool orderDependencies(const Spreadsheet &sheet, CellRef start, const CellValues &values, const CellErrors &errors,
                       std::vector<CellRef> &order)
{
    enum class Mark { inProgress, done };
    struct Frame
    {
        CellRef cell;
        std::vector<CellRef> dependencies;
        size_t next = 0;
    };
    std::unordered_map<CellRef, Mark, CellRefHash> marks;
    std::vector<Frame> frames;
    marks[start] = Mark::inProgress;
    frames.push_back(Frame{start, cellDependencies(sheet, start)});
    while (!frames.empty()) {
        Frame &top = frames.back();
        if (top.next < top.dependencies.size()) {
            const CellRef d = top.dependencies[top.next++];
            const auto mark = marks.find(d);
            if (mark != marks.end()) {
                if (mark->second == Mark::inProgress)
                    return false;
                continue;
            }
            if (values.count(d) || errors.count(d)) {
                marks.emplace(d, Mark::done);
                continue;
            }
            marks.emplace(d, Mark::inProgress);
            frames.push_back(Frame{d, cellDependencies(sheet, d)}); // invalidates top
            continue;
        }
        marks[top.cell] = Mark::done;
        order.push_back(top.cell);
        frames.pop_back();
    }
    return true;
}

QString valueText(const CellValues &values, const CellErrors &errors, CellRef cell)
{
    const auto value = values.find(cell);
    if (value != values.end()) {
        if (std::holds_alternative<std::monostate>(value->second))
            return QStringLiteral("0");
        return toText(value->second);
    }
    const auto error = errors.find(cell);
    if (error != errors.end())
        return error->second;
    return errorText;
}

std::map<CellRef, QString> evaluateSheet(const Spreadsheet &sheet)
{
    SheetEvaluation evaluation(sheet);
    std::map<CellRef, QString> result;
    for (const CellEntry &entry : sheet.cells()) {
        const CellRef cell{entry.row, entry.column};
        if (!isFormulaText(entry.text)) {
            result.emplace(cell, entry.text);
            continue;
        }
        result.emplace(cell, evaluation.evaluate(cell) ? valueText(evaluation.values, evaluation.errors, cell)
                                                       : circularText);
    }
    return result;
}

QString evaluateCell(const Spreadsheet &sheet, int row, int column)
{
    const QString text = sheet.cellText(row, column);
    if (!isFormulaText(text))
        return text;
    SheetEvaluation evaluation(sheet);
    const CellRef cell{row, column};
    return evaluation.evaluate(cell) ? valueText(evaluation.values, evaluation.errors, cell) : circularText;
}

} // namespace iw::core::spreadsheet
