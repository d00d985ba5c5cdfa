/*
 * Keeps a process-wide singly linked list of run-time classes, which static CClassRegistration
 * objects fill by pushing their class at the head. Lookup and creation by name both search this
 * list. Derivation is checked by walking the m_pfnGetBaseClass links up to CObject, whose base
 * pointer is null and ends the walk.
 */
#include "platform/object.h"

#include <cstring>
#include <string>

namespace
{
// Static initialisation runs single-threaded, so the list needs no lock.
CRuntimeClass*& firstClass()
{
    // A function-local static, so registrations from other files' static initialisers find it null
    // whatever order those initialisers run in.
    static CRuntimeClass* first = nullptr;
    return first;
}
}

CClassRegistration::CClassRegistration(CRuntimeClass* pClass)
{
    // Pushes at the head, so the class registered last is searched first.
    pClass->m_pNextClass = firstClass();
    firstClass() = pClass;
}

// CObject is the root: it has no creator and no base, and schema 0xFFFF makes IsSerializable
// answer FALSE.
CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static CClassRegistration z7_classRegistration_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetThisClass()
{
    return &classCObject;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    // A creator that throws, such as a failed new, yields null instead of an exception.
    try
    {
        return m_pfnCreateObject();
    }
    catch (...)
    {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == nullptr)
        return FALSE;
    // For example, CMemFile reaches CFile and then CObject, whose null base ends the loop.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
    {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    for (CRuntimeClass* c = firstClass(); c != nullptr; c = c->m_pNextClass)
    {
        // The comparison is exact and case-sensitive. When two classes share a name, the one
        // registered most recently wins.
        if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0)
            return c;
    }
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    // Class names are plain identifiers: anything outside ASCII cannot match.
    std::string narrow;
    for (const wchar_t* p = lpszClassName; *p; ++p)
    {
        if (*p > 0x7F)
            return nullptr;
        // For example, L"CMemFile" narrows character for character to "CMemFile".
        narrow += static_cast<char>(*p);
    }
    return FromName(narrow.c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    // Null for an unknown name, and for a class implemented with IMPLEMENT_DYNAMIC, which has no
    // creator.
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}
