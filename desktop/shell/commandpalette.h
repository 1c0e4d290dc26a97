#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/poolrun.h"
#include "desktop/frame/windowcommands.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace iw::app::content {
class ObjectSearch;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

class QuickOpenIndex;
class QuickOpenResults;

// Quick Open: the writer types words and sees the documents and entities of
// the project and its mounted libraries that hold them all, best first
// (app::content::ObjectSearch ranks them), and jumps to one with Enter or a
// click. In the All scope the window's commands whose text holds every word
// follow the objects, and choosing one runs it. The project's saved searches are offered and added here (one undo
// step each). Built for one use: the search index is a snapshot of the
// project as the dialog opens. Given the window's prepared index, it
// searches a copy of it, and while that is still being built the field
// takes keys and the list fills in once it is ready; without one, the index
// is built on a worker as the dialog opens and the first search waits for
// what is left of it. The list's rows are made from the search's ranking as
// the view asks, and the list places and paints only the rows on screen, so
// a keystroke that finds thousands formats, lays out and paints a page of
// rows. The workspace and the prepared index are not owned and outlive the
// dialog. GUI thread only.
class CommandPalette : public QDialog
{
    Q_OBJECT

public:
    explicit CommandPalette(
        app::workspace::Workspace *workspace, QWidget *parent = nullptr, QuickOpenIndex *prepared = nullptr);
    ~CommandPalette() override;

    QLineEdit *searchField() const { return m_field; }
    QComboBox *scopeBox() const { return m_scope; }
    QComboBox *savedSearchesBox() const { return m_saved; }
    QPushButton *saveButton() const { return m_save; }
    QListView *resultsList() const { return m_results; }
    // The ids of the listed objects, in list order (the commands after them
    // are not among them).
    const std::vector<core::foundation::ContentId> &resultIds() const;
    // The commands the All scope looks through, as the window lists them.
    void setCommands(std::vector<frame::ListedCommand> commands);
    // The ids of the listed commands, in list order, after the objects.
    std::vector<QString> resultCommandIds() const;

Q_SIGNALS:
    // Once, just before the dialog accepts.
    void objectChosen(iw::core::foundation::ContentId id);
    // Once, just before the dialog accepts; only an enabled command is
    // chosen.
    void commandChosen(const QString &id);

protected:
    // Return, Enter, Up and Down in the search field act on the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshResults();
    // The prepared index is ready: the list shows what the field asks for.
    void takePreparedIndex();
    // Lists the first count hits of the search (none without one), then the
    // commands matching the query.
    void listResults(const app::content::ObjectSearch *search, std::size_t count, const QString &query);
    void chooseCurrent();
    void moveSelection(int delta);
    void fillSavedSearches();
    void applySavedSearch(int index);
    void saveSearch();

    app::workspace::Workspace *m_workspace;
    QuickOpenIndex *m_prepared = nullptr;
    // Null until the first search takes the index over from the worker.
    std::unique_ptr<app::content::ObjectSearch> m_search;
    // The build of the index and where it leaves it.
    frame::PoolRun m_building;
    std::shared_ptr<std::unique_ptr<app::content::ObjectSearch>> m_built;
    QLineEdit *m_field = nullptr;
    QComboBox *m_scope = nullptr;
    QComboBox *m_saved = nullptr;
    QPushButton *m_save = nullptr;
    QListView *m_results = nullptr;
    QuickOpenResults *m_model = nullptr;
    std::vector<frame::ListedCommand> m_commands;
    // Indexes into m_commands in the order of their texts.
    std::vector<std::size_t> m_commandsByText;
    // Indexes into m_commands of the listed commands.
    std::vector<std::size_t> m_commandRows;
    // Listed when asked for: a keystroke that finds thousands need not
    // gather their ids before the list is on screen.
    mutable std::vector<core::foundation::ContentId> m_ids;
    mutable bool m_idsListed = true;
};

} // namespace iw::desktop::shell
