/*
 * Checks how two event lists are matched by title and how the matched and leftover events are
 * reported.
 */
#include "app/timeline/timelinecomparison.h"
#include "timelinetestvalues.h"

#include <gtest/gtest.h>

using namespace iw::app::timeline;

TEST(TimelineComparison, PairsByTitleInOrder)
{
    using K = TimelineDiffKind;
    // Three events share a title, so pairing must go by position among equal titles.
    const std::vector<TimelineCompareEvent> first { { idOf(1), "Siege ", 0, 10 }, { idOf(2), "Duel", 5, 6 },
        { idOf(3), "Duel", 7, 8 }, { idOf(4), "Duel", 9, 9 }, { idOf(5), "Feast", 0, 1 }, { idOf(6), "", 3, 3 } };
    const std::vector<TimelineCompareEvent> second { { idOf(11), "Feast day", 0, 1 }, { idOf(12), "siege", 0, 10 },
        { idOf(13), "Duel", 5, 9 }, { idOf(14), "", 3, 3 }, { idOf(15), "Duel", 7, 8 } };
    // Matching ignores case and outer spaces, and a pair keeps the first list's title. Pairs come
    // first, then leftovers of the first list, then of the second. An absent side has a null id
    // and zero times.
    const std::vector<TimelineDiffEntry> expected {
        { idOf(1), idOf(12), "Siege ", K::unchanged, 0, 10, 0, 10 },
        { idOf(2), idOf(13), "Duel", K::moved, 5, 6, 5, 9 }, // only the end changed
        { idOf(3), idOf(15), "Duel", K::unchanged, 7, 8, 7, 8 },
        { idOf(6), idOf(14), "", K::unchanged, 3, 3, 3, 3 },
        { idOf(4), ContentId(), "Duel", K::onlyInFirst, 9, 9, 0, 0 },
        { idOf(5), ContentId(), "Feast", K::onlyInFirst, 0, 1, 0, 0 },
        { ContentId(), idOf(11), "Feast day", K::onlyInSecond, 0, 0, 0, 1 },
    };
    EXPECT_EQ(diffTimelines(first, second), expected);

    // Against itself every event pairs with its own copy, so the input order survives.
    const std::vector<TimelineDiffEntry> self = diffTimelines(first, first);
    ASSERT_EQ(self.size(), first.size());
    for (std::size_t i = 0; i < self.size(); ++i) {
        EXPECT_EQ(self[i].kind, K::unchanged);
        EXPECT_EQ(self[i].firstId, first[i].id);
    }
    EXPECT_TRUE(diffTimelines({}, {}).empty());
}
