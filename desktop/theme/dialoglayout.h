#pragma once

class QFormLayout;
class QLayout;
class QWidget;

// The one spacing of dialogs and their forms. Null layouts are ignored.
namespace iw::desktop::theme {

// Margins 16 on every side, spacing 12.
void applyDialogMargins(QLayout *layout);
// Long rows wrap, fields that can expand grow to the width; spacing 8
// across, 12 down.
void applyFormLayoutStyle(QFormLayout *layout);
// A plain pane holding view alone, with no margin or spacing, for the bars
// a dock puts above or below its view.
QWidget *barePane(QWidget *view);

} // namespace iw::desktop::theme
