/*
 * Lays out a message and an optional button in the middle of a widget. The button's click is
 * passed on as actionTriggered(), so the owner decides what it does; the message can be replaced
 * later, whereas the button is fixed at construction.
 */
#include "desktop/theme/emptystatewidget.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace iw::desktop::theme {

EmptyStateWidget::EmptyStateWidget(const QString &message, const QString &actionText, QWidget *parent) : QWidget(parent)
{
    // A plain child widget does not fill its background by default, and its parent would show
    // through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    // This stretch and the one at the end share the spare height, which centres the contents
    // vertically.
    layout->addStretch();
    m_message = new QLabel(message, this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_message);
    if (!actionText.isEmpty()) {
        auto *row = new QHBoxLayout;
        // Stretches on both sides keep the button at its own width instead of the full row.
        row->addStretch();
        auto *button = new QPushButton(actionText, this);
        connect(button, &QPushButton::clicked, this, &EmptyStateWidget::actionTriggered);
        row->addWidget(button);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addStretch();
}

void EmptyStateWidget::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString EmptyStateWidget::message() const
{
    return m_message->text();
}

} // namespace iw::desktop::theme
