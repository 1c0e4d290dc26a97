#include "desktop/theme/toolbarentries.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace iw::desktop::theme {

namespace {

// The submenus a fill makes for widgets carry this name, so the next fill
// finds and replaces them.
const char *const kMadeMenu = "toolBarEntriesMenu";

// The longest spin box range listed value by value.
constexpr int kListedValues = 24;

// What the entry of a widget is called: its own text, else its accessible
// name or tool tip, else the tool bar action's text; the "▾" of a menu
// button is the bar's sign of a menu, which the submenu arrow shows in a
// menu already.
QString entryText(const QAction *action, const QWidget *widget)
{
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    if (text.isEmpty() && widget)
        text = widget->accessibleName();
    if (text.isEmpty() && widget)
        text = widget->toolTip();
    if (text.isEmpty())
        text = action->text();
    text.remove(QChar(0x25BE));
    return text.trimmed();
}

QMenu *madeMenu(QMenu &menu, const QString &title)
{
    auto *made = new QMenu(title, &menu);
    made->setObjectName(QString::fromLatin1(kMadeMenu));
    return made;
}

QAction *comboEntry(QMenu &menu, QComboBox *combo, const QString &title)
{
    QMenu *items = madeMenu(menu, title);
    for (int index = 0; index < combo->count(); ++index) {
        QAction *item = items->addAction(combo->itemIcon(index), combo->itemText(index));
        item->setCheckable(true);
        item->setChecked(index == combo->currentIndex());
        QObject::connect(item, &QAction::triggered, combo, [combo, index] {
            // What a click on the item in the combo's own list does.
            combo->setCurrentIndex(index);
            Q_EMIT combo->activated(index);
            Q_EMIT combo->textActivated(combo->itemText(index));
        });
    }
    QAction *entry = menu.addMenu(items);
    entry->setEnabled(combo->isEnabled() && combo->count() > 0);
    return entry;
}

QAction *spinEntry(QMenu &menu, QSpinBox *spin, const QString &title, QWidget *dialogParent)
{
    if (spin->maximum() - spin->minimum() < kListedValues) {
        QMenu *values = madeMenu(menu, title);
        for (int value = spin->minimum(); value <= spin->maximum(); ++value) {
            // As the box shows the value (its own text for it is not public).
            const QString shown = value == spin->minimum() && !spin->specialValueText().isEmpty()
                ? spin->specialValueText()
                : spin->prefix() + spin->locale().toString(value) + spin->suffix();
            QAction *item = values->addAction(shown);
            item->setCheckable(true);
            item->setChecked(value == spin->value());
            QObject::connect(item, &QAction::triggered, spin, [spin, value] { spin->setValue(value); });
        }
        QAction *entry = menu.addMenu(values);
        entry->setEnabled(spin->isEnabled());
        return entry;
    }
    QAction *entry = menu.addAction(ToolBarEntries::tr("%1…").arg(title));
    entry->setEnabled(spin->isEnabled());
    QObject::connect(entry, &QAction::triggered, spin, [spin, title, dialogParent] {
        bool ok = false;
        const int value = QInputDialog::getInt(
            dialogParent, title, title, spin->value(), spin->minimum(), spin->maximum(), spin->singleStep(), &ok);
        if (ok)
            spin->setValue(value);
    });
    return entry;
}

QAction *lineEntry(QMenu &menu, QLineEdit *edit, const QString &title, QWidget *dialogParent)
{
    QAction *entry = menu.addAction(ToolBarEntries::tr("%1…").arg(title));
    entry->setEnabled(edit->isEnabled() && !edit->isReadOnly());
    QObject::connect(entry, &QAction::triggered, edit, [edit, title, dialogParent] {
        bool ok = false;
        const QString text = QInputDialog::getText(dialogParent, title, title, QLineEdit::Normal, edit->text(), &ok);
        if (!ok)
            return;
        // Typed into the field and entered there.
        edit->setText(text);
        Q_EMIT edit->returnPressed();
        Q_EMIT edit->editingFinished();
    });
    return entry;
}

QAction *buttonEntry(QMenu &menu, QAbstractButton *button, const QString &title)
{
    QAction *entry = menu.addAction(button->icon(), title);
    entry->setEnabled(button->isEnabled());
    entry->setCheckable(button->isCheckable());
    entry->setChecked(button->isChecked());
    entry->setToolTip(button->toolTip());
    QObject::connect(entry, &QAction::triggered, button, [button] { button->click(); });
    return entry;
}

// The entry standing for one action of the bar; null for a widget that runs
// nothing.
QAction *addEntry(QMenu &menu, QToolBar &toolBar, QAction *action)
{
    if (!qobject_cast<QWidgetAction *>(action)) {
        // A plain action, or one with a menu of its own (a submenu here).
        menu.addAction(action);
        return action;
    }
    QWidget *widget = toolBar.widgetForAction(action);
    const QString title = entryText(action, widget);
    if (auto *tool = qobject_cast<QToolButton *>(widget)) {
        if (QMenu *own = tool->menu()) {
            own->setTitle(title);
            own->menuAction()->setToolTip(tool->toolTip());
            menu.addMenu(own);
            return own->menuAction();
        }
        if (QAction *shown = tool->defaultAction()) {
            menu.addAction(shown);
            return shown;
        }
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return comboEntry(menu, combo, title);
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spinEntry(menu, spin, title, &toolBar);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return lineEntry(menu, edit, title, &toolBar);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonEntry(menu, button, title);
    return nullptr;
}

} // namespace

ToolBarEntries::ToolBarEntries(QToolBar *toolBar) : QObject(toolBar), m_toolBar(toolBar)
{ }

ToolBarEntries *ToolBarEntries::install(QToolBar *toolBar)
{
    if (!toolBar)
        return nullptr;
    if (auto *existing = toolBar->findChild<ToolBarEntries *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *entries = new ToolBarEntries(toolBar);
    // Qt makes the overflow menu the first time the bar runs out of room,
    // when it shows the » button.
    for (QToolButton *button : toolBar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->inherits("QToolBarExtension"))
            button->installEventFilter(entries);
    }
    entries->follow();
    return entries;
}

bool ToolBarEntries::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        follow();
    return QObject::eventFilter(watched, event);
}

