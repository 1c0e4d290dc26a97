#pragma once

#include "app/document/backlinkindex.h"
#include "core/foundation/id.h"

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// The text mentions of the entity in documents of the open project and its
// mounted libraries, as BacklinkIndex::mentionsOf lists them with every
// source that is not a document left out (AI-excluded documents stay in;
// the caller decides what to show). Built once and reused while no
// document or entity anywhere changes, comes or goes and neither the project
// nor its libraries are replaced, so repeated readouts cost a lookup; after
// such a change (undo, reload and remount included) the next call rebuilds.
// Main thread only.
std::vector<document::Backlink> documentMentionsOf(
    const workspace::Workspace &workspace, core::foundation::ContentId entity);

} // namespace iw::app::mcp
