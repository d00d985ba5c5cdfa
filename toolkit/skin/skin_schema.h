#pragma once
// A parsed style: typed property values by composite key (class, part, state, property), the
// class objects handed out for class names, and the style's metrics.
#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/locks.h"
#include "toolkit/skin/style_names.h"

class CQTKSkinManager;
class CQTKSkinManagerResourceFile;
class CQTKSkinManagerMetrics;
class CQTKSkinManagerClass;
struct FRAMEREGION;
struct FRAMEREGION_PART;
class CQTKSkinObject;
class CQTKSkinObjectFrame;
struct QTK_SKIN_SCROLLBAR;
class CDC;

class CQTKSkinManagerSchemaProperty : public CQTKSynchronized
{
public:
    CQTKSkinManagerSchemaProperty(int type, int propertyId);
    ~CQTKSkinManagerSchemaProperty();
    CQTKSkinManagerSchemaProperty(const CQTKSkinManagerSchemaProperty&) = delete;
    CQTKSkinManagerSchemaProperty& operator=(const CQTKSkinManagerSchemaProperty&) = delete;

    int m_nType;
    int m_nPropertyId;
    union
    {
        LPWSTR lpszVal;   // string: owned copy
        int iVal;         // int and enumeration
        BOOL bVal;
        COLORREF clrVal;
        RECT rcVal;       // margins: left, top, right, bottom
        LOGFONTW* lfVal;  // font: owned
        POINT ptVal;
    };
};

// Converts one value text of a style line into a property of the given type; null for types
// that are not stored (int lists and unknown types). keyName is the key as written (used by
// enumerations, whose values are looked up as key "_" value).
CQTKSkinManagerSchemaProperty* QTKParseStyleProperty(int type, int propertyId, LPCWSTR keyName, LPCWSTR value);

class CQTKSkinManagerSchema : public CQTKCmdTarget, public CQTKSynchronized
{
public:
    explicit CQTKSkinManagerSchema(CQTKSkinManagerResourceFile* resourceFile);
    ~CQTKSkinManagerSchema() override;

    // Parses the resource file's open text; always 0.
    HRESULT ReadProperties();
    void RemoveAllProperties();

    // The first property found for class, part, state, then class and part, then (only when a
    // part is given) class and state, then the class alone, then the Globals class.
    CQTKSkinManagerSchemaProperty* GetProperty(int classId, int partId, int stateId, int propertyId);

    // 0 and the value; E_FAIL when no property is found, E_INVALIDARG when it has another type.
    HRESULT GetIntProperty(int classId, int partId, int stateId, int propertyId, int& value);
    HRESULT GetBoolProperty(int classId, int partId, int stateId, int propertyId, BOOL& value);
    HRESULT GetColorProperty(int classId, int partId, int stateId, int propertyId, COLORREF& value);
    HRESULT GetFontProperty(int classId, int partId, int stateId, int propertyId, LOGFONTW& value);

    // The class of the first name of a ";"-separated list that resolves; created on first use.
    CQTKSkinManagerClass* GetClass(LPCWSTR classList);
    // Whether the pointer is one of this schema's classes.
    BOOL IsSchemaClass(const void* handle);

    // Drops the frame-region cache and refreshes the metrics.
    virtual void RefreshMetrics();
    void FreeFrameRegions();
    INT_PTR GetFrameRegionCount();

    // Part drawing.
    virtual BOOL DrawThemeBackground(HDC dc, CQTKSkinManagerClass* cls, int part, int state, const RECT* rect);
    BOOL DrawThemeBorderFill(HDC dc, CQTKSkinManagerClass* cls, int part, int state, const RECT* rect);
    BOOL DrawThemeGlyph(HDC dc, CQTKSkinManagerClass* cls, int part, int state, const RECT* rect);
    CString FindBestImage(CQTKSkinManagerClass* cls, int part, int state, const RECT& content, int count,
                          BOOL horizontal);
    virtual void DrawThemeScrollBar(CDC* pDC, CQTKSkinObjectFrame* frame, QTK_SKIN_SCROLLBAR* bar);
    virtual COLORREF GetFaceColor();

    // Frames and regions.
    virtual RECT CalcFrameBorders(DWORD style, DWORD exStyle, CQTKSkinObject* object = nullptr);
    virtual RECT GetFrameBorders(CQTKSkinObject* object);
    virtual void DrawThemeFrame(CDC* pDC, CQTKSkinObjectFrame* frame);
    virtual HRGN CalcFrameRegion(CQTKSkinObjectFrame* frame, int width, int height);
    int GetWindowBorderWidth(DWORD style, DWORD exStyle);
    SIZE GetCaptionButtonSize(CQTKSkinObject* object, int height);
    int DrawCaptionButtons(CDC* pDC, CQTKSkinObjectFrame* frame);
    void DrawWindowBorder(CDC* pDC, const RECT& rect, CQTKSkinObjectFrame* frame);
    void DrawClientEdge(CDC* pDC, const RECT& rect, CQTKSkinObjectFrame* frame);
    FRAMEREGION* GetFrameRegionRecord(CQTKSkinObjectFrame* frame, int width);
    BOOL RenderFramePart(CQTKSkinObject* object, HBITMAP* bitmap, BYTE** bits, int part, BOOL vertical, int size,
                         RECT* rendered, RECT* margins, COLORREF* transparent);
    void ScanFrameRegionPart(const BYTE* bits, int scanType, FRAMEREGION_PART& part, const RECT& rendered,
                             COLORREF transparent);
    BOOL RenderFramePartAt(CQTKSkinObject* object, HBITMAP* bitmap, BYTE** bits, int part, const RECT& rendered,
                           const RECT& margins, COLORREF key);

    CQTKSkinManagerMetrics* GetMetrics() const { return m_pMetrics; }
    CQTKSkinManagerResourceFile* GetResourceFile() const { return m_pResourceFile; }
    CQTKSkinManager* GetSkinManager() const { return m_pManager; }

    BOOL m_bPreMultiplyImages;
    CMap<UINT, UINT, CQTKSkinManagerSchemaProperty*, CQTKSkinManagerSchemaProperty*> m_mapProperties;
    CQTKSkinManager* m_pManager;
    CQTKSkinManagerResourceFile* m_pResourceFile;
    CQTKSkinManagerMetrics* m_pMetrics;
    CArray<FRAMEREGION*, FRAMEREGION*> m_arrFrameRegions;
    int m_nGlobalsClassId;
    int m_nWindowClassId;
    CMapStringToPtr m_mapClassesByName;
    CMapPtrToPtr m_mapClassesByHandle;

private:
    CQTKSkinManagerSchemaProperty* FindKey(UINT key) const;
};
