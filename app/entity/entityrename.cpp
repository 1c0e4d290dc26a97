/*
 * Finds whole-word mentions of an old name in a project's texts and either counts them for a
 * preview or builds one composite undo command that replaces them. Both go through RenameScanner,
 * which matches the pattern and then drops matches that overlap object links, markup in document
 * bodies or ids. Preview and command pass over the same locked and left-out objects, read the same
 * fields of each kind and finish with the plot threads, so their field lists must change together.
 * The command is handed to the caller, not pushed here.
 */
#include "app/entity/entityrename.h"

#include "app/content/displayname.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/content/objectlink.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/plot/plotthread.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <utility>

namespace iw::app::entity {

namespace {

// Body texts carry markup (Markdown with attribute blocks and inline HTML,
// or legacy HTML); every other text is plain, though it may hold links.
enum class RenameText { plain, body };

// A half-open range of UTF-16 units: the length is end - start, and two spans that merely touch do
// not overlap.
struct RenameSpan
{
    qsizetype start = 0;
    qsizetype end = 0; // one past the last unit
};

// The characters of an id's text, in either case. ASCII only, so digits of other scripts do not
// pass.
bool renameIsHexOrHyphen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') || u == u'-';
}

// Decides whether a "<" can open a tag: "<b" can, while "< b" and "<3" stay ordinary text.
bool renameIsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Object links: the prefix with the id after it (braced or not).
void renameAddLinkSpans(QStringView text, std::vector<RenameSpan> &spans)
{
    const QStringView prefix = core::content::kObjectLinkPrefix;
    for (qsizetype at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
        qsizetype end = at + prefix.size();
        // At most 38 units are taken, the 36 of an id and its two braces. The limit keeps a
        // hex-looking word right after a braced id out of the span.
        while (end < text.size() && end - at - prefix.size() < 38
            && (renameIsHexOrHyphen(text[end]) || text[end] == u'{' || text[end] == u'}'))
            ++end;
        spans.push_back({ at, end });
    }
}

// The end (one past) of the first `close` at or after `from`, stopping at a
// line break when `sameLine` is set; -1 when there is none. A failed search
// sets `stop` to where it ended: a later search from before that point would
// fail the same way, so callers skip it and each text is read a bounded number
// of times.
qsizetype renameCloseAt(QStringView text, qsizetype from, char16_t close, bool sameLine, qsizetype &stop)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == close)
            return i + 1;
        if (sameLine && u == u'\n') {
            // The stop is the line break itself, so an opener on the next line lies beyond it and
            // is searched again.
            stop = i;
            return -1;
        }
    }
    // No later opener can lie at or past the end of the text, so this search is not repeated for
    // it.
    stop = text.size();
    return -1;
}

// The end of a Markdown link destination opened at `open`: its balancing
// parenthesis, else the first white space (a title may follow), else the end.
qsizetype renameDestinationEnd(QStringView text, qsizetype open)
{
    // The first character read is the opening parenthesis itself, which raises the depth to 1. For
    // "(a(b)c)" the depth goes 1, 2, 1, 0 and the result is 7, one past the last parenthesis.
    int depth = 0;
    qsizetype j = open;
    // Stopping at white space leaves a link's title outside the span, so a name in it is still
    // renamed.
    for (; j < text.size() && !text[j].isSpace(); ++j) {
        if (text[j] == u'(') {
            ++depth;
        } else if (text[j] == u')' && --depth == 0) {
            return j + 1;
        }
    }
    return j;
}

