// What arrives when the writer pastes or drops: rich text from a browser or a
// word processor, plain text, pictures; hostile HTML arrives as safe text;
// images are taken into the project's assets folder and nowhere else.

#include "app/workspace/assets.h"
#include "core/media/media.h"
#include "core/undo/undostack.h"

#include "editortestsupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::test::EditorTest;

// One row of the paste test. The strings are UTF-16 literals, turned into QString only while a
// test runs. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct PasteCase
{
    const char *name;
    const char16_t *html; // empty: plain text only
    const char16_t *text;
    const char16_t *written;
};

// EditorTest takes no parameter, so WithParamInterface adds one. A suite of its own is needed as
// well, because googletest does not let TEST_F and TEST_P share a suite name.
class EditorPaste : public EditorTest, public ::testing::WithParamInterface<PasteCase>
{ };

TEST_P(EditorPaste, ArrivesAsTheDialect)
{
    const PasteCase &c = GetParam();
    showNew(QString());
    QMimeData data;
    // The plain-text row leaves the text/html format out altogether, rather than offering it
    // empty, so the editor is given text alone. The other rows offer both, and their expected
    // headings, bold and lists can come only from the HTML.
    if (!QString::fromUtf16(c.html).isEmpty())
        data.setHtml(QString::fromUtf16(c.html));
    data.setText(QString::fromUtf16(c.text));
    editor.insertFromMimeData(&data);
    // Compared as std::string so that a failing row prints the two bodies as readable text.
    EXPECT_EQ(editor.serializeBody().toStdString(), QString::fromUtf16(c.written).toStdString());
}

// Each row pins one translation. In the browser's, the h2 becomes "##" and the fragment markers
// vanish. In the word processor's, a line height of 115% becomes spacing=1.15, the margins are
// dropped, and the bold and plain runs each carry the font in a span of their own. In the plain
// text, the asterisks are escaped so that they stay literal, and a single line end becomes a
// paragraph break.
INSTANTIATE_TEST_SUITE_P(Sources, EditorPaste,
    ::testing::Values(
        PasteCase { "Browser",
            u"<html><body><!--StartFragment--><h2>Harbour</h2><p>Some <b>bold</b> and <i>italic</i> text with "
            u"<a href=\"https://example.com/a\">a link</a>.</p><!--EndFragment--></body></html>",
            u"Harbour\nSome bold and italic text with a link.",
            u"## Harbour\n\nSome **bold** and *italic* text with [a link](https://example.com/a)." },
        PasteCase { "WordProcessor",
            u"<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/><style "
            u"type=\"text/css\">p { margin-bottom: 0.1in; line-height: 115% }</style></head><body lang=\"en-GB\">"
            u"<p style=\"margin-bottom: 0in\"><font face=\"Liberation Serif\"><span style=\"font-weight: "
            u"bold\">Bold</span> and plain</font></p><ul><li><p>one</p></li><li><p>two</p></li></ul></body></html>",
            u"Bold and plain\none\ntwo",
            // What the dialect can hold of the styling stays, as a normal
            // paste would keep it.
            u"{.iw spacing=1.15}\n[**Bold**]{.iw font=\"Liberation Serif\"}[ and plain]{.iw font=\"Liberation "
            u"Serif\"}\n\n- one\n- two" },
        PasteCase { "PlainText", u"", u"Line *one*\nLine two", u"Line \\*one\\*\n\nLine two" }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Each hostile paste: what must not survive in the written body, and the
// text that must.
struct HostileCase
{
    const char *name;
    const char16_t *html;
    // Matched with its case, so the visible words must arrive as they were written.
    const char16_t *kept;
    // A word found only in the part that must vanish, never in the kept text. It is searched for
    // without regard to case, so a respelled copy fails too.
    const char16_t *gone;
};

class HostilePaste : public EditorTest, public ::testing::WithParamInterface<HostileCase>
{ };

TEST_P(HostilePaste, ArrivesAsSafeText)
{
    const HostileCase &c = GetParam();
    showNew(QString());
    QMimeData data;
    // No plain text is offered beside the HTML, so the kept words can only have come through the
    // HTML itself.
    data.setHtml(QString::fromUtf16(c.html));
    editor.insertFromMimeData(&data);
    const QString body = editor.serializeBody();
    EXPECT_TRUE(body.contains(QString::fromUtf16(c.kept))) << body.toStdString();
    EXPECT_FALSE(body.contains(QString::fromUtf16(c.gone), Qt::CaseInsensitive)) << body.toStdString();
    // Nothing in the shown text points anywhere but into the project.
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        // The written body alone would not show a format that the serializer leaves out, so the
        // fragments of the shown document are checked as well. No row has a picture from inside
        // the project, so an image format of any kind is a failure. A link may stay, but not with
        // a script as its target.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_FALSE(format.isImageFormat()) << format.toImageFormat().name().toStdString();
            if (format.isAnchor()) {
                EXPECT_FALSE(format.anchorHref().startsWith(u"javascript"_qs, Qt::CaseInsensitive));
            }
        }
    }
}

