/*
 * Undoable edits of documents. Most commands only hand a getter, a setter and a label to
 * PropertyCommand. The body, variants and move commands change several values together, so they
 * write their own redo and undo: redo first records the present state and then changes it, and
 * undo writes that record back, so an undo is meaningful only after a redo. The move works on ids
 * and looks its documents up in the project on each run, while the others hold a document pointer.
 */
#include "core/document/documentcommands.h"

#include "core/document/manuscripttree.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::document {

// The first lambda reads the present value and the second writes one; the other single-property
// commands follow the same pattern.
SetDocumentTitleCommand::SetDocumentTitleCommand(Document *document, QString title)
    : PropertyCommand(
        document, std::move(title), [](const Document &d) { return d.title(); },
        [](Document &d, QString v) { d.setTitle(std::move(v)); },
        QCoreApplication::translate("SetDocumentTitleCommand", "Rename document"))
{ }

SetDocumentKindCommand::SetDocumentKindCommand(Document *document, DocumentKind kind)
    : PropertyCommand(
        document, kind, [](const Document &d) { return d.kind(); }, [](Document &d, DocumentKind v) { d.setKind(v); },
        QCoreApplication::translate("SetDocumentKindCommand", "Change document kind"))
{ }

SetDocumentPointOfViewCommand::SetDocumentPointOfViewCommand(Document *document, QString pointOfView)
    : PropertyCommand(
        document, std::move(pointOfView), [](const Document &d) { return d.pointOfView(); },
        [](Document &d, QString v) { d.setPointOfView(std::move(v)); },
        QCoreApplication::translate("SetDocumentPointOfViewCommand", "Edit point of view"))
{ }

SetDocumentSceneInstantCommand::SetDocumentSceneInstantCommand(Document *document, std::optional<qint64> instant)
    : PropertyCommand(
        document, instant, [](const Document &d) { return d.sceneInstant(); },
        [](Document &d, std::optional<qint64> v) { d.setSceneInstant(v); },
        QCoreApplication::translate("SetDocumentSceneInstantCommand", "Set scene date"))
{ }

SetDocumentStatusCommand::SetDocumentStatusCommand(Document *document, QString status)
    : PropertyCommand(
        document, std::move(status), [](const Document &d) { return d.status(); },
        [](Document &d, QString v) { d.setStatus(std::move(v)); },
        QCoreApplication::translate("SetDocumentStatusCommand", "Edit status"))
{ }

SetDocumentSynopsisCommand::SetDocumentSynopsisCommand(Document *document, QString synopsis)
    : PropertyCommand(
        document, std::move(synopsis), [](const Document &d) { return d.synopsis(); },
        [](Document &d, QString v) { d.setSynopsis(std::move(v)); },
        QCoreApplication::translate("SetDocumentSynopsisCommand", "Edit synopsis"))
{ }

SetDocumentTargetCommand::SetDocumentTargetCommand(Document *document, int wordCountTarget)
    : PropertyCommand(
        document, wordCountTarget, [](const Document &d) { return d.wordCountTarget(); },
        [](Document &d, int v) { d.setWordCountTarget(v); },
        QCoreApplication::translate("SetDocumentTargetCommand", "Set word-count target"))
{ }

// The level is passed on as given; a request for 15 ends up as 10 because
// Document::setTensionLevel clamps when it writes.
SetDocumentTensionLevelCommand::SetDocumentTensionLevelCommand(Document *document, int level)
    : PropertyCommand(
        document, level, [](const Document &d) { return d.tensionLevel(); },
        [](Document &d, int v) { d.setTensionLevel(v); },
        QCoreApplication::translate("SetDocumentTensionLevelCommand", "Edit tension"))
{ }

// The list replaces the old one whole, so the caller passes every footnote that is to stay, not
// just the edited one.
SetDocumentFootnotesCommand::SetDocumentFootnotesCommand(Document *document, std::vector<Footnote> footnotes)
    : PropertyCommand(
        document, std::move(footnotes), [](const Document &d) { return d.footnotes(); },
        [](Document &d, std::vector<Footnote> v) { d.setFootnotes(std::move(v)); },
        QCoreApplication::translate("SetDocumentFootnotesCommand", "Edit footnotes"))
{ }

