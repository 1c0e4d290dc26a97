// Entity links, live mentions with their hover cards and navigation, name
// completion, and the codex names the spell checker accepts.

#include "app/document/entitycards.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/objectlink.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/proofreadinghighlighter.h"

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

using core::foundation::ContentId;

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
    QStringList names;
    if (m_workspace) {
        for (const QString &name : app::document::entityNameList(m_workspace->project()))
            names.append(name);
    }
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
    for (const core::foundation::ContentId &id : project.objectIds())
        app::document::appendEntityNames(project.object(id), names->completer);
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
            std::vector<QString> &sorted = names->completer;
            std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
                const int order = QString::localeAwareCompare(a, b);
                return order != 0 ? order < 0 : a < b;
            });
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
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
    // being sorted on the pool are out of date and read again here.
    m_codexNames.reset();
    if (!m_codexNamesPending) {
        addCodexNamesToDictionary();
        updateCompleterNames();
    }
    dropMentionMatcher();
    refreshMentions();
    m_loading = loading;
}

struct DocumentEditor::FoundMentions
{
    quint64 serial = 0;
    quint64 revision = 0;
    quint64 matcherGeneration = 0;
    QString text;
    std::shared_ptr<const app::document::MentionMatcher> matcher;
    std::vector<MentionRange> mentions;
};

void DocumentEditor::dropMentionMatcher()
{
    m_mentionMatcher.reset();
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
    found->text = std::move(text);
    found->matcher = m_mentionMatcher;
    m_searchedText = found->text;
    m_mentionsAwaited = true;
    m_mentionsRun = frame::startOnPool(
        [found, names = std::move(names)] {
            if (!found->matcher)
                found->matcher = std::make_shared<const app::document::MentionMatcher>(names);
            found->mentions = found->matcher->findMentions(found->text);
        },
        this, [this, found] { takeMentions(found); });
}

void DocumentEditor::takeMentions(const std::shared_ptr<FoundMentions> &found)
{
    if (!m_mentionMatcher && found->matcherGeneration == m_mentionMatcherGeneration)
        m_mentionMatcher = found->matcher;
    if (found->serial != m_mentionsSerial)
        return; // a newer search is on its way, or found them already
    m_searchedText.clear();
    // Colouring changes the text document too; only a change of the
    // characters makes the ranges stale, and then the text is searched again.
    if (found->revision != m_textRevision) {
        // Typing changed the length: the search's copy of the text is let go
        // of first, so that the editor's kept text, its own again, takes the
        // typing in place rather than being copied whole.
        if (found->text.size() != document()->characterCount() - 1) {
            found->text = QString();
            refreshMentions();
            return;
        }
        if (!sameText(found->text, plainTextSnapshot())) {
            refreshMentions();
            return;
        }
    }
    m_mentions = std::move(found->mentions);
    m_mentionsText = found->text;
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
