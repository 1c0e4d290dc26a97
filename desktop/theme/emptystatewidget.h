#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace iw::desktop::theme {

// What a panel shows while it has nothing to show: a centred, wrapped message
// in the placeholder colour and, when given an action text, one button below
// it. GUI thread only.
class EmptyStateWidget : public QWidget
{
    Q_OBJECT

public:
    // An empty action text makes no button.
    explicit EmptyStateWidget(const QString &message, const QString &actionText = QString(), QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;

Q_SIGNALS:
    // The button was clicked.
    void actionTriggered();

private:
    QLabel *m_message = nullptr;
};

} // namespace iw::desktop::theme
