#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::planning {

// One beat of a story-structure template: its title (the key under which a
// document is assigned to it), where it should fall in the story in percent
// of the whole (0 the start, 100 the end), and what it is for.
struct Beat
{
    QString title;
    double position = 0.0;
    QString description;
    friend bool operator==(const Beat &, const Beat &) = default;
};

// A built-in story-structure template. The id is what a project's beat sheet
// stores; the templates themselves are never stored in a project. Titles are
// unique within a template, positions never decrease and the last beat
// stands at 100.
struct BeatTemplate
{
    QString id;
    QString name;
    QString description;
    std::vector<Beat> beats;
    friend bool operator==(const BeatTemplate &, const BeatTemplate &) = default;
};

// A template's name or description, or a beat's title or description, as
// the writer reads it: in the interface's language where its catalogue has
// it, as stored otherwise. What is stored and matched (a beat title in the
// project's beat sheet) stays as the template holds it.
QString beatTemplateText(const QString &text);

// The four templates, three-act, heros-journey, save-the-cat and snowflake in
// that order, built afresh on every call.
std::vector<BeatTemplate> beatTemplates();

// The built-in template with exactly this id (case-sensitive), or null. The
// list behind the pointer is built once, safely from any thread, and lives
// until the program exits.
const BeatTemplate *findBeatTemplate(const QString &id);

// The document assigned to the beat title in the project's beat sheet: the
// first assignment of that exact title with a non-null document id decides,
// and gives null when its object is gone or is not a document. The sheet's
// template id is not consulted. Reads the project only.
const core::document::Document *beatDocument(const core::project::Project &project, const QString &beatTitle);

// The template's beats, in template order, that have no document in the
// project. A beat counts as filled only when the project's sheet applies
// this very template and beatDocument finds a document for its title.
std::vector<Beat> unfilledBeats(const core::project::Project &project, const BeatTemplate &beatTemplate);

} // namespace iw::app::planning
