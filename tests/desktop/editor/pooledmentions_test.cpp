// The mentions of a long text, or of any text over a large codex, are found
// on the pool: the text is shown at once and its mentions arrive later,
// never with ranges of an older text.
//
// A rename of entities is followed by the editor itself, one entity's names
// at a time: after the rename, its undo and its redo the mentions, the
// completer's names and the dictionary are what reading every name again
// gives, and the mention matcher is changed rather than built again.

#include "app/document/entitycards.h"
#include "app/document/mentionindex.h"
#include "app/entity/entityoperations.h"
#include "app/events/projectevents.h"
#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/undo/undostack.h"
#include "desktop/frame/poolrun.h"
#include "editortestsupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QStringListModel>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QCompleter>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::desktop::editor::MentionRange;

namespace {

class PooledMentionsTest : public iw::test::EditorTest
{
protected:
    void addEntity(const QString &name, std::set<QString> aliases = {})
    {
        auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId(), name);
        entity->setAliases(std::move(aliases));
        workspace->project().addObject(std::move(entity));
    }

    // What the index built on this thread finds in the editor's text now.
    std::vector<MentionRange> expectedMentions() const
    {
        const iw::app::document::MentionIndex index(workspace->project(), &workspace->libraries());
        return index.findMentions(editor.toPlainText());
    }

