/*
 * Makes a change of one object's plot thread tags undoable through a getter and a setter for the
 * full id list, so adding one tag means passing the old ids too.
 */
#include "core/plot/plotcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::plot {

SetObjectPlotThreadsCommand::SetObjectPlotThreadsCommand(content::ContentObject *object, std::vector<QString> threadIds)
    : PropertyCommand(
        object, std::move(threadIds), [](const content::ContentObject &o) { return o.plotThreadIds(); },
        [](content::ContentObject &o, std::vector<QString> v) { o.setPlotThreadIds(std::move(v)); },
        QCoreApplication::translate("SetObjectPlotThreadsCommand", "Tag plot threads"))
{ }

} // namespace iw::core::plot