// Markup of a body: HTML tags and comments (and Markdown autolinks, which look
// like tags), character references, attribute blocks ("{.iw ...}",
// "{#id .class}") and the destinations of Markdown links and images.
void renameAddMarkupSpans(QStringView text, std::vector<RenameSpan> &spans)
{
    const qsizetype size = text.size();
    // Each holds the point where the last failed search for that closing character ended. At -1
    // nothing has failed yet and every opener is tried.
    qsizetype noTagCloseBefore = -1;
    qsizetype noBlockCloseBefore = -1;
    // The last unit is not visited as an opener, which keeps text[i + 1] within the text.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        const char16_t u = text[i].unicode();
        const QChar next = text[i + 1];
        qsizetype end = -1;
        if (u == u'<' && (renameIsAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?')) {
            if (i >= noTagCloseBefore)
                end = renameCloseAt(text, i + 1, u'>', false, noTagCloseBefore);
        } else if (u == u'{' && (next == u'.' || next == u'#')) {
            // An attribute block has to close on its own line. A brace followed by anything but
            // "." or "#" is prose.
            if (i >= noBlockCloseBefore)
                end = renameCloseAt(text, i + 1, u'}', true, noBlockCloseBefore);
        } else if (u == u']' && next == u'(') {
            // The span starts at the closing bracket, so the link's visible label stays open to
            // renaming while its destination is protected.
            end = renameDestinationEnd(text, i + 1);
        } else if (u == u'&') {
            // Takes "&name;" and "&#digits;". For "&amp;" at 0 the name starts at 1, the loop
            // stops at the semicolon at 4 and the span ends at 5. An "&" with no name or no
            // semicolon after it, as in "Mara & Co", protects nothing.
            qsizetype j = i + 1;
            if (text[j] == u'#')
                ++j;
            const qsizetype nameStart = j;
            while (j < size && j - i < 32 && text[j].unicode() < 128 && text[j].isLetterOrNumber())
                ++j;
            if (j > nameStart && j < size && text[j] == u';')
                end = j + 1;
        }
        // The loop's own increment then lands on the first unit after the span, so markup
        // characters inside it open nothing new. Without an end the scan moves on by one unit.
        if (end > i) {
            spans.push_back({ i, end });
            i = end - 1;
        }
    }
}

// The protected spans of one text, ordered by start, with the furthest end
// reached so far at each, so that an overlap is found by one binary search.
class RenameGuard
{
public:
    // The spans may arrive unsorted and nested, since links and markup are collected one after the
    // other. With spans 0-50 and 10-12 the furthest ends are 50 and 50, so a mention at 20-24 is
    // found to overlap although the span starting nearest before it ended at 12.
    void build(std::vector<RenameSpan> spans)
    {
        std::sort(
            spans.begin(), spans.end(), [](const RenameSpan &a, const RenameSpan &b) { return a.start < b.start; });
        m_starts.clear();
        m_furthestEnds.clear();
        qsizetype furthest = 0;
        for (const RenameSpan &span : spans) {
            furthest = std::max(furthest, span.end);
            m_starts.push_back(span.start);
            m_furthestEnds.push_back(furthest);
        }
    }

    bool overlaps(RenameSpan span) const
    {
        // The spans starting before the mention ends; one of them reaches
        // into it when the furthest end among them lies beyond its start.
        const auto before = std::lower_bound(m_starts.begin(), m_starts.end(), span.end);
        if (before == m_starts.begin())
            return false;
        // Strictly greater: a span ending at 9 does not touch a mention starting at 9, so a name
        // right after a tag is renamed.
        return m_furthestEnds[size_t(before - m_starts.begin()) - 1] > span.start;
    }

private:
    // Two lists of equal length, index by index for the same span. Both ascend, the ends because
    // each is a running maximum; the binary search relies on the order of the starts.
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_furthestEnds;
};

// Finds the mentions of one old text. The pattern is compiled once; each text
// is scanned once, and the markup spans of a text are worked out only when the
// pattern matches in it at all.
class RenameScanner
{
public:
    // A name such as "Ada" consists of hex digits and could be part of an id, "Mara" could not.
    // The empty check is needed because all_of is true for an empty range.
    explicit RenameScanner(const QString &oldName)
        : m_pattern(mentionPattern(oldName)),
          m_mayLieInId(!oldName.isEmpty() && std::all_of(oldName.begin(), oldName.end(), renameIsHexOrHyphen))
    { }

