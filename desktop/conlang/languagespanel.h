#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QWidget>

#include <vector>

class QComboBox;
class QStackedWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::conlang {

class LanguageEditor;

// The Languages dock: a chooser of the project's constructed languages above
// the language editor, with New Language, Derive Daughter Language and Delete
// Language. Each change is one app operation, one named step on the
// workspace's stack; the self-test's seed language is the only direct write.
// The workspace is not owned and may be null. GUI thread only.
class LanguagesPanel : public QWidget
{
    Q_OBJECT

public:
    // The editor it builds holds those pages besides its own.
    explicit LanguagesPanel(std::vector<frame::LanguagePageContribution> pages = {}, QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    // Rebuilds the chooser, keeping the chosen language, and reloads the editor.
    void refresh();
    void selectLanguage(core::foundation::ContentId id);
    // Null when nothing, or an action entry, is chosen.
    core::foundation::ContentId currentLanguageId() const;
    // The editor is built when the panel is first shown or asked for it.
    LanguageEditor *editor() const;

    // Types into the docked editor and checks that the edit reached the
    // project as one undoable command. Findings go to the log.
    bool runLiveEditSelfTest();

Q_SIGNALS:
    void languagesChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildEditor();
    void newLanguage();
    void deriveDaughter(core::foundation::ContentId parentId);
    void deleteCurrentLanguage();
    void onLanguageIndexChanged();
    void showSelectedLanguage();

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<frame::LanguagePageContribution> m_contributedPages;
    QComboBox *m_languageChooser = nullptr;
    int m_languageCount = 0;
    // The language the editor shows, or would show once it is built.
    core::foundation::ContentId m_shownLanguage;
    LanguageEditor *m_editor = nullptr;
    QStackedWidget *m_pages = nullptr;
    // Holds the editor's page until the editor is built.
    QWidget *m_editorPlace = nullptr;
};

} // namespace iw::desktop::conlang