SetDocumentRevisionBaselineCommand::SetDocumentRevisionBaselineCommand(Document *document, QString baseline)
    : PropertyCommand(
        document, std::move(baseline), [](const Document &d) { return d.revisionBaseline(); },
        [](Document &d, QString v) { d.setRevisionBaseline(std::move(v)); },
        QCoreApplication::translate("SetDocumentRevisionBaselineCommand", "Mark screenplay revision"))
{ }

// To cite one more source, the caller passes the existing ids together with the new one, since the
// whole list is replaced.
SetDocumentSourcesCommand::SetDocumentSourcesCommand(Document *document, std::vector<ContentId> sources)
    : PropertyCommand(
        document, std::move(sources), [](const Document &d) { return d.sources(); },
        [](Document &d, std::vector<ContentId> v) { d.setSources(std::move(v)); },
        QCoreApplication::translate("SetDocumentSourcesCommand", "Cite source"))
{ }

SetDocumentVersionsCommand::SetDocumentVersionsCommand(Document *document, std::vector<DocumentVersion> versions)
    : PropertyCommand(
        document, std::move(versions), [](const Document &d) { return d.versions(); },
        [](Document &d, std::vector<DocumentVersion> v) { d.setVersions(std::move(v)); },
        QCoreApplication::translate("SetDocumentVersionsCommand", "Edit version history"))
{ }

// Leaves m_format empty, which makes redo keep whatever format the document has.
SetDocumentBodyCommand::SetDocumentBodyCommand(Document *document, QString body)
    : m_document(document), m_body(std::move(body))
{ }

SetDocumentBodyCommand::SetDocumentBodyCommand(Document *document, QString body, BodyFormat format)
    : m_document(document), m_body(std::move(body)), m_format(format)
{ }

void SetDocumentBodyCommand::redo()
{
    // Read here and not in the constructor, so that undo returns to the state just before this
    // run; both reads must come before the setters overwrite the values.
    m_oldBody = m_document->body();
    m_oldFormat = m_document->bodyFormat();
    m_document->setBody(m_body);
    if (m_format)
        m_document->setBodyFormat(*m_format);
}

void SetDocumentBodyCommand::undo()
{
    // The format is written back even when the command was given none; it is then the one redo
    // found.
    m_document->setBody(m_oldBody);
    m_document->setBodyFormat(m_oldFormat);
}

QString SetDocumentBodyCommand::text() const
{
    return QCoreApplication::translate("SetDocumentBodyCommand", "Edit document body");
}

// After edits from A to B and from B to C, the merged command holds A as the old body and C as the
// new one, so a single undo goes from C to A.
bool SetDocumentBodyCommand::mergeWith(const undo::Command &other)
{
    // The merge id is the same for every document, so the pointer comparison is what keeps edits
    // of two documents apart.
    const auto *later = dynamic_cast<const SetDocumentBodyCommand *>(&other);
    if (!later || later->m_document != m_document)
        return false;
    // The old body and format stay those from before this command's redo.
    m_body = later->m_body;
    // A later edit without a format must not drop one already held, or a redo of the merged step
    // would no longer set it.
    if (later->m_format)
        m_format = later->m_format;
    return true;
}

// Typed text is stored as Markdown, so an HTML body changes format here and gets it back on undo.
// The title is copied now, so the label keeps the name the document had when the command was made,
// even after a rename.
DocumentTypingCommand::DocumentTypingCommand(Document *document, QString body)
    : SetDocumentBodyCommand(document, std::move(body), BodyFormat::markdown), m_title(document->title())
{ }

QString DocumentTypingCommand::text() const
{
    return QCoreApplication::translate("DocumentTypingCommand", "Typing in “%1”").arg(m_title);
}

// The braces fill State by position, so this order must match the order of its fields.
SetDocumentVariantsCommand::SetDocumentVariantsCommand(
    Document *document, std::vector<DocumentVariant> variants, QString activeVariant, QString body, BodyFormat format)
    : m_document(document), m_new { std::move(variants), std::move(activeVariant), std::move(body), format }
{ }

