#pragma once

#include "app/style/wordlistmatcher.h"

#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <vector>

namespace iw::app::document {

// Tells which texts hold one of a few names the way the mention matcher finds
// them: as a whole word in any letter case. What a rename asks of every text
// that was scanned: a skipping search for the names unit by unit under case
// folding passes over nearly all of them at a fraction of a matcher's cost,
// and a word matcher of these names alone confirms the few it does not.
// Names with characters beyond the basic plane fold as pairs of units, which
// the unit search would not see: with one of those every text goes through
// the matcher. Not changed once built: holds() may be called from several
// threads at once.
class FoldedNameSearch
{
public:
    explicit FoldedNameSearch(const QStringList &names);
    ~FoldedNameSearch();

    bool holds(QStringView text) const;
    // holds() of each text, in order, searched on a few threads at once.
    std::vector<char> holdEach(const std::vector<QStringView> &texts) const;

private:
    class Finder;

    style::WordListMatcher m_matcher;
    bool m_unitSearch = false;
    std::vector<Finder> m_finders; // one per name while m_unitSearch
};

} // namespace iw::app::document
