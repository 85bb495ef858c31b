#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A routine's per-entity map: entity id to the record of that entity's components. The records
// lie side by side, so an update walks them as a plain array; an index by id serves the
// notifications. Erasing moves the last record into the gap, so the visiting order is the order
// of insertion except where an erase moved a record. Touched only by its routine's own hooks and
// update, which never run at the same time.
template <class Record> class EntityRecords
{
public:
    struct Entry
    {
        unsigned id;
        Record record;
    };

    /// The record of the id, inserted empty when there is none yet.
    Record& Insert(unsigned id)
    {
        const auto [it, inserted] = m_index.try_emplace(id, m_entries.size());
        if (inserted)
            m_entries.push_back(Entry{id, Record{}});
        return m_entries[it->second].record;
    }

    /// Null when the id has no record.
    Record* Find(unsigned id)
    {
        const auto it = m_index.find(id);
        return it == m_index.end() ? nullptr : &m_entries[it->second].record;
    }
    const Record* Find(unsigned id) const { return const_cast<EntityRecords*>(this)->Find(id); }

    /// False when the id had no record.
    bool Erase(unsigned id)
    {
        const auto it = m_index.find(id);
        if (it == m_index.end())
            return false;
        const std::size_t slot = it->second;
        m_index.erase(it);
        if (slot + 1 != m_entries.size())
        {
            m_entries[slot] = std::move(m_entries.back());
            m_index[m_entries[slot].id] = slot;
        }
        m_entries.pop_back();
        return true;
    }

    void Clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    /// Entity id to its slot in m_entries.
    std::unordered_map<unsigned, std::size_t> m_index;
};