    // Gives the mentions in ascending order and without overlap, which rewrite() relies on when it
    // copies the text between them.
    std::vector<RenameSpan> mentions(const QString &text, RenameText kind) const
    {
        std::vector<RenameSpan> found;
        RenameGuard guard;
        bool guardKnown = false;
        qsizetype from = 0;
        while (from <= text.size()) {
            // Matching from an offset, instead of on a shortened text, lets the look-behind still
            // see the unit before it. Otherwise a search resumed in the middle of a word would
            // take its rest for a whole word.
            const QRegularExpressionMatch match = m_pattern.match(text, from);
            if (!match.hasMatch())
                break;
            const RenameSpan span { match.capturedStart(), match.capturedEnd() };
            if (!guardKnown) {
                std::vector<RenameSpan> markup;
                renameAddLinkSpans(text, markup);
                // Links are protected in every text, markup only in bodies. "<Mara>" is therefore
                // left alone in a body, where it reads as a tag, but renamed in a title.
                if (kind == RenameText::body)
                    renameAddMarkupSpans(text, markup);
                guard.build(std::move(markup));
                guardKnown = true;
            }
            if (guard.overlaps(span) || (m_mayLieInId && liesInId(text, span))) {
                // A mention may still start inside this one and end outside
                // the markup.
                from = span.start + 1;
                continue;
            }
            found.push_back(span);
            from = span.end;
        }
        return found;
    }

    // Counts exactly the mentions rewrite() would replace, as both take them from mentions().
    int count(const QString &text, RenameText kind) const { return static_cast<int>(mentions(text, kind).size()); }

    // The text with every mention replaced by the new text, taken literally.
    std::optional<QString> rewrite(const QString &text, RenameText kind, const QString &newName) const
    {
        const std::vector<RenameSpan> found = mentions(text, kind);
        // No value means there is nothing to change, which callers use to add no command for the
        // field.
        if (found.empty())
            return std::nullopt;
        QString result;
        // The pattern is literal and case-sensitive, so every mention is as long as the first.
        // Renaming "Mara" to "Elena" in "Mara met Mara" reserves 13 + 2 * (5 - 4) = 15 units.
        result.reserve(text.size() + qsizetype(found.size()) * (newName.size() - (found[0].end - found[0].start)));
        // How much of the old text has been dealt with. Each round adds the piece before a mention
        // and the new name, then steps over the old one; the rest follows after the loop.
        qsizetype copied = 0;
        for (const RenameSpan &span : found) {
            result.append(QStringView(text).mid(copied, span.start - copied));
            result.append(newName);
            copied = span.end;
        }
        result.append(QStringView(text).mid(copied));
        return result;
    }

private:
    // Whether the mention lies inside a 36-character id (8-4-4-4-12 hex
    // digits), as reference values and links hold them.
    static bool liesInId(QStringView text, RenameSpan span)
    {
        // Needed because a hyphen is no word character, so "cafe" as the second group of an id
        // matches as a whole word. The run of hex digits and hyphens around the mention is
        // measured up to 36 units each way, enough for any id that contains it.
        constexpr qsizetype idLength = 36;
        qsizetype runStart = span.start;
        while (runStart > 0 && span.start - runStart < idLength && renameIsHexOrHyphen(text[runStart - 1]))
            --runStart;
        qsizetype runEnd = span.end;
        while (runEnd < text.size() && runEnd - span.end < idLength && renameIsHexOrHyphen(text[runEnd]))
            ++runEnd;
        // Tries each 36-unit window that covers the whole mention, from the one ending with it to
        // the one starting with it. For a mention at 9-13 of an id at 0 the first start is max(0,
        // 13 - 36) = 0, which fits at once. A mention longer than 36 units gives no window.
        for (qsizetype start = std::max(runStart, span.end - idLength); start <= span.start; ++start) {
            // Later windows reach even further right, so none of them fits the run either.
            if (start + idLength > runEnd)
                break;
            bool shaped = true;
            for (qsizetype i = 0; i < idLength && shaped; ++i) {
                const QChar c = text[start + i];
                // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23. A hyphen
                // anywhere else, or a digit at one of these, rules the window out.
                const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
                shaped = hyphen ? c == u'-' : (c != u'-' && renameIsHexOrHyphen(c));
            }
            if (shaped)
                return true;
        }
        return false;
    }

    QRegularExpression m_pattern;
    // Spares names with any other character the window search on every match.
    bool m_mayLieInId;
};

