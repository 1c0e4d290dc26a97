/*
 * Builds the submenu in one pass: the stored language code decides which entry starts ticked, and
 * each entry's handler writes its own code back. The running interface is left as it is, since the
 * setting is read when the program starts.
 */
#include "desktop/shell/languagemenu.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <utility>

namespace iw::desktop::shell {

QMenu *addLanguageMenu(QMenu *into, const QString &title, const QString &toolTip, QWidget *dialogParent)
{
    QMenu *language = into->addMenu(title);
    language->menuAction()->setToolTip(toolTip);
    auto *languages = new QActionGroup(language);
    languages->setExclusive(true);
    const QString stored = QSettings().value(QStringLiteral("appearance/language"), QString()).toString();
    // The languages' own names, so a writer who cannot read the current one
    // still finds theirs.
    const std::pair<QString, QString> offered[] = {
        { QString(), QCoreApplication::translate("LanguageMenu", "System default") },
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("es"), QStringLiteral("Español") },
    };
    // The menu may outlive the dialog parent; the guarded pointer then gives null and the message
    // opens without a parent.
    const QPointer<QWidget> parent = dialogParent;
    for (const auto &[code, name] : offered) {
        QAction *choice = language->addAction(name);
        choice->setCheckable(true);
        // Codes are compared exactly: a stored "es" ticks Español, while a stored "fr" would tick
        // nothing.
        choice->setChecked(code == stored);
        languages->addAction(choice);
        // setChecked() does not emit triggered, so building the menu stores nothing. Code and name
        // are copied because the array ends with this call.
        QObject::connect(choice, &QAction::triggered, language, [parent, code = code, name = name] {
            QSettings().setValue(QStringLiteral("appearance/language"), code);
            QMessageBox::information(parent, QCoreApplication::translate("LanguageMenu", "Language"),
                QCoreApplication::translate(
                    "LanguageMenu", "The interface language will change to “%1” when you restart Inkwarden.")
                    .arg(name));
        });
    }
    return language;
}

} // namespace iw::desktop::shell
