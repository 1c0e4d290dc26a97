#pragma once

#include "app/settings/theme.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace iw::desktop::shell {

// Edits one colour theme: its name, its dark flag and its nine colours, each
// picked with the standard colour picker. OK stays disabled while the name is
// blank or equals one of the taken names (exactly), and its tool tip says
// which name clashes. The dialog changes nothing outside itself: on
// acceptance the caller reads theme(). GUI thread only.
class ThemeEditorDialog : public QDialog
{
    Q_OBJECT

public:
    ThemeEditorDialog(const app::settings::Theme &theme, const QStringList &takenNames, QWidget *parent = nullptr);

    // The working theme: the trimmed name, the dark flag and the swatches'
    // colours.
    app::settings::Theme theme() const;

    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *darkCheck() const { return m_dark; }
    QPushButton *okButton() const { return m_ok; }
    // The colour buttons in row order (window, window text, editor
    // background, editor text, button, button text, selection, selected
    // text, links).
    std::vector<QPushButton *> swatchButtons() const;

private:
    struct ColourSwatch
    {
        QPushButton *button = nullptr;
        QString colour;
    };

    void addColourRow(QFormLayout *form, const QString &label, const QString &colour);
    static void refreshSwatch(ColourSwatch &swatch);
    void pickColour(std::size_t row, const QString &title);
    void validate();

    app::settings::Theme m_theme;
    QStringList m_taken;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_dark = nullptr;
    std::vector<ColourSwatch> m_swatches;
    QPushButton *m_ok = nullptr;
};

} // namespace iw::desktop::shell
