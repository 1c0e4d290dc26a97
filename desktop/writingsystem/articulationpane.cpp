/*
 * Edits an articulation as two tables, channels and the marks of the selected channel, and draws
 * what is derived from them. An edit leads to rederive(), which stores the shown marks, reads the
 * widgets back into an Articulation, derives from it, hands the result to the stage view and emits
 * articulationChanged. m_marks runs parallel to the rows of the channel table, and
 * m_currentChannel is the row whose marks the second table shows. Code that fills a table blocks
 * that table's signals and then calls the follow-up steps itself.
 */
#include "desktop/writingsystem/articulationpane.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>

namespace iw::desktop::writingsystem {

using app::writingsystem::ArticulationDerivation;
using app::writingsystem::ArticulationNode;
using core::conlang::Articulation;
using core::conlang::ArticulationChannel;
using core::conlang::ArticulationMark;
using core::conlang::ArticulationStrategy;
using core::conlang::Glyph;
using core::conlang::StrokePoint;

namespace {

// The values follow the order of the headers given to makeArticulationTable in the constructor;
// change both together.
enum ArticulationChannelColumn {
    channelNameColumn = 0,
    channelColourColumn = 1,
    channelClosedColumn = 2,
    channelPathColumn = 3
};
enum ArticulationMarkColumn { markKindColumn = 0, markFromColumn = 1, markToColumn = 2, markAmountColumn = 3 };

// Writes a path as "x,y" pairs parted by spaces: points (0.05, 0.2) and (0.35, 0.8) give
// "0.050,0.200 0.350,0.800". Three decimals are kept, and only x and y reach the text.
QString articulationPathText(const std::vector<StrokePoint> &path)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(path.size()));
    for (const StrokePoint &point : path)
        parts.append(QString::number(point.x, 'f', 3) + QLatin1Char(',') + QString::number(point.y, 'f', 3));
    return parts.join(QLatin1Char(' '));
}

// Reads the same form back. A part that is not exactly two numbers is skipped and the rest of the
// path still counts. Spaces part points, so "0.1, 0.2" yields none: "0.1," has an empty second
// number and "0.2" has no comma.
std::vector<StrokePoint> articulationPathFromText(const QString &text)
{
    std::vector<StrokePoint> path;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList numbers = part.split(QLatin1Char(','));
        if (numbers.size() != 2)
            continue;
        bool xRead = false;
        bool yRead = false;
        const double x = numbers[0].toDouble(&xRead);
        const double y = numbers[1].toDouble(&yRead);
        if (xRead && yRead)
            path.push_back({ x, y, 1.0, false });
    }
    return path;
}

// QTableWidget holds no item for a cell that was never set, so a null item reads as empty text.
QString articulationCellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// A missing cell gives the fallback; text that is not a number gives 0.
double articulationCellNumber(const QTableWidget *table, int row, int column, double fallback)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item != nullptr ? item->text().toDouble() : fallback;
}

// The table takes ownership of the item and deletes the one it replaces. Setting an item also
// emits cellChanged, which is why callers block the table's signals first.
void setArticulationCell(QTableWidget *table, int row, int column, const QString &text)
{
    table->setItem(row, column, new QTableWidgetItem(text));
}

// Starts with no rows and no parent; adding the table to the pane's layout gives it its owner.
QTableWidget *makeArticulationTable(const QStringList &headers, const QString &accessibleName)
{
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(accessibleName);
    return table;
}

} // namespace

ArticulationStageView::ArticulationStageView(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(180);
    setAccessibleName(tr("Derivation"));
}

// Does not repaint by itself: the caller follows with update(), as rederive() does.
void ArticulationStageView::setDerivation(const ArticulationDerivation &derivation, const Articulation &articulation)
{
    m_derivation = derivation;
    m_articulation = articulation;
}

