#pragma once

#include "app/conversion/conversionproposal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <memory>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

// Turning an accepted conversion proposal into changes of the open project.
namespace iw::app::conversion {

struct ConversionApplyOptions
{
    // The converted folder; every relative path of the proposal is resolved
    // against it, and no file outside it is read.
    QString sourceFolder;
    // The project's folder on disk; empty when the project was never saved.
    QString projectFolder;
    // The audience that restricts game-master-only material.
    QString gmAudience;
    // The label of the returned step.
    QString undoLabel;
};

// What an apply did. The caller starts from a zeroed report and may sum
// several applies into one.
struct ConversionApplyReport
{
    quint32 categories = 0;
    quint32 entities = 0;
    // Text documents, screenplays and notes.
    quint32 documents = 0;
    quint32 gmRestricted = 0;
    quint32 timelines = 0;
    quint32 events = 0;
    quint32 eras = 0;
    quint32 spreadsheets = 0;
    quint32 sources = 0;
    quint32 tasks = 0;
    quint32 plotThreads = 0;
    // Languages created, not those that only received words.
    quint32 languages = 0;
    quint32 statBlocks = 0;
    quint32 rollTables = 0;
    quint32 maps = 0;
    quint32 media = 0;
    // Skips and warnings, in the order they arose.
    QStringList messages;
};

// Builds the changes of the whole proposal, in a fixed order (codex, details,
// documents, assets, sources, spreadsheets, timeline, tasks, plot threads,
// tabletop notes), as one composite command labelled `undoLabel`, returned
// even when empty. Changes nothing itself: new objects are configured before
// their add commands are made and changes of existing things become set
// commands, built from the values the project holds now; the caller pushes
// the command (one undo step) on the project's thread, before the project
// changes otherwise. Nothing fails as a whole: what cannot be applied is
// skipped, leaving no partial change, and said in the report's messages.
//
// The one change outside the undo history is the copy of each asset file into
// the project's assets folder, which stays when the step is undone. Files are
// read only inside the source folder: a path that is absolute, climbs out
// with "..", or leads out through a link is skipped and reported; a file
// larger than maxSourceTextBytes is not imported as text.
std::unique_ptr<core::undo::Command> applyConversionProposal(core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options, ConversionApplyReport &report);

// The colours new plot threads take in turn: "#4e79a7", "#f28e2b",
// "#e15759", "#76b7b2", "#59a14f", "#edc948".
QStringList plotThreadPalette();

} // namespace iw::app::conversion
