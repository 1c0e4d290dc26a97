/*
 * Checks the AI settings dialog as a writer meets it: what the form gives back for stored and
 * typed values, and how its buttons close it. The first test is table-driven: each row prepares a
 * record, loads it through setSettings, types into the form and checks what settings returns. The
 * second looks at masking, placeholders and the dialog result.
 */
#include "desktop/ai/aisettingsdialog.h"

#include "desktop/ai/aisettingswidget.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::app::ai::AiSettings;
using iw::desktop::ai::AiSettingsDialog;

// What the form gives back after the writer typed into it.
TEST(AiSettingsDialogTest, TheFormReadsBackWhatTheWriterMeant)
{
    // A row runs stored, then typed, then check, so it can test the loading of an odd stored
    // value, the typing, or both. The steps are std::function, so lambdas of different types fit
    // one table; an empty lambda skips a step.
    struct Row
    {
        const char *name;
        std::function<void(AiSettings &)> stored;
        std::function<void(AiSettingsDialog &)> typed;
        std::function<void(const AiSettings &)> check;
    };
    // The budget rows sit outside the range on either side: -5 comes back as 0 and 2100000000 as
    // 2000000000. For the temperature, 2.7 comes back as 2.0 and 0.755 as 0.76.
    const Row rows[] = {
        { "endpoint blanks trimmed", [](AiSettings &) {},
            [](AiSettingsDialog &d) {
                // Cleared first, so that the typed text with its two blanks on each side is all
                // the field holds.
                d.form()->endpointEdit()->clear();
                QTest::keyClicks(d.form()->endpointEdit(), QStringLiteral("  http://localhost:1/v1  "));
            },
            [](const AiSettings &s) { EXPECT_EQ(s.endpoint, QStringLiteral("http://localhost:1/v1")); } },
        { "key kept as typed", [](AiSettings &) {},
            [](AiSettingsDialog &d) { QTest::keyClicks(d.form()->keyEdit(), QStringLiteral("sk-1 ")); },
            [](const AiSettings &s) { EXPECT_EQ(s.apiKey, QStringLiteral("sk-1 ")); } },
        { "temperature clamped", [](AiSettings &s) { s.temperature = 2.7; }, [](AiSettingsDialog &) {},
            [](const AiSettings &s) { EXPECT_DOUBLE_EQ(s.temperature, 2.0); } },
        { "temperature rounded", [](AiSettings &s) { s.temperature = 0.755; }, [](AiSettingsDialog &) {},
            [](const AiSettings &s) { EXPECT_NEAR(s.temperature, 0.76, 1e-9); } },
        { "budget floor", [](AiSettings &s) { s.tokenBudget = -5; }, [](AiSettingsDialog &) {},
            [](const AiSettings &s) { EXPECT_EQ(s.tokenBudget, 0); } },
        { "budget ceiling", [](AiSettings &s) { s.tokenBudget = 2100000000; }, [](AiSettingsDialog &) {},
            [](const AiSettings &s) { EXPECT_EQ(s.tokenBudget, 2000000000); } },
        { "cleared model stays empty", [](AiSettings &s) { s.model = QStringLiteral("m"); },
            [](AiSettingsDialog &d) { d.form()->modelEdit()->clear(); },
            [](const AiSettings &s) { EXPECT_TRUE(s.model.isEmpty()); } },
        { "untouched record unchanged",
            [](AiSettings &s) {
                s.endpoint = QStringLiteral("http://127.0.0.1:5/v1/chat/completions");
                s.model = QStringLiteral("m");
                s.redactOnCloud = true;
                s.speechVoice = QStringLiteral("alloy");
                s.tokenBudget = 1000;
            },
            [](AiSettingsDialog &) {},
            [](const AiSettings &s) {
                EXPECT_EQ(s.endpoint, QStringLiteral("http://127.0.0.1:5/v1/chat/completions"));
                EXPECT_TRUE(s.redactOnCloud);
                EXPECT_EQ(s.speechVoice, QStringLiteral("alloy"));
                EXPECT_EQ(s.tokenBudget, 1000);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AiSettings stored;
        row.stored(stored);
        // A new dialog for each row keeps text typed in one row out of the next.
        AiSettingsDialog dialog;
        dialog.setSettings(stored);
        row.typed(dialog);
        row.check(dialog.settings());
    }
}

TEST(AiSettingsDialogTest, TheKeyIsMaskedAndOkAndCancelEndTheDialog)
{
    AiSettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AI Settings"));
    EXPECT_EQ(dialog.form()->keyEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.form()->modelEdit()->placeholderText(), QStringLiteral("gpt-4o-mini"));
    EXPECT_TRUE(dialog.form()->endpointEdit()->placeholderText().endsWith(QStringLiteral("/v1/chat/completions")));
    // open() returns at once, unlike exec(), so the click can follow here without a timer or a
    // nested event loop.
    dialog.open();
    dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel has closed the dialog, so it is opened a second time before Ok is pressed.
    dialog.open();
    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
