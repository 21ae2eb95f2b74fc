#pragma once

#include <QHashFunctions>
#include <QString>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// A bounded cache of values by text key, newest insert first. A full cache drops its oldest insert; a
// look-up does not count as use. Safe to call from several threads.
template <typename Value> class InsertionOrderedCache {
public:
    explicit InsertionOrderedCache(size_t capacity) : m_capacity(capacity) { }

    std::optional<Value> Find(const QString& key) const
    {
        std::lock_guard lock(m_mutex);
        const auto& byKey = m_records.template get<1>();
        const auto it = byKey.find(key);
        if (it == byKey.end())
            return std::nullopt;
        return it->value;
    }

    // A key already present keeps its value and moves to the front.
    void Insert(const QString& key, const Value& value)
    {
        std::lock_guard lock(m_mutex);
        auto& sequence = m_records.template get<0>();
        const auto [it, inserted] = sequence.push_front(Record {key, value});
        if (!inserted)
            sequence.relocate(sequence.begin(), it);
        if (sequence.size() > m_capacity)
            sequence.pop_back();
    }

    // Every entry in one step, in the order given, a key already present taking the new value: a reader on another
    // thread never finds some of them in and the others still out. The first given is the first a full cache drops.
    void Put(const std::vector<std::pair<QString, Value>>& entries)
    {
        std::lock_guard lock(m_mutex);
        auto& sequence = m_records.template get<0>();
        for (const auto& [key, value] : entries) {
            const auto [it, inserted] = sequence.push_front(Record {key, value});
            if (!inserted) {
                sequence.replace(it, Record {key, value});
                sequence.relocate(sequence.begin(), it);
            }
        }
        while (sequence.size() > m_capacity)
            sequence.pop_back();
    }

    void Erase(const QString& key)
    {
        std::lock_guard lock(m_mutex);
        m_records.template get<1>().erase(key);
    }

    // Oldest entry first.
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        auto& sequence = m_records.template get<0>();
        while (!sequence.empty())
            sequence.pop_back();
    }

    size_t Size() const
    {
        std::lock_guard lock(m_mutex);
        return m_records.size();
    }

private:
    struct Record {
        QString key;
        Value value;
    };
    struct KeyHasher {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    using Records = boost::multi_index_container<
        Record,
        boost::multi_index::indexed_by<
            boost::multi_index::sequenced<>,
            boost::multi_index::hashed_unique<boost::multi_index::member<Record, QString, &Record::key>, KeyHasher>>>;

    mutable std::mutex m_mutex;
    Records m_records;
    size_t m_capacity;
};