// In the script and style rows the unwanted word stands in an element's content, in the others in
// an attribute. "JavascriptLink", for example, must keep "tap" and lose the href that holds
// "javascript".
INSTANTIATE_TEST_SUITE_P(Html, HostilePaste,
    ::testing::Values(HostileCase { "Script", u"<p>Hello<script>alert('x')</script> there</p>", u"Hello", u"alert" },
        HostileCase {
            "EventAttribute", u"<p onclick=\"steal()\" onmouseover=\"steal()\">Click me</p>", u"Click me", u"steal" },
        HostileCase { "JavascriptLink", u"<p><a href=\"javascript:alert(1)\">tap</a></p>", u"tap", u"javascript" },
        HostileCase {
            "RemoteImage", u"<p>pic <img src=\"https://tracker.example/p.png\" alt=\"x\"></p>", u"pic", u"tracker" },
        HostileCase { "LocalFileImage", u"<p>pic <img src=\"file:///etc/hostname\"></p>", u"pic", u"hostname" },
        HostileCase { "ParentFolderImage", u"<p>pic <img src=\"../../secret.png\"></p>", u"pic", u"secret" },
        HostileCase { "StyleSheet",
            u"<style>p { background: url(https://tracker.example/bg.png) }</style><p>styled</p>", u"styled",
            u"tracker" }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(EditorTest, ResourcesComeOnlyFromInsideTheProject)
{
    showNew(QString());
    ASSERT_TRUE(QDir(folder()).mkpath(u"assets"_qs));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(folder()).filePath(u"assets/in.png"_qs)));
    // The outside file really exists, one level above the project folder, so "../out.png" names a
    // real picture and a refusal below cannot be put down to a missing file.
    ASSERT_TRUE(picture.save(QDir(outside()).filePath(u"out.png"_qs)));
    // True only when the file's own bytes come back. A refused name can be answered with a
    // placeholder image, which is a valid variant too, so testing for a valid value would not tell
    // the two apart.
    const auto loads = [this](const QString &name) {
        const QVariant value = editor.loadResource(QTextDocument::ImageResource, QUrl(name));
        return value.userType() == QMetaType::QByteArray && !value.toByteArray().isEmpty();
    };
    EXPECT_TRUE(loads(u"assets/in.png"_qs));
    EXPECT_FALSE(loads(u"../out.png"_qs));
    // The name starts in "assets" but climbs two levels, which leaves "../out.png". Looking only
    // at how a name begins would let it through.
    EXPECT_FALSE(loads(u"assets/../../out.png"_qs));
    EXPECT_FALSE(loads(QUrl::fromLocalFile(QDir(outside()).filePath(u"out.png"_qs)).toString()));
    EXPECT_FALSE(loads(u"https://example.com/x.png"_qs));
}

