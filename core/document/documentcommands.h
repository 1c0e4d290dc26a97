#pragma once

#include "core/document/document.h"
#include "core/undo/command.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::document {

// A command that replaces one property of a document. Each redo captures the
// present value first, so redo after undo applies the same change again.
template <typename T> class DocumentPropertyCommand : public undo::Command
{
public:
    using Getter = T (*)(const Document &);
    using Setter = void (*)(Document &, T);

    void redo() override
    {
        m_old = m_get(*m_document);
        m_set(*m_document, m_new);
    }
    void undo() override { m_set(*m_document, m_old); }
    QString text() const override { return m_text; }

protected:
    DocumentPropertyCommand(Document *document, T value, Getter get, Setter set, QString text)
        : m_document(document), m_new(std::move(value)), m_get(get), m_set(set), m_text(std::move(text))
    { }

private:
    Document *m_document;
    T m_new;
    T m_old {};
    Getter m_get;
    Setter m_set;
    QString m_text;
};

class SetDocumentTitleCommand : public DocumentPropertyCommand<QString>
{
public:
    SetDocumentTitleCommand(Document *document, QString title);
};

class SetDocumentKindCommand : public DocumentPropertyCommand<DocumentKind>
{
public:
    SetDocumentKindCommand(Document *document, DocumentKind kind);
};

class SetDocumentPointOfViewCommand : public DocumentPropertyCommand<QString>
{
public:
    SetDocumentPointOfViewCommand(Document *document, QString pointOfView);
};

// An absent instant clears the scene date.
class SetDocumentSceneInstantCommand : public DocumentPropertyCommand<std::optional<qint64>>
{
public:
    SetDocumentSceneInstantCommand(Document *document, std::optional<qint64> instant);
};

class SetDocumentStatusCommand : public DocumentPropertyCommand<QString>
{
public:
    SetDocumentStatusCommand(Document *document, QString status);
};

class SetDocumentSynopsisCommand : public DocumentPropertyCommand<QString>
{
public:
    SetDocumentSynopsisCommand(Document *document, QString synopsis);
};

// The target is not clamped.
class SetDocumentTargetCommand : public DocumentPropertyCommand<int>
{
public:
    SetDocumentTargetCommand(Document *document, int wordCountTarget);
};

// Goes through the clamping setter (0..10).
class SetDocumentTensionLevelCommand : public DocumentPropertyCommand<int>
{
public:
    SetDocumentTensionLevelCommand(Document *document, int level);
};

class SetDocumentFootnotesCommand : public DocumentPropertyCommand<std::vector<Footnote>>
{
public:
    SetDocumentFootnotesCommand(Document *document, std::vector<Footnote> footnotes);
};

class SetDocumentRevisionBaselineCommand : public DocumentPropertyCommand<QString>
{
public:
    SetDocumentRevisionBaselineCommand(Document *document, QString baseline);
};

class SetDocumentSourcesCommand : public DocumentPropertyCommand<std::vector<ContentId>>
{
public:
    SetDocumentSourcesCommand(Document *document, std::vector<ContentId> sources);
};

class SetDocumentVersionsCommand : public DocumentPropertyCommand<std::vector<DocumentVersion>>
{
public:
    SetDocumentVersionsCommand(Document *document, std::vector<DocumentVersion> versions);
};

// Sets the body, and the body format only when one is given; undo restores
// both as they were before the last redo.
class SetDocumentBodyCommand : public undo::Command
{
public:
    SetDocumentBodyCommand(Document *document, QString body);
    SetDocumentBodyCommand(Document *document, QString body, BodyFormat format);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Document *m_document;
    QString m_body;
    std::optional<BodyFormat> m_format;
    QString m_oldBody;
    BodyFormat m_oldFormat = BodyFormat::markdown;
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
    bool wasRefused() const { return m_refused; }

private:
    project::Project *m_project;
    ContentId m_document;
    ContentId m_newParent;
    int m_index;
    std::map<ContentId, std::pair<ContentId, int>> m_saved;
    bool m_refused = false;
};

} // namespace iw::core::document
