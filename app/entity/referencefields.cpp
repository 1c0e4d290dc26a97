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

} // namespace iw::app::entity