// An image reference the guard refuses is shown as a placeholder, and the
// file is never read: not by the guard, and not by Qt's own image handler,
// which loads a name itself (a relative one against the program's current
// folder) when the editor answers with no image. The outside picture has a
// size of its own, so the image the document ends up holding tells which
// was read.
TEST_F(EditorTest, ARefusedImageIsAPlaceholderAndTheFileIsNeverRead)
{
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString outsidePicture = QDir(outside()).filePath(u"out.png"_qs);
    ASSERT_TRUE(picture.save(outsidePicture));
    // Qt's fallback would find "../out.png" from inside the project folder.
    const QString formerCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    struct RefusedCase
    {
        const char *name;
        QString reference;
    };
    const RefusedCase cases[] = {
        { "an absolute path", outsidePicture },
        { "a relative path up and out", u"../out.png"_qs },
        { "a file URL", QUrl::fromLocalFile(outsidePicture).toString() },
        { "a link in the project that leads out", u"assets/link.png"_qs },
    };
    ASSERT_TRUE(QDir(folder()).mkpath(u"assets"_qs));
    // The link's own path lies within "assets", so only following it to its target shows that it
    // leads out. The folder has to be made first to hold the link.
    ASSERT_TRUE(QFile::link(outsidePicture, QDir(folder()).filePath(u"assets/link.png"_qs)));
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        showNew(u"Before ![Gull](%1) after"_qs.arg(c.reference));
        // Laid out and painted: the image handler has asked for the image.
        editor.grab();
        // The lookup below needs the name under which the document holds the image, so it is taken
        // from the image's format and not from the row.
        QString imageName;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    imageName = it.fragment().charFormat().toImageFormat().name();
            }
        }
        // A refused reference stays an image in the text. Were it dropped, there would be nothing
        // to look up and the row would prove nothing.
        ASSERT_FALSE(imageName.isEmpty());
        // Held file bytes would cast to a null image, so the null check also fails if the document
        // kept the bytes of a file in place of a placeholder.
        const QImage shown
            = qvariant_cast<QImage>(editor.document()->resource(QTextDocument::ImageResource, QUrl(imageName)));
        EXPECT_FALSE(shown.isNull());
        EXPECT_NE(shown.size(), picture.size());
        EXPECT_EQ(
            shown.size(), editor.loadResource(QTextDocument::ImageResource, QUrl(imageName)).value<QImage>().size());
    }
    QDir::setCurrent(formerCurrent);
}

TEST_F(EditorTest, APastedPictureBecomesAProjectAssetAndOneMediaObject)
{
    const ContentId id = showNew(u"Look:"_qs);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QMimeData data;
    // Only pixels are offered, with no file name, so the stored name has to be made up by the
    // editor.
    data.setImageData(picture);
    editor.insertFromMimeData(&data);
    EXPECT_EQ(editor.serializeBody(), u"Look:![](assets/pasted-image.png)"_qs);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"assets/pasted-image.png"_qs)));
    // The media object is looked up by its path relative to the project, the same form as the
    // reference in the body.
    const ContentId media = iw::app::workspace::findMediaByFile(workspace->project(), u"assets/pasted-image.png"_qs);
    ASSERT_FALSE(media.isNull());
    // The media object is the one project undo step; the text is committed
    // with the document.
    EXPECT_TRUE(workspace->undoStack().canUndo());
    // Until the commit the picture is checked only in the editor's text; afterwards the document's
    // stored body must hold the same reference.
    editor.commit();
    EXPECT_EQ(document(id)->body(), u"Look:![](assets/pasted-image.png)"_qs);
}

