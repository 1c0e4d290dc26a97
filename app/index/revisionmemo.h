#pragma once

#include <QtCore/QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

namespace iw::app::index {

// Values derived from single objects (a sheet's evaluated cells, a
// language's translation index, a script's glyph outlines), kept while the
// object's revision stays. Every change of an object moves its revision, and
// a revision is never handed out twice, so a value kept for an object's
// current revision is the one a fresh derivation would give; a key may hold
// the object's address, which is only compared. Holds the few used last: a
// new value replaces the one kept longest. Lives in the workspace's
// ProjectIndex (wrapped in a part of its own); main thread only.
template <typename Key, typename Value, std::size_t Capacity = 4> class RevisionMemo
{
public:
    // The value kept for the key at the revision, else the one make() gives,
    // kept from now on. The reference is valid until the next call.
    template <typename Make> Value &value(const Key &key, quint64 revision, Make &&make)
    {
        for (Entry &entry : m_entries) {
            if (entry.revision == revision && entry.key == key)
                return entry.value;
        }
        if (m_entries.size() >= Capacity)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({ key, revision, make() });
        return m_entries.back().value;
    }

private:
    struct Entry
    {
        Key key;
        quint64 revision = 0;
        Value value;
    };
    std::vector<Entry> m_entries; // oldest first
};

} // namespace iw::app::index
