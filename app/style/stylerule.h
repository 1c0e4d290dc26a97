#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The shared vocabulary of the style checker: the issue a rule reports, the fix
// an issue may offer, the abstract rule and the helpers rules build fixes with.
// Everything here is a plain value or a const function; nothing touches the
// project model and every function is safe on any thread.
namespace iw::app::style {

// One kind per rule; the numbers are stable (they reach the ignore-list file
// by name and the health report by number).
enum StyleIssueKind : int {
    LongSentence = 0,
    PassiveVoice = 1,
    CrutchWord = 2,
    RepeatedWord = 3,
    Wordiness = 4,
    Adverb = 5,
    Cliche = 6,
};

enum class StyleFixKind : int {
    Delete = 0,
    Replace = 1,
};

// Applying a fix replaces the code units [start, start + length) of the
// examined text with `replacement`. A Delete fix may reach beyond the flagged
// word (the spacing and commas around it, the first letter of the next word at
// a sentence start), so `flaggedText` is kept separately for menu labels.
struct StyleFix
{
    StyleFixKind kind = StyleFixKind::Delete;
    QString flaggedText;
    qsizetype start = 0;
    qsizetype length = 0;
    QString replacement;
};

// Positions are UTF-16 code units of the examined text. The message is an
// English sentence for the writer; style messages are not translated.
struct StyleIssue
{
    qsizetype start = 0;
    qsizetype length = 0;
    int kind = 0;
    QString message;
    std::vector<StyleFix> fixes;
};

// A rule is complete once constructed and never changes afterwards: `check`
// is const and may run on several threads with the same rule.
class StyleRule
{
public:
    virtual ~StyleRule() = default;
    virtual QString id() const = 0;
    virtual int kind() const = 0;
    // The rule's issues in the text, left to right. Every issue is of the
    // rule's kind.
    virtual std::vector<StyleIssue> check(QStringView text) const = 0;
    // How many issues `check` reports, without building them; rules whose
    // scan can count override it.
    virtual qsizetype countIssues(QStringView text) const;
};

using StyleRuleSet = std::vector<std::unique_ptr<StyleRule>>;

// Every issue of every rule, sorted by start, then by length (shorter first);
// issues equal in both keep no defined order.
std::vector<StyleIssue> runStyleRules(const StyleRuleSet &rules, QStringView text);

// How many issues runStyleRules reports of each kind; kinds without any are
// left out.
std::map<int, qint64> countStyleIssues(const StyleRuleSet &rules, QStringView text);

// The fix that removes [start, start + length) together with the spacing and
// commas that would be left dangling, and that re-capitalises the next word
// when the removed text opened a sentence. Out-of-range positions are clamped.
StyleFix makeDeleteFix(QStringView text, qsizetype start, qsizetype length);

// The fix that replaces [start, start + length) with `replacement`, whose first
// letter is capitalised when the flagged text begins with a capital.
StyleFix makeReplaceFix(QStringView text, qsizetype start, qsizetype length, QString replacement);

// The ignore-list name of a kind ("readability", "passive", ...); empty for a
// value outside 0 to 6.
QString styleKindName(int kind);

// The kind whose name equals `name` exactly (case-sensitive, untrimmed).
std::optional<int> parseStyleKindName(QStringView name);

} // namespace iw::app::style
