// Entity links, live mentions with their hover cards and navigation, name
// completion, and the codex names the spell checker accepts.

#include "app/document/entitycards.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectlink.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/frame/lenttext.h"

#include <QtCore/QStringListModel>
#include <QtGui/QDesktopServices>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <utility>

namespace iw::desktop::editor {

using app::document::MentionName;
using core::foundation::ContentId;

namespace {

// The completer's order: the locale's, then the characters' for names the
// locale finds equal; each name once.
void sortCompleterNames(std::vector<QString> &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = QString::localeAwareCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

bool completerLess(const QString &a, const QString &b)
{
    const int order = QString::localeAwareCompare(a, b);
    return order != 0 ? order < 0 : a < b;
}

// The names the completer lists for one object: an entity's name and
// aliases as appendEntityNames gives them.
void appendCompleterNames(std::vector<MentionName> &to, const core::content::ContentObject *object, ContentId id)
{
    std::vector<QString> names;
    app::document::appendEntityNames(object, names);
    for (QString &name : names)
        to.push_back({ std::move(name), 0, id });
}

std::vector<MentionName> readCompleterNames(const core::project::Project &project)
{
    std::vector<MentionName> names;
    for (const auto &[id, object] : project.objects())
        appendCompleterNames(names, object.get(), id);
    return names;
}

// The names one entity of the project gives the mention matcher, as
// readMentionNames reads them: none for an entity without a name.
std::vector<MentionName> ownMentionNames(const core::entity::Entity &entity)
{
    std::vector<MentionName> names;
    if (entity.name().isEmpty())
        return names;
    names.push_back({ entity.name(), 0, entity.id() });
    for (const QString &alias : entity.aliases()) {
        if (!alias.isEmpty())
            names.push_back({ alias, 1, entity.id() });
    }
    return names;
}

struct NameChanges
{
    std::vector<MentionName> removed;
    std::vector<MentionName> added;
};

// Puts `now` in place of the names `id` had in `names` (the project's own
// names first, ranks 0 and 1, each entity's together in id order), and
// tells which of them went and which came: a name kept is in neither.
void replaceEntityNames(std::vector<MentionName> &names, ContentId id, std::vector<MentionName> now, NameChanges &into)
{
    const auto own
        = std::partition_point(names.begin(), names.end(), [](const MentionName &name) { return name.rank < 2; });
    const auto first = std::lower_bound(
        names.begin(), own, id, [](const MentionName &name, const ContentId &at) { return name.id < at; });
    const auto last
        = std::upper_bound(first, own, id, [](const ContentId &at, const MentionName &name) { return at < name.id; });
    const auto same = [](const MentionName &a, const MentionName &b) { return a.rank == b.rank && a.name == b.name; };
    for (auto held = first; held != last; ++held) {
        if (std::none_of(now.begin(), now.end(), [&](const MentionName &kept) { return same(kept, *held); }))
            into.removed.push_back(*held);
    }
    for (const MentionName &name : now) {
        if (std::none_of(first, last, [&](const MentionName &held) { return same(held, name); }))
            into.added.push_back(name);
    }
    if (last - first == std::ptrdiff_t(now.size())) {
        std::move(now.begin(), now.end(), first);
    } else {
        const auto at = names.erase(first, last);
        names.insert(at, std::make_move_iterator(now.begin()), std::make_move_iterator(now.end()));
    }
}

} // namespace

void DocumentEditor::linkSelectionToObject(ContentId id)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || id.isNull())
        return;
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(core::content::objectLink(id));
    format.setForeground(palette().color(QPalette::Link));
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.mergeCharFormat(format);
}

ContentId DocumentEditor::entityAt(QPoint viewportPos) const
{
    const ContentId linked = core::content::parseObjectLink(anchorAt(viewportPos));
    if (!linked.isNull())
        return linked;
    const int p = cursorForPosition(viewportPos).position();
    for (const MentionRange &mention : m_mentions) {
        if (mention.start <= p && p < mention.start + mention.length)
            return mention.entityId;
    }
    return {};
}

