#include "app/document/finaldraft.h"

#include "core/foundation/enumnames.h"

#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <iterator>

namespace iw::app::document {

namespace {

using Kind = ScreenplayElementKind;
using core::foundation::EnumName;

constexpr EnumName<Kind> FdxTypeNames[] = {
    { Kind::SceneHeading, u"Scene Heading" },
    { Kind::Action, u"Action" },
    { Kind::Character, u"Character" },
    { Kind::Dialogue, u"Dialogue" },
    { Kind::Parenthetical, u"Parenthetical" },
    { Kind::Transition, u"Transition" },
    { Kind::Centered, u"Centered" },
    { Kind::SectionHeading, u"Section Heading" },
    { Kind::Synopsis, u"Synopsis" },
    { Kind::PageBreak, u"Page Break" },
};

// Characters that may stand in an XML 1.0 document, surrogate pairs kept whole.
QString xmlSafeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += c;
    }
    return out;
}

bool readParagraph(QXmlStreamReader &reader, std::vector<ScreenplayElement> &out, bool speechesAllowed);

// Reads the speeches of a "DualDialogue" element whose start tag the reader
// has just passed: Final Draft keeps both speeches of a pair as paragraphs
// inside it. The second speech (from its cue on) is the dual one, as the
// caret marks it in Fountain. Returns false when the input broke off.
bool readDualDialogue(QXmlStreamReader &reader, std::vector<ScreenplayElement> &out)
{
    int cues = 0;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return false;
        if (reader.isStartElement()) {
            if (depth == 0 && reader.name() == u"Paragraph") {
                std::vector<ScreenplayElement> speech;
                // A speech holds no pair of its own, which also keeps a
                // hostile file's nesting from deepening the recursion.
                if (!readParagraph(reader, speech, false))
                    return false;
                for (ScreenplayElement &element : speech) {
                    if (element.kind == Kind::Character)
                        ++cues;
                    element.dualDialogue = element.dualDialogue || cues >= 2;
                    out.push_back(std::move(element));
                }
            } else {
                ++depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == 0)
                return true; // the end tag of "DualDialogue"
            --depth;
        }
    }
    return false;
}

// Reads the paragraph whose start tag the reader has just passed into out:
// the paragraph itself, or, for a wrapper of dual dialogue, its speeches
// (and the wrapper only when it has text of its own). Returns false when the
// input broke off before its end tag.
bool readParagraph(QXmlStreamReader &reader, std::vector<ScreenplayElement> &out, bool speechesAllowed)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    ScreenplayElement element;
    element.kind
        = screenplayElementKindFromFdx(attributes.value(QStringLiteral("Type")).toString()).value_or(Kind::Action);
    element.dualDialogue = attributes.value(QStringLiteral("DualDialogue")) == u"Yes";
    std::vector<ScreenplayElement> speeches;
    bool wrapsDualDialogue = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return false;
        if (reader.isStartElement()) {
            if (depth == 0 && reader.name() == u"Text") {
                // Child elements inside a text are not in the format; their
                // characters are kept rather than failing the whole file.
                element.text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (reader.hasError())
                    return false;
            } else if (depth == 0 && speechesAllowed && reader.name() == u"DualDialogue") {
                wrapsDualDialogue = true;
                if (!readDualDialogue(reader, speeches))
                    return false;
            } else {
                ++depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == 0 && reader.name() == u"Paragraph") {
                std::move(speeches.begin(), speeches.end(), std::back_inserter(out));
                if (!wrapsDualDialogue || !element.text.isEmpty())
                    out.push_back(std::move(element));
                return true;
            }
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<ScreenplayElementKind> screenplayElementKindFromFdx(const QString &name)
{
    return core::foundation::enumFromName(FdxTypeNames, name);
}

QString fdxTypeName(ScreenplayElementKind kind)
{
    return core::foundation::enumName(FdxTypeNames, kind);
}

std::vector<ScreenplayElement> parseFdx(const QString &xml)
{
    std::vector<ScreenplayElement> elements;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"TitlePage") {
            // The title page's paragraphs (title, credit, contact) are not
            // part of the script.
            reader.skipCurrentElement();
        } else if (reader.name() == u"Paragraph") {
            std::vector<ScreenplayElement> read;
            if (!readParagraph(reader, read, true))
                break;
            std::move(read.begin(), read.end(), std::back_inserter(elements));
        }
    }
    return elements;
}

QString writeFdx(const std::vector<ScreenplayElement> &elements)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("FinalDraft"));
    writer.writeAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    writer.writeAttribute(QStringLiteral("Template"), QStringLiteral("No"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    writer.writeStartElement(QStringLiteral("Content"));
    for (const ScreenplayElement &element : elements) {
        writer.writeStartElement(QStringLiteral("Paragraph"));
        writer.writeAttribute(QStringLiteral("Type"), fdxTypeName(element.kind));
        if (element.dualDialogue)
            writer.writeAttribute(QStringLiteral("DualDialogue"), QStringLiteral("Yes"));
        writer.writeTextElement(QStringLiteral("Text"), xmlSafeText(element.text));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

} // namespace iw::app::document
