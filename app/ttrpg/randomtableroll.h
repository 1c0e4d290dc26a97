#pragma once

#include "core/ttrpg/randomtable.h"

#include <QtCore/QString>

#include <functional>

namespace iw::app::ttrpg {

// Finds a table by the name written in a marker, or null. The random tables
// panel matches titles ignoring case; other callers choose their own rule.
using RandomTableLookup = std::function<const core::ttrpg::RandomTable *(const QString &name)>;

// The outcome of rolling a table.
struct RandomTableRoll
{
    // False when the table has nothing to roll on.
    bool ok = false;
    // The chosen entry of the rolled table; -1 when not ok.
    int index = -1;
    // The chosen entry's text with its markers expanded; empty when not ok.
    QString text;
    // True when the expansion stopped at its size limits (see RollMarkerBudget)
    // and the markers from that point on were left as written.
    bool capped = false;

    friend bool operator==(const RandomTableRoll &, const RandomTableRoll &) = default;
};

// The bounds on the expansion of one roll. A table whose entries name their
// own table several times would otherwise multiply its text with every pass.
// When replacing a marker would exceed either bound, that marker and the rest
// of the text are left as written and `capped` is set.
struct RollMarkerBudget
{
    // Markers that may still be replaced (dice or table entries).
    qsizetype markers = 10000;
    // The longest the text may grow.
    qsizetype maxLength = 1000000;
    bool capped = false;
};

// The index of an entry picked by weight (weights below 1 count as 1) with a
// generator seeded with `seed`; -1 when the table has no entries.
int pickRandomTableEntry(const core::ttrpg::RandomTable &table, quint64 seed);

// One pass over the text: each "[[name]]" becomes the total of the dice
// expression `name`, or else the unexpanded text of an entry picked from the
// table the lookup gives for it, or else stays as "[[name]]" with the name
// trimmed. Marker n (from 0) rolls with the n-th sub-seed of `seed`. An
// unclosed "[[" and the text after it stay as written. `budget` may be null
// (then a fresh default budget bounds this pass alone); a roll passes one
// budget through all of its passes. The lookup may be empty.
QString expandRollMarkers(
    const QString &text, quint64 seed, const RandomTableLookup &lookup, RollMarkerBudget *budget = nullptr);

// Picks an entry of the table by weight and expands its markers in up to 16
// passes, nested entries being expanded by the following passes, within the
// default RollMarkerBudget. The same table, seed and lookup always give the
// same result. A pure function of its arguments and the tables the lookup
// returns.
RandomTableRoll rollRandomTable(const core::ttrpg::RandomTable &table, quint64 seed, const RandomTableLookup &lookup);

} // namespace iw::app::ttrpg
