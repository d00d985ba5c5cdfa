#pragma once
// The style's handle for one visual-style class: typed properties of its parts and states,
// cached per class, and its text drawing.
#include <windows.h>
#include <uxtheme.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/locks.h"
#include "toolkit/skin/skin_image.h"

class CQTKSkinManagerSchema;
class CQTKSkinManagerSchemaProperty;

class CQTKSkinManagerClass : public CQTKSynchronized
{
public:
    CQTKSkinManagerClass(CQTKSkinManagerSchema* schema, LPCWSTR className, int classId);
    virtual ~CQTKSkinManagerClass();
    CQTKSkinManagerClass(const CQTKSkinManagerClass&) = delete;
    CQTKSkinManagerClass& operator=(const CQTKSkinManagerClass&) = delete;

    // A class is handed out as a theme handle and may be used after its style was unloaded.
    // Classes therefore live in a heap of their own: an address inside it is known as a skin
    // class, current or gone, and never given to the system's theme functions, which would read
    // it as one of theirs.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);
    static BOOL IsClassAddress(const void* pointer);

    // The property of part and state when it has the asked type; absent ones are cached as null,
    // ones of another type are not cached.
    CQTKSkinManagerSchemaProperty* GetProperty(int type, int partId, int stateId, int propertyId);

    CString GetThemeString(int partId, int stateId, int propertyId, LPCWSTR defaultValue);
    int GetThemeInt(int partId, int stateId, int propertyId, int defaultValue);
    BOOL GetThemeBool(int partId, int stateId, int propertyId, BOOL defaultValue);
    // A present colour passes the manager's colour filters; the default does not.
    COLORREF GetThemeColor(int partId, int stateId, int propertyId, COLORREF defaultValue);
    // The default is given as left, top, right, bottom.
    RECT GetThemeMargins(int partId, int stateId, int propertyId, int left, int top, int right, int bottom);
    int GetThemeEnumValue(int partId, int stateId, int propertyId, int defaultValue);
    // A position property (x, y).
    POINT GetThemePosition(int partId, int stateId, int propertyId, POINT defaultValue);

    BOOL DrawThemeText(HDC dc, int partId, int stateId, LPCWSTR text, DWORD flags, const RECT* rect);
    // sizeType 0 minimum, 1 true size, 2 draw size; FALSE without an image.
    BOOL GetThemePartSize(int partId, int stateId, const RECT* rect, int sizeType, SIZE* size);
    BOOL DrawThemeBackground(HDC dc, int partId, int stateId, const RECT* rect);

    CQTKSkinManagerSchema* GetSchema() const { return m_pSchema; }
    int GetClassId() const { return m_nClassId; }
    const CString& GetClassName() const { return m_strClassName; }
    size_t GetCachedPropertyCount() const { return (size_t)m_mapCachedProperties.GetCount(); }

    CQTKSkinManagerSchema* m_pSchema;
    HTHEME m_hNativeTheme;
    CString m_strClassName;
    int m_nClassId;
    CQTKSkinImageCache m_imageCache;
    CMap<UINT, UINT, CQTKSkinManagerSchemaProperty*, CQTKSkinManagerSchemaProperty*> m_mapCachedProperties;
};
