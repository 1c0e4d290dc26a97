#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QWidget>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::frame {

// A page that a feature other than the languages adds to the language
// editor (LanguagePageContribution), so that the editor hosts it without
// naming it. The editor owns it as one of its tabs, binds it to the
// editor's workspace and tells it which language it shows; the page changes
// that language through app operations of its own and announces each change
// (languageEdited), upon which the editor reads the language again. GUI
// thread only.
class LanguagePage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The editor's workspace, bound, replaced or closed (null); not owned.
    virtual void setWorkspace(app::workspace::Workspace *workspace) = 0;
    // The editor (re)loaded that language, null when it shows none: the
    // page reads it afresh from the project, keeping what the writer had
    // selected where that is still there.
    virtual void loadLanguage(core::foundation::ContentId id) = 0;
    // The language the page shows; null when none.
    virtual core::foundation::ContentId shownLanguageId() const = 0;
    // The page's part of the window's self-test, run on the language it
    // shows (which it may change); false, with a warning logged, on a fault.
    virtual bool selfTest() { return true; }

Q_SIGNALS:
    // After each change of the language that was pushed on the undo stack.
    void languageEdited();
};

} // namespace iw::desktop::frame