void ArticulationStageView::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // Leaves 8 pixels on both sides of the shorter dimension. A 300 by 180 view gives side 164,
    // left 68 and top 8, so the square sits in the middle.
    const int side = std::min(width(), height()) - 16;
    if (side <= 0)
        return;
    const double left = (width() - side) / 2.0;
    const double top = (height() - side) / 2.0;
    // Maps the unit square to the drawn one, with y growing downwards. In a 300 by 180 view (0.5,
    // 0.5) lands on (150, 90). Points outside 0 to 1 fall outside the frame and are not clipped to
    // it.
    const auto place = [&](double x, double y) { return QPointF(left + side * x, top + side * y); };
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(left, top, side, side));

    const auto drawLine = [&](const QPolygonF &line, const QPen &pen) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    };
    const QPen textPen(palette().color(QPalette::Text), 2.0);
    // The glyph is drawn alone; the other modes share the channel lines and nodes below, and the
    // route is added on top.
    if (m_showMode == glyph) {
        QPolygonF line;
        for (const StrokePoint &point : m_derivation.glyph.points)
            line.append(place(point.x, point.y));
        drawLine(line, textPen);
        return;
    }
    // Line i takes the colour of channel i. It stays grey when there is no such channel, or its
    // colour is empty or not one QColor can read.
    for (std::size_t i = 0; i < m_derivation.channelLines.size(); ++i) {
        QColor colour(QStringLiteral("#888888"));
        if (i < m_articulation.channels.size() && !m_articulation.channels[i].colour.isEmpty()) {
            const QColor named(m_articulation.channels[i].colour);
            if (named.isValid())
                colour = named;
        }
        QPolygonF line;
        for (const StrokePoint &point : m_derivation.channelLines[i])
            line.append(place(point.x, point.y));
        drawLine(line, QPen(colour, 1.5));
    }
    // Nodes come after the channel lines so that the dots stay visible at the crossings.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    for (const ArticulationNode &node : m_derivation.nodes)
        painter.drawEllipse(place(node.x, node.y), 3.0, 3.0);
    if (m_showMode == route && m_derivation.route.size() >= 2) {
        QPolygonF line;
        for (const ArticulationNode &node : m_derivation.route)
            line.append(place(node.x, node.y));
        drawLine(line, textPen);
    }
}

