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
//
// Source supplies the values of referenced cells:
//   bool cell(CellRef, CellValue &value, QString &error): a single reference;
//   bool range(ReferenceRect, push, QString &error): calls push(value) for
//     each numeric cell of the rectangle, row by row, or fails with the
//     error text of the first failed cell met.
template <typename Source> class FormulaEvaluator
{
public:
    FormulaEvaluator(const QString &text, Source &source) : m_text(text), m_source(source) { }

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
                m_calls.push_back(CallFrame { m_text.mid(m_pos, end - m_pos).toUpper(), m_values.size() });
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
        QString error;
        if (m_pos < m_text.size() && m_text[m_pos] == u':') {
            ++m_pos;
            const std::optional<CellRef> second = parseCellRef(m_text, m_pos);
            if (!second || rangeCellCount(*first, *second) > maxRangeCells)
                return fail(referenceErrorText);
            const ReferenceRect rect { CellRef {
                                           std::min(first->row, second->row), std::min(first->column, second->column) },
                CellRef { std::max(first->row, second->row), std::max(first->column, second->column) } };
            if (!m_source.range(
                    rect, [this](const CellValue &value) { m_values.push_back(value); }, error))
                return fail(error);
        } else {
            CellValue value;
            if (!m_source.cell(*first, value, error))
                return fail(error);
            m_values.push_back(std::move(value));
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
    Source &m_source;
    std::vector<CellValue> m_values;
    std::vector<char16_t> m_ops;
    std::vector<CallFrame> m_calls;
    bool m_expectingOperand = true;
    QString m_error;
    qsizetype m_pos = 0;
};

// Values from caller-supplied caches, exactly as the caches say: a range
// visits every position of its rectangle.
struct CacheSource
{
    const FormulaContext &context;

    bool cell(CellRef ref, CellValue &value, QString &error) const
    {
        if (const QString *cached = context.errors.find(ref)) {
            error = *cached;
            return false;
        }
        const CellValue *cached = context.values.find(ref);
        if (!cached) {
            error = referenceErrorText;
            return false;
        }
        value = *cached;
        return true;
    }

    template <typename Push> bool range(const ReferenceRect &rect, Push push, QString &error) const
    {
        for (int row = rect.first.row; row <= rect.last.row; ++row) {
            for (int column = rect.first.column; column <= rect.last.column; ++column) {
                const CellRef ref { row, column };
                if (!context.errors.empty()) {
                    if (const QString *cached = context.errors.find(ref)) {
                        error = *cached;
                        return false;
                    }
                }
                const CellValue *cached = context.values.find(ref);
                if (cached && std::holds_alternative<double>(*cached) && context.sheet.hasCell(row, column))
                    push(*cached);
            }
        }
        return true;
    }
};

struct RectHash
{
    size_t operator()(const ReferenceRect &rect) const noexcept
    {
        const auto pack
            = [](CellRef ref) { return (std::uint64_t(std::uint32_t(ref.row)) << 32) | std::uint32_t(ref.column); };
        return std::hash<std::uint64_t>()(pack(rect.first) * 0x9E3779B97F4A7C15ULL ^ pack(rect.last));
    }
};

struct RectEqual
{
    bool operator()(const ReferenceRect &a, const ReferenceRect &b) const noexcept
    {
        return a.first == b.first && a.last == b.last;
    }
};

// All the formulas of one evaluateSheet (or evaluateCell) call, sharing one
// cache. It gives the results of the caches and dependency order described
// for evaluateFormula and orderDependencies, organised for large sheets:
// - State lives per stored cell (its place in the sheet's list), not in hash
//   maps. An unset cell needs none: its value is always empty, it depends on
//   nothing and it never fails.
// - The search state outlives each search. A cell whose search finished is
//   evaluated at once, so "done" and "cached" are one state, and a cell found
//   to lead into a cycle stays marked circular. Each cell's references are
//   thus walked at most once per call, however many formulas reach it.
// - A range is walked over the stored cells inside it, found through an
//   index of the stored cells by column, not position by position; and a
//   range whose cells are all evaluated is not walked again by the
//   dependency search of the next formula that names it.
class SheetEvaluation
{
public:
    explicit SheetEvaluation(const Spreadsheet &sheet)
        : m_sheet(sheet),
          m_cells(sheet.cells()),
          m_state(m_cells.size(), unvisited),
          m_values(m_cells.size(), CellValue(std::monostate()))
    { }

    // Evaluates the stored cell at index and everything it depends on. False
    // when its dependencies hold a cycle.
    bool evaluate(int start)
    {
        if (m_state[size_t(start)] == hasValue || m_state[size_t(start)] == hasError)
            return true;
        if (m_state[size_t(start)] != unvisited)
            return false;
        if (!isFormulaText(m_cells[size_t(start)].text)) {
            store(start);
            return true;
        }
        std::vector<Frame> frames;
        pushFrame(frames, start);
        while (!frames.empty()) {
            Frame &top = frames.back();
            const int d = nextDependency(top);
            if (d < 0) {
                for (const ReferenceRect &rect : top.refs) {
                    if (!rect.isSingleCell())
                        m_settled.insert(rect);
                }
                const int cell = top.index;
                frames.pop_back();
                store(cell);
                continue;
            }
            const State state = m_state[size_t(d)];
            if (state == hasValue || state == hasError)
                continue;
            if (state != unvisited) {
                // Every cell still on the stack reaches this cycle.
                for (const Frame &frame : frames)
                    m_state[size_t(frame.index)] = circular;
                return false;
            }
            if (!isFormulaText(m_cells[size_t(d)].text)) {
                store(d);
                continue;
            }
            pushFrame(frames, d); // invalidates top
        }
        return true;
    }

    QString displayText(int index) const
    {
        switch (m_state[size_t(index)]) {
        case hasValue:
            if (std::holds_alternative<std::monostate>(m_values[size_t(index)]))
                return QStringLiteral("0");
            return toText(m_values[size_t(index)]);
        case hasError:
            return m_errors.value(index);
        default:
            return errorText;
        }
    }

    // The value source of the formulas evaluated here.
    bool cell(CellRef ref, CellValue &value, QString &error) const
    {
        const int index = m_sheet.cellIndex(ref.row, ref.column);
        if (index < 0) {
            value = std::monostate();
            return true;
        }
        switch (m_state[size_t(index)]) {
        case hasValue:
            value = m_values[size_t(index)];
            return true;
        case hasError:
            error = m_errors.value(index);
            return false;
        default:
            error = referenceErrorText; // not evaluated: cannot happen in dependency order
            return false;
        }
    }

    template <typename Push> bool range(const ReferenceRect &rect, Push push, QString &error)
    {
        bool ok = true;
        forEachStoredCellInRowOrder(rect, [&](int index) {
            if (!ok)
                return;
            if (m_state[size_t(index)] == hasError) {
                error = m_errors.value(index);
                ok = false;
            } else if (m_state[size_t(index)] == hasValue && std::holds_alternative<double>(m_values[size_t(index)])) {
                push(m_values[size_t(index)]);
            }
        });
        return ok;
    }

private:
    enum State : std::uint8_t { unvisited, inProgress, circular, hasValue, hasError };

    struct Frame
    {
        int index;
        std::vector<ReferenceRect> refs;
        size_t next = 0;
        // While walking refs[next] as a range: the place in m_byColumn.
        bool inRange = false;
        size_t position = 0;
    };

    struct Located
    {
        int column;
        int row;
        int index;
    };

    static bool locatedBefore(const Located &a, const Located &b)
    {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    }

    void pushFrame(std::vector<Frame> &frames, int index)
    {
        m_state[size_t(index)] = inProgress;
        frames.push_back(Frame { index, formulaReferenceRects(m_cells[size_t(index)].text.mid(1)), 0, false, 0 });
    }

    // The index of the next stored cell the frame's formula depends on, or -1.
    int nextDependency(Frame &frame)
    {
        while (true) {
            if (frame.inRange) {
                const int index = nextInRange(frame.refs[frame.next], frame.position);
                if (index >= 0)
                    return index;
                frame.inRange = false;
                ++frame.next;
                continue;
            }
            if (frame.next >= frame.refs.size())
                return -1;
            const ReferenceRect &rect = frame.refs[frame.next];
            if (rect.isSingleCell()) {
                ++frame.next;
                const int index = m_sheet.cellIndex(rect.first.row, rect.first.column);
                if (index >= 0)
                    return index;
                continue;
            }
            if (m_settled.count(rect)) {
                ++frame.next;
                continue;
            }
            frame.inRange = true;
            frame.position = lowerBound(rect.first.column, rect.first.row);
        }
    }

    // The stored cells of a rectangle in column order, resumable from a
    // place in m_byColumn; -1 at the end.
    int nextInRange(const ReferenceRect &rect, size_t &position)
    {
        while (position < m_byColumn.size()) {
            const Located &located = m_byColumn[position];
            if (located.column > rect.last.column)
                return -1;
            if (located.row < rect.first.row) {
                position = lowerBound(located.column, rect.first.row);
            } else if (located.row > rect.last.row) {
                position = lowerBound(located.column + 1, rect.first.row);
            } else {
                ++position;
                return located.index;
            }
        }
        return -1;
    }

    size_t lowerBound(int column, int row)
    {
        ensureColumnIndex();
        return size_t(std::lower_bound(m_byColumn.begin(), m_byColumn.end(), Located { column, row, 0 }, locatedBefore)
            - m_byColumn.begin());
    }

    template <typename F> void forEachStoredCellInRowOrder(const ReferenceRect &rect, F f)
    {
        size_t position = lowerBound(rect.first.column, rect.first.row);
        // One column or one row: column order is row order already.
        if (rect.first.column == rect.last.column || rect.first.row == rect.last.row) {
            for (int index = nextInRange(rect, position); index >= 0; index = nextInRange(rect, position))
                f(index);
            return;
        }
        std::vector<Located> found;
        for (int index = nextInRange(rect, position); index >= 0; index = nextInRange(rect, position))
            found.push_back(Located { m_cells[size_t(index)].column, m_cells[size_t(index)].row, index });
        std::sort(found.begin(), found.end(),
            [](const Located &a, const Located &b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
        for (const Located &located : found)
            f(located.index);
    }

    void ensureColumnIndex()
    {
        if (m_columnIndexBuilt)
            return;
        m_columnIndexBuilt = true;
        m_byColumn.reserve(m_cells.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_byColumn.push_back(Located { m_cells[i].column, m_cells[i].row, int(i) });
        std::sort(m_byColumn.begin(), m_byColumn.end(), locatedBefore);
    }

    void store(int index)
    {
        const QString &text = m_cells[size_t(index)].text;
        if (!isFormulaText(text)) {
            m_values[size_t(index)] = plainCellValue(text);
            m_state[size_t(index)] = hasValue;
            return;
        }
        QString error;
        std::optional<CellValue> value = FormulaEvaluator<SheetEvaluation>(text.mid(1), *this).run(error);
        if (value) {
            m_values[size_t(index)] = std::move(*value);
            m_state[size_t(index)] = hasValue;
        } else {
            m_errors.insert(index, error);
            m_state[size_t(index)] = hasError;
        }
    }

    const Spreadsheet &m_sheet;
    const std::vector<CellEntry> &m_cells;
    std::vector<State> m_state;
    std::vector<CellValue> m_values;
    QHash<int, QString> m_errors;
    bool m_columnIndexBuilt = false;
    std::vector<Located> m_byColumn;
    std::unordered_set<ReferenceRect, RectHash, RectEqual> m_settled;
};

} // namespace

std::optional<CellValue> evaluateFormula(const QString &formula, const FormulaContext &context, QString &error)
{
    CacheSource source { context };
    return FormulaEvaluator<CacheSource>(formula, source).run(error);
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
    CellMap<Mark> marks;
    std::vector<Frame> frames;
    marks[start] = Mark::inProgress;
    frames.push_back(Frame { start, cellDependencies(sheet, start) });
    while (!frames.empty()) {
        Frame &top = frames.back();
        if (top.next < top.dependencies.size()) {
            const CellRef d = top.dependencies[top.next++];
            if (const Mark *mark = marks.find(d)) {
                if (*mark == Mark::inProgress)
                    return false;
                continue;
            }
            if (values.count(d) || errors.count(d)) {
                marks.emplace(d, Mark::done);
                continue;
            }
            marks.emplace(d, Mark::inProgress);
            frames.push_back(Frame { d, cellDependencies(sheet, d) }); // invalidates top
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
    if (const CellValue *value = values.find(cell)) {
        if (std::holds_alternative<std::monostate>(*value))
            return QStringLiteral("0");
        return toText(*value);
    }
    if (const QString *error = errors.find(cell))
        return *error;
    return errorText;
}

std::map<CellRef, QString> evaluateSheet(const Spreadsheet &sheet)
{
    SheetEvaluation evaluation(sheet);
    std::map<CellRef, QString> result;
    const std::vector<CellEntry> &cells = sheet.cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellEntry &entry = cells[i];
        const CellRef cell { entry.row, entry.column };
        if (!isFormulaText(entry.text))
            result.emplace(cell, entry.text);
        else
            result.emplace(cell, evaluation.evaluate(int(i)) ? evaluation.displayText(int(i)) : circularText);
    }
    return result;
}

QString evaluateCell(const Spreadsheet &sheet, int row, int column)
{
    const int index = sheet.cellIndex(row, column);
    if (index < 0)
        return QString();
    const QString &text = sheet.cells()[size_t(index)].text;
    if (!isFormulaText(text))
        return text;
    SheetEvaluation evaluation(sheet);
    return evaluation.evaluate(index) ? evaluation.displayText(index) : circularText;
}

} // namespace iw::core::spreadsheet
