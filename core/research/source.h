#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <map>
#include <optional>

namespace iw::core::research {

using foundation::ContentId;

// The kind of publication a source is. Names reach object files: never
// renumber or rename.
enum class SourceType : std::uint32_t {
    book = 0,
    chapter = 1,
    articleJournal = 2,
    articleMagazine = 3,
    articleNewspaper = 4,
    webpage = 5,
    report = 6,
    thesis = 7,
    paperConference = 8,
    manuscript = 9,
    other = 10,
};

// The serialized name ("article-journal"); empty outside the enumeration.
QString sourceTypeName(SourceType type);
// The label shown to the writer ("Journal Article"); empty outside the
// enumeration.
QString sourceTypeLabel(SourceType type);
// Exact, case-sensitive match against the serialized names.
std::optional<SourceType> sourceTypeFromName(QStringView name);

// A bibliographic record that documents cite by its citation key. Further
// fields (author, year, URL, ...) are free names, ordered by name.
class Source : public content::ContentObject
{
public:
    Source(ContentId id, SourceType type, QString title);

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { replace(m_sourceType, type); }

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const QString &citationKey() const { return m_citationKey; }
    void setCitationKey(QString key) { replace(m_citationKey, std::move(key)); }

    const std::map<QString, QString> &fields() const { return m_fields; }
    void setFields(std::map<QString, QString> fields) { replace(m_fields, std::move(fields)); }
    std::optional<QString> field(QStringView name) const;
    bool hasField(QStringView name) const;
    void setField(const QString &name, QString value);

private:
    SourceType m_sourceType;
    QString m_title;
    QString m_citationKey;
    std::map<QString, QString> m_fields;
};

} // namespace iw::core::research
