// Panels and dialogs fit what shows them: in the window at its default size,
// and again with the application's font at twice its size, each dock's panel
// needs no more than its dock and each dialog no more than the screen, and
// every button lies inside what is shown.

#include "core/content/objectkind.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/shell/settingsdialog.h"
#include "desktop/timeline/calendardialog.h"

#include "support/modalanswers.h"
#include "support/samplewindow.h"

#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>

#include <DockManager.h>
#include <DockWidget.h>

#include <functional>
#include <string>

namespace panelfit {
namespace {

const QRect kScreen(0, 0, 1280, 800);

std::string describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// Every shown button of the widget lies inside the area, given in the
// coordinates of the widget's window; across only, for a panel its dock
// scrolls up and down. A pane that scrolls inside the panel lies inside the
// area itself, and each of its buttons, scrolled to as the writer does, has
// its middle in sight.
void expectButtonsInside(const QWidget &root, const QRect &area, bool acrossOnly = false)
{
    const auto placedIn = [&root, &area, acrossOnly](const QWidget &widget) {
        QRect placed(widget.mapTo(root.window(), QPoint(0, 0)), widget.size());
        if (acrossOnly)
            placed = QRect(placed.x(), area.top(), placed.width(), qMin(placed.height(), area.height()));
        return placed;
    };
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->width() <= 0)
            continue;
        QScrollArea *pane = nullptr;
        for (QWidget *up = button->parentWidget(); up && up != &root && !pane; up = up->parentWidget())
            pane = qobject_cast<QScrollArea *>(up);
        if (pane) {
            pane->ensureWidgetVisible(button, 0, 0);
            const QWidget &view = *pane->viewport();
            EXPECT_TRUE(area.contains(placedIn(view))) << "the pane of “" << button->text().toStdString() << "” at "
                                                       << describe(placedIn(view)) << " outside " << describe(area);
            EXPECT_TRUE(view.rect().contains(button->mapTo(&view, button->rect().center())))
                << "button “" << button->text().toStdString() << "” out of sight in its pane";
            continue;
        }
        const QRect placed = placedIn(*button);
        EXPECT_TRUE(area.contains(placed)) << "button “" << button->text().toStdString() << "” at " << describe(placed)
                                           << " outside " << describe(area);
    }
}

class PanelFitTest : public iw::test::SampleWindowTest
{
protected:
    void TearDown() override
    {
        iw::test::stopModalAnswers();
        QApplication::setFont(m_font);
        SampleWindowTest::TearDown();
    }

    // The application font at the scale, the window shown at the default
    // size.
    void showAtScale(int scale)
    {
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        window->resize(kScreen.size());
        window->show();
        QApplication::processEvents();
    }

    const QFont m_font = QApplication::font();
};

// Every dock of the window, and every page of the tabs inside its panel: the
// language editor's tables, translation and writing-system editor (with its stroke
// list and generator) sit in a bottom dock far narrower than the window.
TEST_F(PanelFitTest, EachPanelFitsItsDockAtTheDefaultSizeAndAtDoubleFont)
{
    for (const int scale : { 1, 2 }) {
        SCOPED_TRACE(scale == 1 ? "normal font" : "double font");
        showAtScale(scale);
        EXPECT_LE(window->width(), kScreen.width());
        EXPECT_LE(window->height(), kScreen.height());
        QStringList names = window->dockManager()->dockWidgetsMap().keys();
        names.sort();
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            ads::CDockWidget *dock = window->dock(name);
            ASSERT_NE(dock, nullptr);
            dock->toggleView(true);
            dock->setAsCurrentTab();
            QApplication::processEvents();
            QWidget *panel = dock->widget();
            ASSERT_NE(panel, nullptr);
            // The language editor shows once a language is chosen.
            if (auto *languages = qobject_cast<iw::desktop::conlang::LanguagesPanel *>(panel)) {
                const auto language = firstOf(iw::core::content::ObjectKind::language);
                ASSERT_FALSE(language.isNull());
                languages->selectLanguage(language);
                QApplication::processEvents();
            }
            // No wider than the dock's view, which a scroll bar narrows when
            // the dock scrolls up and down.
            EXPECT_LE(panel->minimumSizeHint().width(), panel->parentWidget()->width());
            const QRect shown = QRect(dock->mapTo(window.get(), QPoint(0, 0)), dock->size()).intersected(kScreen);
            expectButtonsInside(*panel, shown, true);
            for (QTabWidget *tabs : panel->findChildren<QTabWidget *>()) {
                for (int page = 0; page < tabs->count(); ++page) {
                    SCOPED_TRACE(tabs->tabText(page).toStdString());
                    tabs->setCurrentIndex(page);
                    QApplication::processEvents();
                    expectButtonsInside(*panel, shown, true);
                }
            }
        }
    }
}

TEST_F(PanelFitTest, DialogsFitTheScreenAtTheDefaultSizeAndAtDoubleFont)
{
    struct Row
    {
        const char *name;
        const char *command;
        std::function<void(std::function<void(QDialog *)>)> whenOpen;
    };
    const Row rows[] = {
        { "Edit Calendar", "timeline.calendar",
            [](std::function<void(QDialog *)> check) {
                iw::test::whenModalOpens<iw::desktop::timeline::CalendarDialog>(
                    [check](iw::desktop::timeline::CalendarDialog *dialog) { check(dialog); });
            } },
        { "Preferences", "edit.preferences",
            [](std::function<void(QDialog *)> check) {
                iw::test::whenModalOpens<iw::desktop::shell::SettingsDialog>(
                    [check](iw::desktop::shell::SettingsDialog *dialog) {
                        // Every page is listed where it can be seen.
                        QListWidget *pages = dialog->pageList();
                        EXPECT_EQ(pages->count(), dialog->tabs()->count());
                        for (int row = 0; row < pages->count(); ++row) {
                            EXPECT_TRUE(pages->viewport()->rect().contains(pages->visualItemRect(pages->item(row))))
                                << pages->item(row)->text().toStdString();
                        }
                        check(dialog);
                    });
            } },
    };
    for (const int scale : { 1, 2 }) {
        SCOPED_TRACE(scale == 1 ? "normal font" : "double font");
        showAtScale(scale);
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            bool checked = false;
            row.whenOpen([&checked](QDialog *dialog) {
                checked = true;
                QApplication::processEvents();
                EXPECT_LE(dialog->minimumSizeHint().width(), kScreen.width());
                EXPECT_LE(dialog->minimumSizeHint().height(), kScreen.height());
                EXPECT_LE(dialog->width(), kScreen.width());
                EXPECT_LE(dialog->height(), kScreen.height());
                expectButtonsInside(*dialog, dialog->rect());
                dialog->reject();
            });
            ASSERT_TRUE(window->commands().run(QString::fromLatin1(row.command)));
            iw::test::stopModalAnswers();
            EXPECT_TRUE(checked);
        }
    }
}

} // namespace
} // namespace panelfit
