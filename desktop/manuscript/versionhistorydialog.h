#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace iw::core::document {
class Document;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::manuscript {

// The modal "Version History" of one document: its snapshots newest first,
// the line changes from the selected one to the current body, and commands
// to snapshot the current body, restore a snapshot (the current body is
// snapshotted first; one undo step) and delete one. Each change is one
// command on the workspace's undo stack. The document and the workspace are
// not owned and must outlive the dialog; the caller commits the editor's
// text before opening it, since the comparison reads the stored body. GUI
// thread only.
class VersionHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    VersionHistoryDialog(
        core::document::Document *document, app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~VersionHistoryDialog() override;

    // True once a snapshot was restored while the dialog was open.
    bool restored() const { return m_restored; }
    // The selected snapshot's index in the document's versions, or -1.
    int selectedVersionIndex() const;

    void snapshotCurrent();
    void restoreSelected();
    void deleteSelected();

private:
    void reload();
    void updateSelection();
    void updateDiff();

    core::document::Document *m_document;
    app::workspace::Workspace *m_workspace;
    QListWidget *m_list = nullptr;
    QTextBrowser *m_browser = nullptr;
    QLabel *m_countsLabel = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    bool m_restored = false;
};

} // namespace iw::desktop::manuscript
