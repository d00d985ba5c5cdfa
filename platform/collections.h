/*
 * Provides arrays, doubly linked lists and chained hash maps with the class library's interface.
 * Lists and maps hand out POSITION values that are really node addresses, and bad indexes or null
 * positions raise the invalid-argument exception. CArray keeps its elements in a vector. CList
 * links nodes it allocates itself. CMap places associations into buckets chosen by HashKey modulo
 * the table size, and keeps each association's bucket index so that iteration can go on from
 * there. The named collections at the end are thin subclasses that add run-time class information.
 */
#pragma once
// The class library's arrays, lists and maps, iterated through POSITION values.
#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/object.h"

#include <vector>

struct Z7Position;
// A list POSITION is a node address. A map POSITION is an association address or
// BEFORE_START_POSITION. Null always means the iteration is over.
typedef Z7Position* POSITION;
// Start value of a map iteration that has not yet found its first entry.
#define BEFORE_START_POSITION ((POSITION)-1L)

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array.
    INT_PTR GetUpperBound() const { return (INT_PTR)m_data.size() - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        m_data.resize((size_t)nNewSize);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    // Every indexed access goes through check, so an index outside 0..GetSize()-1 raises the
    // invalid-argument exception.
    const TYPE& GetAt(INT_PTR i) const { return m_data[check(i)]; }
    TYPE& GetAt(INT_PTR i) { return m_data[check(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE e) { m_data[check(i)] = e; }
    TYPE& ElementAt(INT_PTR i) { return m_data[check(i)]; }
    const TYPE& ElementAt(INT_PTR i) const { return m_data[check(i)]; }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }

    void SetAtGrow(INT_PTR i, ARG_TYPE e)
    {
        if (i < 0)
            AfxThrowInvalidArgException();
        // Slots before i are value-initialized. Example: size 2 and SetAtGrow(5, x) gives size 6,
        // with indices 2 to 4 default and x at index 5.
        if ((size_t)i >= m_data.size())
            m_data.resize((size_t)i + 1);
        m_data[(size_t)i] = e;
    }
    INT_PTR Add(ARG_TYPE e)
    {
        m_data.push_back(e);
        return (INT_PTR)m_data.size() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        // Returns the index of the first appended element.
        return old;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            m_data = src.m_data;
    }
    void InsertAt(INT_PTR nIndex, ARG_TYPE e, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        TYPE copy(e);   // e may refer into the array itself
        // An index past the end first pads the array with default elements up to nIndex.
        if ((size_t)nIndex > m_data.size())
            m_data.resize((size_t)nIndex);
        m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            AfxThrowInvalidArgException();
        // The source is copied first, so inserting an array into itself works.
        std::vector<TYPE> copy(pNewArray->m_data);
        if ((size_t)nStartIndex > m_data.size())
            m_data.resize((size_t)nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Example: with size 5, RemoveAt(3, 2) removes the last two elements, while RemoveAt(4, 2)
        // throws.
        if (nIndex < 0 || nCount < 0 || (size_t)(nIndex + nCount) > m_data.size())
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    size_t check(INT_PTR i) const
    {
        if (i < 0 || (size_t)i >= m_data.size())
            AfxThrowInvalidArgException();
        return (size_t)i;
    }
    std::vector<TYPE> m_data;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // On an empty list, node() throws rather than dereferencing null.
    TYPE& GetHead() { return node(m_pHead)->data; }
    const TYPE& GetHead() const { return node(m_pHead)->data; }
    TYPE& GetTail() { return node(m_pTail)->data; }
    const TYPE& GetTail() const { return node(m_pTail)->data; }

    TYPE RemoveHead()
    {
        CNode* n = node(m_pHead);
        // The value is copied out before unlink deletes the node.
        TYPE value = n->data;
        unlink(n);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* n = node(m_pTail);
        TYPE value = n->data;
        unlink(n);
        return value;
    }
    POSITION AddHead(ARG_TYPE e) { return insert(nullptr, m_pHead, e); }
    POSITION AddTail(ARG_TYPE e) { return insert(m_pTail, nullptr, e); }
    void AddHead(const CList* pNewList)
    {
        // Walking the source from its tail while adding each element at the head keeps the
        // source's order: [a, b] added before [c] gives [a, b, c].
        for (POSITION p = pNewList->GetTailPosition(); p;)
            AddHead(pNewList->GetPrev(p));
    }
    void AddTail(const CList* pNewList)
    {
        for (POSITION p = pNewList->GetHeadPosition(); p;)
            AddTail(pNewList->GetNext(p));
    }
    void RemoveAll()
    {
        while (m_pHead)
            unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return pos(m_pHead); }
    POSITION GetTailPosition() const { return pos(m_pTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* n = node(rPosition);
        rPosition = pos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* n = node(rPosition);
        rPosition = pos(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* n = node(rPosition);
        rPosition = pos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* n = node(rPosition);
        rPosition = pos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE e) { node(position)->data = e; }
    void RemoveAt(POSITION position) { unlink(node(position)); }
    POSITION InsertBefore(POSITION position, ARG_TYPE e)
    {
        // A null position inserts at the head. In InsertAfter it appends at the tail.
        if (!position)
            return AddHead(e);
        CNode* n = node(position);
        return insert(n->pPrev, n, e);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE e)
    {
        if (!position)
            return AddTail(e);
        CNode* n = node(position);
        return insert(n, n->pNext, e);
    }
    // Searches after startAfter (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The node at startAfter itself is not compared, and elements are matched with operator==.
        CNode* n = startAfter ? node(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext)
            if (n->data == searchValue)
                return pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* n = m_pHead;
        // The walk from the head costs one step for each index.
        while (nIndex--)
            n = n->pNext;
        return pos(n);
    }

private:
    static POSITION pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
    static CNode* node(POSITION p)
    {
        if (!p)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(p);
    }
    static CNode* node(CNode* n)
    {
        if (!n)
            AfxThrowInvalidArgException();
        return n;
    }
    POSITION insert(CNode* prev, CNode* next, ARG_TYPE e)
    {
        // The brace order follows the member order, pNext then pPrev. A null prev makes the node
        // the head, and a null next makes it the tail.
        CNode* n = new CNode{next, prev, TYPE(e)};
        (prev ? prev->pNext : m_pHead) = n;
        (next ? next->pPrev : m_pTail) = n;
        ++m_nCount;
        return pos(n);
    }
    void unlink(CNode* n)
    {
        (n->pPrev ? n->pPrev->pNext : m_pHead) = n->pNext;
        (n->pNext ? n->pNext->pPrev : m_pTail) = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

// Hash of a map key: the value itself for numbers and pointers, the characters for strings.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    // Drops the low four bits of the value: the pointer 0x1230 hashes to 0x123.
    return (UINT)(((UINT_PTR)key) >> 4);
}
template <> UINT HashKey<LPCWSTR>(LPCWSTR key);
template <> UINT HashKey<LPCSTR>(LPCSTR key);
template <> UINT HashKey<LPWSTR>(LPWSTR key);
template <> UINT HashKey<LPSTR>(LPSTR key);
template <> UINT HashKey<const CStringW&>(const CStringW& key);
template <> UINT HashKey<const CStringA&>(const CStringA& key);
template <> UINT HashKey<CStringW>(CStringW key);
template <> UINT HashKey<CStringA>(CStringA key);

template <class KEY, class ARG_KEY>
inline bool CompareElements(const KEY& key, ARG_KEY arg)
{
    return key == arg;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    struct CPair
    {
        const KEY key;
        VALUE value;

    protected:
        // The constructor is protected, so pairs only come into being as associations created by
        // the map.
        explicit CPair(ARG_KEY k) : key(k), value() {}
    };

private:
    struct CAssoc : CPair
    {
        explicit CAssoc(ARG_KEY k) : CPair(k) {}
        CAssoc* pNext = nullptr;
        // next() reads this to continue iteration in the buckets after this one.
        UINT nHashValue = 0;   // bucket index
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* a = find(key);
        if (!a)
            return FALSE;
        rValue = a->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return find(key); }
    CPair* PLookup(ARG_KEY key) { return find(key); }
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* a = find(key))
            return a->value;
        // Buckets are allocated on the first insertion, with m_nHashTableSize slots, which is 17
        // unless InitHashTable set another size.
        if (m_buckets.empty())
            InitHashTable(m_nHashTableSize);
        CAssoc* a = new CAssoc(key);
        // Example: a key hashing to 40 in 17 buckets lands in bucket 6. New associations go to the
        // front of their bucket's chain.
        a->nHashValue = HashKey<ARG_KEY>(key) % (UINT)m_buckets.size();
        a->pNext = m_buckets[a->nHashValue];
        m_buckets[a->nHashValue] = a;
        ++m_nCount;
        // A missing key is added with a value-initialized value, so reading through operator[]
        // also inserts.
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        // Walking a pointer to each link lets one assignment unlink the first node and any later
        // node alike.
        CAssoc** link = &m_buckets[HashKey<ARG_KEY>(key) % (UINT)m_buckets.size()];
        for (; *link; link = &(*link)->pNext)
        {
            if (CompareElements<KEY, ARG_KEY>((*link)->key, key))
            {
                CAssoc* a = *link;
                *link = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (CAssoc*& head : m_buckets)
        {
            while (head)
            {
                CAssoc* a = head;
                head = a->pNext;
                delete a;
            }
        }
        // The table size is kept, so the next insertion allocates the same number of buckets
        // again.
        m_buckets.clear();
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        // Order is bucket by bucket, with each chain from its front. After the last association,
        // rNextPosition becomes null.
        const CAssoc* a = rNextPosition == BEFORE_START_POSITION ? next(nullptr)
                                                                 : reinterpret_cast<const CAssoc*>(rNextPosition);
        if (!a)
            AfxThrowInvalidArgException();
        rKey = a->key;
        rValue = a->value;
        rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next(a)));
    }
    const CPair* PGetFirstAssoc() const { return next(nullptr); }
    CPair* PGetFirstAssoc() { return const_cast<CAssoc*>(next(nullptr)); }
    const CPair* PGetNextAssoc(const CPair* p) const { return next(static_cast<const CAssoc*>(p)); }
    CPair* PGetNextAssoc(const CPair* p) { return const_cast<CAssoc*>(next(static_cast<const CAssoc*>(p))); }

    // Takes effect only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        // A zero size is ignored, as is any call made while the map holds entries.
        if (m_nCount != 0 || hashSize == 0)
            return;
        m_nHashTableSize = hashSize;
        m_buckets.assign(hashSize, nullptr);
    }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

private:
    CAssoc* find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (CAssoc* a = m_buckets[HashKey<ARG_KEY>(key) % (UINT)m_buckets.size()]; a; a = a->pNext)
            if (CompareElements<KEY, ARG_KEY>(a->key, key))
                return a;
        return nullptr;
    }
    const CAssoc* next(const CAssoc* a) const
    {
        if (a && a->pNext)
            return a->pNext;
        // Without a node, the search starts at bucket 0. Otherwise it continues with the buckets
        // after the node's own.
        for (size_t b = a ? a->nHashValue + 1 : 0; b < m_buckets.size(); ++b)
            if (m_buckets[b])
                return m_buckets[b];
        return nullptr;
    }

    std::vector<CAssoc*> m_buckets;
    INT_PTR m_nCount = 0;
    UINT m_nHashTableSize = 17;
};

#define Z7_DECLARE_COLLECTION(name, ...) \
    class name : public __VA_ARGS__      \
    {                                     \
        DECLARE_DYNAMIC(name)             \
    };

Z7_DECLARE_COLLECTION(CPtrArray, CArray<void*, void*>)
Z7_DECLARE_COLLECTION(CObArray, CArray<CObject*, CObject*>)
Z7_DECLARE_COLLECTION(CStringArray, CArray<CString, const CString&>)
Z7_DECLARE_COLLECTION(CDWordArray, CArray<DWORD, DWORD>)
Z7_DECLARE_COLLECTION(CWordArray, CArray<WORD, WORD>)
Z7_DECLARE_COLLECTION(CByteArray, CArray<BYTE, BYTE>)
Z7_DECLARE_COLLECTION(CUIntArray, CArray<UINT, UINT>)
Z7_DECLARE_COLLECTION(CPtrList, CList<void*, void*>)
Z7_DECLARE_COLLECTION(CObList, CList<CObject*, CObject*>)
Z7_DECLARE_COLLECTION(CStringList, CList<CString, const CString&>)
Z7_DECLARE_COLLECTION(CMapPtrToPtr, CMap<void*, void*, void*, void*>)
Z7_DECLARE_COLLECTION(CMapPtrToWord, CMap<void*, void*, WORD, WORD>)
Z7_DECLARE_COLLECTION(CMapWordToPtr, CMap<WORD, WORD, void*, void*>)
Z7_DECLARE_COLLECTION(CMapWordToOb, CMap<WORD, WORD, CObject*, CObject*>)
Z7_DECLARE_COLLECTION(CMapStringToPtr, CMap<CString, LPCWSTR, void*, void*>)
Z7_DECLARE_COLLECTION(CMapStringToOb, CMap<CString, LPCWSTR, CObject*, CObject*>)
Z7_DECLARE_COLLECTION(CMapStringToString, CMap<CString, LPCWSTR, CString, LPCWSTR>)

#undef Z7_DECLARE_COLLECTION
