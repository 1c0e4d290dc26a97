#pragma once

// Answers to QInputDialog for the widget tests, through the dialog's own
// fields and buttons (see modalanswers.h for how a poll finds the dialog).

#include "support/modalanswers.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>

namespace iw::test {

// Types the text into the next input dialog and accepts it; a null text
// cancels it. `shown`, when given, receives the text the dialog offered.
inline void answerTextInput(const QString &text, QString *shown = nullptr)
{
    whenModalOpens<QInputDialog>([text, shown](QInputDialog *dialog) {
        if (shown)
            *shown = dialog->textValue();
        if (text.isNull()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Picks the entry at the index of the next item dialog and accepts it;
// `offered`, when given, receives every entry.
inline void answerItemInput(int index, QStringList *offered = nullptr)
{
    whenModalOpens<QInputDialog>([index, offered](QInputDialog *dialog) {
        if (offered)
            *offered = dialog->comboBoxItems();
        auto *combo = dialog->findChild<QComboBox *>();
        if (combo)
            combo->setCurrentIndex(index);
        dialog->accept();
    });
}

} // namespace iw::test
