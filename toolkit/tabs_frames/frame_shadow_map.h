// The frame-shadow manager's maps (window → shadow, thread id → thread hooks): 17 fixed buckets
// chosen by one Park–Miller step on the key's 32-bit value. A window handle may be negative as a
// signed value; it keeps its signed arithmetic and lands in a bucket of its own rather than
// crowding bucket 0.
#pragma once

#include <windows.h>

#include <vector>

// 16807 × key mod (2^31 − 1) in Schrage's form, without a 64-bit product.
inline UINT QTKFrameShadowHash(LONG key)
{
    LONG hash = 16807 * (key % 127773) - 2836 * (key / 127773);
    if (hash < 0)
        hash += 2147483647;
    return static_cast<UINT>(hash);
}

template <class KEY, class VALUE>
class CQTKFrameShadowMap
{
public:
    enum { BucketCount = 17 };

    static UINT BucketOf(KEY key)
    {
        return QTKFrameShadowHash(KeyValue(key)) % BucketCount;
    }

    // Null when the key is absent.
    VALUE* Lookup(KEY key)
    {
        for (Entry& e : m_buckets[BucketOf(key)])
            if (e.key == key)
                return &e.value;
        return nullptr;
    }
    void SetAt(KEY key, const VALUE& value)
    {
        if (VALUE* existing = Lookup(key)) {
            *existing = value;
            return;
        }
        m_buckets[BucketOf(key)].push_back(Entry{key, value});
        ++m_count;
    }
    bool RemoveKey(KEY key)
    {
        std::vector<Entry>& bucket = m_buckets[BucketOf(key)];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (bucket[i].key == key) {
                bucket.erase(bucket.begin() + i);
                --m_count;
                return true;
            }
        return false;
    }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Calls f(key, value&) for every entry; f must not change the map.
    template <class F>
    void ForEach(F f)
    {
        for (std::vector<Entry>& bucket : m_buckets)
            for (Entry& e : bucket)
                f(e.key, e.value);
    }

private:
    static LONG KeyValue(HWND key) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(key)); }
    static LONG KeyValue(DWORD key) { return static_cast<LONG>(key); }

    struct Entry
    {
        KEY key;
        VALUE value;
    };
    std::vector<Entry> m_buckets[BucketCount];
    int m_count = 0;
};
