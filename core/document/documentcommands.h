#pragma once

#include "core/document/document.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::document {

// The single-property commands keep a plain pointer to their document, which
// must outlive them, and capture the present value on every redo.

class SetDocumentTitleCommand : public undo::PropertyCommand<Document, QString>
{
public:
    SetDocumentTitleCommand(Document *document, QString title);
};

class SetDocumentKindCommand : public undo::PropertyCommand<Document, DocumentKind>
{
public:
    SetDocumentKindCommand(Document *document, DocumentKind kind);
};

class SetDocumentPointOfViewCommand : public undo::PropertyCommand<Document, QString>
{
public:
    SetDocumentPointOfViewCommand(Document *document, QString pointOfView);
};

// An absent instant clears the scene date.
class SetDocumentSceneInstantCommand : public undo::PropertyCommand<Document, std::optional<qint64>>
{
public:
    SetDocumentSceneInstantCommand(Document *document, std::optional<qint64> instant);
};

class SetDocumentStatusCommand : public undo::PropertyCommand<Document, QString>
{
public:
    SetDocumentStatusCommand(Document *document, QString status);
};

class SetDocumentSynopsisCommand : public undo::PropertyCommand<Document, QString>
{
public:
    SetDocumentSynopsisCommand(Document *document, QString synopsis);
};

// The target is not clamped.
class SetDocumentTargetCommand : public undo::PropertyCommand<Document, int>
{
public:
    SetDocumentTargetCommand(Document *document, int wordCountTarget);
};

// Goes through the clamping setter (0..10).
class SetDocumentTensionLevelCommand : public undo::PropertyCommand<Document, int>
{
public:
    SetDocumentTensionLevelCommand(Document *document, int level);
};

class SetDocumentFootnotesCommand : public undo::PropertyCommand<Document, std::vector<Footnote>>
{
public:
    SetDocumentFootnotesCommand(Document *document, std::vector<Footnote> footnotes);
};

class SetDocumentRevisionBaselineCommand : public undo::PropertyCommand<Document, QString>
{
public:
    SetDocumentRevisionBaselineCommand(Document *document, QString baseline);
};

class SetDocumentSourcesCommand : public undo::PropertyCommand<Document, std::vector<ContentId>>
{
public:
    SetDocumentSourcesCommand(Document *document, std::vector<ContentId> sources);
};

class SetDocumentVersionsCommand : public undo::PropertyCommand<Document, std::vector<DocumentVersion>>
{
public:
    SetDocumentVersionsCommand(Document *document, std::vector<DocumentVersion> versions);
};

// Sets the body, and the body format only when one is given; undo restores
// both as they were before the last redo. Consecutive edits of one document's
// body merge, so that typing is one undo step.
class SetDocumentBodyCommand : public undo::Command
{
public:
    SetDocumentBodyCommand(Document *document, QString body);
    SetDocumentBodyCommand(Document *document, QString body, BodyFormat format);
    void redo() override;
    void undo() override;
    QString text() const override;
    int mergeId() const override { return undo::mergeid::documentBody; }
    // Takes in a later edit of the same document.
    bool mergeWith(const undo::Command &other) override;

private:
    Document *m_document;
    QString m_body;
    std::optional<BodyFormat> m_format;
    QString m_oldBody;
    BodyFormat m_oldFormat = BodyFormat::markdown;
};

// Text typed in the editor, taken into the project as one step when the
// writer saves, leaves the document or does anything else: "Typing in
// “Title”". Unlike other body edits it never merges, so each stretch of
// typing is undone on its own, in order with the steps around it.
class DocumentTypingCommand : public SetDocumentBodyCommand
{
public:
    DocumentTypingCommand(Document *document, QString body);
    QString text() const override;
    int mergeId() const override { return undo::mergeid::none; }

private:
    QString m_title;
};

// Switching drafts exchanges the live body with a stored variant: the
// variants, the active name, the body and its format change together.
class SetDocumentVariantsCommand : public undo::Command
{
public:
    SetDocumentVariantsCommand(Document *document, std::vector<DocumentVariant> variants, QString activeVariant,
        QString body, BodyFormat format);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    struct State
    {
        std::vector<DocumentVariant> variants;
        QString activeVariant;
        QString body;
        BodyFormat format = BodyFormat::markdown;
    };
    static void apply(Document &document, const State &state);

    Document *m_document;
    State m_new;
    State m_old;
};

// Moves a document to a new parent (null = top level) at an index among its
// new siblings, renumbering the siblings it leaves and joins. A move under
// itself, under one of its descendants or under an object that is not a
// document is refused: it changes nothing and its undo does nothing.
class MoveDocumentCommand : public undo::Command
{
public:
    MoveDocumentCommand(project::Project *project, ContentId document, ContentId newParent, int index);
    void redo() override;
    void undo() override;
    QString text() const override;

    // Whether the last redo refused the move.
    bool wasRefused() const override { return m_refused; }

private:
    project::Project *m_project;
    ContentId m_document;
    ContentId m_newParent;
    int m_index;
    std::map<ContentId, std::pair<ContentId, int>> m_saved;
    bool m_refused = false;
};

} // namespace iw::core::document
