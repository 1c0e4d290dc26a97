#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <vector>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace iw::desktop::theme {

class ElidingLabel;

// A collapsible card of the inspectors: a header row (arrow button, bold
// name, origin summary, a one-line title shown only while collapsed, then any
// added header widgets) over one body widget, which the card owns. A click or
// a double click on the header of a card with a body collapses or expands
// it; each change emits collapsedChanged once. Set indented, its header can
// be dragged (after the platform's drag distance) to reorder cards and shows
// a grip; the card only reports the pointer in its parent's coordinates, its
// owner decides what a drop means. The card paints its own rounded frame.
// GUI thread only.
class PropertyCard : public QFrame
{
    Q_OBJECT

public:
    explicit PropertyCard(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    // Whitespace simplified; shown only while collapsed.
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // Hidden while the text is empty.
    void setSummary(const QString &text, const QString &toolTip);
    QString summary() const;
    void addHeaderWidget(QWidget *widget);
    // Replaces the body; the previous one is deleted.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool isIndented() const { return m_indented; }
    void setIndented(bool indented);
    QWidget *header() const { return m_header; }
    QToolButton *arrowButton() const { return m_arrow; }

    static bool anyExpanded(const std::vector<PropertyCard *> &cards);
    static void setAllCollapsed(const std::vector<PropertyCard *> &cards, bool collapsed);
    // "Expand All" when every card is collapsed (or there is none), else
    // "Collapse All".
    static QString expandCollapseLabel(const std::vector<PropertyCard *> &cards);

Q_SIGNALS:
    void collapsedChanged(bool collapsed);
    // The header is being dragged; the position is in the card's parent.
    void reorderDragged(QPoint position);
    void reorderDropped(QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyHeaderState();
    bool inHeader(const QPoint &position) const;
    void toggle();

    QString m_name;
    QString m_title;
    bool m_collapsed = false;
    bool m_indented = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QToolButton *m_arrow = nullptr;
    ElidingLabel *m_nameLabel = nullptr;
    ElidingLabel *m_summaryLabel = nullptr;
    ElidingLabel *m_titleLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace iw::desktop::theme
