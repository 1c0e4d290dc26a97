/*
 * Shows a glyph's strokes as numbered rows and edits a private copy of them. An edit takes one
 * path: validRow finds the selected stroke, m_strokes is changed, rebuild refills the rows, and
 * strokesEdited hands out the whole list. Edits that move the selection emit strokeSelected after
 * that, so a receiver already holds the strokes the index refers to. While rebuild runs,
 * m_rebuilding keeps the list widget's own selection changes from going out as the user's choice.
 */
#include "desktop/writingsystem/strokelistpanel.h"

#include "app/writingsystem/glyphpath.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::writingsystem {

using core::conlang::Stroke;

StrokeListPanel::StrokeListPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(tr("Strokes, in writing order")));
    m_strokeList = new QListWidget;
    m_strokeList->setAccessibleName(tr("Strokes"));
    m_strokeList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_strokeList, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    // The buttons are made without a parent and get one when addLayout puts the row into the
    // panel's layout. The auto parameter lets each button bring its own lambda.
    const auto addButton = [this, row](const QString &text, const QString &tip, auto action) {
        auto *button = new QToolButton;
        button->setText(text);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, action);
    };
    addButton(tr("Up"), tr("Move this stroke earlier in the writing order"), [this] { moveBy(-1); });
    addButton(tr("Down"), tr("Move this stroke later in the writing order"), [this] { moveBy(1); });
    addButton(tr("Copy"), tr("Duplicate this stroke"), [this] { duplicate(); });
    addButton(tr("Mirror"), tr("Mirror this stroke across the middle of the glyph box"), [this] { mirror(); });
    addButton(tr("Delete"), tr("Delete this stroke"), [this] { deleteStroke(); });
    row->addStretch();
    layout->addLayout(row);
    connect(m_strokeList, &QListWidget::currentRowChanged, this, [this](int current) {
        if (!m_rebuilding)
            Q_EMIT strokeSelected(current);
    });
    connect(m_strokeList, &QListWidget::customContextMenuRequested, this, &StrokeListPanel::showContextMenu);
}

// The panel's own strokes() may be passed in: the address check then skips the copy and only the
// rows are rebuilt.
void StrokeListPanel::setStrokes(const std::vector<Stroke> &strokes, int row)
{
    if (&strokes != &m_strokes)
        m_strokes = strokes;
    rebuild(row);
}

// A row is tied to its stroke by position alone, so the whole list is refilled after a change. The
// flag goes up first because clearing and reselecting can move the current row, which would
// otherwise emit strokeSelected. A closed first stroke of three points reads "1. 3 points -
// closed".
void StrokeListPanel::rebuild(int row)
{
    m_rebuilding = true;
    m_strokeList->clear();
    for (size_t i = 0; i < m_strokes.size(); ++i) {
        const Stroke &stroke = m_strokes[i];
        QString text = tr("%1. %2 points").arg(QString::number(i + 1), QString::number(stroke.points.size()));
        if (stroke.closed)
            text += tr(" - closed");
        if (stroke.hidden)
            text += tr(" - hidden");
        if (stroke.locked)
            text += tr(" - locked");
        m_strokeList->addItem(text);
    }
    // A row outside the list, such as -1 after the last stroke is gone, leaves nothing selected.
    if (row >= 0 && row < m_strokeList->count())
        m_strokeList->setCurrentRow(row);
    else
        m_strokeList->setCurrentRow(-1);
    m_rebuilding = false;
}

// Gives -1 when no stroke is selected; the edits test for that before they index m_strokes.
int StrokeListPanel::validRow() const
{
    const int row = m_strokeList->currentRow();
    return row >= 0 && row < static_cast<int>(m_strokes.size()) ? row : -1;
}

void StrokeListPanel::moveBy(int delta)
{
    const int row = validRow();
    const int target = row + delta;
    // A move past either end does nothing: row 0 with a delta of -1 gives target -1, and the last
    // row with 1 gives the size.
    if (row < 0 || target < 0 || target >= static_cast<int>(m_strokes.size()))
        return;
    std::swap(m_strokes[static_cast<size_t>(row)], m_strokes[static_cast<size_t>(target)]);
    rebuild(target);
    Q_EMIT strokesEdited(m_strokes);
    Q_EMIT strokeSelected(target);
}

