#include "core/research/source.h"

#include "core/foundation/enumnames.h"

namespace iw::core::research {

namespace {

// The stored name beside the label shown to the writer.
struct SourceTypeRow
{
    SourceType value;
    QStringView name;
    QStringView label;
};

constexpr SourceTypeRow kSourceTypes[] = {
    { SourceType::book, u"book", u"Book" },
    { SourceType::chapter, u"chapter", u"Book Chapter" },
    { SourceType::articleJournal, u"article-journal", u"Journal Article" },
    { SourceType::articleMagazine, u"article-magazine", u"Magazine Article" },
    { SourceType::articleNewspaper, u"article-newspaper", u"Newspaper Article" },
    { SourceType::webpage, u"webpage", u"Website" },
    { SourceType::report, u"report", u"Report" },
    { SourceType::thesis, u"thesis", u"Thesis" },
    { SourceType::paperConference, u"paper-conference", u"Conference Paper" },
    { SourceType::manuscript, u"manuscript", u"Manuscript" },
    { SourceType::other, u"other", u"Other" },
};

} // namespace

QString sourceTypeName(SourceType type)
{
    return foundation::enumName(kSourceTypes, type);
}

QString sourceTypeLabel(SourceType type)
{
    const SourceTypeRow *row = foundation::enumRow(kSourceTypes, type);
    return row ? row->label.toString() : QString();
}

std::optional<SourceType> sourceTypeFromName(QStringView name)
{
    return foundation::enumFromName(kSourceTypes, name);
}

Source::Source(ContentId id, SourceType type, QString title)
    : ContentObject(id, content::ObjectKind::source), m_sourceType(type), m_title(std::move(title))
{ }

std::optional<QString> Source::field(QStringView name) const
{
    auto it = m_fields.find(name.toString());
    if (it == m_fields.end())
        return std::nullopt;
    return it->second;
}

bool Source::hasField(QStringView name) const
{
    return m_fields.count(name.toString()) > 0;
}

void Source::setField(const QString &name, QString value)
{
    touch();
    m_fields.insert_or_assign(name, std::move(value));
}

} // namespace iw::core::research
