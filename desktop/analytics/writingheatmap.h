#pragma once

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <map>

namespace iw::desktop::analytics {

// A calendar of the words written on each day of the last weeks (as many as
// the width allows, up to 53), one column per week, Monday on top; darker
// greens are busier days. Shows the project's writing log, which it does not
// own: the owner gives it the new log (or null) before the old one goes.
// GUI thread only.
class WritingHeatmap : public QWidget
{
    Q_OBJECT

public:
    struct Layout
    {
        int weeks = 1;
        QDate start; // the Monday of the first column
    };

    static constexpr int kLeft = 32;
    static constexpr int kTop = 18;
    static constexpr int kCell = 13;
    static constexpr int kStep = 16;

    explicit WritingHeatmap(QWidget *parent = nullptr);

    // null shows an empty calendar.
    void setLog(const std::map<QDate, int> *log);
    const std::map<QDate, int> *log() const { return m_log; }

    // The columns that fit the width and the first column's Monday, ending
    // with the week of today.
    static Layout heatmapLayout(int width, QDate today);
    // The date of the cell under the point, or an invalid date between cells,
    // outside the calendar and after today.
    QDate dateAt(QPoint point) const;
    static QString dayToolTip(int words, QDate date);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    const std::map<QDate, int> *m_log = nullptr;
};

} // namespace iw::desktop::analytics
