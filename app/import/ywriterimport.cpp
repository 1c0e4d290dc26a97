/*
 * Converts the XML of a yWriter project into a root, chapters and scenes. importYWriter makes one
 * pass, collecting scenes by ID and chapters with lists of scene IDs; buildYWriterManuscript joins
 * the two afterwards, so it does not matter which of them the file holds first. The block parsers
 * share one reader and leave it at the end tag of their element, from where the main loop goes on.
 */
#include "app/import/ywriterimport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QXmlStreamReader>

#include <set>

namespace iw::app::import {

namespace {

using core::document::DocumentKind;
using core::foundation::ContentId;

// Reads on to the end of the current element (or of the document), handing
// each child element's name to `visit`.
template <typename Visit> void readYWriterBlock(QXmlStreamReader &reader, QStringView blockName, Visit &&visit)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A visitor that reads an element's text also consumes its end tag, so that tag does not
        // show up here.
        if (token == QXmlStreamReader::EndElement && reader.name() == blockName)
            return;
        // The name is copied because it is a view into the reader, which the visitor may move on.
        // An element the visitor leaves unread is entered, and the elements nested in it are
        // visited as well.
        if (token == QXmlStreamReader::StartElement)
            visit(reader.name().toString());
    }
}

} // namespace

// The fields may come in any order, and a repeated one replaces the earlier. The ID is empty when
// the scene has none, and importYWriter then drops the scene.
QString parseYWriterScene(QXmlStreamReader &reader, YWriterScene &scene)
{
    QString id;
    readYWriterBlock(reader, u"SCENE", [&](const QString &name) {
        if (name == u"ID")
            id = reader.readElementText();
        else if (name == u"Title")
            scene.title = reader.readElementText();
        else if (name == u"SceneContent")
            scene.content = reader.readElementText();
        else if (name == u"Desc")
            scene.description = reader.readElementText();
    });
    return id;
}

// Scene IDs are found even inside a wrapper element, since the block walk descends into elements
// that are not read here.
void parseYWriterChapter(QXmlStreamReader &reader, YWriterChapter &chapter)
{
    readYWriterBlock(reader, u"CHAPTER", [&](const QString &name) {
        if (name == u"Title")
            chapter.title = reader.readElementText();
        else if (name == u"ScID")
            chapter.sceneIds.append(reader.readElementText());
    });
}

void addYWriterSceneDocument(
    ImportedManuscript &manuscript, const YWriterScene &scene, ContentId parentId, int sortOrder)
{
    const QString title
        = scene.title.isEmpty() ? QCoreApplication::translate("YWriterImport", "Untitled scene") : scene.title;
    core::document::Document &document
        = appendImportedDocument(manuscript, DocumentKind::prose, title, parentId, sortOrder);
    // The content is converted to Markdown, while the description becomes the synopsis without
    // conversion.
    document.setBody(plainParagraphsToMarkdown(scene.content));
    document.setSynopsis(scene.description);
}

ImportedManuscript buildYWriterManuscript(
    const QString &title, const YWriterSceneTable &scenes, const std::vector<YWriterChapter> &chapters)
{
    ImportedManuscript result;
    const QString rootTitle
        = title.isEmpty() ? QCoreApplication::translate("YWriterImport", "Imported Project") : title;
    const ContentId rootId = appendImportedDocument(result, DocumentKind::prose, rootTitle).id();
    // IDs that at least one chapter has placed. It does not prevent repeats: a scene listed by two
    // chapters becomes a document under each.
    std::set<QString> placed;
    for (int i = 0; i < int(chapters.size()); ++i) {
        const YWriterChapter &chapter = chapters[i];
        // Numbered by position among all chapters, titled ones included: an untitled third chapter
        // (i = 2) is "Chapter 3" with sort order 2.
        const QString chapterTitle = chapter.title.isEmpty()
            ? QCoreApplication::translate("YWriterImport", "Chapter %1").arg(i + 1)
            : chapter.title;
        const ContentId chapterId = appendImportedDocument(result, DocumentKind::prose, chapterTitle, rootId, i).id();
        int j = 0;
        for (const QString &id : chapter.sceneIds) {
            // An ID without a scene is passed over and uses up no sort number, so the scenes of a
            // chapter count from 0 without gaps.
            const auto scene = scenes.find(id);
            if (scene == scenes.end())
                continue;
            placed.insert(id);
            addYWriterSceneDocument(result, scene->second, chapterId, j++);
        }
    }
    // Leftover scenes are siblings of the chapters and continue their numbering: after three
    // chapters with 0 to 2, the first of them gets 3.
    int order = int(chapters.size());
    for (const auto &[id, scene] : scenes) {
        if (!placed.count(id))
            addYWriterSceneDocument(result, scene, rootId, order++);
    }
    return result;
}

ImportedManuscript importYWriter(const QString &xml)
{
    QString title;
    YWriterSceneTable scenes;
    std::vector<YWriterChapter> chapters;
    QXmlStreamReader reader(xml);
    bool found = false; // a project, scene or chapter block
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        found = found || name == u"PROJECT" || name == u"SCENE" || name == u"CHAPTER";
        if (name == u"PROJECT") {
            // Starts empty for each project block, so the last block decides the title, even if it
            // has none.
            QString local;
            readYWriterBlock(reader, u"PROJECT", [&](const QString &child) {
                if (child == u"Title")
                    local = reader.readElementText();
            });
            title = local;
        } else if (name == u"SCENE") {
            YWriterScene scene;
            const QString id = parseYWriterScene(reader, scene);
            // A scene without an ID could not be referred to by a chapter. When an ID occurs
            // twice, the later scene replaces the earlier.
            if (!id.isEmpty())
                scenes[id] = std::move(scene);
        } else if (name == u"CHAPTER") {
            YWriterChapter chapter;
            parseYWriterChapter(reader, chapter);
            chapters.push_back(std::move(chapter));
        }
    }
    // A file that breaks off, or whose entities grow past the reader's limit,
    // is not a shorter project: importing part of it would pass the loss off
    // as the writer's text. Nothing is imported from it, nor from XML that
    // holds no yWriter block at all.
    if (reader.hasError() || !found)
        return {};
    return buildYWriterManuscript(title, scenes, chapters);
}

} // namespace iw::app::import