// White space alone counts as blank. The trimmed copy serves this test only: outer spaces of a
// name remain part of what is searched for.
bool renameBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString renameFieldPlace(const QString &key)
{
    return QStringLiteral("field \"%1\"").arg(key);
}

// Tells a timed value from the plain one of the same key. Each timed entry is counted by itself,
// so one key can give several rows with this place.
QString renameTimedPlace(const QString &key)
{
    return QStringLiteral("field \"%1\" (over time)").arg(key);
}

// The preview rows of one object, in the documented order. Kinds the command
// does not rewrite give none.
void renamePreviewObject(
    const RenameScanner &scanner, const core::content::ContentObject &object, std::vector<RenameOccurrence> &rows)
{
    const QString name = content::displayName(&object);
    const QString kind = core::content::objectKindName(object.kind());
    // A text without mentions adds no row, so an empty list means the object has none.
    // lockedRenameHolders depends on that.
    const auto add = [&](const QString &place, const QString &text, RenameText textKind) {
        if (const int count = scanner.count(text, textKind); count > 0)
            rows.push_back({ name, kind, place, count });
    };
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(&object)) {
        add(QStringLiteral("name"), entity->name(), RenameText::plain);
        for (const QString &alias : entity->aliases())
            add(QStringLiteral("alias"), alias, RenameText::plain);
        for (const auto &[key, value] : entity->values())
            add(renameFieldPlace(key), value, RenameText::plain);
        for (const core::entity::TimedValue &timed : entity->timedValues())
            add(renameTimedPlace(timed.key), timed.value, RenameText::plain);
    } else if (const auto *document = dynamic_cast<const core::document::Document *>(&object)) {
        add(QStringLiteral("name"), document->title(), RenameText::plain);
        add(QStringLiteral("body"), document->body(), RenameText::body);
        add(QStringLiteral("synopsis"), document->synopsis(), RenameText::plain);
        add(QStringLiteral("point_of_view"), document->pointOfView(), RenameText::plain);
        add(QStringLiteral("status"), document->status(), RenameText::plain);
    } else if (const auto *task = dynamic_cast<const core::task::Task *>(&object)) {
        add(QStringLiteral("name"), task->title(), RenameText::plain);
        add(QStringLiteral("description"), task->description(), RenameText::plain);
    } else if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(&object)) {
        add(QStringLiteral("name"), event->title(), RenameText::plain);
        add(QStringLiteral("description"), event->description(), RenameText::plain);
    } else if (const auto *comment = dynamic_cast<const core::research::Comment *>(&object)) {
        add(QStringLiteral("comment"), comment->body(), RenameText::plain);
    }
}

void renameEntity(const RenameScanner &scanner, core::entity::Entity &entity, const QString &newName,
    core::undo::CompositeCommand &rename)
{
    if (auto name = scanner.rewrite(entity.name(), RenameText::plain, newName))
        rename.addChild(std::make_unique<core::entity::SetEntityNameCommand>(&entity, std::move(*name)));

    // The aliases are replaced as a set, so unchanged ones have to be carried over too. Two can
    // become one: with "Mara" and "Elena", renaming Mara to Elena leaves just "Elena".
    std::set<QString> aliases;
    bool aliasesChange = false;
    for (const QString &alias : entity.aliases()) {
        auto rewritten = scanner.rewrite(alias, RenameText::plain, newName);
        aliasesChange = aliasesChange || rewritten.has_value();
        aliases.insert(rewritten ? std::move(*rewritten) : alias);
    }
    if (aliasesChange)
        rename.addChild(std::make_unique<core::entity::SetEntityAliasesCommand>(&entity, std::move(aliases)));

    // Only values are rewritten, each by a command of its own. A key that contains the old name
    // keeps it, so the property it belongs to is still found.
    for (const auto &[key, value] : entity.values()) {
        if (auto rewritten = scanner.rewrite(value, RenameText::plain, newName))
            rename.addChild(
                std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, key, std::move(*rewritten)));
    }

    // Works on a copy that keeps the order and everything but the text of each entry. The command
    // takes the whole list, so one is enough however many entries change.
    std::vector<core::entity::TimedValue> timed = entity.timedValues();
    bool timedChange = false;
    for (core::entity::TimedValue &entry : timed) {
        if (auto rewritten = scanner.rewrite(entry.value, RenameText::plain, newName)) {
            entry.value = std::move(*rewritten);
            timedChange = true;
        }
    }
    if (timedChange)
        rename.addChild(std::make_unique<core::entity::SetEntityTimedValuesCommand>(&entity, std::move(timed)));
}

