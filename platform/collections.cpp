/*
 * Supplies the character-based hash for string map keys and the run-time class records of the
 * collection types. Every string form of key, whether pointer or CString, narrow or wide, goes
 * through one multiply-by-33 hash over the characters.
 */
#include "platform/collections.h"

namespace
{
template <typename Ch>
UINT hashCharacters(const Ch* p)
{
    UINT hash = 0;
    for (; p && *p; ++p)
        hash = (hash << 5) + hash + (UINT)(std::make_unsigned_t<Ch>)*p;
    return hash;
}
}

template <> UINT HashKey<LPCWSTR>(LPCWSTR key) { return hashCharacters(key); }
template <> UINT HashKey<LPCSTR>(LPCSTR key) { return hashCharacters(key); }
template <> UINT HashKey<LPWSTR>(LPWSTR key) { return hashCharacters(key); }
template <> UINT HashKey<LPSTR>(LPSTR key) { return hashCharacters(key); }
template <> UINT HashKey<CStringW>(CStringW key) { return hashCharacters(key.GetString()); }
template <> UINT HashKey<CStringA>(CStringA key) { return hashCharacters(key.GetString()); }
template <> UINT HashKey<const CStringW&>(const CStringW& key) { return hashCharacters(key.GetString()); }
template <> UINT HashKey<const CStringA&>(const CStringA& key) { return hashCharacters(key.GetString()); }

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
