#pragma once

#include "core/content/contentobject.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::plot {

// Replaces the thread ids one object is tagged with.
class SetObjectPlotThreadsCommand : public undo::PropertyCommand<content::ContentObject, std::vector<QString>>
{
public:
    SetObjectPlotThreadsCommand(content::ContentObject *object, std::vector<QString> threadIds);
};

} // namespace iw::core::plot
