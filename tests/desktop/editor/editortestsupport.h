#pragma once

// What the editor's tests share: a workspace over a temporary project folder
// with documents added to it, and an editor shown on the screen (offscreen)
// that exposes the mime-data and resource entry points Qt calls.

#include "app/style/sharedlistspellchecker.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/editor/documenteditor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace iw::test {

// Paragraphs longer than this are shown in parts in the tests of that.
inline constexpr int kTestBound = 64;

// The piece, that many times over.
inline QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class TestEditor : public desktop::editor::DocumentEditor
{
public:
    using DocumentEditor::insertFromMimeData;
    using DocumentEditor::loadResource;
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("Saga"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        workspace = std::make_unique<app::workspace::Workspace>(std::make_unique<core::project::Project>(), m_folder);
        editor.resize(700, 500);
        editor.show();
        editor.setWorkspace(workspace.get());
    }

    void TearDown() override { editor.setWorkspace(nullptr); }

    core::foundation::ContentId addDocument(const QString &body,
        core::document::DocumentKind kind = core::document::DocumentKind::prose,
        core::document::BodyFormat format = core::document::BodyFormat::markdown)
    {
        auto document = std::make_unique<core::document::Document>(
            core::foundation::ContentId::create(), kind, QStringLiteral("Chapter"));
        document->setBody(body);
        document->setBodyFormat(format);
        const core::foundation::ContentId id = document->id();
        workspace->project().addObject(std::move(document));
        return id;
    }

    core::document::Document *document(core::foundation::ContentId id) const
    {
        return workspace->project().objectAs<core::document::Document>(id);
    }

    // Shows a new prose document with the body and puts the caret at its end.
    core::foundation::ContentId showNew(
        const QString &body, core::document::DocumentKind kind = core::document::DocumentKind::prose)
    {
        const auto id = addDocument(body, kind);
        editor.showDocument(id);
        editor.moveCursor(QTextCursor::End);
        editor.setFocus();
        return id;
    }

    QString folder() const { return m_folder; }

    // Turns the event loop until the editor's text has arrived from the
    // pool (a long body is made into a text document there); false when it
    // did not within a minute.
    bool loadSettles()
    {
        QElapsedTimer waited;
        waited.start();
        while (editor.isLoading() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return !editor.isLoading();
    }

    // Every test's editor starts without words a former test added.
    struct FreshDictionary
    {
        FreshDictionary() { QFile::remove(desktop::editor::DocumentEditor::userDictionaryPath()); }
    };
    FreshDictionary freshDictionary;
    QString outside() const { return m_dir.path(); }

    // An editor takes the shared word list when it arrives; these tests
    // check spelling from the first line, so the editor is built after it.
    struct WordListReady
    {
        WordListReady()
        {
            desktop::editor::DocumentEditor::prepareWordList();
            desktop::editor::DocumentEditor::wordList().waitForFinished();
        }
    };
    WordListReady wordListReady;

    std::unique_ptr<app::workspace::Workspace> workspace;
    TestEditor editor;

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace iw::test
