#include "app/import/docximport.h"

#include "app/markup/markdownattributes.h"
#include "app/persistence/zipreader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

namespace iw::app::import {

namespace {

// Word parts always declare their prefixes, but hand-made or damaged parts
// may not: names are compared by their local part without namespace
// processing, so an undeclared prefix is no error.
QStringView docxLocalName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Appends the character data of a text element up to its end. A Word part
// never refers to entities of its own: an entity the reader leaves
// unresolved (an external one, naming some file) ends the import there,
// false, rather than letting a crafted part pass as whole.
bool readDocxRunText(QXmlStreamReader &reader, QString &text)
{
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::StartElement:
            reader.raiseError(QCoreApplication::translate("DocxImport", "A text run holds an element."));
            return false;
        default:
            break;
        }
    }
    return false;
}

bool declaresExternalEntity(const QXmlStreamReader &reader)
{
    const QXmlStreamEntityDeclarations declarations = reader.entityDeclarations();
    return std::any_of(declarations.begin(), declarations.end(), [](const QXmlStreamEntityDeclaration &entity) {
        return !entity.systemId().isEmpty() || !entity.publicId().isEmpty();
    });
}

int docxStyleLevel(QStringView style)
{
    if (style == u"Title")
        return 1;
    if (!style.startsWith(u"Heading"))
        return 0;
    bool ok = false;
    const int number = style.mid(7).toInt(&ok, 10);
    return ok && number >= 1 && number <= 9 ? number : 0;
}

} // namespace

std::vector<DocxParagraph> parseDocxParagraphs(const QString &xml, bool *complete)
{
    std::vector<DocxParagraph> paragraphs;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    bool stopped = false; // at an entity the part may not use
    bool open = false;
    int runDepth = 0;
    DocxParagraph current;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = docxLocalName(reader.qualifiedName());
            if (name == u"p") {
                open = true;
                runDepth = 0;
                current = DocxParagraph();
                continue;
            }
            if (!open)
                continue;
            if (name == u"r") {
                ++runDepth;
            } else if (name == u"pStyle") {
                QString style;
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    if (docxLocalName(attribute.qualifiedName()) == u"val") {
                        style = attribute.value().toString();
                        break;
                    }
                }
                current.level = docxStyleLevel(style);
            } else if (name == u"t") {
                if (!readDocxRunText(reader, current.text)) {
                    stopped = true;
                    break;
                }
            } else if (name == u"tab") {
                // Tab-stop definitions in the paragraph properties are also
                // called "tab"; only a tab inside a run is text.
                if (runDepth > 0)
                    current.text += u'\t';
            } else if (name == u"br" || name == u"cr") {
                current.text += u'\n';
            }
        } else if (token == QXmlStreamReader::EntityReference) {
            stopped = true;
            break;
        } else if (token == QXmlStreamReader::DTD && declaresExternalEntity(reader)) {
            // The reader never loads such an entity, it silently leaves its
            // references out; a part that names outside files is hostile,
            // so nothing after the declaration is read.
            stopped = true;
            break;
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = docxLocalName(reader.qualifiedName());
            if (name == u"r" && runDepth > 0) {
                --runDepth;
            } else if (name == u"p" && open) {
                paragraphs.push_back(std::move(current));
                current = DocxParagraph();
                open = false;
            }
        }
    }
    if (complete)
        *complete = !stopped && !reader.hasError() && reader.atEnd();
    return paragraphs;
}

ImportedManuscript buildDocxManuscript(const QString &title, const std::vector<DocxParagraph> &paragraphs)
{
    using core::document::Document;
    using core::document::DocumentKind;
    ImportedManuscript result;
    const QString rootTitle = title.isEmpty() ? QCoreApplication::translate("DocxImport", "Imported Document") : title;
    Document *root = &appendImportedDocument(result, DocumentKind::prose, rootTitle);
    std::vector<std::pair<int, Document *>> stack { { 0, root } };
    QHash<Document *, int> childCounts;
    QHash<Document *, QString> bodies;
    std::vector<Document *> bodyOrder;
    for (const DocxParagraph &paragraph : paragraphs) {
        if (paragraph.level > 0) {
            while (stack.size() > 1 && stack.back().first >= paragraph.level)
                stack.pop_back();
            Document *parent = stack.back().second;
            const QString sectionTitle
                = paragraph.text.isEmpty() ? QCoreApplication::translate("DocxImport", "Section") : paragraph.text;
            Document *child = &appendImportedDocument(
                result, DocumentKind::prose, sectionTitle, parent->id(), childCounts[parent]++);
            stack.emplace_back(paragraph.level, child);
            continue;
        }
        if (paragraph.text.isEmpty())
            continue;
        Document *owner = stack.back().second;
        QString &body = bodies[owner];
        if (body.isEmpty())
            bodyOrder.push_back(owner);
        else
            body += QStringLiteral("\n\n");
        body += paragraph.text;
    }
    for (Document *owner : bodyOrder)
        owner->setBody(markup::escapeMarkdownText(bodies.value(owner)));
    return result;
}

ImportedManuscript importDocx(const QString &path)
{
    // A file from which the document cannot be read whole imports nothing:
    // a root alone, or the paragraphs before a break, would pass a damaged
    // or hostile file off as an empty or shorter document.
    const QString title = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const persistence::ZipReader zip(file.readAll());
    const std::optional<QByteArray> part = zip.isValid() ? zip.read(QStringLiteral("word/document.xml")) : std::nullopt;
    if (!part)
        return {};
    bool complete = false;
    const std::vector<DocxParagraph> paragraphs = parseDocxParagraphs(QString::fromUtf8(*part), &complete);
    if (!complete)
        return {};
    return buildDocxManuscript(title, paragraphs);
}

} // namespace iw::app::import
