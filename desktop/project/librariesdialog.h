#pragma once

#include "core/project/projectrecords.h"

#include <QtWidgets/QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace iw::desktop::project {

// The project's library mounts: mount a folder, unmount, switch read/write.
// Edits a working list and hands it back; the caller stores it and mounts
// again. A chosen folder is made absolute and checked before it is added: a
// missing or unreadable folder, or the project's own, is refused with a
// message. GUI thread only.
class LibrariesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LibrariesDialog(std::vector<core::project::LibraryMount> mounts, QWidget *parent = nullptr);
    ~LibrariesDialog() override;

    // The open project's folder, never accepted as a library of itself;
    // empty for an unsaved project.
    void setProjectFolder(const QString &folder) { m_projectFolder = folder; }
    std::vector<core::project::LibraryMount> mounts() const { return m_mounts; }
    QListWidget *list() const { return m_list; }

private:
    void refresh();
    void updateButtons();
    void mountLibrary();

    std::vector<core::project::LibraryMount> m_mounts;
    QString m_projectFolder;
    QListWidget *m_list = nullptr;
    QPushButton *m_unmount = nullptr;
    QPushButton *m_toggle = nullptr;
};

} // namespace iw::desktop::project
