/*
 * Answers whether a text holds one of a set of names in two stages. Each name gets a Finder that
 * looks for its folded units anywhere in the text, and a text in which no Finder succeeds is
 * turned down at once. A Finder ignores word boundaries, so its hit proves nothing yet and the
 * matcher gives the final answer. The constructor decides whether the first stage is used at all,
 * and holdEach runs holds() for many texts over this shared, unchanging state.
 */
#include "app/document/foldednamesearch.h"

#include "app/persistence/parallelfor.h"

#include <QtCore/QString>

#include <algorithm>
#include <array>
#include <string>

namespace iw::app::document {

namespace {

char16_t foldedUnit(char16_t unit)
{
    if (unit < 128)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return QChar(unit).toCaseFolded().unicode();
}

bool hasSurrogate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

// Whether a text holds a name unit by unit under case folding: Horspool's
// search, its shift table indexed by the low byte of the folded unit (units
// sharing a byte share the smallest shift, which only skips less).
class FoldedNameSearch::Finder
{
public:
    explicit Finder(QStringView name)
    {
        m_needle.reserve(std::size_t(name.size()));
        for (const QChar c : name)
            m_needle.push_back(foldedUnit(c.unicode()));
        const std::size_t length = m_needle.size();
        m_shift.fill(length);
        // The last unit is left out: its distance would be 0 and the search would stand still. For
        // "anna" a shifts by 3, n by 1 (the later n wins) and other bytes by the full 4.
        for (std::size_t i = 0; i + 1 < length; ++i)
            m_shift[m_needle[i] & 0xff] = length - 1 - i;
    }

    bool foundIn(QStringView text) const
    {
        const std::size_t length = m_needle.size();
        const std::size_t size = std::size_t(text.size());
        // Also keeps length - 1 below from wrapping around for an empty name.
        if (length == 0 || length > size)
            return false;
        const char16_t *units = text.utf16();
        for (std::size_t at = 0; at + length <= size;) {
            const char16_t last = foldedUnit(units[at + length - 1]);
            if (last == m_needle[length - 1]) {
                std::size_t i = length - 1;
                while (i > 0 && foldedUnit(units[at + i - 1]) == m_needle[i - 1])
                    --i;
                if (i == 0)
                    return true;
            }
            at += m_shift[last & 0xff];
        }
        return false;
    }

private:
    std::u16string m_needle;
    std::array<std::size_t, 256> m_shift {};
};

FoldedNameSearch::FoldedNameSearch(const QStringList &names)
    : m_matcher(style::buildWordListMatcher(names)),
      m_unitSearch(std::none_of(names.begin(), names.end(), hasSurrogate))
{
    if (!m_unitSearch)
        return;
    m_finders.reserve(std::size_t(names.size()));
    for (const QString &name : names)
        m_finders.emplace_back(name);
}

FoldedNameSearch::~FoldedNameSearch() = default;

bool FoldedNameSearch::holds(QStringView text) const
{
    // m_unitSearch must be tested first: without it there are no finders, and none_of over none
    // would turn down every text.
    if (m_unitSearch && std::none_of(m_finders.begin(), m_finders.end(), [&text](const Finder &finder) {
            return finder.foundIn(text);
        }))
        return false;
    return !m_matcher.findHits(text).empty();
}

std::vector<char> FoldedNameSearch::holdEach(const std::vector<QStringView> &texts) const
{
    std::vector<char> held(texts.size(), 0);
    // Each call writes only its own char, so no lock is needed; the packed bits of a vector<bool>
    // would share bytes between threads.
    persistence::parallelFor(texts.size(), [&](std::size_t i) { held[i] = holds(texts[i]); });
    return held;
}

} // namespace iw::app::document
