#pragma once

#include "app/templates/projecttemplates.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace iw::desktop::shell {

// Names a new project, its location and its start (blank, or one of the
// templates), and whether it is one project file or a plain folder. OK is
// enabled only while the path it names can be created: a project file that
// does not exist, or a folder that does not exist or is empty. The dialog
// creates nothing.
class NewProjectDialog : public QDialog
{
    Q_OBJECT

public:
    NewProjectDialog(
        std::vector<app::templates::UserTemplate> templates, const QString &defaultLocation, QWidget *parent = nullptr);

    // Empty while the name or the location is empty (after trimming).
    QString projectPath() const;
    // The chosen template's folder; empty for the blank project.
    QString templatePath() const;
    bool isBlank() const { return templatePath().isEmpty(); }
    bool storeAsFolder() const;

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *locationEdit() const { return m_location; }
    QListWidget *templateList() const { return m_list; }
    QCheckBox *folderCheck() const { return m_asFolder; }
    QLabel *descriptionLabel() const { return m_description; }
    QLabel *pathLabel() const { return m_pathLabel; }
    QDialogButtonBox *buttons() const { return m_buttons; }

    void browseLocation();
    void updateState();

private:
    std::vector<app::templates::UserTemplate> m_templates;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_location = nullptr;
    QListWidget *m_list = nullptr;
    QCheckBox *m_asFolder = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_pathLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace iw::desktop::shell
