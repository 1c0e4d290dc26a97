/*
 * Builds the whole welcome dialog in its constructor: a heading, a theme row, one button per
 * starting point and a button that puts the choice off. The theme row works while the dialog is
 * open, by writing the setting and emitting themeChangeRequested, and closing the dialog does not
 * undo it. A starting-point button stores its value in m_choice and accepts, so the caller reads
 * choice() once the dialog has closed.
 */
#include "desktop/shell/welcomedialog.h"

#include "app/settings/theme.h"

#include <QtCore/QSettings>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::shell {

WelcomeDialog::WelcomeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Welcome to Inkwarden"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // The label renders rich text, so the translated heading is escaped before it goes between the
    // tags; a "<" or "&" in it would otherwise be read as markup.
    auto *heading = new QLabel(QStringLiteral("<h2>%1</h2>").arg(tr("Welcome to Inkwarden").toHtmlEscaped()), this);
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);
    auto *intro = new QLabel(tr("A writing and worldbuilding workspace where your prose and the world behind it stay "
                                "in sync. Pick a starting point:"),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *themeRow = new QWidget(this);
    auto *themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    auto *themeLabel = new QLabel(tr("Theme:"), themeRow);
    m_themes = new QComboBox(themeRow);
    m_themes->setAccessibleName(tr("Theme"));
    themeLabel->setBuddy(m_themes);
    themeLayout->addWidget(themeLabel);
    themeLayout->addWidget(m_themes, 1);
    layout->addWidget(themeRow);
    const QString stored = QSettings().value(QStringLiteral("appearance/theme"), QStringLiteral("Light")).toString();
    int current = -1;
    for (const app::settings::Theme &theme : app::settings::builtInThemes()) {
        // The index is the item count before this theme is added: a match on the third theme finds
        // two items and gives 2. The first match wins, and a stored "light" would match a theme
        // named "Light".
        if (current < 0 && theme.name.compare(stored, Qt::CaseInsensitive) == 0)
            current = m_themes->count();
        m_themes->addItem(theme.name, theme.name);
    }
    // An unknown stored name falls back to the first theme. The index is set before the signal is
    // connected, so opening the dialog neither rewrites the setting nor requests a theme change.
    m_themes->setCurrentIndex(current < 0 ? 0 : current);
    connect(m_themes, &QComboBox::currentIndexChanged, this, [this] {
        const QString name = m_themes->currentData().toString();
        QSettings().setValue(QStringLiteral("appearance/theme"), name);
        Q_EMIT themeChangeRequested(name);
    });

    const auto choiceButton = [this, layout](const QString &text, const QString &toolTip, WelcomeChoice choice) {
        auto *button = new QPushButton(text, this);
        button->setToolTip(toolTip);
        button->setMinimumHeight(32);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, choice] {
            // Set before accept(), so that the choice is in place when code waiting on the dialog
            // goes on.
            m_choice = choice;
            accept();
        });
        layout->addWidget(button);
    };
    choiceButton(tr("Open the sample project"),
        tr("Explore a small ready-made world -- a codex, a chapter, and an outline."), WelcomeChoice::openSample);
    choiceButton(tr("New from a template…"), tr("Start from a Novel, Screenplay, or Campaign starter pack."),
        WelcomeChoice::newFromTemplate);
    choiceButton(tr("Open an existing project…"), tr("Continue work in a project folder you already have."),
        WelcomeChoice::openExisting);
    choiceButton(tr("Start with a blank project"), tr("Begin from an empty page and build as you go."),
        WelcomeChoice::blankProject);
    choiceButton(tr("Take a quick tour of the workspace"),
        tr("A guided walkthrough of the main panels and what they do"), WelcomeChoice::takeTour);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("Maybe later"));
    // Close has the reject role, so this button ends in reject() and m_choice stays none.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace iw::desktop::shell
