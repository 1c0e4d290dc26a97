/*
 * Offers a source, a page and a style in one form and translates the widgets' state into values on
 * request. Each combo entry carries its value as item data, the id as text for a source and the
 * enum number for a style, and the getters read that data back instead of parsing labels. The
 * getters work after the dialog has closed, as long as the object itself exists.
 */
#include "desktop/research/citationpickerdialog.h"

#include "core/research/source.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace iw::desktop::research {

using app::publishing::CitationStyle;

CitationPickerDialog::CitationPickerDialog(const std::vector<const core::research::Source *> &sources, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Insert Citation"));
    m_sourceCombo = new QComboBox;
    m_sourceCombo->setAccessibleName(tr("Source"));
    for (const core::research::Source *source : sources) {
        // Null entries are passed over, so the combo may hold fewer rows than the vector has
        // elements.
        if (!source)
            continue;
        // A source titled "Field Notes" with the key "notes1" shows as "Field Notes [notes1]";
        // without a key only the title shows.
        QString text = source->title().isEmpty() ? tr("(untitled)") : source->title();
        if (!source->citationKey().isEmpty())
            text += QStringLiteral(" [") + source->citationKey() + u']';
        // The id travels with the row, so two sources with the same label stay distinct.
        m_sourceCombo->addItem(text, source->id().toString());
    }
    m_pageEdit = new QLineEdit;
    m_pageEdit->setPlaceholderText(tr("page, optional (e.g. 42)"));
    m_pageEdit->setAccessibleName(tr("Page"));
    m_styleCombo = new QComboBox;
    m_styleCombo->setAccessibleName(tr("Style"));
    // The first entry added becomes the current one, so APA is the starting choice.
    for (const CitationStyle style : { CitationStyle::Apa, CitationStyle::Mla, CitationStyle::Chicago })
        m_styleCombo->addItem(app::publishing::citationStyleName(style), static_cast<int>(style));

    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    form->addRow(tr("Source:"), m_sourceCombo);
    form->addRow(tr("Page:"), m_pageEdit);
    form->addRow(tr("Style:"), m_styleCombo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CitationPickerDialog::~CitationPickerDialog() = default;

core::foundation::ContentId CitationPickerDialog::selectedSourceId() const
{
    if (m_sourceCombo->count() == 0)
        return {};
    return core::foundation::ContentId::fromString(m_sourceCombo->currentData().toString());
}

QString CitationPickerDialog::page() const
{
    return m_pageEdit->text().trimmed();
}

CitationStyle CitationPickerDialog::style() const
{
    // Reverses the cast made when the combo was filled. The three styles are added in the
    // constructor, so a current entry exists.
    return static_cast<CitationStyle>(m_styleCombo->currentData().toInt());
}

} // namespace iw::desktop::research
