/*
 * Checks the class library's collections against values that can be traced by hand. It covers
 * arrays that grow, insert and throw on bad indexes, and doubly linked lists walked through
 * POSITION handles. It also covers hash maps with string, pointer, word and template keys, and the
 * rectangle, point and size helpers. Maps are also enumerated through GetStartPosition and
 * GetNextAssoc, so that each entry is checked to be visited exactly once.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(Collections, ArraysGrowInsertAndRemove)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(30), 1);
    a.InsertAt(1, 20);
    // This inserts 5 twice at index 0, so {10, 20, 30} becomes {5, 5, 10, 20, 30}.
    a.InsertAt(0, 5, 2);
    ASSERT_EQ(a.GetSize(), 5);
    const int expected[] = {5, 5, 10, 20, 30};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], expected[i]);
    // Removing two items from index 0 leaves {10, 20, 30}, so the upper bound is 2.
    a.RemoveAt(0, 2);
    EXPECT_EQ(a.GetAt(0), 10);
    EXPECT_EQ(a.GetUpperBound(), 2);
    // Index 5 lies past the end of a size-3 array, so the array grows to 6 and the new slots 3 and
    // 4 hold 0.
    a.SetAtGrow(5, 60);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[4], 0);
    // This shrinks the array to {10, 20}, so index 2 below is out of range.
    a.SetSize(2);
    EXPECT_EQ(a.GetCount(), 2);

    // Out-of-range access raises the class library's invalid-argument exception.
    bool thrown = false;
    try
    {
        a.GetAt(2);
    }
    catch (CException* e)
    {
        thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
        // Library exceptions arrive as heap pointers and are released with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    CStringArray strings;
    strings.Add(L"one");
    strings.Add(CString(L"two"));
    CStringArray copy;
    copy.Copy(strings);
    // Copy replaces the contents with the two strings and Append adds them again, giving one, two,
    // one, two, so index 3 is "two".
    copy.Append(strings);
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_STREQ(copy[3], L"two");

    CPtrArray pointers;
    pointers.Add(&a);
    EXPECT_EQ(pointers[0], &a);
    CDWordArray words;
    words.Add(0xFFFFFFFF);
    EXPECT_EQ(words[0], 0xFFFFFFFFu);
    CByteArray bytes;
    bytes.SetSize(3);
    EXPECT_EQ(bytes.GetData()[2], 0);
    CUIntArray uints;
    uints.InsertAt(0, 7u);
    EXPECT_EQ(uints.GetAt(0), 7u);
}

TEST(Collections, ListsIterateBothWaysThroughPositions)
{
    CStringList list;
    POSITION b = list.AddTail(L"b");
    list.AddHead(L"a");
    list.AddTail(L"d");
    list.InsertAfter(b, L"c");
    ASSERT_EQ(list.GetCount(), 4);

    CString forward;
    for (POSITION p = list.GetHeadPosition(); p;)
        forward += list.GetNext(p);
    EXPECT_STREQ(forward, L"abcd");
    CString backward;
    for (POSITION p = list.GetTailPosition(); p;)
        backward += list.GetPrev(p);
    EXPECT_STREQ(backward, L"dcba");

    POSITION found = list.Find(L"c");
    ASSERT_NE(found, nullptr);
    list.RemoveAt(found);
    EXPECT_EQ(list.Find(L"c"), nullptr);
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), L"d");
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_STREQ(list.RemoveHead(), L"a");
    EXPECT_STREQ(list.RemoveTail(), L"d");
    EXPECT_STREQ(list.GetHead(), L"b");
    EXPECT_EQ(list.GetHeadPosition(), list.GetTailPosition());
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);

    CPtrList pointers;
    int x = 0;
    pointers.AddTail(&x);
    pointers.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(pointers.Find(&x), pointers.GetHeadPosition());
    EXPECT_EQ(pointers.GetTail(), nullptr);
}

TEST(Collections, MapsLookUpReplaceRemoveAndVisitEveryEntry)
{
    CMapStringToPtr names;
    int values[50] = {};
    names.InitHashTable(7);   // small table: chains of several entries per bucket
    for (int i = 0; i < 50; ++i)
    {
        CString key;
        key.Format(L"key%d", i);
        names.SetAt(key, &values[i]);
    }
    EXPECT_EQ(names.GetCount(), 50);
    void* found = nullptr;
    // Keys are compared by content, not by pointer.
    WCHAR lookup[16];
    lstrcpyW(lookup, L"key17");
    ASSERT_TRUE(names.Lookup(lookup, found));
    EXPECT_EQ(found, &values[17]);
    // Lookup is case sensitive, so "KEY17" misses.
    EXPECT_FALSE(names.Lookup(L"KEY17", found));
    // operator[] on an existing key replaces its value instead of adding an entry, so the count
    // stays at 50.
    names[L"key17"] = &values[0];
    EXPECT_TRUE(names.Lookup(L"key17", found));
    EXPECT_EQ(found, &values[0]);
    EXPECT_TRUE(names.RemoveKey(L"key3"));
    // A second removal of the same key reports FALSE and leaves the count at 49.
    EXPECT_FALSE(names.RemoveKey(L"key3"));
    EXPECT_EQ(names.GetCount(), 49);

    std::set<std::wstring> seen;
    POSITION p = names.GetStartPosition();
    while (p)
    {
        CString key;
        void* value = nullptr;
        names.GetNextAssoc(p, key, value);
        // The second member of insert's result is false for a key already in the set, so any entry
        // the enumeration returns twice fails here.
        EXPECT_TRUE(seen.insert(key.GetString()).second) << "visited twice";
    }
    EXPECT_EQ(seen.size(), 49u);
    EXPECT_EQ(seen.count(L"key3"), 0u);

    CMapStringToString strings;
    strings[L"a"] = L"1";
    strings.SetAt(L"a", L"2");
    CString text;
    EXPECT_TRUE(strings.Lookup(L"a", text));
    EXPECT_STREQ(text, L"2");
    strings.RemoveAll();
    EXPECT_TRUE(strings.IsEmpty());
    EXPECT_EQ(strings.GetStartPosition(), nullptr);

    CMapPtrToPtr pointers;
    pointers[&values[1]] = &values[2];
    EXPECT_TRUE(pointers.Lookup(&values[1], found));
    // Lookup searches keys only, and &values[2] was stored as a value.
    EXPECT_FALSE(pointers.Lookup(&values[2], found));
    CMapWordToPtr words;
    words.SetAt(65535, &values[4]);
    EXPECT_TRUE(words.Lookup(65535, found));
    EXPECT_EQ(found, &values[4]);

    // Keys passed as strings by value or by reference hash by their characters.
    CMap<CString, CString, int, int> byValue;
    CMap<CStringA, const CStringA&, int, int> byReference;
    for (int i = 0; i < 30; ++i)
    {
        CString key;
        key.Format(L"k%d", i);
        byValue[key] = i;
        byReference[CStringA(key)] = i;
    }
    int number = -1;
    EXPECT_TRUE(byValue.Lookup(CString(L"k29"), number));
    EXPECT_EQ(number, 29);
    EXPECT_TRUE(byReference.Lookup(CStringA("k7"), number));
    EXPECT_EQ(number, 7);

    CMap<int, int, CString, const CString&> generic;
    // The keys run from -20 to 19, which is 40 in all. operator[] creates each entry with an empty
    // string that Format then fills, so -7 maps to "-14".
    for (int i = -20; i < 20; ++i)
        generic[i].Format(L"%d", i * 2);
    EXPECT_EQ(generic.GetCount(), 40);
    EXPECT_TRUE(generic.Lookup(-7, text));
    EXPECT_STREQ(text, L"-14");
    int count = 0;
    // PGetFirstAssoc and PGetNextAssoc walk the entries by pair pointer instead of POSITION, and
    // still reach all 40.
    for (auto* pair = generic.PGetFirstAssoc(); pair; pair = generic.PGetNextAssoc(pair))
        ++count;
    EXPECT_EQ(count, 40);
}

TEST(Geometry, RectanglesPointsAndSizes)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(15, 15, 115, 65));
    r.DeflateRect(5, 5);
    EXPECT_EQ(r.TopLeft(), CPoint(20, 20));
    EXPECT_EQ(r.Size(), CSize(90, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(20, 20)));
    // After the deflate, r is (20, 20, 110, 60). PtInRect includes the top-left corner but not the
    // right edge, so x = 110 falls outside.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    CRect both = r & CRect(0, 0, 50, 50);
    EXPECT_EQ(both, CRect(20, 20, 50, 50));
    CRect all = r | CRect(0, 0, 5, 5);
    // The union of (20, 20, 110, 60) and (0, 0, 5, 5) runs from the smaller corner to the larger
    // one, giving (0, 0, 110, 60).
    EXPECT_EQ(all, CRect(0, 0, 110, 60));
    EXPECT_TRUE(CRect().IsRectEmpty());
    // The low word (WORD)-3 is read back as signed, so x comes out as -3 rather than 65533.
    CPoint fromLParam((LPARAM)MAKELONG((WORD)-3, 7));
    EXPECT_EQ(fromLParam, CPoint(-3, 7));
    // Subtracting two points gives a size: (5 - 2, 5 - 1) = (3, 4).
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
    RECT raw = r;
    EXPECT_EQ(raw.right, 110);
}
