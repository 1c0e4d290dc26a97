/*
 * Builds a form of combo boxes and text fields for an export and turns its state into typed
 * values. Each combo box either relies on its row order, which the getters cast to an enum, or
 * carries a string as item data, which the getters read back. The constructor fills the widgets,
 * loads the remembered author fields, and connects the format box to the method that adapts the
 * form. Accepting stores those fields again before the dialog closes; the getters then read
 * straight from the widgets, so the dialog object must still exist when they are called.
 */
#include "desktop/project/exportmanuscriptdialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::project {

namespace {

// The constructor reads under these keys and accept() writes under them. Changing a string leaves
// values already stored under the old key unread.
const QString kAuthorKey = QStringLiteral("manuscript/author");
const QString kContactKey = QStringLiteral("manuscript/contact");
const QString kPenNameKey = QStringLiteral("manuscript/penName");

} // namespace

ExportManuscriptDialog::ExportManuscriptDialog(const QStringList &audiences,
    const std::vector<app::publishing::ManuscriptOutlineEntry> &documents, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Export Manuscript"));

    m_content = new QComboBox(this);
    // Row order must match ExportContent, because content() casts the row index: the third row,
    // index 2, is ManuscriptAndCodex.
    m_content->addItems({ tr("Manuscript"), tr("World Bible (Codex)"), tr("Manuscript + World Bible") });
    m_format = new QComboBox(this);
    // Same rule for ExportFormat: the RTF row comes sixth, index 5, which is StandardManuscript.
    // Inserting a row in the middle shifts every later format unless the enum changes with it.
    m_format->addItems({ tr("Markdown (.md)"), tr("HTML (.html)"), tr("PDF (.pdf)"), tr("Word (.docx)"),
        tr("EPUB (.epub)"), tr("Standard Manuscript (.rtf)") });
    m_audience = new QComboBox(this);
    // The empty item data, not the translated label, is what audience() returns for everyone.
    m_audience->addItem(tr("Everyone (full manuscript)"), QString());
    for (const QString &name : audiences)
        m_audience->addItem(name, name);
    m_part = new QComboBox(this);
    // A large manuscript lists thousands of documents: sizing the box to its
    // longest title would lay every one of them out before the dialog shows.
    m_part->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_part->setMinimumContentsLength(32);
    m_part->addItem(tr("Whole manuscript"), QString());
    for (const app::publishing::ManuscriptOutlineEntry &entry : documents) {
        // Four spaces per level below the first: level 1 gives none, level 3 gives eight. The
        // clamp keeps a level of 0 or less from producing a negative length.
        const QString indent(4 * std::max(entry.level - 1, 0), u' ');
        // The id travels as text in the item data, so documents with equal or missing titles stay
        // distinct; rootDocument() parses it back.
        m_part->addItem(indent + (entry.title.isEmpty() ? tr("(untitled)") : entry.title), entry.id.toString());
    }
    m_synopses = new QCheckBox(tr("Include synopses"), this);

    // A key that was never stored yields an empty string, so the fields start blank and their
    // placeholders show.
    const QSettings settings;
    m_title = new QLineEdit(title, this);
    m_author = new QLineEdit(settings.value(kAuthorKey).toString(), this);
    m_contact = new QPlainTextEdit(settings.value(kContactKey).toString(), this);
    m_contact->setPlaceholderText(tr("Address, email, phone (one per line)"));
    m_penName = new QLineEdit(settings.value(kPenNameKey).toString(), this);
    m_penName->setPlaceholderText(tr("Byline (defaults to your name)"));

    m_titlePage = new QGroupBox(tr("Manuscript title page"), this);
    auto *titleForm = new QFormLayout(m_titlePage);
    titleForm->addRow(tr("Title:"), m_title);
    titleForm->addRow(tr("Author:"), m_author);
    titleForm->addRow(tr("Contact:"), m_contact);
    titleForm->addRow(tr("Pen name:"), m_penName);
    theme::applyFormLayoutStyle(titleForm);

    m_part->setToolTip(tr("Which part of the manuscript to export: the whole thing, or one document and everything "
                          "nested under it. Use this to export a single book or chapter."));
    m_audience->setToolTip(tr("Removes what this audience may not see. It does not narrow the export on its own: "
                              "anything you have not restricted is visible to everyone, so it is always included. To "
                              "export one part, use Part above."));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(tr("Include:"), m_content);
    form->addRow(tr("Format:"), m_format);
    form->addRow(tr("Part:"), m_part);
    form->addRow(tr("Export for:"), m_audience);
    form->addRow(QString(), m_synopses);
    theme::applyFormLayoutStyle(form);
    layout->addLayout(form);
    layout->addWidget(m_titlePage);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export…"));
    // Goes to the override here, not QDialog's own slot, so that the fields are stored. Cancel
    // bypasses it and stores nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportManuscriptDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    theme::applyDialogMargins(layout);

    connect(m_format, &QComboBox::currentIndexChanged, this, &ExportManuscriptDialog::updateFormatControls);
    // The first row was selected before the connection existed, so no signal arrives for it.
    // Without this call the title page would show for Markdown until the format changed.
    updateFormatControls();
}

void ExportManuscriptDialog::accept()
{
    QSettings settings;
    // The title is left out because it is supplied by the caller for each dialog.
    settings.setValue(kAuthorKey, m_author->text());
    settings.setValue(kContactKey, m_contact->toPlainText());
    settings.setValue(kPenNameKey, m_penName->text());
    QDialog::accept();
}

ExportManuscriptDialog::ExportContent ExportManuscriptDialog::content() const
{
    return static_cast<ExportContent>(m_content->currentIndex());
}

ExportManuscriptDialog::ExportFormat ExportManuscriptDialog::format() const
{
    return static_cast<ExportFormat>(m_format->currentIndex());
}

QString ExportManuscriptDialog::audience() const
{
    return m_audience->currentData().toString();
}

bool ExportManuscriptDialog::includeSynopses() const
{
    return m_synopses->isChecked();
}

core::foundation::ContentId ExportManuscriptDialog::rootDocument() const
{
    const QString text = m_part->currentData().toString();
    // Empty data marks the whole-manuscript row and becomes a null id without going through the
    // parser.
    return text.isEmpty() ? core::foundation::ContentId() : core::foundation::ContentId::fromString(text);
}

app::publishing::RtfAuthorInfo ExportManuscriptDialog::titlePage() const
{
    // The values are matched by position, so this order has to follow the field order of
    // RtfAuthorInfo.
    return { m_title->text(), m_author->text(), m_contact->toPlainText(), m_penName->text() };
}

void ExportManuscriptDialog::updateFormatControls()
{
    const ExportFormat chosen = format();
    // Disabling the box keeps its row: after choosing World Bible and then EPUB, content() still
    // returns Codex.
    m_content->setEnabled(
        chosen == ExportFormat::Markdown || chosen == ExportFormat::Html || chosen == ExportFormat::Pdf);
    m_titlePage->setVisible(chosen == ExportFormat::StandardManuscript);
}

} // namespace iw::desktop::project
