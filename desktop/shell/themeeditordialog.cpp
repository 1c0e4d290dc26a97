/*
 * Builds a form over a copy of a theme and hands back another copy with the edits in it. The
 * dialog keeps the edits in its widgets and in m_swatches, and m_theme stays as it was given;
 * theme() merges the two on request. A row's index in m_swatches ties together its button, the
 * colour picked for it and the theme field it is written to. Each change of the name runs
 * validate(), which decides whether OK can be pressed.
 */
#include "desktop/shell/themeeditordialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::shell {

ThemeEditorDialog::ThemeEditorDialog(const app::settings::Theme &theme, const QStringList &takenNames, QWidget *parent)
    : QDialog(parent), m_theme(theme), m_taken(takenNames)
{
    setWindowTitle(tr("Edit Theme"));
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    layout->addLayout(form);

    m_name = new QLineEdit(m_theme.name, this);
    m_name->setAccessibleName(tr("Name"));
    form->addRow(tr("Name"), m_name);
    m_dark = new QCheckBox(tr("Dark theme (light text on a dark window)"), this);
    m_dark->setChecked(m_theme.dark);
    form->addRow(QString(), m_dark);

    // The order of these nine calls must match the pointer array in theme(), which pairs rows with
    // fields by position alone. The third call, for base, makes row 2, and theme() writes row 2
    // back to result.base. Swapping two calls here alone would swap two colours in the result.
    addColourRow(form, tr("Window background"), m_theme.window);
    addColourRow(form, tr("Window text"), m_theme.windowText);
    addColourRow(form, tr("Editor background"), m_theme.base);
    addColourRow(form, tr("Editor text"), m_theme.text);
    addColourRow(form, tr("Button background"), m_theme.button);
    addColourRow(form, tr("Button text"), m_theme.buttonText);
    addColourRow(form, tr("Selection"), m_theme.highlight);
    addColourRow(form, tr("Selected text"), m_theme.highlightedText);
    addColourRow(form, tr("Links"), m_theme.link);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &ThemeEditorDialog::validate);
    // The line edit got its first text before the connection was made, so that name is checked
    // here. This needs m_ok to be set already.
    validate();
}

void ThemeEditorDialog::addColourRow(QFormLayout *form, const QString &label, const QString &colour)
{
    ColourSwatch swatch;
    swatch.button = new QPushButton(this);
    swatch.button->setAccessibleName(label);
    swatch.colour = colour;
    refreshSwatch(swatch);
    // Taken before the push, so the first row is 0. The click handler keeps this index and not a
    // reference, because a later push_back may move the swatches in memory.
    const std::size_t row = m_swatches.size();
    m_swatches.push_back(swatch);
    connect(swatch.button, &QPushButton::clicked, this, [this, row, label] { pickColour(row, label); });
    form->addRow(label, swatch.button);
}

void ThemeEditorDialog::refreshSwatch(ColourSwatch &swatch)
{
    // The colour is a swatch painted into the button's icon, beside its
    // code in the button's own text colour: a style sheet's background is
    // not painted by every style, and text on the colour itself can be
    // unreadable.
    swatch.button->setText(swatch.colour);
    const int height = swatch.button->fontMetrics().height();
    const QSize size(height * 2, height);
    const qreal ratio = swatch.button->devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in logical ones. With a font height of 16
    // and a ratio of 1.5, size is 32 by 16 and the pixmap 48 by 24.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    const QColor colour(swatch.colour);
    // Text that QColor cannot read leaves only the frame drawn below, with the text still shown on
    // the button.
    pixmap.fill(colour.isValid() ? colour : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(swatch.button->palette().color(QPalette::Mid));
    // Moving each edge in by half a unit keeps the one-unit pen inside the pixmap; on the edge
    // itself, half of the line would be cut off.
    painter.drawRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.end();
    swatch.button->setIcon(QIcon(pixmap));
    swatch.button->setIconSize(size);
}

void ThemeEditorDialog::pickColour(std::size_t row, const QString &title)
{
    ColourSwatch &swatch = m_swatches[row];
    // A cancelled picker returns an invalid colour, and the row then keeps its old one.
    const QColor picked = QColorDialog::getColor(QColor(swatch.colour), this, title);
    if (!picked.isValid())
        return;
    swatch.colour = picked.name(QColor::HexRgb);
    refreshSwatch(swatch);
}

void ThemeEditorDialog::validate()
{
    const QString name = m_name->text().trimmed();
    const bool taken = m_taken.contains(name);
    m_ok->setEnabled(!name.isEmpty() && !taken);
    m_ok->setToolTip(taken ? tr("Another theme is already called \"%1\".").arg(name) : QString());
}

app::settings::Theme ThemeEditorDialog::theme() const
{
    // Starting from the whole theme carries along whatever it holds that the dialog has no widget
    // for.
    app::settings::Theme result = m_theme;
    result.name = m_name->text().trimmed();
    result.dark = m_dark->isChecked();
    QString *colours[] = { &result.window, &result.windowText, &result.base, &result.text, &result.button,
        &result.buttonText, &result.highlight, &result.highlightedText, &result.link };
    // The loop runs over the rows, so a further addColourRow() call needs a further pointer in the
    // array, or this reads past its end.
    for (std::size_t row = 0; row < m_swatches.size(); ++row)
        *colours[row] = m_swatches[row].colour;
    return result;
}

std::vector<QPushButton *> ThemeEditorDialog::swatchButtons() const
{
    std::vector<QPushButton *> buttons;
    for (const ColourSwatch &swatch : m_swatches)
        buttons.push_back(swatch.button);
    return buttons;
}

} // namespace iw::desktop::shell
