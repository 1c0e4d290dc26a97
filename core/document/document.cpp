#include "core/document/document.h"

#include <algorithm>

namespace iw::core::document {

Document::Document(ContentId id, DocumentKind kind, QString title)
    : ContentObject(id, content::ObjectKind::document), m_kind(kind), m_title(std::move(title))
{ }

void Document::setTensionLevel(int level)
{
    m_tensionLevel = std::clamp(level, 0, 10);
}

QString documentKindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::prose:
        return QStringLiteral("prose");
    case DocumentKind::screenplay:
        return QStringLiteral("screenplay");
    case DocumentKind::note:
        return QStringLiteral("note");
    }
    return {};
}

std::optional<DocumentKind> documentKindFromName(QStringView name)
{
    for (DocumentKind kind : { DocumentKind::prose, DocumentKind::screenplay, DocumentKind::note }) {
        if (name == documentKindName(kind))
            return kind;
    }
    return std::nullopt;
}

QString bodyFormatName(BodyFormat format)
{
    switch (format) {
    case BodyFormat::markdown:
        return QStringLiteral("markdown");
    case BodyFormat::html:
        return QStringLiteral("html");
    }
    return {};
}

std::optional<BodyFormat> bodyFormatFromName(QStringView name)
{
    for (BodyFormat format : { BodyFormat::markdown, BodyFormat::html }) {
        if (name == bodyFormatName(format))
            return format;
    }
    return std::nullopt;
}

int countWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

} // namespace iw::core::document
