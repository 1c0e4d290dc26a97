/*
 * Drives the stroke list panel through its own buttons and checks the strokes it then holds, the
 * current row and the signals it sends. The panel is filled with setStrokes, edits its own copy
 * and hands the result out through strokesEdited, while strokeSelected carries the row. Strokes
 * are given different point counts so that a count tells which stroke ended up where.
 */
#include "desktop/writingsystem/strokelistpanel.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using iw::core::conlang::Stroke;
using iw::desktop::writingsystem::StrokeListPanel;

// The points run down a vertical line in steps of 0.1: three points at the default x are (0.2, 0),
// (0.2, 0.1) and (0.2, 0.2).
Stroke strokeOf(int points, double x = 0.2)
{
    Stroke stroke;
    for (int i = 0; i < points; ++i)
        stroke.points.push_back({ x, 0.1 * i, 1.0, false });
    return stroke;
}

// FAIL() returns from this helper alone and needs a void function; the calling test carries on to
// its own checks.
void click(const StrokeListPanel &panel, const QString &text)
{
    for (QToolButton *button : panel.findChildren<QToolButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

QStringList rows(const StrokeListPanel &panel)
{
    QStringList texts;
    for (int i = 0; i < panel.list()->count(); ++i)
        texts.append(panel.list()->item(i)->text());
    return texts;
}

struct ActionCase
{
    const char *name;
    int selected;
    const char *button;
    std::vector<int> order; // the point counts after the action; empty: unchanged and silent
    int selectedAfter;
    int strokeSelectedSignals;
};

TEST(StrokeListPanel, ButtonsEditTheCopyAndHandItBack)
{
    const ActionCase cases[] = {
        { "UpOnFirstDoesNothing", 0, "Up", {}, 0, 0 },
        { "DownOnLastDoesNothing", 2, "Down", {}, 2, 0 },
        { "Up", 1, "Up", { 3, 2, 4 }, 0, 1 },
        { "Down", 0, "Down", { 3, 2, 4 }, 1, 1 },
        { "Copy", 1, "Copy", { 2, 3, 3, 4 }, 2, 1 },
        { "DeleteLastSelectsNewLast", 2, "Delete", { 2, 3 }, 1, 1 },
        { "DeleteMiddle", 1, "Delete", { 2, 4 }, 1, 1 },
    };
    for (const ActionCase &row : cases) {
        SCOPED_TRACE(row.name);
        StrokeListPanel panel;
        // This spy is attached before setStrokes to prove the filling silent, the one for edits
        // only after it.
        QSignalSpy selected(&panel, &StrokeListPanel::strokeSelected);
        panel.setStrokes({ strokeOf(2), strokeOf(3), strokeOf(4) }, row.selected);
        EXPECT_EQ(selected.count(), 0); // setStrokes never signals
        QSignalSpy edited(&panel, &StrokeListPanel::strokesEdited);
        click(panel, QString::fromUtf8(row.button));
        EXPECT_EQ(edited.count(), row.order.empty() ? 0 : 1);
        std::vector<int> counts;
        for (const Stroke &stroke : panel.strokes())
            counts.push_back(static_cast<int>(stroke.points.size()));
        // With Copy on row 1 the counts 2, 3, 4 become 2, 3, 3, 4 and the copy at row 2 is
        // current. Deleting row 1 leaves 2, 4 and keeps row 1, yet strokeSelected still fires
        // because another stroke now sits there.
        EXPECT_EQ(counts, row.order.empty() ? std::vector<int>({ 2, 3, 4 }) : row.order);
        EXPECT_EQ(panel.list()->currentRow(), row.selectedAfter);
        EXPECT_EQ(selected.count(), row.strokeSelectedSignals);
        if (row.strokeSelectedSignals > 0) {
            EXPECT_EQ(selected.last().at(0).toInt(), row.selectedAfter);
        }
    }
}

TEST(StrokeListPanel, DeletingTheOnlyStrokeEmptiesTheList)
{
    StrokeListPanel panel;
    panel.setStrokes({ strokeOf(2) }, 0);
    QSignalSpy edited(&panel, &StrokeListPanel::strokesEdited);
    QSignalSpy selected(&panel, &StrokeListPanel::strokeSelected);
    click(panel, QStringLiteral("Delete"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_TRUE(edited.at(0).at(0).value<std::vector<Stroke>>().empty());
    ASSERT_EQ(selected.count(), 1);
    // With nothing left to select, the signal carries -1 rather than a row.
    EXPECT_EQ(selected.at(0).at(0).toInt(), -1);
}

TEST(StrokeListPanel, MirrorFlipsAcrossTheMiddleOfTheBox)
{
    StrokeListPanel panel;
    panel.setStrokes({ strokeOf(2, 0.2) }, 0);
    click(panel, QStringLiteral("Mirror"));
    // The box is one unit wide, so x becomes 1 - 0.2 = 0.8.
    EXPECT_DOUBLE_EQ(panel.strokes()[0].points[0].x, 0.8);
}

TEST(StrokeListPanel, RowTextsNameTheFlagsInOrder)
{
    StrokeListPanel panel;
    Stroke flagged = strokeOf(3);
    flagged.closed = true;
    flagged.hidden = true;
    flagged.locked = true;
    panel.setStrokes({ strokeOf(2), flagged }, -1);
    EXPECT_EQ(rows(panel),
        (QStringList { QStringLiteral("1. 2 points"), QStringLiteral("2. 3 points - closed - hidden - locked") }));
    EXPECT_EQ(panel.list()->currentRow(), -1);
}

} // namespace