void ToolBarEntries::follow()
{
    QMenu *menu = overflowMenu(*m_toolBar);
    if (!menu || menu == m_followed)
        return;
    m_followed = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill(*menu, *m_toolBar, true); });
}

QMenu *ToolBarEntries::overflowMenu(const QToolBar &toolBar)
{
    for (QToolButton *button : toolBar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->inherits("QToolBarExtension"))
            return button->menu();
    }
    return nullptr;
}

void ToolBarEntries::fill(QMenu &menu, QToolBar &toolBar, bool hiddenOnly)
{
    menu.clear();
    const QList<QMenu *> made = menu.findChildren<QMenu *>(QString::fromLatin1(kMadeMenu), Qt::FindDirectChildrenOnly);
    qDeleteAll(made);
    bool separatorDue = false;
    for (QAction *action : toolBar.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            separatorDue = true;
            continue;
        }
        // The bar hides what it has no room for.
        const QWidget *shown = toolBar.widgetForAction(action);
        if (hiddenOnly && (!shown || !shown->isHidden()))
            continue;
        QAction *entry = addEntry(menu, toolBar, action);
        if (!entry)
            continue;
        if (separatorDue && menu.actions().constFirst() != entry)
            menu.insertSeparator(entry);
        separatorDue = false;
    }
}

QMenu *ToolBarEntries::mirror(QToolBar *toolBar, const QString &title, QWidget *parent)
{
    auto *menu = new QMenu(title, parent);
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::aboutToShow, menu, [menu, bar = QPointer<QToolBar>(toolBar)] {
        if (bar)
            fill(*menu, *bar, false);
    });
    return menu;
}

QMenu *ToolBarEntries::mirror(std::function<QToolBar *()> toolBar, const QString &title, QWidget *parent)
{
    auto *menu = new QMenu(title, parent);
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::aboutToShow, menu, [menu, toolBar = std::move(toolBar)] {
        if (QToolBar *bar = toolBar ? toolBar() : nullptr)
            fill(*menu, *bar, false);
    });
    return menu;
}

QMenu *ToolBarEntries::addMenuButton(QToolBar *toolBar, const QString &text)
{
    auto *button = new QToolButton(toolBar);
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // The action's text is what the overflow menu shows for the button.
    toolBar->addWidget(button)->setText(text);
    return menu;
}

} // namespace iw::desktop::theme
