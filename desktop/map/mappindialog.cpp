/*
 * Builds the pin form in the constructor and leaves the edited text in its widgets, from where
 * label() and note() read it on demand. The caller can therefore fetch the values after exec() for
 * as long as the dialog object lives.
 */
#include "desktop/map/mappindialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::map {

MapPinDialog::MapPinDialog(const QString &label, const QString &note, bool allowDelete, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Pin"));
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    m_labelEdit = new QLineEdit(label);
    m_labelEdit->setAccessibleName(tr("Label"));
    m_noteEdit = new QPlainTextEdit;
    m_noteEdit->setPlainText(note);
    m_noteEdit->setAccessibleName(tr("Note"));
    form->addRow(tr("Label:"), m_labelEdit);
    form->addRow(tr("Note:"), m_noteEdit);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The delete flag can become true only through this button, so a caller that passes false has
    // no need to ask for it.
    if (allowDelete) {
        QPushButton *remove = buttons->addButton(tr("Delete"), QDialogButtonBox::DestructiveRole);
        connect(remove, &QPushButton::clicked, this, [this] {
            // Set before accept(), which ends the caller's exec(); the caller tells deletion from
            // OK by this flag alone, as both return Accepted.
            m_deleteRequested = true;
            accept();
        });
    }
    layout->addWidget(buttons);
    m_labelEdit->setFocus();
}

MapPinDialog::~MapPinDialog() = default;

QString MapPinDialog::label() const
{
    return m_labelEdit->text();
}

QString MapPinDialog::note() const
{
    return m_noteEdit->toPlainText();
}

} // namespace iw::desktop::map
