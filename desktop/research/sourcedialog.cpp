/*
 * Builds a form for one source, loads values into it and hands back what the user left there.
 * Three inputs are fixed, and the rest come from a table of field keys and labels. setSource
 * splits the incoming field map between the rows and m_otherFields, and fields() joins the two
 * again, so a key without a row survives the round trip. If setSource is not called the form
 * starts blank, which suits a new source.
 */
#include "desktop/research/sourcedialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace iw::desktop::research {

using core::research::SourceType;

namespace {

// The bibliographic rows, under the keys the citation formatter reads.
struct FieldRow
{
    // Matched exactly against the keys of the source's field map. A renamed key would leave stored
    // values without a row, and they would then be carried along unseen in m_otherFields.
    const char *key;
    const char *label;
};

// The array order is the row order on the form. QT_TRANSLATE_NOOP only marks the literals;
// fieldLabel translates them when a dialog is built.
const FieldRow fieldRows[] = {
    { "author", QT_TRANSLATE_NOOP("SourceDialog", "Author(s)") },
    { "issued", QT_TRANSLATE_NOOP("SourceDialog", "Year") },
    { "container-title", QT_TRANSLATE_NOOP("SourceDialog", "Journal / Book / Site") },
    { "publisher", QT_TRANSLATE_NOOP("SourceDialog", "Publisher") },
    { "publisher-place", QT_TRANSLATE_NOOP("SourceDialog", "Place") },
    { "volume", QT_TRANSLATE_NOOP("SourceDialog", "Volume") },
    { "issue", QT_TRANSLATE_NOOP("SourceDialog", "Issue") },
    { "page", QT_TRANSLATE_NOOP("SourceDialog", "Pages") },
    { "edition", QT_TRANSLATE_NOOP("SourceDialog", "Edition") },
    { "DOI", QT_TRANSLATE_NOOP("SourceDialog", "DOI") },
    { "URL", QT_TRANSLATE_NOOP("SourceDialog", "URL") },
};

// The constructor casts 0 to 10 to SourceType, so the enum values must run from 0 without gaps. A
// type beyond this count gets no entry, and setSource would show the first type in its place.
constexpr int sourceTypeCount = 11;

QString fieldLabel(const char *label)
{
    return QCoreApplication::translate("SourceDialog", label);
}

} // namespace

SourceDialog::SourceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Source"));
    m_typeCombo = new QComboBox;
    m_typeCombo->setAccessibleName(tr("Type"));
    // The number is stored as item data, so setSource and sourceType work by value and not by
    // position in the list.
    for (int type = 0; type < sourceTypeCount; ++type)
        m_typeCombo->addItem(core::research::sourceTypeLabel(static_cast<SourceType>(type)), type);
    m_titleEdit = new QLineEdit;
    m_titleEdit->setAccessibleName(tr("Title"));
    m_citationKeyEdit = new QLineEdit;
    m_citationKeyEdit->setPlaceholderText(tr("e.g. smith2020"));
    m_citationKeyEdit->setAccessibleName(tr("Citation key"));

    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    form->addRow(tr("Type:"), m_typeCombo);
    form->addRow(tr("Title:"), m_titleEdit);
    form->addRow(tr("Citation key:"), m_citationKeyEdit);
    for (const FieldRow &row : fieldRows) {
        auto *edit = new QLineEdit;
        const QString label = fieldLabel(row.label);
        edit->setAccessibleName(label);
        m_fieldEditors.push_back({ QString::fromLatin1(row.key), edit });
        // The colon is part of a translatable pattern so that a language can punctuate
        // differently; the accessible name stays without it.
        form->addRow(tr("%1:").arg(label), edit);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK closes the dialog without checking anything, so the caller can receive an empty title or
    // citation key.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The widgets were created without a parent. Adding them to the layout installed on the dialog
    // makes them its children, which it deletes; m_fieldEditors only borrows its pointers.
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

SourceDialog::~SourceDialog() = default;

void SourceDialog::setSource(
    SourceType type, const QString &title, const QString &citationKey, const std::map<QString, QString> &fields)
{
    const int index = m_typeCombo->findData(static_cast<int>(type));
    m_typeCombo->setCurrentIndex(index >= 0 ? index : 0);
    m_titleEdit->setText(title);
    m_citationKeyEdit->setText(citationKey);
    // Cleared first so that a second call does not carry over fields of the previous source. For
    // the same reason a row without a value is set to empty text below.
    m_otherFields.clear();
    for (const SourceFieldEditor &editor : m_fieldEditors) {
        const auto found = fields.find(editor.key);
        editor.edit->setText(found != fields.end() ? found->second : QString());
    }
    // With author "Smith" and a "file" entry, author already sits in its row and only "file" is
    // kept here.
    for (const auto &[key, value] : fields) {
        const bool edited = std::any_of(m_fieldEditors.begin(), m_fieldEditors.end(),
            [&key](const SourceFieldEditor &editor) { return editor.key == key; });
        if (!edited)
            m_otherFields[key] = value;
    }
}

SourceType SourceDialog::sourceType() const
{
    return static_cast<SourceType>(m_typeCombo->currentData().toInt());
}

QString SourceDialog::title() const
{
    return m_titleEdit->text().trimmed();
}

QString SourceDialog::citationKey() const
{
    return m_citationKeyEdit->text().trimmed();
}

std::map<QString, QString> SourceDialog::fields() const
{
    // Starts from the kept fields, whose keys never coincide with a row's. A volume of " 12 "
    // comes back as "12"; a row emptied or left with spaces drops its key altogether.
    std::map<QString, QString> result = m_otherFields;
    for (const SourceFieldEditor &editor : m_fieldEditors) {
        const QString value = editor.edit->text().trimmed();
        if (!value.isEmpty())
            result[editor.key] = value;
    }
    return result;
}

QLineEdit *SourceDialog::fieldEdit(const QString &key) const
{
    for (const SourceFieldEditor &editor : m_fieldEditors) {
        // The comparison is case-sensitive: "DOI" finds its row, "doi" gives null.
        if (editor.key == key)
            return editor.edit;
    }
    return nullptr;
}

} // namespace iw::desktop::research
