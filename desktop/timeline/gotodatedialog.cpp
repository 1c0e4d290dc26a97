/*
 * Parses the typed text against the calendar on each change and turns it into an instant for the
 * caller. The constructor builds the widgets and then calls updatePreview(), which sets the hint,
 * the OK button and m_instant from the text. Parsing and formatting both use the dialog's own
 * m_calendar.
 */
#include "desktop/timeline/gotodatedialog.h"

#include "app/timeline/dateparsing.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::timeline {

GoToDateDialog::GoToDateDialog(core::calendar::Calendar calendar, QWidget *parent)
    : QDialog(parent), m_calendar(std::move(calendar))
{
    setWindowTitle(tr("Go to Date"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_dateEdit = new QLineEdit;
    m_dateEdit->setAccessibleName(tr("Date"));
    // The sample dates are the same in every language: they show the
    // calendar's own words, not translated ones.
    const QString month = m_calendar.months().empty() ? QStringLiteral("Month") : m_calendar.months().front().name;
    // With era name E and first month M the sample reads "1250 E, or 25 M 1250".
    m_dateEdit->setPlaceholderText(m_calendar.eraName().isEmpty()
            ? QStringLiteral("1250, or 25 %1 1250").arg(month)
            : QStringLiteral("1250 %1, or 25 %2 1250").arg(m_calendar.eraName(), month));
    form->addRow(tr("Date:"), m_dateEdit);
    layout->addLayout(form);

    m_hintLabel = new QLabel;
    m_hintLabel->setWordWrap(true);
    QFont font = m_hintLabel->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    m_hintLabel->setFont(font);
    layout->addWidget(m_hintLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_dateEdit, &QLineEdit::textChanged, this, &GoToDateDialog::updatePreview);
    // The empty field has emitted no textChanged yet, so without this call OK would start enabled.
    // The label and the button must exist by now.
    updatePreview();
    m_dateEdit->setFocus();
}

GoToDateDialog::~GoToDateDialog() = default;

void GoToDateDialog::updatePreview()
{
    const QString text = m_dateEdit->text();
    if (text.trimmed().isEmpty()) {
        m_hintLabel->clear();
        m_okButton->setEnabled(false);
        return;
    }
    const std::optional<core::calendar::CalendarDate> date = app::timeline::parseDate(m_calendar, text);
    if (!date) {
        m_hintLabel->setText(tr("Not a date this calendar can read."));
        m_okButton->setEnabled(false);
        return;
    }
    // The early returns above leave m_instant at its old value, so it matches the text only while
    // OK is enabled. The hint is formatted from the instant, which shows how the text was
    // understood.
    m_instant = m_calendar.toInstant(*date);
    m_hintLabel->setText(tr("Go to %1").arg(m_calendar.formatInstant(m_instant)));
    m_okButton->setEnabled(true);
}

} // namespace iw::desktop::timeline
