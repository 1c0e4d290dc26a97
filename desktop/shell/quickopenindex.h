#pragma once

#include "desktop/frame/poolrun.h"

#include <QtCore/QObject>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace iw::app::content {
class ObjectSearch;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

// The window's Quick Open index, built on the pool ahead of the palette: as
// the project opens, and again as a palette opens on a project changed since,
// so that the writer's first letter finds it ready instead of waiting for a
// build. Each palette searches a copy of its own (the texts are shared, so a
// copy is quick). What a copy holds is the project as the index was built:
// one is handed out only while the project and its libraries have not
// changed since. The workspace is not owned; prepare() is called again with
// the new one when it is replaced. GUI thread only.
class QuickOpenIndex : public QObject
{
    Q_OBJECT

public:
    explicit QuickOpenIndex(QObject *parent = nullptr);
    ~QuickOpenIndex() override;

    // Starts building the index of the workspace as it is now (the names and
    // texts are gathered here, the index is built on the pool), unless the
    // index held or being built is of this very state. A build of an older
    // state is dropped. Null forgets every index.
    void prepare(app::workspace::Workspace *workspace);
    // A copy of the index of the workspace as it is now; null while there is
    // none (prepare(), then wait for ready()).
    std::unique_ptr<app::content::ObjectSearch> copyFor(const app::workspace::Workspace *workspace) const;
    // Whether an index is being built.
    bool isBuilding() const { return m_building.running(); }

Q_SIGNALS:
    // An index built by prepare() is held, on the GUI thread.
    void ready();

private:
    // What tells one state of a workspace from another: the project (its
    // serial and change journal) and each mounted library's.
    struct Stamp
    {
        const app::workspace::Workspace *workspace = nullptr;
        std::vector<std::pair<quint64, quint64>> projects;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    static Stamp stampOf(const app::workspace::Workspace *workspace);

    std::shared_ptr<const app::content::ObjectSearch> m_index;
    Stamp m_indexStamp;
    frame::PoolRun m_building;
    Stamp m_buildingStamp;
    std::uint64_t m_build = 0;
};

} // namespace iw::desktop::shell
