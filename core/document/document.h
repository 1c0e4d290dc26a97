#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace iw::core::document {

using foundation::ContentId;

enum class DocumentKind : int { prose = 0, screenplay = 1, note = 2 };

// markdown: the program's Markdown dialect; html: a legacy rich-text body.
enum class BodyFormat : int { markdown = 0, html = 1 };

struct Footnote
{
    QString id; // the key a "[^id]" reference in the body points to
    QString text;
    bool endnote = false;

    friend bool operator==(const Footnote &, const Footnote &) = default;
};

// An alternative draft that is not live.
struct DocumentVariant
{
    QString name;
    QString body;
    BodyFormat bodyFormat = BodyFormat::markdown;

    friend bool operator==(const DocumentVariant &, const DocumentVariant &) = default;
};

// A saved snapshot of the body.
struct DocumentVersion
{
    QString label;
    QString body;
    BodyFormat bodyFormat = BodyFormat::markdown;
    QDateTime createdAt;

    friend bool operator==(const DocumentVersion &, const DocumentVersion &) = default;
};

// One node of the manuscript tree: a prose scene or chapter, a screenplay or a
// note. The tree is kept through parentId and sortIndex only; children are
// found by scanning the project (see manuscripttree.h).
class Document : public content::ContentObject
{
public:
    Document(ContentId id, DocumentKind kind, QString title);

    DocumentKind kind() const { return m_kind; }
    void setKind(DocumentKind kind) { replace(m_kind, kind); }

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const QString &body() const { return m_body; }
    void setBody(QString body) { replace(m_body, std::move(body)); }

    BodyFormat bodyFormat() const { return m_bodyFormat; }
    void setBodyFormat(BodyFormat format) { replace(m_bodyFormat, format); }

    const QString &synopsis() const { return m_synopsis; }
    void setSynopsis(QString synopsis) { replace(m_synopsis, std::move(synopsis)); }

    const QString &status() const { return m_status; }
    void setStatus(QString status) { replace(m_status, std::move(status)); }

    const QString &pointOfView() const { return m_pointOfView; }
    void setPointOfView(QString pointOfView) { replace(m_pointOfView, std::move(pointOfView)); }

    int tensionLevel() const { return m_tensionLevel; }
    // Clamps to 0..10.
    void setTensionLevel(int level);

    // Minutes on the project calendar.
    const std::optional<qint64> &sceneInstant() const { return m_sceneInstant; }
    void setSceneInstant(std::optional<qint64> instant) { replace(m_sceneInstant, instant); }

    // 0 = none; not clamped.
    int wordCountTarget() const { return m_wordCountTarget; }
    void setWordCountTarget(int target) { replace(m_wordCountTarget, target); }

    ContentId parentId() const { return m_parentId; }
    void setParentId(ContentId parentId) { replace(m_parentId, parentId); }

    int sortOrder() const { return m_sortIndex; }
    void setSortOrder(int index) { replace(m_sortIndex, index); }

    const std::vector<ContentId> &sources() const { return m_sourceIds; }
    void setSources(std::vector<ContentId> sources) { replace(m_sourceIds, std::move(sources)); }

    const QString &revisionBaseline() const { return m_revisionBaseline; }
    void setRevisionBaseline(QString baseline) { replace(m_revisionBaseline, std::move(baseline)); }

    const std::vector<DocumentVersion> &versions() const { return m_versions; }
    void setVersions(std::vector<DocumentVersion> versions) { replace(m_versions, std::move(versions)); }

    const std::vector<DocumentVariant> &variants() const { return m_variants; }
    void setVariants(std::vector<DocumentVariant> variants) { replace(m_variants, std::move(variants)); }

    // The draft that body() holds; empty = the first draft, never named.
    const QString &activeVariant() const { return m_activeVariant; }
    void setActiveVariant(QString name) { replace(m_activeVariant, std::move(name)); }

    const std::vector<Footnote> &footnotes() const { return m_footnotes; }
    void setFootnotes(std::vector<Footnote> footnotes) { replace(m_footnotes, std::move(footnotes)); }

private:
    DocumentKind m_kind;
    QString m_title;
    QString m_body;
    BodyFormat m_bodyFormat = BodyFormat::markdown;
    QString m_synopsis;
    QString m_status;
    QString m_pointOfView;
    int m_tensionLevel = 0;
    std::optional<qint64> m_sceneInstant;
    int m_wordCountTarget = 0;
    ContentId m_parentId;
    int m_sortIndex = 0;
    std::vector<ContentId> m_sourceIds;
    QString m_revisionBaseline;
    std::vector<DocumentVersion> m_versions;
    std::vector<DocumentVariant> m_variants;
    QString m_activeVariant;
    std::vector<Footnote> m_footnotes;
};

QString documentKindName(DocumentKind kind);
std::optional<DocumentKind> documentKindFromName(QStringView name);
QString bodyFormatName(BodyFormat format);
std::optional<BodyFormat> bodyFormatFromName(QStringView name);

// The system's word count: maximal runs of non-space characters
// (QChar::isSpace), so no-break spaces and tabs separate words too.
int countWords(const QString &text);

} // namespace iw::core::document
