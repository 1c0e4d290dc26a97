#pragma once

#include <QtWidgets/QDialog>

class QComboBox;

namespace iw::desktop::shell {

// The starting points the welcome dialog offers.
enum class WelcomeChoice : int {
    none = 0,
    openSample = 1,
    newFromTemplate = 2,
    openExisting = 3,
    blankProject = 4,
    takeTour = 5,
};

// The first-run welcome: a theme choice that applies at once (it writes
// "appearance/theme" and asks the window to apply it) and the starting
// points; a starting-point button closes the dialog with its choice. The
// dialog only records the choice: the window acts on it.
class WelcomeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WelcomeDialog(QWidget *parent = nullptr);

    WelcomeChoice choice() const { return m_choice; }
    QComboBox *themeCombo() const { return m_themes; }

Q_SIGNALS:
    void themeChangeRequested(const QString &themeName);

private:
    QComboBox *m_themes = nullptr;
    WelcomeChoice m_choice = WelcomeChoice::none;
};

} // namespace iw::desktop::shell