void DocumentEditor::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const ContentId id = entityAt(point);
    const QString anchor = anchorAt(point);
    const bool external = !anchor.isEmpty() && core::content::parseObjectLink(anchor).isNull();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    viewport()->setCursor(ctrl && (!id.isNull() || external) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (!id.isNull() && m_workspace) {
        QToolTip::showText(event->globalPosition().toPoint(),
            app::document::entityCardHtml(
                m_workspace->project(), m_workspace->libraries(), id, m_workspace->folderPath()),
            this);
    } else if (external) {
        QToolTip::showText(event->globalPosition().toPoint(), tr("%1\nCtrl+click to open").arg(anchor), this);
    } else {
        QToolTip::hideText();
    }
    QTextEdit::mouseMoveEvent(event);
}

void DocumentEditor::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QString footnote = footnoteAt(point);
    if (!footnote.isEmpty())
        Q_EMIT footnoteActivated(footnote);
    const ContentId id = entityAt(point);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (!id.isNull()) {
        Q_EMIT entityLinkActivated(id);
        if (ctrl) {
            event->accept();
            return;
        }
    } else if (ctrl) {
        const QString anchor = anchorAt(point);
        if (!anchor.isEmpty() && core::content::parseObjectLink(anchor).isNull()) {
            QDesktopServices::openUrl(QUrl(anchor, QUrl::TolerantMode));
            event->accept();
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(event);
}

std::vector<MentionRange> DocumentEditor::sortedMentions() const
{
    std::vector<MentionRange> sorted = m_mentions;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const MentionRange &a, const MentionRange &b) { return a.start < b.start; });
    return sorted;
}

void DocumentEditor::nextMention()
{
    const std::vector<MentionRange> sorted = sortedMentions();
    if (sorted.empty())
        return;
    const int caret = textCursor().position();
    const auto next = std::find_if(
        sorted.begin(), sorted.end(), [caret](const MentionRange &mention) { return mention.start > caret; });
    selectMention(next != sorted.end() ? *next : sorted.front());
}

void DocumentEditor::previousMention()
{
    const std::vector<MentionRange> sorted = sortedMentions();
    if (sorted.empty())
        return;
    const int start = textCursor().selectionStart();
    const auto previous = std::find_if(
        sorted.rbegin(), sorted.rend(), [start](const MentionRange &mention) { return mention.start < start; });
    selectMention(previous != sorted.rend() ? *previous : sorted.back());
}

