/*
 * Runs one built-in formula function on argument values that are already computed. callFunction
 * offers the name to the text functions first, then handles IF itself and passes what is left to
 * the number functions. Arguments go through toNumber and toText, so a numeric text works as a
 * number and a number can be joined as text. No state is kept between calls, and failure is an
 * empty optional.
 */
#include "core/spreadsheet/formulafunctions.h"

#include <cmath>

namespace iw::core::spreadsheet {

namespace {

// A count or position argument limited to the text's length and truncated
// toward zero; limiting first keeps huge counts clear of int overflow.
qsizetype limitedIndex(double value, qsizetype length)
{
    // With length 5, 2.9 gives 2 and 1e300 gives 5. Callers rule out negative values and NaN
    // first.
    return qsizetype(std::trunc(std::min(value, double(length))));
}

// Sets matched when the name belongs to this group, even if the call then fails, so the caller can
// tell bad arguments from a name to look up elsewhere.
std::optional<CellValue> callTextFunction(const QString &name, const std::vector<CellValue> &arguments, bool &matched)
{
    matched = true;
    if (name == u"CONCAT") {
        QString joined;
        for (const CellValue &argument : arguments)
            joined.append(toText(argument));
        return joined;
    }
    if (name == u"LEFT" || name == u"RIGHT") {
        if (arguments.size() != 2)
            return std::nullopt;
        const QString text = toText(arguments[0]);
        const std::optional<double> count = toNumber(arguments[1]);
        // The negated comparison also refuses NaN, for which a plain "less than 0" test would be
        // false.
        if (!count || !(*count >= 0))
            return std::nullopt;
        const qsizetype n = limitedIndex(*count, text.size());
        return name == u"LEFT" ? text.left(n) : text.right(n);
    }
    if (name == u"MID") {
        if (arguments.size() != 3)
            return std::nullopt;
        const QString text = toText(arguments[0]);
        const std::optional<double> start = toNumber(arguments[1]);
        const std::optional<double> count = toNumber(arguments[2]);
        if (!start || !count || !(*start >= 1) || !(*count >= 0))
            return std::nullopt;
        // Positions count from 1 in the formula and from 0 in QString. For "abcde", 2 and 3 give
        // position 1 and length 3, so "bcd"; a start past the end gives an empty text, not a
        // failure.
        const qsizetype position = limitedIndex(*start - 1, text.size());
        const qsizetype n = limitedIndex(*count, text.size());
        return position >= text.size() ? QString() : text.mid(position, n);
    }
    if (name == u"LEN" || name == u"UPPER" || name == u"LOWER" || name == u"TRIM") {
        if (arguments.size() != 1)
            return std::nullopt;
        const QString text = toText(arguments[0]);
        if (name == u"LEN")
            return double(text.size());
        if (name == u"UPPER")
            return text.toUpper();
        if (name == u"LOWER")
            return text.toLower();
        // Besides trimming the ends, simplified reduces inner runs of white space to one space.
        return text.simplified();
    }
    matched = false;
    return std::nullopt;
}

std::optional<double> callNumberFunction(const QString &name, const std::vector<CellValue> &arguments)
{
    // The number list: empty arguments are skipped, and one text that is no
    // number fails the call whatever the function.
    std::vector<double> numbers;
    numbers.reserve(arguments.size());
    for (const CellValue &argument : arguments) {
        if (std::holds_alternative<std::monostate>(argument))
            continue;
        const std::optional<double> number = toNumber(argument);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }

    if (name == u"SUM" || name == u"AVERAGE") {
        // An empty list sums to 0, but its average would divide by zero.
        if (name == u"AVERAGE" && numbers.empty())
            return std::nullopt;
        double sum = 0;
        for (double number : numbers)
            sum += number;
        return name == u"SUM" ? sum : sum / double(numbers.size());
    }
    if (name == u"PRODUCT") {
        double product = 1;
        for (double number : numbers)
            product *= number;
        return product;
    }
    if (name == u"COUNT")
        return double(numbers.size());
    // With no numbers at all, AND gives 1 and OR gives 0.
    if (name == u"AND")
        return std::any_of(numbers.begin(), numbers.end(), [](double n) { return n == 0; }) ? 0.0 : 1.0;
    if (name == u"OR")
        return std::any_of(numbers.begin(), numbers.end(), [](double n) { return n != 0; }) ? 1.0 : 0.0;
    if (name == u"MIN" || name == u"MAX") {
        if (numbers.empty())
            return std::nullopt;
        return name == u"MIN" ? *std::min_element(numbers.begin(), numbers.end())
                              : *std::max_element(numbers.begin(), numbers.end());
    }

    // The value list: one number per argument, empty counting as 0.
    std::vector<double> values;
    values.reserve(arguments.size());
    // Unlike the number list, this keeps argument positions, so POWER with an empty first argument
    // still sees two values.
    for (const CellValue &argument : arguments)
        values.push_back(toNumber(argument).value_or(0.0));

    if (name == u"ABS" || name == u"INT" || name == u"SQRT" || name == u"NOT") {
        if (values.size() != 1)
            return std::nullopt;
        const double v = values[0];
        if (name == u"ABS")
            return std::fabs(v);
        if (name == u"INT")
            return std::floor(v);
        if (name == u"NOT")
            return v == 0 ? 1.0 : 0.0;
        if (v < 0)
            return std::nullopt;
        return std::sqrt(v);
    }
    if (name == u"POWER" || name == u"MOD") {
        if (values.size() != 2)
            return std::nullopt;
        const double a = values[0];
        const double b = values[1];
        if (name == u"POWER")
            return std::pow(a, b);
        if (b == 0)
            return std::nullopt;
        // Rounding the quotient down gives the result the sign of the divisor: -7 and 3 give -7 -
        // (-3 * 3) = 2, where std::fmod would give -1.
        return a - std::floor(a / b) * b;
    }
    if (name == u"ROUND") {
        if (values.empty() || values.size() > 2)
            return std::nullopt;
        // Negative digits round left of the decimal point: 1260 with -2 becomes 12.6, then 13,
        // then 1300.
        const double factor = std::pow(10.0, values.size() == 2 ? values[1] : 0.0);
        return std::round(values[0] * factor) / factor;
    }
    return std::nullopt;
}

} // namespace

std::optional<CellValue> callFunction(const QString &name, const std::vector<CellValue> &arguments)
{
    bool matched = false;
    std::optional<CellValue> result = callTextFunction(name, arguments, matched);
    if (!matched) {
        if (name == u"IF") {
            if (arguments.size() != 3)
                return std::nullopt;
            const std::optional<double> condition = toNumber(arguments[0]);
            if (!condition)
                return std::nullopt;
            result = *condition == 0 ? arguments[2] : arguments[1];
        } else if (const std::optional<double> number = callNumberFunction(name, arguments)) {
            result = *number;
        }
    }
    if (result) {
        // Catches overflow and undefined results for the number functions in one place, such as
        // POWER of 0 and -1 or of -8 and 0.5.
        if (const double *number = std::get_if<double>(&*result); number && !std::isfinite(*number))
            return std::nullopt;
    }
    return result;
}

} // namespace iw::core::spreadsheet