ArticulationPane::ArticulationPane(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto *intro = new QLabel(tr("Channels are free paths, not graphs over time: a path can double back and close into "
                                "a shape. Where two cross is a node; the route through the nodes becomes the glyph."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_channels = makeArticulationTable(
        { tr("Channel"), tr("Colour"), tr("Closed"), tr("Path (x,y x,y ...)") }, tr("Articulation channels"));
    layout->addWidget(m_channels, 2);
    auto *channelButtons = new QHBoxLayout;
    auto *addChannelButton = new QPushButton(tr("Add channel"));
    auto *removeChannelButton = new QPushButton(tr("Remove channel"));
    channelButtons->addWidget(addChannelButton);
    channelButtons->addWidget(removeChannelButton);
    channelButtons->addStretch();
    layout->addLayout(channelButtons);

    layout->addWidget(new QLabel(tr("Marks on the selected channel")));
    m_marksTable = makeArticulationTable({ tr("Mark"), tr("From"), tr("To"), tr("Amount") }, tr("Marks"));
    layout->addWidget(m_marksTable, 1);
    auto *markButtons = new QHBoxLayout;
    auto *addMarkButton = new QPushButton(tr("Add mark"));
    auto *removeMarkButton = new QPushButton(tr("Remove mark"));
    markButtons->addWidget(addMarkButton);
    markButtons->addWidget(removeMarkButton);
    markButtons->addStretch();
    layout->addLayout(markButtons);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Route:")));
    m_route = new QComboBox;
    // The item data is the name that articulation() turns back into a strategy. setArticulation()
    // instead uses the strategy's numeric value as the index, so the items must also stay in the
    // order of the enum's values.
    m_route->addItem(tr("Nearest unclaimed node"), QStringLiteral("nearest"));
    m_route->addItem(tr("In time order"), QStringLiteral("time"));
    m_route->addItem(tr("Around the outside"), QStringLiteral("convex"));
    m_route->setToolTip(
        tr("Nearest-unclaimed draws the way a hand moves -- always to the closest place it has not been."));
    m_route->setAccessibleName(tr("Route"));
    choices->addWidget(m_route);
    m_anchored = new QCheckBox(tr("Anchored ends"));
    m_anchored->setToolTip(tr("Start and end every glyph in the same places, so a connected script joins."));
    choices->addWidget(m_anchored);
    choices->addWidget(new QLabel(tr("Show:")));
    m_show = new QComboBox;
    // The index goes straight to setShowMode, so the order here must match the view's mode values.
    m_show->addItems({ tr("Channels and nodes"), tr("The route"), tr("The glyph") });
    m_show->setAccessibleName(tr("Show"));
    choices->addWidget(m_show);
    choices->addStretch();
    layout->addLayout(choices);

    m_stage = new ArticulationStageView;
    layout->addWidget(m_stage, 2);
    m_use = new QPushButton(tr("Use as the glyph's drawing"));
    m_use->setToolTip(tr("Takes the derivation into the canvas as an ordinary editable stroke, so it can be adjusted "
                         "by hand afterwards."));
    // Stays disabled until rederive() finds a glyph with at least two points.
    m_use->setEnabled(false);
    layout->addWidget(m_use);

    // Connected only after the widgets are made and filled. Adding the first item to a combo box
    // already changes its index, and rederive() needs m_stage and m_use, which are created after
    // the route box.
    connect(addChannelButton, &QPushButton::clicked, this, &ArticulationPane::addChannel);
    connect(removeChannelButton, &QPushButton::clicked, this, &ArticulationPane::removeChannel);
    connect(addMarkButton, &QPushButton::clicked, this, &ArticulationPane::addMark);
    connect(removeMarkButton, &QPushButton::clicked, this, &ArticulationPane::removeMark);
    connect(m_channels, &QTableWidget::cellChanged, this, &ArticulationPane::rederive);
    connect(m_marksTable, &QTableWidget::cellChanged, this, &ArticulationPane::rederive);
    connect(m_route, &QComboBox::currentIndexChanged, this, &ArticulationPane::rederive);
    connect(m_anchored, &QCheckBox::toggled, this, &ArticulationPane::rederive);
    connect(m_channels, &QTableWidget::currentCellChanged, this, &ArticulationPane::rebuildMarks);
    // A change of view only repaints; the derivation stays as it is and articulationChanged is not
    // emitted.
    connect(m_show, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_stage->setShowMode(index);
        m_stage->update();
    });
    // Sends the glyph of the latest rederive(), the same one the stage shows.
    connect(m_use, &QPushButton::clicked, this, [this] { Q_EMIT glyphDerived(m_derivation.glyph); });
}

// Replaces the whole content of the pane. It ends in rederive(), so listeners get
// articulationChanged here just as they do after an edit by the user.
void ArticulationPane::setArticulation(const Articulation &articulation, const Glyph &glyph)
{
    m_glyphName = glyph.name;
    m_startAnchor = articulation.startAnchor;
    m_endAnchor = articulation.endAnchor;
    // Must be cleared before rebuildMarks() runs: saveMarks() would otherwise store the marks
    // still shown from the previous articulation into a channel of the new one.
    m_currentChannel = -1;
    m_marks.clear();
    {
        const QSignalBlocker blocker(m_channels);
        m_channels->setRowCount(0);
        for (const ArticulationChannel &channel : articulation.channels) {
            const int row = m_channels->rowCount();
            m_channels->insertRow(row);
            setArticulationCell(m_channels, row, channelNameColumn, channel.name);
            setArticulationCell(m_channels, row, channelColourColumn, channel.colour);
            setArticulationCell(m_channels, row, channelClosedColumn, channel.closed ? tr("yes") : QString());
            setArticulationCell(m_channels, row, channelPathColumn, articulationPathText(channel.path));
            // One list is added with each row, empty or not, which keeps the list index equal to
            // the row.
            m_marks.push_back(channel.marks);
        }
        // The selection signal is blocked here, so the marks table is filled by the explicit
        // rebuildMarks() further down.
        if (m_channels->rowCount() > 0)
            m_channels->setCurrentCell(0, 0);
    }
    // A stored strategy outside the list shows the first route rather than none.
    const int strategy = static_cast<int>(articulation.strategy);
    // This and the checkbox below are not blocked, so a changed value runs rederive() early.
    // m_currentChannel is still -1 then, so nothing is saved from the old marks table and each
    // channel's marks come from m_marks.
    m_route->setCurrentIndex(strategy < m_route->count() ? strategy : 0);
    m_anchored->setChecked(articulation.anchored);
    rebuildMarks();
    rederive();
}

// Builds the articulation from the widgets as they stand. Only the glyph name, the two anchors and
// the marks of channels not shown come from members.
Articulation ArticulationPane::articulation() const
{
    Articulation result;
    result.glyphName = m_glyphName;
    for (int row = 0; row < m_channels->rowCount(); ++row) {
        ArticulationChannel channel;
        channel.name = articulationCellText(m_channels, row, channelNameColumn);
        channel.colour = articulationCellText(m_channels, row, channelColourColumn);
        // Any text other than white space means closed. The test is for presence, not for a word,
        // because the "yes" written by setArticulation() is translated.
        channel.closed = !articulationCellText(m_channels, row, channelClosedColumn).trimmed().isEmpty();
        channel.path = articulationPathFromText(articulationCellText(m_channels, row, channelPathColumn));
        // The shown channel's marks are read from the table, since m_marks may lag behind it; the
        // others have their latest state in m_marks.
        if (row == m_currentChannel)
            channel.marks = marksFromTable();
        else if (static_cast<std::size_t>(row) < m_marks.size())
            channel.marks = m_marks[static_cast<std::size_t>(row)];
        result.channels.push_back(std::move(channel));
    }
    result.strategy = core::conlang::articulationStrategyFromName(m_route->currentData().toString())
                          .value_or(ArticulationStrategy::nearest);
    result.anchored = m_anchored->isChecked();
    // The anchors have no widget here, so the values given to setArticulation() are passed through
    // unchanged.
    result.startAnchor = m_startAnchor;
    result.endAnchor = m_endAnchor;
    return result;
}

// Reads the marks table row by row and leaves out a row whose kind name is not recognised, so the
// result can be shorter than the table.
std::vector<ArticulationMark> ArticulationPane::marksFromTable() const
{
    std::vector<ArticulationMark> marks;
    for (int row = 0; row < m_marksTable->rowCount(); ++row) {
        const auto kind = core::conlang::articulationMarkKindFromName(
            articulationCellText(m_marksTable, row, markKindColumn).trimmed());
        if (!kind)
            continue;
        ArticulationMark mark;
        mark.kind = *kind;
        // The fallbacks 0, 1 and 0.05 apply only to a cell that has no item, and equal the values
        // addMark() writes. A cell emptied by the user still has its item and reads as 0.
        mark.from = articulationCellNumber(m_marksTable, row, markFromColumn, 0.0);
        mark.to = articulationCellNumber(m_marksTable, row, markToColumn, 1.0);
        mark.amount = articulationCellNumber(m_marksTable, row, markAmountColumn, 0.05);
        marks.push_back(mark);
    }
    return marks;
}

// Copies the shown marks into the list of the channel they belong to. Does nothing when
// m_currentChannel is -1 or past the last row, which is how other methods discard the shown marks:
// they set it to -1 first.
void ArticulationPane::saveMarks()
{
    if (m_currentChannel < 0 || m_currentChannel >= m_channels->rowCount())
        return;
    const auto index = static_cast<std::size_t>(m_currentChannel);
    if (index >= m_marks.size())
        m_marks.resize(index + 1);
    m_marks[index] = marksFromTable();
}

// The text is what gets read back, so its rounding sticks: a from of 0.333 returns as 0.33, while
// an amount of 0.333 is kept. The caller must have blocked the table's signals.
void ArticulationPane::fillMarksRow(int row, const ArticulationMark &mark)
{
    setArticulationCell(m_marksTable, row, markKindColumn, core::conlang::articulationMarkKindName(mark.kind));
    setArticulationCell(m_marksTable, row, markFromColumn, QString::number(mark.from, 'f', 2));
    setArticulationCell(m_marksTable, row, markToColumn, QString::number(mark.to, 'f', 2));
    setArticulationCell(m_marksTable, row, markAmountColumn, QString::number(mark.amount, 'f', 3));
}

// Switches the marks table to the current channel. The save must come first, while
// m_currentChannel still names the channel whose marks are shown; after the switch they would land
// in the wrong list.
void ArticulationPane::rebuildMarks()
{
    saveMarks();
    // A row just added gets an empty list here.
    m_marks.resize(static_cast<std::size_t>(m_channels->rowCount()));
    m_currentChannel = m_channels->currentRow();
    // Without the blocker the first cell set would run rederive(), whose saveMarks() would
    // overwrite the very list the loop below is walking with a half-filled table.
    const QSignalBlocker blocker(m_marksTable);
    m_marksTable->setRowCount(0);
    if (m_currentChannel < 0 || static_cast<std::size_t>(m_currentChannel) >= m_marks.size())
        return;
    for (const ArticulationMark &mark : m_marks[static_cast<std::size_t>(m_currentChannel)]) {
        const int row = m_marksTable->rowCount();
        m_marksTable->insertRow(row);
        fillMarksRow(row, mark);
    }
}

void ArticulationPane::addChannel()
{
    static const std::array<QLatin1StringView, 5> swatches { QLatin1StringView("#d1495b"), QLatin1StringView("#30638e"),
        QLatin1StringView("#00798c"), QLatin1StringView("#edae49"), QLatin1StringView("#8f2d56") };
    {
        const QSignalBlocker blocker(m_channels);
        const int n = m_channels->rowCount();
        // Sets the height of the starting zigzag so that neighbouring channels differ: rows 0 to 3
        // give 0.2, 0.35, 0.5 and 0.65, and row 4 starts again at 0.2. For row 0 the path's y
        // values are 0.2, 0.8, 0.2, 0.8.
        const double a = 0.2 + 0.15 * (n % 4);
        m_channels->insertRow(n);
        setArticulationCell(m_channels, n, channelNameColumn, tr("channel %1").arg(n + 1));
        // Five colours in turn; the sixth channel, n = 5, gets the first one again.
        setArticulationCell(
            m_channels, n, channelColourColumn, swatches[static_cast<std::size_t>(n) % swatches.size()]);
        setArticulationCell(m_channels, n, channelClosedColumn, QString());
        setArticulationCell(m_channels, n, channelPathColumn,
            articulationPathText({ { 0.05, a, 1.0, false }, { 0.35, 1.0 - a, 1.0, false }, { 0.65, a, 1.0, false },
                { 0.95, 1.0 - a, 1.0, false } }));
        // The new row's list is made by rebuildMarks, which first saves the
        // marks shown into the channel they belong to.
        m_channels->setCurrentCell(n, 0);
    }
    rebuildMarks();
    rederive();
}

void ArticulationPane::removeChannel()
{
    // currentRow() is -1 when no cell is current, and then there is nothing to remove.
    const int row = m_channels->currentRow();
    if (row < 0)
        return;
    {
        // The row and its marks list must go together before any slot runs, or later channels
        // would take their neighbour's marks.
        const QSignalBlocker blocker(m_channels);
        m_channels->removeRow(row);
        if (static_cast<std::size_t>(row) < m_marks.size())
            m_marks.erase(m_marks.begin() + row);
    }
    // The shown marks belonged to the removed channel. With channels 0, 1 and 2, removing 1 moves
    // 2 into its place; were m_currentChannel still 1, rebuildMarks() would save the removed marks
    // over that channel's own.
    m_currentChannel = -1;
    rebuildMarks();
    rederive();
}

void ArticulationPane::addMark()
{
    // A mark needs a channel to belong to.
    if (m_currentChannel < 0)
        return;
    {
        // Keeps the four cells below from each starting a derivation; the single rederive()
        // afterwards sees the finished row and stores it in m_marks.
        const QSignalBlocker blocker(m_marksTable);
        const int row = m_marksTable->rowCount();
        m_marksTable->insertRow(row);
        // Must be a name that articulationMarkKindFromName recognises, otherwise marksFromTable()
        // would skip the new row.
        setArticulationCell(m_marksTable, row, markKindColumn, QStringLiteral("ripple"));
        setArticulationCell(m_marksTable, row, markFromColumn, QStringLiteral("0.0"));
        setArticulationCell(m_marksTable, row, markToColumn, QStringLiteral("1.0"));
        setArticulationCell(m_marksTable, row, markAmountColumn, QStringLiteral("0.05"));
    }
    rederive();
}

void ArticulationPane::removeMark()
{
    const int row = m_marksTable->currentRow();
    if (row < 0)
        return;
    {
        // Only the table changes here; m_marks catches up through saveMarks() at the start of
        // rederive().
        const QSignalBlocker blocker(m_marksTable);
        m_marksTable->removeRow(row);
    }
    rederive();
}

// The common end of the edits to channels, marks, route and anchoring. It runs to completion on
// each call, also when nothing has changed.
void ArticulationPane::rederive()
{
    saveMarks();
    const Articulation current = articulation();
    // Kept as a member because the use button later sends its glyph.
    m_derivation = app::writingsystem::deriveArticulation(current);
    m_stage->setDerivation(m_derivation, current);
    m_stage->setShowMode(m_show->currentIndex());
    m_stage->update();
    // Fewer than two points make no line, so there would be no stroke to hand over.
    m_use->setEnabled(m_derivation.glyph.points.size() >= 2);
    Q_EMIT articulationChanged();
}

} // namespace iw::desktop::writingsystem
