#pragma once

#include <QtWidgets/QLayout>

#include <vector>

namespace iw::desktop::theme {

// Places its items left to right at their size hints and wraps them into rows
// (the corkboard's cards). One spacing serves as the gap between items, the
// gap between rows and all four margins; QLayout's own spacing is not used.
// An item wider than the row stays alone on its row. Owns its items.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    // Lays the items out in the rectangle and returns the height that takes;
    // with testOnly nothing moves.
    int doLayout(const QRect &rect, bool testOnly) const;

    std::vector<QLayoutItem *> m_items;
    int m_spacing;
};

} // namespace iw::desktop::theme