    // Every run on the pool ended and handed back: a result still to come
    // can no longer change what the test then sees.
    static void drainPool()
    {
        iw::desktop::frame::workPool()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    // Waits until the search of the shown text has ended, whichever search
    // found its mentions, and the pool is drained; false if it never ended
    // within a limit no loaded machine reaches.
    [[nodiscard]] bool settle()
    {
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        do {
            iw::desktop::frame::workPool()->waitForDone(int(deadline.remainingTime()));
            QCoreApplication::sendPostedEvents();
        } while (editor.mentionsPending() && !deadline.hasExpired());
        return !editor.mentionsPending();
    }

    // A text past the length the editor searches on the pool.
    static QString longText()
    {
        QString text;
        while (text.size() < 150000)
            text += u"Mira Quell met Arden by the river; mira quell and ARDEN of the Vale.\n\n"_qs;
        return text;
    }

    // Enough names that the matcher is built on the pool whatever the text.
    void addLargeCodex()
    {
        for (int i = 0; i < 2500; ++i)
            addEntity(u"Walker %1"_qs.arg(i));
    }

    void SetUp() override
    {
        EditorTest::SetUp();
        addEntity(u"Mira Quell"_qs, { u"Arden"_qs });
        addEntity(u"Arden of the Vale"_qs);
        editor.reloadCodexNames();
    }
};

TEST_F(PooledMentionsTest, TextIsShownAtOnceAndItsMentionsArriveAsTheIndexFindsThem)
{
    struct Case
    {
        const char *name;
        bool largeCodex;
        bool longBody;
    };
    const Case cases[] = {
        { "long text", false, true },
        { "short text, large codex", true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.largeCodex) {
            addLargeCodex();
            editor.reloadCodexNames();
        }
        QSignalSpy found(&editor, &DocumentEditor::mentionsFound);
        const QString body
            = c.longBody ? longText() : u"Mira Quell met Walker 12 and Arden of the Vale, not Walker 3000."_qs;
        showNew(body);
        EXPECT_TRUE(editor.mentions().empty());
        EXPECT_TRUE(editor.mentionsPending());
        ASSERT_TRUE(settle());
        EXPECT_EQ(found.count(), 1);
        const std::vector<MentionRange> expected = expectedMentions();
        EXPECT_GE(expected.size(), 3u);
        EXPECT_EQ(editor.mentions(), expected);
    }
}

TEST_F(PooledMentionsTest, MentionsFoundForAnOlderTextAreNeverShown)
{
    struct Case
    {
        const char *name;
        std::function<void(DocumentEditor &)> edit;
    };
    const Case cases[] = {
        { "typed before the search ends",
            [](DocumentEditor &e) {
                QTextCursor cursor(e.document());
                cursor.insertText(u"Arden, "_qs);
            } },
        { "a name removed before the search ends",
            [](DocumentEditor &e) {
                QTextCursor cursor(e.document());
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 11);
                cursor.removeSelectedText();
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each time mentions arrive, they must fit the text shown then.
        int arrivals = 0;
        int stale = 0;
        const QMetaObject::Connection check = QObject::connect(&editor, &DocumentEditor::mentionsFound, [&] {
            ++arrivals;
            if (editor.mentions() != expectedMentions())
                ++stale;
        });
        QSignalSpy found(&editor, &DocumentEditor::mentionsFound);
        showNew(longText());
        c.edit(editor);
        // The search of the shown text, then the one after the edit.
        ASSERT_TRUE(settle());
        QObject::disconnect(check);
        EXPECT_GE(arrivals, 1);
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(editor.mentions(), expectedMentions());
    }
}

// A search on the pool overtaken by one done at once (the refresh after an
// edit, the names ready and the text short now): the overtaken search's
// result is dropped, so the one done at once is told, or whoever waits for
// the shown text's mentions waits for ever.
TEST_F(PooledMentionsTest, ASearchOvertakenByOneFoundAtOnceEndsInTheShownTextsMentions)
{
    struct Case
    {
        const char *name;
        bool largeCodex;
    };
    const Case cases[] = {
        { "small codex", false },
        { "large codex, its names ready", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.largeCodex) {
            addLargeCodex();
            editor.reloadCodexNames();
        }
        // The names made ready first: from then on only a long text is
        // searched on the pool.
        showNew(u"Arden."_qs);
        ASSERT_TRUE(settle());
        QSignalSpy found(&editor, &DocumentEditor::mentionsFound);
        showNew(longText());
        ASSERT_TRUE(editor.mentionsPending());
        // Most of the text cut before its search ends, and the rest searched
        // at once, the way the refresh timer does.
        QTextCursor cursor(editor.document());
        cursor.setPosition(40);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        editor.refreshMentions();
        ASSERT_TRUE(settle());
        EXPECT_EQ(found.count(), 1);
        const std::vector<MentionRange> expected = expectedMentions();
        EXPECT_EQ(expected.size(), 2u);
        EXPECT_EQ(editor.mentions(), expected);
    }
}

// The project unbound, the editor destroyed or another text shown while the
// matcher is still built on the pool: nothing of the search reaches the
// editor, and nothing it held is read after it went (the sanitizers watch).
TEST_F(PooledMentionsTest, ClosingWhileTheSearchRunsIsSafe)
{
    addLargeCodex();
    editor.reloadCodexNames();
    const ContentId longId = addDocument(longText());
    const ContentId shortId = addDocument(u"Arden waits."_qs);

    {
        SCOPED_TRACE("another document shown");
        QSignalSpy found(&editor, &DocumentEditor::mentionsFound);
        editor.showDocument(longId);
        editor.showDocument(shortId);
        // The short text's mentions, told once, and nothing of the long
        // one's.
        ASSERT_TRUE(settle());
        EXPECT_LE(found.count(), 1);
        EXPECT_EQ(editor.mentions().size(), 1u);
        EXPECT_EQ(editor.mentions(), expectedMentions());
    }
    {
        SCOPED_TRACE("editor destroyed");
        auto other = std::make_unique<DocumentEditor>();
        other->setWorkspace(workspace.get());
        other->showDocument(longId);
        other.reset();
        drainPool();
    }
    {
        SCOPED_TRACE("project unbound and closed");
        QSignalSpy found(&editor, &DocumentEditor::mentionsFound);
        editor.showDocument(longId);
        editor.setWorkspace(nullptr);
        workspace.reset();
        drainPool();
        EXPECT_EQ(found.count(), 0);
        EXPECT_FALSE(editor.mentionsPending());
        EXPECT_TRUE(editor.mentions().empty());
    }
}

} // namespace

namespace {

class CodexRenamesTest : public iw::test::EditorTest
{
protected:
    ContentId addEntity(const QString &name, std::set<QString> aliases = {})
    {
        auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId(), name);
        entity->setAliases(std::move(aliases));
        const ContentId id = entity->id();
        workspace->project().addObject(std::move(entity));
        return id;
    }

    // What reading every name again finds in the shown text.
    std::vector<MentionRange> freshMentions() const
    {
        const iw::app::document::MentionIndex index(workspace->project(), &workspace->libraries());
        return index.findMentions(editor.toPlainText());
    }

    // What reading every name again lists in the completer.
    QStringList freshCompleterNames() const
    {
        QStringList names;
        for (const QString &name : iw::app::document::entityNameList(workspace->project()))
            names.append(name);
        return names;
    }

    QStringList completerNames() const
    {
        return static_cast<const QStringListModel *>(editor.completer()->model())->stringList();
    }