void DocumentEditor::selectMention(const MentionRange &mention)
{
    QTextCursor cursor(document());
    cursor.setPosition(int(mention.start));
    cursor.setPosition(int(mention.start + mention.length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
    if (!mention.entityId.isNull())
        Q_EMIT entityLinkActivated(mention.entityId);
}

void DocumentEditor::updateCompleterNames()
{
    m_completerNames.clear();
    std::vector<QString> sorted;
    if (m_workspace) {
        m_completerNames = readCompleterNames(m_workspace->project());
        sorted.reserve(m_completerNames.size());
        for (const MentionName &name : m_completerNames)
            sorted.push_back(name.name);
        sortCompleterNames(sorted);
    }
    QStringList names;
    names.reserve(qsizetype(sorted.size()));
    for (QString &name : sorted)
        names.append(std::move(name));
    m_completerModel->setStringList(names);
}

void DocumentEditor::addCodexNamesToDictionary()
{
    if (!m_workspace)
        return;
    const auto addParts = [this](const QString &name) {
        for (const QString &part : name.split(u' ', Qt::SkipEmptyParts))
            m_spellChecker.addWord(part);
    };
    for (const QString &name : app::document::entityNameList(m_workspace->project(), m_workspace->libraries()))
        addParts(name);
    const core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    for (const core::foundation::CategoryId id : taxonomy.categoryIds()) {
        if (const core::taxonomy::Category *category = taxonomy.category(id))
            addParts(category->name());
    }
    rehighlight();
}

void DocumentEditor::ensureCodexNames()
{
    if (m_codexNames) {
        // Being sorted on the pool: taken in now, by whoever needs them
        // (a copy of the handle: taking them in lets go of the member).
        m_codexNamesRun.join();
        const std::shared_ptr<CodexNames> names = m_codexNames;
        takeCodexNames(names);
        return;
    }
    if (!std::exchange(m_codexNamesPending, false))
        return;
    addCodexNamesToDictionary();
    updateCompleterNames();
}

void DocumentEditor::startCodexNames()
{
    if (m_codexNames || !m_workspace || !std::exchange(m_codexNamesPending, false))
        return;
    // Reading the names is quick; sorting thousands of them in the
    // locale's order and splitting them into words is not, and goes to the
    // pool while the text is shown.
    auto names = std::make_shared<CodexNames>();
    const core::project::Project &project = m_workspace->project();
    m_completerNames = readCompleterNames(project);
    names->completer.reserve(m_completerNames.size());
    for (const MentionName &name : m_completerNames)
        names->completer.push_back(name.name);
    std::vector<QString> withLibraries;
    for (const core::foundation::ContentId &id : m_workspace->libraries().allObjects(project))
        app::document::appendEntityNames(m_workspace->libraries().findObject(project, id), withLibraries);
    const core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    for (const core::foundation::CategoryId id : taxonomy.categoryIds()) {
        if (const core::taxonomy::Category *category = taxonomy.category(id))
            withLibraries.push_back(category->name());
    }
    m_codexNames = names;
    m_codexNamesRun = frame::startOnPool(
        [names, libraryNames = std::move(withLibraries)] {
            sortCompleterNames(names->completer);
            for (const QString &name : libraryNames)
                names->words.append(name.split(u' ', Qt::SkipEmptyParts));
        },
        this, [this, names] { takeCodexNames(names); });
}

void DocumentEditor::takeCodexNames(const std::shared_ptr<CodexNames> &names)
{
    if (names != m_codexNames)
        return;
    m_codexNames.reset();
    for (const QString &word : std::as_const(names->words))
        m_spellChecker.addWord(word);
    QStringList completer;
    completer.reserve(qsizetype(names->completer.size()));
    for (const QString &name : names->completer)
        completer.append(name);
    m_completerModel->setStringList(completer);
    recheckSpelling();
}

void DocumentEditor::recheckSpelling()
{
    if (document()->characterCount() > kProofreadLaterFrom && m_proofreadingHighlighter->document()) {
        m_proofreadingHighlighter->setDeferring(true);
        m_proofreadingHighlighter->setDeferring(false);
        m_proofreadTimer.start();
    } else {
        rehighlight();
    }
}

void DocumentEditor::reloadCodexNames()
{
    // Re-reading the names repaints links and footnote numbers, which the
    // text document reports as changes; none of them is an edit.
    const bool loading = std::exchange(m_loading, true);
    // Names still waiting for their first document are read then; names
    // being sorted on the pool are out of date and read again here. So are
    // the renames waiting to be followed.
    m_codexNames.reset();
    m_renamedEntities.clear();
    if (!m_codexNamesPending) {
        addCodexNamesToDictionary();
        updateCompleterNames();
    }
    dropMentionMatcher();
    refreshMentions();
    m_loading = loading;
}

void DocumentEditor::noteRenamedEntities(const std::vector<ContentId> &renamed)
{
    if (!m_workspace)
        return;
    const bool queued = !m_renamedEntities.empty();
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : renamed) {
        const core::content::ContentObject *object = project.object(id);
        if (object && object->kind() == core::content::ObjectKind::entity)
            m_renamedEntities.push_back(id);
    }
    // Followed once the step's other listeners are done, and once for every
    // step of the turn.
    if (!queued && !m_renamedEntities.empty())
        QMetaObject::invokeMethod(this, &DocumentEditor::followRenamedEntities, Qt::QueuedConnection);
}

void DocumentEditor::followRenamedEntities()
{
    std::vector<ContentId> ids = std::exchange(m_renamedEntities, {});
    if (!m_workspace || ids.empty())
        return;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const core::project::Project &project = m_workspace->project();
    // One that is no entity any more went after its rename: its names are
    // read again with every other.
    if (!std::all_of(ids.begin(), ids.end(), [&project](const ContentId &id) {
            return dynamic_cast<const core::entity::Entity *>(project.object(id));
        })) {
        reloadCodexNames();
        return;
    }
    // As in reloadCodexNames: the colouring that follows is no edit.
    const bool loading = std::exchange(m_loading, true);
    followRenamesInCompleter(ids);
    followRenamesInMentions(ids);
    m_loading = loading;
}

void DocumentEditor::followRenamesInCompleter(const std::vector<ContentId> &ids)
{
    // Names not read yet are read in full when first needed; names being
    // sorted on the pool were read before the rename, and are read again.
    if (m_codexNamesPending)
        return;
    if (m_codexNames) {
        m_codexNames.reset();
        addCodexNamesToDictionary();
        updateCompleterNames();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    NameChanges changes;
    // The dictionary keeps every word it learnt, as a full reading does: only
    // the words of the names now are added, and the text checked again only
    // when one of them was not known.
    bool learnt = false;
    for (const ContentId &id : ids) {
        std::vector<MentionName> now;
        appendCompleterNames(now, project.object(id), id);
        for (const MentionName &name : now) {
            for (const QString &part : name.name.split(u' ', Qt::SkipEmptyParts)) {
                learnt = learnt || !m_spellChecker.isCorrect(part);
                m_spellChecker.addWord(part);
            }
        }
        replaceEntityNames(m_completerNames, id, std::move(now), changes);
    }
    if (learnt)
        recheckSpelling();
    // A name goes from the list when no entity has it any more, and comes
    // when it was not there yet; the list stays in the completer's order.
    const auto indexOf = [this](const QString &name) {
        const QStringList list = m_completerModel->stringList();
        const auto at = std::lower_bound(list.begin(), list.end(), name, completerLess);
        return std::pair { int(at - list.begin()), at != list.end() && *at == name };
    };
    for (const MentionName &gone : changes.removed) {
        if (std::any_of(m_completerNames.begin(), m_completerNames.end(),
                [&gone](const MentionName &held) { return held.name == gone.name; }))
            continue;
        if (const auto [row, held] = indexOf(gone.name); held)
            m_completerModel->removeRows(row, 1);
    }
    for (const MentionName &came : changes.added) {
        if (const auto [row, held] = indexOf(came.name); !held) {
            m_completerModel->insertRows(row, 1);
            m_completerModel->setData(m_completerModel->index(row), came.name);
        }
    }
}

void DocumentEditor::followRenamesInMentions(const std::vector<ContentId> &ids)
{
    if (!m_mentionMatcher) {
        // A matcher being built on the pool from the names before the
        // rename is not kept; the search under way is started again.
        const bool searching = !m_searchedText.isNull();
        dropMentionMatcher();
        if (searching)
            refreshMentions();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    NameChanges changes;
    for (const ContentId &id : ids) {
        replaceEntityNames(m_mentionNames, id,
            ownMentionNames(*dynamic_cast<const core::entity::Entity *>(project.object(id))), changes);
    }
    if (changes.removed.empty() && changes.added.empty())
        return;
    // A search on the pool may be reading the matcher: it is changed in a
    // copy then.
    if (m_mentionMatcher.use_count() > 1)
        m_mentionMatcher = std::make_shared<app::document::MentionMatcher>(*m_mentionMatcher);
    m_mentionMatcher->change(changes.removed, changes.added);
    if (m_mentionMatcher->isWorn()) {
        // Built again from every name, on the pool for a large codex.
        dropMentionMatcher();
        refreshMentions();
        return;
    }
    // Only where the text holds a name that went or came can a mention
    // differ; a search under way used the matcher before the change.
    bool searchAgain = !m_searchedText.isNull();
    if (!searchAgain && !m_mentionsText.isNull()) {
        std::vector<MentionName> changed = std::move(changes.removed);
        changed.insert(changed.end(), changes.added.begin(), changes.added.end());
        searchAgain = !app::document::MentionMatcher(changed).findMentions(m_mentionsText).empty();
    }
    if (searchAgain) {
        forgetMentions();
        refreshMentions();
    }
}

struct DocumentEditor::FoundMentions
{
    quint64 serial = 0;
    quint64 revision = 0;
    quint64 matcherGeneration = 0;
    // The text, until the search copies it; taken back when it changed
    // before then, and the search finds nothing.
    std::shared_ptr<LentText> text;
    bool searched = false;
    std::shared_ptr<app::document::MentionMatcher> matcher;
    // The names a matcher is built from on the pool (none when it was
    // given one), kept with the matcher it made.
    std::vector<MentionName> names;
    std::vector<MentionRange> mentions;
};

void DocumentEditor::dropMentionMatcher()
{
    m_mentionMatcher.reset();
    m_mentionNames.clear();
    ++m_mentionMatcherGeneration;
    // Nor is what a search under way finds with them shown.
    forgetMentions();
}

void DocumentEditor::forgetMentions()
{
    m_mentions.clear();
    m_mentionsText.clear();
    // Whatever a search still on the pool finds is for an older text or
    // older names. Whether mentions are awaited stays: the search that
    // follows delivers them.
    ++m_mentionsSerial;
    m_searchedText.clear();
}

void DocumentEditor::startMentions(QString text, std::vector<app::document::MentionName> names)
{
    // The names were read here; the pool builds the matcher from them when
    // there is none yet and searches the text, holding nothing of the
    // project, so the project may go meanwhile.
    auto found = std::make_shared<FoundMentions>();
    found->serial = m_mentionsSerial;
    found->revision = m_textRevision;
    found->matcherGeneration = m_mentionMatcherGeneration;
    found->matcher = m_mentionMatcher;
    found->names = std::move(names);
    m_searchedText = text;
    found->text = lend(std::move(text));
    m_mentionsAwaited = true;
    m_mentionsRun = frame::startOnPool(
        [found] {
            // A copy of its own, freed here: the editor's text goes on taking
            // typing in place while the search runs.
            const std::optional<QString> own = std::exchange(found->text, {})->copy();
            if (!found->matcher)
                found->matcher = std::make_shared<app::document::MentionMatcher>(found->names);
            if (!own)
                return;
            found->mentions = found->matcher->findMentions(*own);
            found->searched = true;
        },
        this, [this, found] { takeMentions(found); });
}

void DocumentEditor::takeMentions(const std::shared_ptr<FoundMentions> &found)
{
    if (!m_mentionMatcher && found->matcherGeneration == m_mentionMatcherGeneration) {
        m_mentionMatcher = found->matcher;
        m_mentionNames = std::move(found->names);
    }
    if (found->serial != m_mentionsSerial)
        return; // a newer search is on its way, or found them already
    // Colouring changes the text document too; only a change of the
    // characters makes the ranges stale, and then the text is searched
    // again, as it is when the search's text was taken back before it began.
    // Reading a changed text lets go of the searched one, so that the
    // editor's kept text, its own again, takes the change in place rather
    // than being copied whole.
    const QString shown = found->revision != m_textRevision ? plainTextSnapshot() : QString();
    QString searched = std::exchange(m_searchedText, {});
    if (!found->searched || (found->revision != m_textRevision && !sameText(searched, shown))) {
        searched = QString();
        refreshMentions();
        return;
    }
    m_mentions = std::move(found->mentions);
    m_mentionsText = std::move(searched);
    m_mentionsAwaited = false;
    updateExtraSelections();
    Q_EMIT mentionsFound();
}

QTextCursor DocumentEditor::wordBeforeCaret() const
{
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    cursor.movePosition(QTextCursor::StartOfWord);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    return cursor;
}

void DocumentEditor::updateCompletion()
{
    ensureCodexNames();
    const QString prefix = wordBeforeCaret().selectedText();
    QAbstractItemView *popup = m_completer->popup();
    if (prefix.size() >= 2) {
        if (prefix != m_completer->completionPrefix()) {
            m_completer->setCompletionPrefix(prefix);
            popup->setCurrentIndex(m_completer->completionModel()->index(0, 0));
        }
        if (m_completer->completionCount() > 0) {
            QRect rect = cursorRect();
            rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
            m_completer->complete(rect);
            return;
        }
    }
    popup->hide();
}

void DocumentEditor::insertCompletion(const QString &completion)
{
    QTextCursor cursor = wordBeforeCaret();
    cursor.insertText(completion);
    setTextCursor(cursor);
}

} // namespace iw::desktop::editor
