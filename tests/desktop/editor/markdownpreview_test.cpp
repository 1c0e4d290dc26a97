// The Markdown preview shows the editor's Markdown source rendered, follows
// the editor's document, mode and typing, does nothing while hidden, renders
// a long text on the pool, and makes its browser only when first needed.

#include "desktop/editor/markdownpreview.h"

#include "app/markup/markdownhtml.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"

#include "editortestsupport.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QTextBrowser>

#include <functional>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::editor::MarkdownPreview;
using iw::desktop::shell::MainWindow;

// The preview's document in short: its blocks joined by "|", a heading's
// text after "h<level>:", italic text between "*" and bold between "**".
QString rendered(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        if (const int level = block.blockFormat().headingLevel(); level > 0)
            text += QStringLiteral("h%1:").arg(level);
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            QString mark;
            if (format.fontItalic())
                mark += u'*';
            if (block.blockFormat().headingLevel() == 0 && format.fontWeight() >= QFont::Bold)
                mark += QStringLiteral("**");
            text += mark + part.fragment().text() + mark;
        }
        // The renderer's line ends become trailing spaces.
        blocks.append(text.trimmed());
    }
    return blocks.join(u'|');
}

const QString kBody = QStringLiteral("# Title\n\nSome *soft* words.");
const QString kRendered = QStringLiteral("h1:Title|Some *soft* words.");

class MarkdownPreviewRenderTest : public iw::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        preview.resize(400, 300);
        preview.show();
        preview.setEditor(&editor);
    }

    void TearDown() override
    {
        preview.setEditor(nullptr);
        EditorTest::TearDown();
    }

    QString shown() const { return rendered(*preview.browser()->document()); }

    MarkdownPreview preview;
};

TEST_F(MarkdownPreviewRenderTest, FollowsTheEditorsDocumentAndModeAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        QString expected;
    };
    const Case cases[] = {
        { "another document is shown", [this] { showNew(QStringLiteral("## Other\n\nA **bold** end.")); },
            QStringLiteral("h2:Other|A **bold** end.") },
        { "rich-text mode", [this] { editor.setSourceMode(false); }, QString() },
        { "no document", [this] { editor.showDocument(ContentId()); }, QString() },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        editor.setSourceMode(false);
        showNew(kBody);
        EXPECT_EQ(shown(), QString());
        editor.setSourceMode(true);
        EXPECT_EQ(shown(), kRendered);
        row.change();
        EXPECT_EQ(shown(), row.expected);
        EXPECT_EQ(preview.browser()->document()->isEmpty(), row.expected.isEmpty());
    }
}

TEST_F(MarkdownPreviewRenderTest, TypingRendersOnceTheTimerRunsOut)
{
    showNew(kBody);
    editor.setSourceMode(true);
    ASSERT_EQ(shown(), kRendered);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral(" More"));
    // Not yet: one render waits until typing has paused.
    EXPECT_EQ(shown(), kRendered);
    EXPECT_TRUE(preview.renderTimer()->isActive());
    EXPECT_TRUE(preview.renderTimer()->isSingleShot());
    EXPECT_EQ(preview.renderTimer()->interval(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("h1:Title|Some *soft* words. More"); }));
}

TEST_F(MarkdownPreviewRenderTest, AHiddenPreviewRendersWhenNextShown)
{
    preview.hide();
    showNew(kBody);
    editor.setSourceMode(true);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral(" More"));
    EXPECT_FALSE(preview.renderTimer()->isActive());
    QTest::qWait(300);
    EXPECT_EQ(shown(), QString());

    preview.show();
    EXPECT_EQ(shown(), QStringLiteral("h1:Title|Some *soft* words. More"));
}

TEST_F(MarkdownPreviewRenderTest, ALongTextRendersOnThePoolAndAnOvertakenResultIsDropped)
{
    preview.setPoolFrom(1);
    showNew(kBody);
    editor.setSourceMode(true);
    // The result comes back from the pool, not within the request.
    EXPECT_EQ(shown(), QString());
    preview.joinRender();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == kRendered; }));

    editor.moveCursor(QTextCursor::End);
    editor.textCursor().insertText(QStringLiteral(" More"));
    preview.refresh();
    preview.joinRender();
    // Overtaken by rich-text mode before its result arrived.
    editor.setSourceMode(false);
    EXPECT_EQ(shown(), QString());
    QTest::qWait(50);
    EXPECT_EQ(shown(), QString());
}

