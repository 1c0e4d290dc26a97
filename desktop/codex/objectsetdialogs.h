#pragma once

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QListWidget;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::content {
class ContentObject;
}

namespace iw::desktop::codex {

// "Tags": edits an object's free-form tags. On OK it pushes one undo command
// when the set changed, nothing otherwise. Neither the object nor the
// workspace is owned. GUI thread only.
class ObjectTagsDialog : public QDialog
{
    Q_OBJECT

public:
    ObjectTagsDialog(
        core::content::ContentObject *object, app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ObjectTagsDialog() override;

    QListWidget *tagList() const { return m_tagList; }
    void accept() override;

private:
    void addTag();

    core::content::ContentObject *m_object = nullptr;
    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_tagList = nullptr;
};

// "Visibility": everyone, or only the ticked audiences of the project. On OK
// it pushes one undo command when the set changed. An audience the project
// no longer defines is dropped once the writer restricts the object. GUI
// thread only.
class ObjectVisibilityDialog : public QDialog
{
    Q_OBJECT

public:
    ObjectVisibilityDialog(
        core::content::ContentObject *object, app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ObjectVisibilityDialog() override;

    QCheckBox *everyoneBox() const { return m_everyoneBox; }
    const std::vector<QCheckBox *> &audienceBoxes() const { return m_audienceBoxes; }
    void accept() override;

private:
    core::content::ContentObject *m_object = nullptr;
    app::workspace::Workspace *m_workspace = nullptr;
    QCheckBox *m_everyoneBox = nullptr;
    std::vector<QCheckBox *> m_audienceBoxes;
    std::vector<QString> m_audienceNames;
};

} // namespace iw::desktop::codex
