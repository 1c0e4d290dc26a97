#pragma once

#include <QtWidgets/QWidget>

namespace iw::desktop::theme {

// A panel that builds its widgets on its first show does so inside its show
// event, after Qt has shown the children it had: the ones made then are
// shown here, as Qt would have, except those the panel hid on purpose.
inline void showChildrenBuiltLate(QWidget &panel)
{
    if (!panel.isVisible())
        return;
    for (QWidget *child : panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            child->show();
    }
}

// A panel whose widgets are made on its first show or on the first call that
// needs them, so a dock out of sight costs little until it is looked at.
// build() runs once, never from the constructor; the panel's calls that
// reach its widgets call ensureBuilt() first. GUI thread only.
class LazyPanel : public QWidget
{
public:
    explicit LazyPanel(QWidget *parent = nullptr) : QWidget(parent) { }

protected:
    // Makes the panel's widgets; called once, with isBuilt() already true.
    virtual void build() = 0;

    bool isBuilt() const { return m_built; }

    // Building adds the widgets the panel always had; nothing a caller can
    // see changes but that they now exist, so const calls may build.
    void ensureBuilt() const
    {
        if (!m_built)
            const_cast<LazyPanel *>(this)->buildNow();
    }

    void showEvent(QShowEvent *event) override
    {
        if (!m_built) {
            buildNow();
            showChildrenBuiltLate(*this);
        }
        QWidget::showEvent(event);
    }

private:
    void buildNow()
    {
        m_built = true;
        build();
    }

    bool m_built = false;
};

} // namespace iw::desktop::theme
