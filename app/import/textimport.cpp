/*
 * Turns one text into a root document, with a child per scene when separator lines divide it.
 * importTextDocuments first makes line breaks uniform, because splitScenes looks for "\n" alone,
 * then escapes plain text scene by scene and takes child titles from sceneTitle.
 */
#include "app/import/textimport.h"

#include "app/markup/markdownattributes.h"

namespace iw::app::import {

namespace {

using core::document::DocumentKind;

// "* * *" counts three marks and is a break; "--" has too few, and a blank line has none, so it
// stays in the scene. One other character rules the line out.
bool isSceneBreakLine(QStringView line)
{
    static const QString separators = QStringLiteral("*-_=~#.\u00B7\u2022\u2014");
    int count = 0;
    for (const QChar c : line) {
        if (c.isSpace())
            continue;
        if (!separators.contains(c))
            return false;
        ++count;
    }
    return count >= 3;
}

} // namespace

QStringList splitScenes(const QString &text)
{
    QStringList scenes;
    QString scene;
    // Blank scenes are dropped here, so a leading separator or two in a row create no empty
    // document.
    const auto flush = [&] {
        const QString trimmed = scene.trimmed();
        if (!trimmed.isEmpty())
            scenes.append(trimmed);
        scene.clear();
    };
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (isSceneBreakLine(line)) {
            flush();
            continue;
        }
        scene += line;
        scene += u'\n';
    }
    // The last scene has no separator after it.
    flush();
    return scenes;
}

QString sceneTitle(const QString &scene)
{
    for (const QStringView line : QStringView(scene).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // A line of 61 characters becomes 59 and the ellipsis, 60 in all; one of exactly 60 stays
        // whole.
        if (trimmed.size() > 60)
            return trimmed.left(59).toString() + QChar(0x2026);
        return trimmed.toString();
    }
    return {};
}

ImportedManuscript importTextDocuments(const QString &text, const QString &title, bool markdown)
{
    QString normalised = text;
    // Pairs go first: replacing single carriage returns before them would turn each "\r\n" into
    // two line feeds.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QStringList scenes = splitScenes(normalised);
    // Escaping comes after the split, so separator lines are recognised in the text as it was
    // written.
    if (!markdown) {
        for (QString &scene : scenes)
            scene = markup::escapeMarkdownText(scene);
    }
    ImportedManuscript result;
    core::document::Document &root = appendImportedDocument(result, DocumentKind::prose, title);
    if (scenes.size() > 1) {
        const core::foundation::ContentId rootId = root.id();
        for (int i = 0; i < scenes.size(); ++i) {
            core::document::Document &child
                = appendImportedDocument(result, DocumentKind::prose, sceneTitle(scenes.at(i)), rootId, i + 1);
            child.setBody(scenes.at(i));
        }
    } else if (scenes.size() == 1) {
        root.setBody(scenes.first());
    }
    return result;
}

} // namespace iw::app::import