    // The renames are followed on the next turn of the event loop.
    static void followChanges() { QCoreApplication::sendPostedEvents(); }

    void SetUp() override
    {
        EditorTest::SetUp();
        entities.mira = addEntity(u"Mira Quell"_qs, { u"Arden"_qs });
        entities.vale = addEntity(u"Arden of the Vale"_qs);
        entities.tobin = addEntity(u"Tobin"_qs);
        // A codex of some size, as a writer's is: the few names a rename
        // changes leave its matcher far from worn (a worn one is built
        // again, rightly, and the tests watch for builds).
        for (int i = 0; i < 300; ++i)
            addEntity(u"Walker %1"_qs.arg(i));
        // Told now, so that the steps below are the renames alone.
        workspace->events().catchUp();
        editor.reloadCodexNames();
        showNew(u"Mira Quell met Arden of the Vale and tobin; Zorvath waits where arden rests."_qs);
        editor.refreshMentions();
        // The completer and the dictionary are filled once completing
        // needs them; the test fills them now.
        editor.ensureCodexNames();
        workspace->events().catchUp();
        followChanges();
    }

    struct Entities
    {
        ContentId mira;
        ContentId vale;
        ContentId tobin;
    };
    using Stack = iw::core::undo::UndoStack;
    using Project = iw::core::project::Project;
    Entities entities;
};

TEST_F(CodexRenamesTest, RenameUndoAndRedoLeaveWhatAFullReadingGives)
{
    using iw::app::entity::renameEntity;
    using iw::app::entity::setEntityAliases;
    struct Case
    {
        const char *name;
        std::function<bool(Stack &, Project &, const Entities &)> change;
        // A word of the new names the dictionary knows afterwards.
        QString learnt;
    };
    const Case cases[] = {
        { "renamed to a name the text does not hold",
            [](Stack &stack, Project &project, const Entities &e) {
                return renameEntity(stack, project, e.tobin, u"Quessa Varn"_qs).ok();
            },
            u"Quessa"_qs },
        { "renamed to a word of the text",
            [](Stack &stack, Project &project, const Entities &e) {
                return renameEntity(stack, project, e.tobin, u"Zorvath"_qs).ok();
            },
            u"Zorvath"_qs },
        { "an alias added",
            [](Stack &stack, Project &project, const Entities &e) {
                return setEntityAliases(stack, project, e.vale, { u"Zorvath"_qs, u"Vale"_qs }).ok();
            },
            u"Zorvath"_qs },
        { "a name that becomes a prefix of another",
            [](Stack &stack, Project &project, const Entities &e) {
                return renameEntity(stack, project, e.vale, u"Arden of"_qs).ok();
            },
            QString() },
        { "a change of letter case",
            [](Stack &stack, Project &project, const Entities &e) {
                return renameEntity(stack, project, e.tobin, u"TOBIN"_qs).ok();
            },
            QString() },
        { "a name another entity has as its alias",
            [](Stack &stack, Project &project, const Entities &e) {
                return renameEntity(stack, project, e.tobin, u"Arden"_qs).ok();
            },
            QString() },
    };
    const quint64 generation = editor.mentionMatcherGeneration();
    iw::core::undo::UndoStack &stack = workspace->undoStack();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MentionRange> before = editor.mentions();
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(c.change(stack, workspace->project(), entities));
        followChanges();
        EXPECT_EQ(editor.mentions(), freshMentions());
        EXPECT_EQ(completerNames(), freshCompleterNames());
        if (!c.learnt.isEmpty()) {
            EXPECT_TRUE(editor.spellChecker().isCorrect(c.learnt));
        }
        stack.undo();
        followChanges();
        EXPECT_EQ(editor.mentions(), before);
        EXPECT_EQ(editor.mentions(), freshMentions());
        EXPECT_EQ(completerNames(), freshCompleterNames());
        stack.redo();
        followChanges();
        EXPECT_EQ(editor.mentions(), freshMentions());
        EXPECT_EQ(completerNames(), freshCompleterNames());
        stack.undo();
        followChanges();
        EXPECT_EQ(editor.mentionMatcherGeneration(), generation) << "the matcher was built again";
    }
    // The full reading agrees with what the renames left.
    const std::vector<MentionRange> followed = editor.mentions();
    const QStringList listed = completerNames();
    editor.reloadCodexNames();
    EXPECT_EQ(editor.mentions(), followed);
    EXPECT_EQ(completerNames(), listed);
}

} // namespace
