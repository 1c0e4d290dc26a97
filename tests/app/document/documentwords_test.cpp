// The word index finds the documents holding a name as reading every body
// with the name matcher does: whole words, any letter case, names of several
// words, punctuation inside and around names, and the characters a fold
// could move across a word boundary; and it stays so as bodies change. A name
// of several words has only the bodies holding its words next to each other,
// in its order, read to confirm.

#include "app/document/documentwords.h"
#include "app/document/foldednamesearch.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using iw::app::document::DocumentWords;
using iw::core::foundation::ContentId;

namespace {

// Bodies kept beside their words, and the scan the words stand in for.
struct Bodies
{
    std::map<ContentId, QString> bodies;
    DocumentWords words;

    void set(ContentId id, const QString &body)
    {
        bodies[id] = body;
        words.set(id, body);
    }
    void remove(ContentId id)
    {
        bodies.erase(id);
        words.remove(id);
    }

    std::vector<ContentId> lookedUp(const QStringList &names, std::vector<ContentId> *read = nullptr) const
    {
        return words.documentsHolding(names, [this, read](ContentId id) {
            if (read)
                read->push_back(id);
            return QStringView(bodies.at(id));
        });
    }
    std::vector<ContentId> scanned(const QStringList &names) const
    {
        const iw::app::document::FoldedNameSearch search(names);
        std::vector<ContentId> holding;
        for (const auto &[id, body] : bodies) {
            if (search.holds(body))
                holding.push_back(id);
        }
        return holding;
    }
};

std::string describe(const QStringList &names)
{
    return names.join(u" | "_qs).toStdString();
}

} // namespace

