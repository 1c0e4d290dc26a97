#include "app/entity/referencefields.h"

#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

namespace iw::app::entity {

QStringList referenceFieldKeys(const core::project::Project &project, core::foundation::CategoryId category)
{
    QStringList keys;
    if (category.isNull())
        return keys;
    for (const core::taxonomy::Field &field : project.taxonomy().effectiveFields(category)) {
        if (field.type() == core::taxonomy::FieldType::reference)
            keys.append(field.key());
    }
    return keys;
}

const QStringList &ReferenceFieldKeyCache::of(core::foundation::CategoryId category)
{
    auto it = m_keys.find(category);
    if (it == m_keys.end())
        it = m_keys.emplace(category, referenceFieldKeys(m_project, category)).first;
    return it->second;
}

} // namespace iw::app::entity
