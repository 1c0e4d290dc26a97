/*
 * Presents a property migration plan as read-only text, either as an offer to accept or decline or
 * as a report of what was done. The constructor does all the work: `done` selects the headline,
 * the explanation and the buttons, while the list and the footnote are built the same way for
 * both. The plan is only read during construction, and the caller learns the answer from the
 * dialog's result code.
 */
#include "desktop/codex/propertymigrationdialog.h"

#include "app/entity/propertymigration.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace iw::desktop::codex {

PropertyMigrationDialog::PropertyMigrationDialog(
    const app::entity::PropertyMigrationPlan &plan, bool done, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Tidy Up Properties"));
    setMinimumWidth(620);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    // The count goes to tr as %n, which takes an int and lets a translation choose its plural
    // form.
    const int moves = int(plan.moves.size());

    auto *headline = new QLabel(done ? tr("Moved %n propert(y|ies).", nullptr, moves)
                                     : tr("%n propert(y|ies) used by a single entity", nullptr, moves));
    headline->setWordWrap(true);
    QFont bold = headline->font();
    bold.setWeight(QFont::Bold);
    headline->setFont(bold);
    layout->addWidget(headline);
    // The explanation argues for a decision still to be made, so the report leaves it out.
    if (!done) {
        auto *explanation = new QLabel(
            tr("Properties are inherited now rather than shared. Moving these down onto the entity that uses them "
               "takes them off the category, so the rest of that category is no longer asked for a value it never "
               "had.\n\nNothing is deleted and no value changes — only where a property is declared. A backup is "
               "taken first, and one Undo puts it all back. You are asked once: whichever you choose is "
               "remembered."));
        explanation->setWordWrap(true);
        layout->addWidget(explanation);
    }

    QStringList lines;
    for (const app::entity::PropertyMigrationMove &move : plan.moves) {
        // All three texts go into a single arg call, so a "%2" inside a category name is not taken
        // for a placeholder. A move reads like "Cities  >  Mayor   ->   Rome".
        lines.append(QStringLiteral("%1  >  %2   ->   %3").arg(move.categoryName, move.fieldLabel, move.entityName));
    }
    auto *list = new QPlainTextEdit(lines.join(QLatin1Char('\n')));
    list->setReadOnly(true);
    // Without wrapping, a move with long names stays on one line and the view scrolls sideways.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFixedHeight(260);
    list->setAccessibleName(tr("The properties that would move"));
    layout->addWidget(list, 1);

    auto *footnote
        = new QLabel(tr("%n propert(y|ies) stay where they are, on their category.", nullptr, plan.stayCount));
    footnote->setWordWrap(true);
    footnote->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footnote);

    auto *buttons = new QDialogButtonBox;
    if (done) {
        QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
        // Qt gives the Close button the reject role, so its click is connected directly to accept;
        // going through the box's rejected signal would end the report as declined.
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    } else {
        // The roles make the box emit accepted or rejected, which become the result of the dialog.
        // Escape also ends it as rejected, the same as "Leave Them".
        buttons->addButton(tr("Tidy Up"), QDialogButtonBox::AcceptRole);
        buttons->addButton(tr("Leave Them"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    layout->addWidget(buttons);
}

PropertyMigrationDialog::~PropertyMigrationDialog() = default;

} // namespace iw::desktop::codex
