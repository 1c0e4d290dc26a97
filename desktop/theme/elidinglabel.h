#pragma once

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>

#include <optional>

namespace iw::desktop::theme {

// A one-line label that shortens its text at the right end with an ellipsis
// when it does not fit, and then shows the whole text as its tooltip. A
// tooltip the program sets itself is never replaced. It may shrink to no
// width at all. GUI thread only.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The shortened text of the last paint and what it was made from: a
    // repaint of the same text at the same width in the same font (a
    // neighbour moved it, a hover) does not measure the text again.
    QString m_elided;
    QString m_elidedFrom;
    int m_elidedWidth = -1;
    std::optional<QFontMetrics> m_elidedMetrics;
    // The last tooltip the label set on its own; a different one is the
    // program's.
    QString m_automaticToolTip;
};

} // namespace iw::desktop::theme
