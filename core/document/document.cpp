/*
 * Holds the Document code that goes beyond plain setters, the mapping between its enums and their
 * text names, and the word count. Both directions of a mapping read the same table, so a name
 * produced by one is understood by the other.
 */
#include "core/document/document.h"

#include "core/foundation/enumnames.h"

#include <algorithm>

namespace iw::core::document {

namespace {

// A new enumerator needs a row here before either direction can map it.
constexpr foundation::EnumName<DocumentKind> kDocumentKindNames[] = {
    { DocumentKind::prose, u"prose" },
    { DocumentKind::screenplay, u"screenplay" },
    { DocumentKind::note, u"note" },
};

constexpr foundation::EnumName<BodyFormat> kBodyFormatNames[] = {
    { BodyFormat::markdown, u"markdown" },
    { BodyFormat::html, u"html" },
};

} // namespace

Document::Document(ContentId id, DocumentKind kind, QString title)
    : ContentObject(id, content::ObjectKind::document), m_kind(kind), m_title(std::move(title))
{ }

void Document::setTensionLevel(int level)
{
    touch();
    // Out-of-range levels are pulled to the nearest bound, not rejected: 14 is stored as 10, -3 as
    // 0.
    m_tensionLevel = std::clamp(level, 0, 10);
}

QString documentKindName(DocumentKind kind)
{
    return foundation::enumName(kDocumentKindNames, kind);
}

std::optional<DocumentKind> documentKindFromName(QStringView name)
{
    return foundation::enumFromName(kDocumentKindNames, name);
}

QString bodyFormatName(BodyFormat format)
{
    return foundation::enumName(kBodyFormatNames, format);
}

std::optional<BodyFormat> bodyFormatFromName(QStringView name)
{
    return foundation::enumFromName(kBodyFormatNames, name);
}

int countWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            // Only the first character after a space or the start counts, so "a  b-c " gives 2.
            inWord = true;
            ++words;
        }
    }
    return words;
}

} // namespace iw::core::document
