#pragma once

// The sample project's language ("Chart-cant") in the Languages dock, the
// way the window hosts it: the dock reloads its editor after each commit, and
// the editor holds the writing system's "Script" page.

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/writingsystem/writingsystemmodule.h"

#include <QtCore/QDate>
#include <QtWidgets/QAbstractButton>

#include <memory>

namespace iw::test {

struct LanguageFixture
{
    LanguageFixture()
    {
        for (const core::foundation::ContentId &id : workspace->project().objectIds()) {
            if (dynamic_cast<core::conlang::Language *>(workspace->project().object(id)))
                languageId = id;
        }
        panel.setWorkspace(workspace.get());
        panel.selectLanguage(languageId);
    }

    core::conlang::Language &language() const
    {
        return *dynamic_cast<core::conlang::Language *>(workspace->project().object(languageId));
    }

    desktop::conlang::LanguageEditor &editor() const { return *panel.editor(); }

    template <typename T> T *child(const QString &objectName) const { return editor().findChild<T *>(objectName); }

    std::unique_ptr<app::workspace::Workspace> workspace
        = std::make_unique<app::workspace::Workspace>(app::sample::buildSampleProject(QDate(2026, 1, 1)), QString());
    core::foundation::ContentId languageId;
    desktop::conlang::LanguagesPanel panel { { desktop::writingsystem::writingSystemPage() } };
};

// The first button under `parent` showing exactly that text.
template <typename Button = QAbstractButton> Button *buttonWithText(const QWidget &parent, const QString &text)
{
    for (Button *button : parent.findChildren<Button *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace iw::test
