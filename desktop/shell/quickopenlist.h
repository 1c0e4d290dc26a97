#pragma once

#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

#include <QtCore/QCache>
#include <QtGui/QFont>

namespace iw::desktop::shell {

// The result list of Quick Open: one line per row, every row as high as any
// other, so the rows in view follow from the scroll position alone. A
// keystroke that lists twenty thousand hits lays out and paints only the
// rows on screen; QListView would place every row first. Rows are painted
// by the view's item delegate (QuickOpenRowDelegate unless replaced), and
// the view keeps QListView's keys, mouse, selection and accessibility.
// Only flat models (a root with rows, one column) are shown. GUI thread only.
class QuickOpenList : public QListView
{
    Q_OBJECT

public:
    explicit QuickOpenList(QWidget *parent = nullptr);

    // The height of every row: the delegate's height for one line of text,
    // measured once per font and style.
    int rowHeight() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QSize viewportSizeHint() const override;

private:
    int rowCount() const;
    // The rows [first, last] that meet the band from y to y + height of the
    // viewport; first > last when none do.
    std::pair<int, int> rowsWithin(int y, int height) const;
    int rowsPerPage() const;

    mutable int m_rowHeight = 0; // 0: to be measured
    QPersistentModelIndex m_hovered; // the row under the mouse, for styles that mark it
};

// Paints one row as the style paints an item view's row (the panel,
// the selection, the focus frame) with the text laid out once: a row's text
// is shaped a single time and cut to the width with an ellipsis from that
// one layout, where the style lays it out three times over. The layouts of
// the rows painted last are kept, so a row that is still listed after the
// next keystroke, or painted again, is not shaped again. Right-to-left rows
// are left to the style. GUI thread only.
class QuickOpenRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QuickOpenRowDelegate(QObject *parent = nullptr);
    ~QuickOpenRowDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many characters of text the row shows in width pixels before the
    // ellipsis; text.size() when the whole text fits (no ellipsis).
    static int shownLength(const QString &text, const QFont &font, int width);

private:
    struct Shaped;
    // The layout of a row's text in a font and width, made on first use.
    const Shaped &shaped(const QString &text, const QFont &font, int width) const;

    // By text; each entry knows the font and width it was made for.
    mutable QCache<QString, Shaped> m_shaped;
};

} // namespace iw::desktop::shell