void StrokeListPanel::duplicate()
{
    const int row = validRow();
    if (row < 0)
        return;
    const Stroke copy = m_strokes[static_cast<size_t>(row)];
    // The copy goes right after its source and is selected. Duplicating row 1 of three puts the
    // copy at row 2 and pushes the old row 2 to 3.
    m_strokes.insert(m_strokes.begin() + row + 1, copy);
    rebuild(row + 1);
    Q_EMIT strokesEdited(m_strokes);
    Q_EMIT strokeSelected(row + 1);
}

void StrokeListPanel::mirror()
{
    const int row = validRow();
    if (row < 0)
        return;
    // The mirrored stroke takes the old one's place at the same index, so no strokeSelected has to
    // follow.
    m_strokes[static_cast<size_t>(row)]
        = app::writingsystem::mirrorStrokeAcross(m_strokes[static_cast<size_t>(row)], 0.5);
    rebuild(row);
    Q_EMIT strokesEdited(m_strokes);
}

void StrokeListPanel::deleteStroke()
{
    const int row = validRow();
    if (row < 0)
        return;
    m_strokes.erase(m_strokes.begin() + row);
    // The selection stays at the same row, or steps back if the last one went: deleting row 2 of
    // three gives min(2, 1) = 1. Deleting the only stroke gives min(0, -1) = -1, and so no
    // selection.
    rebuild(std::min(row, static_cast<int>(m_strokes.size()) - 1));
    Q_EMIT strokesEdited(m_strokes);
    Q_EMIT strokeSelected(m_strokeList->currentRow());
}

void StrokeListPanel::toggleHidden()
{
    const int row = validRow();
    if (row < 0)
        return;
    m_strokes[static_cast<size_t>(row)].hidden = !m_strokes[static_cast<size_t>(row)].hidden;
    rebuild(row);
    Q_EMIT strokesEdited(m_strokes);
}

void StrokeListPanel::toggleLocked()
{
    const int row = validRow();
    if (row < 0)
        return;
    m_strokes[static_cast<size_t>(row)].locked = !m_strokes[static_cast<size_t>(row)].locked;
    rebuild(row);
    Q_EMIT strokesEdited(m_strokes);
}

// The menu acts on the selected row; the position only decides where it opens. It comes in
// viewport coordinates, so it is the viewport that maps it to the screen. Without a selection no
// menu appears.
void StrokeListPanel::showContextMenu(const QPoint &position)
{
    const int row = validRow();
    if (row < 0)
        return;
    const Stroke &stroke = m_strokes[static_cast<size_t>(row)];
    QMenu menu(this);
    menu.addAction(stroke.hidden ? tr("Show") : tr("Hide"), this, &StrokeListPanel::toggleHidden);
    menu.addAction(stroke.locked ? tr("Unlock") : tr("Lock"), this, &StrokeListPanel::toggleLocked);
    menu.addSeparator();
    menu.addAction(tr("Simplify"), this, &StrokeListPanel::simplifyRequested);
    menu.addAction(tr("Even out points"), this, &StrokeListPanel::evenOutRequested);
    menu.addAction(tr("Reverse direction"), this, &StrokeListPanel::reverseRequested);
    menu.addAction(stroke.closed ? tr("Open") : tr("Close"), this, &StrokeListPanel::toggleClosedRequested);
    menu.addAction(tr("Split at selected point"), this, &StrokeListPanel::splitRequested);
    menu.addAction(tr("Join with next"), this, &StrokeListPanel::joinRequested);
    menu.addSeparator();
    menu.addAction(tr("Duplicate"), this, &StrokeListPanel::duplicate);
    menu.addAction(tr("Mirror"), this, &StrokeListPanel::mirror);
    menu.addAction(tr("Delete"), this, &StrokeListPanel::deleteStroke);
    menu.exec(m_strokeList->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::writingsystem