TEST(DocumentWords, FindsWhatReadingEveryBodyFinds)
{
    // U+0345 is no word character, yet folds to iota, which is one: a name
    // with iota matches across what reads as a boundary in the body.
    const QString bodies[] = {
        u"Ash walked the Ash Grove with Birch."_qs, // 0
        u"The grey old town of ASH, the Grey said."_qs, // 1
        u"Birchwood and Cedar met by the Grove."_qs, // 2
        u"Anne-Marie's letter reached O'Brien at dawn."_qs, // 3
        u"Straße und STRASSE; Σίσυφος."_qs, // 4
        u"x_ray and X-ray, the 3rd of May, R2-D2"_qs, // 5
        u"Ash\u0345 stood"_qs, // 6
        u"Met \U0001F600 Rowan and \U0001D401\U0001D428\U0001D430."_qs, // 7
        QString(), // 8
        u"Marrow Vance waited by the gate."_qs, // 9
        u"Marrow, Vance's friend, came."_qs, // 10
        u"Vance\nMarrow left."_qs, // 11
        u"Vance Vance Marrow sang."_qs, // 12
        u"Vance came. Marrow went."_qs, // 13
        u"Marrow Vance. Vance Marrow."_qs, // 14
    };
    Bodies p;
    std::vector<ContentId> ids;
    for (const QString &body : bodies) {
        ids.push_back(ContentId::create());
        p.set(ids.back(), body);
    }
    struct Case
    {
        const char *name;
        QStringList names;
        std::vector<int> holding;
        // The bodies read to confirm, where a row says (besides body 6,
        // whose U+0345 has it read for every name).
        std::optional<std::vector<int>> read = std::nullopt;
    };
    const Case cases[] = {
        { "one word, any case, not inside a longer word", { u"ash"_qs }, { 0, 1, 6 } },
        { "a whole word only", { u"Birch"_qs }, { 0 } },
        { "two words", { u"Ash Grove"_qs }, { 0 } },
        { "two words, each also elsewhere apart", { u"the grey"_qs }, { 1 } },
        { "two words in the other order", { u"Grove Ash"_qs }, {} },
        { "hyphenated", { u"Anne-Marie"_qs }, { 3 } },
        { "half of a hyphenated name", { u"Marie"_qs }, { 3 } },
        { "an apostrophe inside", { u"O'Brien"_qs }, { 3 } },
        { "punctuation closing the name", { u"dawn."_qs }, { 3 } },
        { "the underscore is a word character", { u"ray"_qs }, { 5 } },
        { "an underscore inside", { u"X_RAY"_qs }, { 5 } },
        { "digits", { u"r2-d2"_qs }, { 5 } },
        { "final sigma folds as sigma", { u"ΣΊΣΥΦΟΣ"_qs }, { 4 } },
        { "simple folding keeps sharp s", { u"strasse"_qs }, { 4 } },
        { "a body whose character folds into a word", { u"Ashι"_qs }, { 6 } },
        { "a name whose character folds into a word", { u"ash\u0345"_qs }, { 6 } },
        { "a name beyond the basic plane", { u"\U0001D401\U0001D428\U0001D430"_qs }, { 7 } },
        { "a name of punctuation alone", { u"--"_qs }, {} },
        { "a blank name", { u"  "_qs }, {} },
        { "a word no body holds", { u"Nobody"_qs }, {} },
        { "several names", { u"Birch"_qs, u"Cedar"_qs, u"Nobody"_qs }, { 0, 2 } },
        { "no names", {}, {} },
        { "two words, also in the other order", { u"Vance Marrow"_qs }, { 12, 14 }, { { 11, 12, 14 } } },
        { "two words split by punctuation", { u"Marrow, Vance"_qs }, { 10 }, { { 9, 10, 14 } } },
        { "two words split by a line break", { u"Vance\nMarrow"_qs }, { 11 }, { { 11, 12, 14 } } },
        { "a name whose word repeats", { u"Vance Vance"_qs }, { 12 }, { { 12, 14 } } },
        { "a repeated word a body holds once", { u"Marrow Marrow"_qs }, {}, { {} } },
        { "three words, a body holding each two apart", { u"Vance Marrow Vance"_qs }, {}, { { 14 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ContentId> expected;
        for (const int i : c.holding)
            expected.push_back(ids[std::size_t(i)]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(p.scanned(c.names), expected) << "the table is wrong: " << describe(c.names);
        std::vector<ContentId> read;
        EXPECT_EQ(p.lookedUp(c.names, &read), expected) << describe(c.names);
        if (c.read) {
            std::vector<ContentId> expectedRead { ids[6] };
            for (const int i : *c.read)
                expectedRead.push_back(ids[std::size_t(i)]);
            std::sort(expectedRead.begin(), expectedRead.end());
            EXPECT_EQ(read, expectedRead) << describe(c.names);
        }
    }

    // Bodies edited, one removed and one freed of its unsure character: the
    // words follow.
    p.set(ids[2], u"Cedar and Birch met."_qs);
    p.remove(ids[0]);
    p.set(ids[6], u"Ash stood"_qs);
    p.set(ids[8], u"ash, the Grove."_qs);
    for (const QStringList &names : { QStringList { u"Birch"_qs }, QStringList { u"Ashι"_qs },
             QStringList { u"ash"_qs }, QStringList { u"Grove"_qs }, QStringList { u"Birchwood"_qs } }) {
        SCOPED_TRACE(describe(names));
        EXPECT_EQ(p.lookedUp(names), p.scanned(names));
    }
    EXPECT_EQ(p.lookedUp({ u"Birch"_qs }), (std::vector<ContentId> { ids[2] }));
    EXPECT_TRUE(p.lookedUp({ u"Ashι"_qs }).empty());

    // Edits that bring two words together and part them again: the pairs
    // follow, as the words do.
    const QStringList vanceMarrow { u"Vance Marrow"_qs };
    p.set(ids[13], u"Vance Marrow came."_qs);
    const std::vector<ContentId> together = p.lookedUp(vanceMarrow);
    EXPECT_EQ(together, p.scanned(vanceMarrow));
    EXPECT_TRUE(std::binary_search(together.begin(), together.end(), ids[13]));
    p.set(ids[12], u"Vance sang, then Marrow."_qs);
    p.set(ids[14], u"Marrow Vance."_qs);
    std::vector<ContentId> read;
    EXPECT_EQ(p.lookedUp(vanceMarrow, &read), p.scanned(vanceMarrow));
    EXPECT_EQ(read, (std::vector<ContentId> { std::min(ids[11], ids[13]), std::max(ids[11], ids[13]) }));
}

// Random bodies and names over an alphabet of the characters that decide
// matches (case, folding, word characters and their neighbours), edited and
// removed at random: every lookup equals the scan.
TEST(DocumentWords, RandomBodiesAndEditsAgreeWithTheScan)
{
    const QStringList alphabet { u"a"_qs, u"A"_qs, u"b"_qs, u"ß"_qs, u"ς"_qs, u"Σ"_qs, u" "_qs, u"  "_qs, u"-"_qs,
        u"_"_qs, u"'"_qs, u"\u0345"_qs, u"ι"_qs, u"\U0001F600"_qs, u"1"_qs, u"K"_qs, u"\u212A"_qs };
    QRandomGenerator random(20261218);
    // Its own generator, so that the bodies and names above stay as they were.
    QRandomGenerator pairRandom(20261219);
    const QStringList words { u"a"_qs, u"A"_qs, u"b"_qs, u"ab"_qs, u"ß"_qs, u"ss"_qs, u"1"_qs };
    const QStringList separators { u" "_qs, u"  "_qs, u"-"_qs, u"'"_qs, u"\n"_qs, u"ͅ"_qs };
    const auto text = [&](int longest) {
        QString out;
        const int length = int(random.bounded(longest + 1));
        for (int i = 0; i < length; ++i)
            out += alphabet[int(random.bounded(int(alphabet.size())))];
        return out;
    };
    Bodies p;
    std::vector<ContentId> ids(12);
    for (ContentId &id : ids) {
        id = ContentId::create();
        p.set(id, text(24));
    }
    for (int round = 0; round < 400; ++round) {
        const ContentId &id = ids[random.bounded(quint32(ids.size()))];
        if (random.bounded(8) == 0)
            p.remove(id);
        else
            p.set(id, text(24));
        QStringList names;
        for (int n = int(random.bounded(3)); n >= 0; --n)
            names << text(4);
        ASSERT_EQ(p.lookedUp(names), p.scanned(names)) << "round " << round << ": " << describe(names);
        // Names of two or three short words, which the bodies hold next to
        // each other, apart, or in the other order often.
        QString several = words[int(pairRandom.bounded(int(words.size())))];
        for (int n = 1 + int(pairRandom.bounded(2)); n > 0; --n) {
            several += separators[int(pairRandom.bounded(int(separators.size())))];
            several += words[int(pairRandom.bounded(int(words.size())))];
        }
        ASSERT_EQ(p.lookedUp({ several }), p.scanned({ several }))
            << "round " << round << ": " << describe({ several });
    }
}