// Shared by redo and undo, so both directions write the same four values; a field added to State
// must be set here and captured in redo.
void SetDocumentVariantsCommand::apply(Document &document, const State &state)
{
    document.setVariants(state.variants);
    document.setActiveVariant(state.activeVariant);
    document.setBody(state.body);
    document.setBodyFormat(state.format);
}

void SetDocumentVariantsCommand::redo()
{
    m_old = { m_document->variants(), m_document->activeVariant(), m_document->body(), m_document->bodyFormat() };
    apply(*m_document, m_new);
}

void SetDocumentVariantsCommand::undo()
{
    apply(*m_document, m_old);
}

QString SetDocumentVariantsCommand::text() const
{
    return QCoreApplication::translate("SetDocumentVariantsCommand", "Edit document variants");
}

// Nothing is checked here: redo does that, against the tree as it stands when the move runs.
MoveDocumentCommand::MoveDocumentCommand(project::Project *project, ContentId document, ContentId newParent, int index)
    : m_project(project), m_document(document), m_newParent(newParent), m_index(index)
{ }

void MoveDocumentCommand::redo()
{
    // Emptied before the check, so that a refused run leaves undo nothing to restore from an
    // earlier one.
    m_saved.clear();
    m_refused = !checkDocumentMove(*m_project, m_document, m_newParent).ok();
    if (m_refused)
        return;
    // Not tested for null, because the check above has already established that the id names a
    // document.
    auto *doc = m_project->objectAs<Document>(m_document);
    // Copied before the parent changes, since the level left behind is renumbered last.
    const ContentId oldParent = doc->parentId();

    // try_emplace keeps the first entry for an id, so the moved document and levels listed twice
    // are recorded once. All saving must be done before the first setter runs, or undo would
    // restore new positions.
    auto save = [this](ContentId id) {
        if (const auto *d = m_project->objectAs<Document>(id))
            m_saved.try_emplace(id, d->parentId(), d->sortOrder());
    };
    save(m_document);
    for (const ContentId &id : childDocuments(*m_project, oldParent))
        save(id);
    for (const ContentId &id : childDocuments(*m_project, m_newParent))
        save(id);

    std::vector<ContentId> siblings = childDocuments(*m_project, m_newParent);
    // The moved document is taken out first, so the index counts only the others: in [A, B, C],
    // moving A to index 1 gives [B, C] and then [B, A, C].
    siblings.erase(std::remove(siblings.begin(), siblings.end(), m_document), siblings.end());
    // An index past the end appends and a negative one goes to the front.
    const int at = std::clamp(m_index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + at, m_document);

    doc->setParentId(m_newParent);
    // Numbering the whole level from 0 also removes gaps and equal sort orders, which would
    // otherwise let the title decide the place.
    for (size_t i = 0; i < siblings.size(); ++i)
        m_project->objectAs<Document>(siblings[i])->setSortOrder(static_cast<int>(i));

    // Within one parent the loop above has numbered everything. Otherwise the document already has
    // its new parent, so this list no longer holds it: [A, B, C] without B becomes A 0, C 1.
    if (oldParent != m_newParent) {
        const std::vector<ContentId> left = childDocuments(*m_project, oldParent);
        for (size_t i = 0; i < left.size(); ++i)
            m_project->objectAs<Document>(left[i])->setSortOrder(static_cast<int>(i));
    }
}

void MoveDocumentCommand::undo()
{
    // Restores the exact old numbers, including gaps and duplicates that redo evened out. After a
    // refused move the map is empty and the loop does nothing.
    for (const auto &[id, position] : m_saved) {
        // A document that can no longer be found is skipped, and the rest are still restored.
        if (auto *doc = m_project->objectAs<Document>(id)) {
            doc->setParentId(position.first);
            doc->setSortOrder(position.second);
        }
    }
}

QString MoveDocumentCommand::text() const
{
    return QCoreApplication::translate("MoveDocumentCommand", "Move document");
}

} // namespace iw::core::document
