#pragma once

#include "core/foundation/id.h"

#include <QtCore/QObject>

#include <functional>

class QMenu;
class QString;

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::foundation {
class Error;
}
namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::shell {

// The entries that the object context menus of several panels share: the
// AI exclusion, the document lock, the visibility and the pin. Each change is
// one undo step of app::content; a refusal is told over the window. It
// reaches the project through the module context, which outlives it. GUI
// thread only.
class ObjectMenuEntries : public QObject
{
    Q_OBJECT

public:
    // commitEdits takes the editor's typing (and any open edit) into the
    // project, before a lock ends the typing.
    ObjectMenuEntries(frame::ModuleContext &context, std::function<void()> commitEdits, QObject *parent);

    // "Exclude from AI", checked while the object is excluded and enabled
    // where it may be edited; nothing for an object of no project or library.
    void addAiExclusion(QMenu *menu, core::foundation::ContentId id);
    // "Lock" or "Unlock" for a document; nothing for anything else.
    void addLock(QMenu *menu, core::foundation::ContentId id);
    void toggleAiExclusion(core::foundation::ContentId id);
    // The editor shows the new state at once when it shows the document.
    void toggleDocumentLock(core::foundation::ContentId id);
    // The modal visibility dialog of an object that may be edited here.
    void showVisibility(core::foundation::ContentId id);
    // Pins an unpinned object, unpins a pinned one: one step.
    void togglePin(core::foundation::ContentId id);

private:
    // The project's or a mounted library's object, when it may be edited
    // here; a read-only library's object gives null after an information box
    // (title, text).
    core::content::ContentObject *editableObject(
        core::foundation::ContentId id, const QString &title, const QString &readOnlyText) const;
    void showRefusal(const QString &title, const core::foundation::Error &error) const;

    frame::ModuleContext &m_context;
    std::function<void()> m_commitEdits;
};

} // namespace iw::desktop::shell