TEST_F(EditorTest, ImageFilesLandInTheAssetsFolderWhateverTheirPath)
{
    showNew(QString());
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The inner folder must exist for "inner/.." to resolve on disk, even though the picture lies
    // in its parent.
    const QString nested = QDir(outside()).filePath(u"drop/inner"_qs);
    ASSERT_TRUE(QDir().mkpath(nested));
    ASSERT_TRUE(picture.save(QDir(outside()).filePath(u"drop/pic.png"_qs)));
    struct ImageCase
    {
        const char *name;
        QString path;
        QString stored;
    };
    // The rows run in order against one project and build on each other: all three name the same
    // source file, so the stored names go pic.png, pic-1.png, pic-2.png. A row moved or added
    // shifts the names after it, and the pic-3.png expected further down.
    const ImageCase cases[] = {
        { "a path through a parent folder", nested + u"/../pic.png"_qs, u"assets/pic.png"_qs },
        { "the same file again gets a free name", QDir(outside()).filePath(u"drop/pic.png"_qs),
            u"assets/pic-1.png"_qs },
        { "a relative path", QDir(QDir::currentPath()).relativeFilePath(QDir(outside()).filePath(u"drop/pic.png"_qs)),
            u"assets/pic-2.png"_qs },
    };
    for (const ImageCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(editor.insertImageFile(c.path));
        EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(c.stored)));
        EXPECT_FALSE(iw::app::workspace::findMediaByFile(workspace->project(), c.stored).isNull());
    }
    // Nothing was written beside the project or into it outside "assets".
    QStringList written;
    // The walk starts at the folder that holds both the project "Saga" and the source "drop", so a
    // stray copy in either place or beside them would be listed.
    QDirIterator it(outside(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(outside()).relativeFilePath(it.next());
    // The iterator gives no fixed order. Sorting goes by character code, which puts "Saga" before
    // "drop" and "pic-1.png" before "pic.png".
    written.sort();
    EXPECT_EQ(written,
        QStringList({ u"Saga/assets/pic-1.png"_qs, u"Saga/assets/pic-2.png"_qs, u"Saga/assets/pic.png"_qs,
            u"drop/pic.png"_qs }));
    // A dropped list takes the first image file and skips the rest.
    QMimeData drop;
    // notes.txt is never created; it stands for a file that is no image. The picture is listed
    // twice, so taking both would also leave a pic-4.png.
    drop.setUrls({ QUrl::fromLocalFile(QDir(outside()).filePath(u"drop/notes.txt"_qs)),
        QUrl::fromLocalFile(QDir(outside()).filePath(u"drop/pic.png"_qs)),
        QUrl::fromLocalFile(QDir(outside()).filePath(u"drop/pic.png"_qs)) });
    editor.insertFromMimeData(&drop);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"assets/pic-3.png"_qs)));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(u"assets/pic-4.png"_qs)));
}

TEST_F(EditorTest, AMediaItemNamingAFileOutsideTheProjectIsNotShown)
{
    showNew(QString());
    auto media = std::make_unique<iw::core::media::Media>(
        ContentId::create(), iw::core::media::MediaKind::image, u"Escaper"_qs);
    media->setAssetPath(u"../../etc/hostname"_qs);
    // The id is read before the move below, which leaves the pointer empty.
    const ContentId id = media->id();
    workspace->project().addObject(std::move(media));
    QByteArray bytes;
    {
        // The layout Qt's item models use for dragged items: row, column, then a map from role to
        // value. The media's id travels as a string under UserRole. The inner scope ends the
        // stream before its bytes are used.
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << 0 << 0 << QMap<int, QVariant>({ { int(Qt::UserRole), id.toString() } });
    }
    QMimeData data;
    data.setData(u"application/x-qabstractitemmodeldatalist"_qs, bytes);
    editor.insertFromMimeData(&data);
    EXPECT_FALSE(editor.serializeBody().contains(u"hostname"_qs));
}

TEST_F(EditorTest, ResizingAnImageKeepsItsAspectRatio)
{
    showNew(QString());
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = QDir(outside()).filePath(u"wide.png"_qs);
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(editor.insertImageFile(path));
    QTextCursor image(editor.document());
    // The document was empty, so the image is its first character and the selection from 0 to 1
    // holds just that. charFormat reads the character before the cursor's position, hence the
    // position must be 1, not 0.
    image.setPosition(0);
    image.setPosition(1, QTextCursor::KeepAnchor);
    ASSERT_TRUE(image.charFormat().isImageFormat());
    editor.resizeImage(image, 400, true);
    // Selected again, so that the check does not depend on where resizing left the cursor.
    image.setPosition(0);
    image.setPosition(1, QTextCursor::KeepAnchor);
    EXPECT_EQ(image.charFormat().toImageFormat().width(), 400.0);
    // The height follows from the width: 600 * 400 / 800 = 300.
    EXPECT_EQ(image.charFormat().toImageFormat().height(), 300.0);
}

} // namespace
