#pragma once

#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "core/foundation/id.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace iw::desktop::project {

// What to export and how: the content, the format, which part of the
// manuscript, for which audience, with or without synopses, and the title
// page of a standard manuscript. The dialog only collects the choices; the
// export command reads them after an accepted exec() and runs the export.
// Accepting remembers the author, contact and pen name in the per-user
// settings for the next export. GUI thread only.
class ExportManuscriptDialog : public QDialog
{
    Q_OBJECT

public:
    enum class ExportContent { Manuscript = 0, Codex = 1, ManuscriptAndCodex = 2 };
    enum class ExportFormat { Markdown = 0, Html = 1, Pdf = 2, Docx = 3, Epub = 4, StandardManuscript = 5 };

    // documents: every document of the manuscript in reading order
    // (publishing::listManuscriptDocuments); title: the title page's default.
    ExportManuscriptDialog(const QStringList &audiences,
        const std::vector<app::publishing::ManuscriptOutlineEntry> &documents, const QString &title,
        QWidget *parent = nullptr);

    void accept() override;

    ExportContent content() const;
    ExportFormat format() const;
    // Empty for everyone.
    QString audience() const;
    bool includeSynopses() const;
    // Null for the whole manuscript.
    core::foundation::ContentId rootDocument() const;
    // The title page fields, whether or not they are shown.
    app::publishing::RtfAuthorInfo titlePage() const;

    QComboBox *contentBox() const { return m_content; }
    QComboBox *formatBox() const { return m_format; }
    QComboBox *audienceBox() const { return m_audience; }
    QComboBox *partBox() const { return m_part; }
    QCheckBox *synopsesBox() const { return m_synopses; }
    QGroupBox *titlePageGroup() const { return m_titlePage; }
    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *authorEdit() const { return m_author; }
    QPlainTextEdit *contactEdit() const { return m_contact; }
    QLineEdit *penNameEdit() const { return m_penName; }

private:
    void updateFormatControls();

    QComboBox *m_content = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_audience = nullptr;
    QComboBox *m_part = nullptr;
    QCheckBox *m_synopses = nullptr;
    QGroupBox *m_titlePage = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_author = nullptr;
    QPlainTextEdit *m_contact = nullptr;
    QLineEdit *m_penName = nullptr;
};

} // namespace iw::desktop::project
