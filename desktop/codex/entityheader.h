#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace iw::desktop::codex {

// An entity page's first line: the entity's name in bold, the category it is
// filed in beside it, and a button at the end. The line paints both texts
// itself, each cut at its end with an ellipsis when it does not fit (the
// whole text is then the tooltip over it), so that a rename repaints this
// one line: no child widget moves or is resized, and the page below, its
// cards and the scroll area are neither laid out nor measured again. The
// size hint follows the fonts and the button, never the texts; a longer name
// is cut rather than widening the page. Assistive technology reads the name
// as the line's accessible name and the category as its description. The
// button is owned. GUI thread only.
class EntityHeader : public QWidget
{
    Q_OBJECT

public:
    explicit EntityHeader(QWidget *button, QWidget *parent = nullptr);

    void setTexts(const QString &name, const QString &category);
    QString name() const { return m_name; }
    QString category() const { return m_category; }
    // What is painted of each text (cut or whole) and where, in the line's
    // coordinates.
    QString shownName() const { return m_shownName; }
    QString shownCategory() const { return m_shownCategory; }
    QRect nameRect() const { return m_nameRect; }
    QRect categoryRect() const { return m_categoryRect; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The fonts or the texts changed: their widths are measured again.
    void measure();
    // Places the texts and the button and cuts the texts to their places.
    void place();

    QWidget *m_button;
    QFont m_nameFont;
    QString m_name;
    QString m_category;
    // The texts' widths in their fonts, rounded up: a text wider than its
    // place by any fraction is cut.
    int m_nameWidth = 0;
    int m_categoryWidth = 0;
    QString m_shownName;
    QString m_shownCategory;
    QRect m_nameRect;
    QRect m_categoryRect;
};

} // namespace iw::desktop::codex
