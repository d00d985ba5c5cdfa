#pragma once
#include <windows.h>

#include <vector>

// A hash map with a fixed number of buckets whose iteration order is part of the behaviour: the
// buckets in ascending index and, within a bucket, the most recently inserted key first. Icon
// lookup breaks ties by that order and icon persistence writes in it.
template <class KEY, class VALUE>
class CQTKBucketMap
{
public:
    explicit CQTKBucketMap(UINT buckets) : m_buckets(buckets) {}

    // h(k) = 16807 k mod 2147483647 (Schrage's form, no 64-bit product), keys taken as
    // non-negative.
    static UINT Hash(KEY key)
    {
        long long k = static_cast<long long>(static_cast<int>(key));
        if (k < 0)
            k = 0;
        long long h = (k % 127773) * 16807 - (k / 127773) * 2836;
        if (h < 0)
            h += 2147483647;
        return static_cast<UINT>(h);
    }
    UINT BucketOf(KEY key) const { return Hash(key) % static_cast<UINT>(m_buckets.size()); }

    bool Lookup(KEY key, VALUE& value) const
    {
        for (const Entry& e : m_buckets[BucketOf(key)])
            if (e.key == key)
            {
                value = e.value;
                return true;
            }
        return false;
    }
    void SetAt(KEY key, VALUE value)
    {
        std::vector<Entry>& bucket = m_buckets[BucketOf(key)];
        for (Entry& e : bucket)
            if (e.key == key)
            {
                e.value = value;
                return;
            }
        // Newest first: stored at the back, walked from the back.
        bucket.push_back(Entry{key, value});
        ++m_count;
    }
    bool RemoveKey(KEY key)
    {
        std::vector<Entry>& bucket = m_buckets[BucketOf(key)];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (bucket[i].key == key)
            {
                bucket.erase(bucket.begin() + i);
                --m_count;
                return true;
            }
        return false;
    }
    void RemoveAll()
    {
        for (auto& b : m_buckets)
            b.clear();
        m_count = 0;
    }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Calls f(key, value) in iteration order.
    template <class F>
    void ForEach(F f) const
    {
        for (const auto& bucket : m_buckets)
            for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
                f(it->key, it->value);
    }
    // Pairs in iteration order (a snapshot, safe against changes while walking).
    std::vector<std::pair<KEY, VALUE>> Items() const
    {
        std::vector<std::pair<KEY, VALUE>> out;
        ForEach([&](KEY k, VALUE v) { out.emplace_back(k, v); });
        return out;
    }

private:
    struct Entry
    {
        KEY key;
        VALUE value;
    };
    std::vector<std::vector<Entry>> m_buckets;
    int m_count = 0;
};
