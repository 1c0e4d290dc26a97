/*
 * Checks the two operations on a document's drafts: storing the live text as a further variant,
 * and exchanging the live text with a stored one. Each call takes the stored list plus the live
 * name, text and format, and returns a whole VariantState. The tests compare that state at once or
 * feed its parts into the next call, so a name, text or format lost on a round trip shows up.
 */
#include "app/document/draftvariants.h"

#include <gtest/gtest.h>

using namespace iw::app::document;
using iw::core::document::BodyFormat;
using iw::core::document::DocumentVariant;

namespace {

const QString kFallbackDraft = QStringLiteral("Draft 1");

TEST(DraftVariants, AddKeepsTheLiveTextAndNamesIt)
{
    const std::vector<DocumentVariant> start { { QStringLiteral("Dark"), QStringLiteral("<p>Night</p>"),
        BodyFormat::html } };
    // The live text is copied into the list, not moved: "Day" becomes the second variant and also
    // remains the live body, under the active name "Current".
    const VariantState named = addVariant(start, QStringLiteral("Bright"), QStringLiteral("Day"), BodyFormat::markdown,
        QStringLiteral("Current"), kFallbackDraft);
    EXPECT_EQ(named,
        (VariantState { { start[0], { QStringLiteral("Bright"), QStringLiteral("Day"), BodyFormat::markdown } },
            QStringLiteral("Current"), QStringLiteral("Day"), BodyFormat::markdown }));
    // No name: stored under the fallback; the active name stays as passed,
    // even when empty, and names are not made unique here.
    const VariantState unnamed
        = addVariant(named.variants, QString(), QStringLiteral("Dusk"), BodyFormat::html, QString(), kFallbackDraft);
    // Stops the test on a wrong size, because the next check reads index 2.
    ASSERT_EQ(unnamed.variants.size(), 3u);
    EXPECT_EQ(unnamed.variants[2], (DocumentVariant { kFallbackDraft, QStringLiteral("Dusk"), BodyFormat::html }));
    EXPECT_EQ(unnamed.activeVariant, QString());
    // A second "Dark" with an empty body is still appended, so the list grows from 1 to 2 and the
    // first entry is not replaced.
    EXPECT_EQ(addVariant(start, QStringLiteral("Dark"), QString(), BodyFormat::markdown, QString(), kFallbackDraft)
                  .variants.size(),
        2u);
}

TEST(DraftVariants, SwitchingSwapsAndSwitchingBackRestores)
{
    const std::vector<DocumentVariant> start { { QStringLiteral("Dark"), QStringLiteral("<p>Night</p>"),
                                                   BodyFormat::html },
        { QStringLiteral("Short"), QStringLiteral("Brief."), BodyFormat::markdown } };
    // From the unnamed first draft to variant 0, an HTML draft.
    const VariantState first
        = switchToVariant(start, QString(), QStringLiteral("First text"), BodyFormat::markdown, 0, kFallbackDraft);
    // The old live text takes over slot 0, so the list keeps its length and "Short" keeps its
    // position.
    EXPECT_EQ(first,
        (VariantState { { { kFallbackDraft, QStringLiteral("First text"), BodyFormat::markdown }, start[1] },
            QStringLiteral("Dark"), QStringLiteral("<p>Night</p>"), BodyFormat::html }));
    // The same index again swaps back; the first draft now has its name.
    const VariantState back
        = switchToVariant(first.variants, first.activeVariant, first.body, first.bodyFormat, 0, kFallbackDraft);
    EXPECT_EQ(back, (VariantState { start, kFallbackDraft, QStringLiteral("First text"), BodyFormat::markdown }));
    // With a named live draft two switches give the very start.
    const VariantState there = switchToVariant(
        start, QStringLiteral("Live"), QStringLiteral("Now"), BodyFormat::markdown, 1, kFallbackDraft);
    const VariantState again
        = switchToVariant(there.variants, there.activeVariant, there.body, there.bodyFormat, 1, kFallbackDraft);
    EXPECT_EQ(again, (VariantState { start, QStringLiteral("Live"), QStringLiteral("Now"), BodyFormat::markdown }));

    // With two variants the valid indexes are 0 and 1, so 2 is the first one past the end. An
    // index out of range must hand the input back unchanged, without storing the live text.
    for (const int index : { -1, 2, 100 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(switchToVariant(
                      start, QStringLiteral("Live"), QStringLiteral("Now"), BodyFormat::html, index, kFallbackDraft),
            (VariantState { start, QStringLiteral("Live"), QStringLiteral("Now"), BodyFormat::html }));
    }
}

} // namespace
