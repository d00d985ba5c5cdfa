#pragma once
// Documents and their templates, as far as bars read them: a template names its resources (the
// menu, icon and strings share its id) and describes its document in a newline-separated string.
// Documents, views and embedded objects are not built in this layer; the container document and
// its in-place items only answer "none".
#include "platform/cmdtarget.h"
#include "platform/cstring.h"

class CWnd;
class CFrameWnd;

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    // The strings come from the string resource nIDResource ("title\ndoc\nnew\n...").
    explicit CDocTemplate(UINT nIDResource);
    ~CDocTemplate() override = default;

    // One field of the document strings; FALSE (and empty) when the field is missing or empty.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // Sets the strings directly (templates built without a string resource).
    void SetDocStrings(LPCWSTR lpszDocStrings) { m_strDocStrings = lpszDocStrings; }

    UINT m_nIDResource;
    CString m_strDocStrings;
};

// Templates of documents opened in MDI children; the menu of the child kind has the template's id.
class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    explicit CMultiDocTemplate(UINT nIDResource) : CDocTemplate(nIDResource) {}
};

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override = default;
};

class CMenu;

class COleClientItem : public CCmdTarget
{
    DECLARE_DYNAMIC(COleClientItem)
public:
    COleClientItem() = default;
    // What the item holds: OT_UNKNOWN (0), OT_LINK (1), OT_EMBEDDED (2) or OT_STATIC (3). No
    // object is ever loaded in this layer.
    virtual int GetItemType() const { return 0; }
};

// Builds the verb menu of an item into the menu at position iMenuItem (verb commands from
// nIDVerbMin to nIDVerbMax, the convert command nIDConvert when not 0). Items hold no object in
// this layer, so they offer no verbs: the menu is left as it is.
void AfxOleSetEditMenu(COleClientItem* pClient, CMenu* pMenu, UINT iMenuItem, UINT nIDVerbMin, UINT nIDVerbMax,
                       UINT nIDConvert = 0);

class COleDocObjectItem : public COleClientItem
{
    DECLARE_DYNAMIC(COleDocObjectItem)
public:
    COleDocObjectItem() = default;
};

// A document holding embedded objects. No object is ever activated in place in this system.
class COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    // The item active in place in pWnd: none.
    virtual COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);
    // The item selected in the view, when exactly one is: none.
    virtual COleClientItem* GetPrimarySelectedItem(CWnd* pView);
};
