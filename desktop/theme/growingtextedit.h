#pragma once

#include <QtWidgets/QTextEdit>

namespace iw::desktop::theme {

// A plain-text editor without scroll bars whose height follows its content
// (synopses and property values in the inspectors): it grows and shrinks
// with its text and is one line high when empty. Tab moves the focus on.
// GUI thread only.
class GrowingTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The editor lost the focus.
    void editingFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int contentHeight() const;
};

} // namespace iw::desktop::theme