// Each changed text becomes a child command of its own. Only the body is scanned as
// RenameText::body, which keeps its markup as it was.
void renameDocument(const RenameScanner &scanner, core::document::Document &document, const QString &newName,
    core::undo::CompositeCommand &rename)
{
    using namespace core::document;
    if (auto text = scanner.rewrite(document.title(), RenameText::plain, newName))
        rename.addChild(std::make_unique<SetDocumentTitleCommand>(&document, std::move(*text)));
    if (auto text = scanner.rewrite(document.body(), RenameText::body, newName))
        rename.addChild(std::make_unique<SetDocumentBodyCommand>(&document, std::move(*text)));
    if (auto text = scanner.rewrite(document.synopsis(), RenameText::plain, newName))
        rename.addChild(std::make_unique<SetDocumentSynopsisCommand>(&document, std::move(*text)));
    if (auto text = scanner.rewrite(document.pointOfView(), RenameText::plain, newName))
        rename.addChild(std::make_unique<SetDocumentPointOfViewCommand>(&document, std::move(*text)));
    if (auto text = scanner.rewrite(document.status(), RenameText::plain, newName))
        rename.addChild(std::make_unique<SetDocumentStatusCommand>(&document, std::move(*text)));
}

// Picks the rewriting by kind, with the same kinds and fields as renamePreviewObject. An object of
// another kind adds nothing.
void renameObject(const RenameScanner &scanner, core::content::ContentObject &object, const QString &newName,
    core::undo::CompositeCommand &rename)
{
    if (auto *entity = dynamic_cast<core::entity::Entity *>(&object)) {
        renameEntity(scanner, *entity, newName, rename);
    } else if (auto *document = dynamic_cast<core::document::Document *>(&object)) {
        renameDocument(scanner, *document, newName, rename);
    } else if (auto *task = dynamic_cast<core::task::Task *>(&object)) {
        if (auto text = scanner.rewrite(task->title(), RenameText::plain, newName))
            rename.addChild(std::make_unique<core::task::SetTaskTitleCommand>(task, std::move(*text)));
        if (auto text = scanner.rewrite(task->description(), RenameText::plain, newName))
            rename.addChild(std::make_unique<core::task::SetTaskDescriptionCommand>(task, std::move(*text)));
    } else if (auto *event = dynamic_cast<core::timeline::TimelineEvent *>(&object)) {
        // Both texts are worked out first because one command sets all of the event's fields.
        // Starting from the event's present fields leaves those other than title and description
        // unchanged.
        auto title = scanner.rewrite(event->title(), RenameText::plain, newName);
        auto description = scanner.rewrite(event->description(), RenameText::plain, newName);
        if (!title && !description)
            return;
        auto fields = core::timeline::TimelineEventFields::of(*event);
        if (title)
            fields.title = std::move(*title);
        if (description)
            fields.description = std::move(*description);
        rename.addChild(std::make_unique<core::timeline::SetTimelineEventCommand>(event, std::move(fields)));
    } else if (auto *comment = dynamic_cast<core::research::Comment *>(&object)) {
        // The anchor, the resolved state and the time of the last update are passed on as they
        // stand, so the rename does not make the comment look freshly edited.
        if (auto body = scanner.rewrite(comment->body(), RenameText::plain, newName))
            rename.addChild(std::make_unique<core::research::SetCommentCommand>(
                comment, std::move(*body), comment->anchor(), comment->isResolved(), comment->updatedAt()));
    }
}

} // namespace

// Look-arounds are used instead of "\b" so that names ending in punctuation work: after "Dr." a
// word boundary would demand a letter, whereas this only forbids one. Escaping makes the dot match
// just a dot. Case counts, so "mara" is no mention of "Mara".
QRegularExpression mentionPattern(const QString &oldName)
{
    // Unicode properties make letters of every script word characters, so
    // renaming "Ana" leaves "Anaïs" alone.
    return QRegularExpression(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(oldName)),
        QRegularExpression::UseUnicodePropertiesOption);
}

