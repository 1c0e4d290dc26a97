#pragma once

#include <QtCore/QtGlobal>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace iw::core::spreadsheet {

// A hash map from cell position to T with open addressing: slots live in one
// array, so a look-up touches one or two cache lines instead of chasing list
// nodes. Evaluating a sheet looks cells up millions of times; this keeps the
// cost per look-up flat as sheets grow. Entries can be added and replaced but
// not removed one by one (clear() empties the map). Not thread-safe.
template <typename Key, typename T> class FlatCellMap
{
public:
    FlatCellMap() = default;
    FlatCellMap(std::initializer_list<std::pair<Key, T>> entries)
    {
        for (const auto &[key, value] : entries)
            emplace(key, value);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void clear()
    {
        m_slots.clear();
        m_size = 0;
        m_mask = 0;
    }

    void reserve(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > m_slots.size())
            rehash(capacity);
    }

    const T *find(const Key &key) const
    {
        if (m_size == 0)
            return nullptr;
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    T *find(const Key &key) { return const_cast<T *>(std::as_const(*this).find(key)); }

    bool contains(const Key &key) const { return find(key) != nullptr; }
    size_t count(const Key &key) const { return contains(key) ? 1 : 0; }

    // Adds the entry unless the key is present; returns the stored value and
    // whether it was added.
    std::pair<T *, bool> emplace(const Key &key, T value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (!slot.used) {
                slot.used = true;
                slot.key = key;
                slot.value = std::move(value);
                ++m_size;
                return { &slot.value, true };
            }
            if (slot.key == key)
                return { &slot.value, false };
        }
    }

    T &operator[](const Key &key) { return *emplace(key, T()).first; }

    // Calls f(key, value) for every entry, in no particular order.
    template <typename F> void forEach(F f) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.used)
                f(slot.key, slot.value);
        }
    }

private:
    struct Slot
    {
        Key key {};
        bool used = false;
        T value {};
    };

    size_t slotOf(const Key &key) const
    {
        const std::uint64_t h = (std::uint64_t(std::uint32_t(key.row)) * 0x9E3779B97F4A7C15ULL)
            ^ (std::uint64_t(std::uint32_t(key.column)) * 0xC2B2AE3D27D4EB4FULL);
        return size_t(h ^ (h >> 32)) & m_mask;
    }

    void rehash(size_t capacity)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots = std::vector<Slot>(capacity);
        m_mask = capacity - 1;
        m_size = 0;
        for (Slot &slot : old) {
            if (slot.used)
                emplace(slot.key, std::move(slot.value));
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    size_t m_mask = 0;
};

} // namespace iw::core::spreadsheet