// The preview shows the pictures the editor shows and no other: one inside
// the project, and a placeholder for a name the editor refuses, whose file
// is never read, by the browser nor by Qt's own image handler (which looks
// a relative name up against the program's current folder). Each picture
// has a size of its own, so the image shown tells which file was read.
TEST_F(MarkdownPreviewRenderTest, ShowsOnlyPicturesFromInsideTheProject)
{
    const auto picture = [](int width, int height, const QString &path) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image.save(path);
    };
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("assets")));
    ASSERT_TRUE(picture(11, 7, QDir(folder()).filePath(QStringLiteral("assets/in.png"))));
    const QString outsidePicture = QDir(outside()).filePath(QStringLiteral("out.png"));
    ASSERT_TRUE(picture(37, 23, outsidePicture));
    const QString formerCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    struct Case
    {
        const char *name;
        QString reference;
        QSize shown; // empty: the placeholder
    };
    const Case cases[] = {
        { "a picture in the project", QStringLiteral("assets/in.png"), QSize(11, 7) },
        { "an absolute path", outsidePicture, QSize() },
        { "a relative path up and out", QStringLiteral("../out.png"), QSize() },
        { "a file URL", QUrl::fromLocalFile(outsidePicture).toString(), QSize() },
    };
    editor.setSourceMode(true);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        showNew(QStringLiteral("Before ![Gull](%1) after").arg(row.reference));
        QTextDocument *shownDocument = preview.browser()->document();
        // Laid out and painted: the image handler has asked for the image.
        preview.browser()->grab();
        QString imageName;
        for (QTextBlock block = shownDocument->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    imageName = it.fragment().charFormat().toImageFormat().name();
            }
        }
        ASSERT_FALSE(imageName.isEmpty());
        // Read bytes are decoded by the image handler; an image is kept as such.
        const QVariant held = shownDocument->resource(QTextDocument::ImageResource, QUrl(imageName));
        const QImage image = held.userType() == QMetaType::QByteArray ? QImage::fromData(held.toByteArray())
                                                                      : qvariant_cast<QImage>(held);
        const QImage placeholder = qvariant_cast<QImage>(
            iw::desktop::editor::DocumentEditor::projectResource(QUrl(), QTextDocument::ImageResource, QUrl()));
        EXPECT_EQ(image.size(), row.shown.isEmpty() ? placeholder.size() : row.shown);
    }
    QDir::setCurrent(formerCurrent);
}

class MarkdownPreviewTest : public iw::test::WindowTest
{ };

TEST_F(MarkdownPreviewTest, TheBrowserIsMadeWhenFirstNeededAndIsTheBrowserThePaneHad)
{
    struct Case
    {
        const char *name;
        std::function<void(ads::CDockWidget &, MarkdownPreview &)> firstNeed;
    };
    const Case cases[] = {
        { "the dock is shown", [](ads::CDockWidget &dock, MarkdownPreview &) { dock.toggleView(true); } },
        { "the browser is asked for, then the dock shown",
            [](ads::CDockWidget &dock, MarkdownPreview &pane) {
                ASSERT_NE(pane.browser(), nullptr);
                EXPECT_EQ(pane.findChildren<QTextBrowser *>().size(), 1);
                dock.toggleView(true);
            } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ads::CDockWidget *dock = window.dock(QString::fromLatin1(iw::desktop::shell::markdownPreviewDockName));
        ASSERT_NE(dock, nullptr);
        ASSERT_TRUE(dock->isClosed());
        auto *pane = dynamic_cast<MarkdownPreview *>(dock->widget());
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->findChildren<QTextBrowser *>().isEmpty());

        row.firstNeed(*dock, *pane);
        const QList<QTextBrowser *> made = pane->findChildren<QTextBrowser *>();
        ASSERT_EQ(made.size(), 1);
        QTextBrowser *browser = made.first();
        EXPECT_EQ(pane->browser(), browser);
        EXPECT_TRUE(browser->isVisible());
        // It fills the pane once the pane's layout has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return browser->geometry() == pane->rect(); }));
        EXPECT_TRUE(browser->isReadOnly());
        EXPECT_FALSE(browser->openLinks());
        EXPECT_EQ(browser->placeholderText(),
            QStringLiteral("Turn on View ▸ Markdown Source Mode to preview the rendered Markdown here."));
        EXPECT_EQ(browser->accessibleName(), QStringLiteral("Markdown Preview"));
    }
}

// The window's preview follows the window's editor: the shown document's
// source rendered in source mode, nothing in rich-text mode.
TEST_F(MarkdownPreviewTest, TheWindowsPreviewFollowsTheWindowsEditor)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ads::CDockWidget *dock = window.dock(QString::fromLatin1(iw::desktop::shell::markdownPreviewDockName));
    ASSERT_NE(dock, nullptr);
    dock->toggleView(true);
    auto *pane = dynamic_cast<MarkdownPreview *>(dock->widget());
    ASSERT_NE(pane, nullptr);
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(window.currentDocument().isNull());
    EXPECT_TRUE(pane->browser()->document()->isEmpty());

    editor->setSourceMode(true);
    QTextDocument expected;
    expected.setHtml(iw::app::markup::markdownToHtml(editor->plainTextSnapshot()));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(rendered(*pane->browser()->document()), rendered(expected));

    editor->setSourceMode(false);
    EXPECT_TRUE(pane->browser()->document()->isEmpty());
}

} // namespace