RenamePreview previewRename(const core::project::Project &project, const QString &oldName, const RenameScope &scope)
{
    RenamePreview preview;
    if (renameBlank(oldName))
        return preview;
    const RenameScanner scanner(oldName);
    for (const auto &[id, object] : project.objects()) {
        // An unset leaveOut leaves nothing out. The test has to stay the same as in
        // buildRenameCommand, or the preview would promise changes that are not made.
        if (!object->isLocked() && !(scope.leaveOut && scope.leaveOut(*object)))
            renamePreviewObject(scanner, *object, preview.occurrences);
    }
    // A thread gives a single row for both texts, placed under its name if that has a mention. One
    // in the name and two in the description show as "name" with a count of 3.
    for (const core::plot::PlotThread &thread : project.plotThreads()) {
        const int inName = scanner.count(thread.name, RenameText::plain);
        const int inDescription = scanner.count(thread.description, RenameText::plain);
        if (inName + inDescription > 0)
            preview.occurrences.push_back({ thread.name, QStringLiteral("plot thread"),
                inName > 0 ? QStringLiteral("name") : QStringLiteral("description"), inName + inDescription });
    }
    for (const RenameOccurrence &row : preview.occurrences)
        preview.total += row.count;
    return preview;
}

// The counterpart of the preview: counts the objects a rename passes over because they are locked,
// not the mentions in them. Objects left out by the scope are not counted, and plot threads are
// not looked at.
int lockedRenameHolders(const core::project::Project &project, const QString &oldName, const RenameScope &scope)
{
    if (renameBlank(oldName))
        return 0;
    const RenameScanner scanner(oldName);
    int holders = 0;
    std::vector<RenameOccurrence> rows;
    for (const auto &[id, object] : project.objects()) {
        if (!object->isLocked() || (scope.leaveOut && scope.leaveOut(*object)))
            continue;
        // The list is reused between objects. Without clearing it, one hit would make every locked
        // object after it count as well.
        rows.clear();
        renamePreviewObject(scanner, *object, rows);
        if (!rows.empty())
            ++holders;
    }
    return holders;
}

// Gives null when either name is blank, when both are equal or when no text changes, so the caller
// has to test the result before pushing it. Otherwise the caller owns one command that covers the
// whole rename.
std::unique_ptr<core::undo::Command> buildRenameCommand(
    core::project::Project &project, const QString &oldName, const QString &newName, const RenameScope &scope)
{
    if (renameBlank(oldName) || renameBlank(newName) || oldName == newName)
        return nullptr;
    const RenameScanner scanner(oldName);
    // Both names go into one arg() call, which fills the places in a single pass. A name that
    // itself contains "%2" is thus shown as it is.
    auto rename = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("EntityRename", "Rename '%1' to '%2'").arg(oldName, newName));
    // objects() is ordered by id, the order of Project::objectIds.
    for (const auto &[id, object] : project.objects()) {
        // A locked object is not to change until the writer unlocks it.
        if (!object->isLocked() && !(scope.leaveOut && scope.leaveOut(*object)))
            renameObject(scanner, *object, newName, *rename);
    }
    // Threads are changed in a copy of the list and set by one command, in their old order. Names
    // and descriptions share the flag, as either is reason enough to replace the list.
    std::vector<core::plot::PlotThread> threads = project.plotThreads();
    bool threadsChange = false;
    for (core::plot::PlotThread &thread : threads) {
        if (auto name = scanner.rewrite(thread.name, RenameText::plain, newName)) {
            thread.name = std::move(*name);
            threadsChange = true;
        }
        if (auto description = scanner.rewrite(thread.description, RenameText::plain, newName)) {
            thread.description = std::move(*description);
            threadsChange = true;
        }
    }
    if (threadsChange)
        rename->addChild(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    // Avoids an undo step that would do nothing.
    if (rename->isEmpty())
        return nullptr;
    return rename;
}

} // namespace iw::app::entity
