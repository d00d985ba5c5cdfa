// The automation object through which scripts drive their markup context ("MarkupContext"):
// handlers, object creation, parsing and validation, and the context's rendering defaults.
#pragma once

#include <oaidl.h>

#include "toolkit/base/cmd_target.h"

class CQTKMarkupContext;

// Markup that scripts parse may carry scripts that parse again; each level holds a reader, a
// builder and a script engine on the thread's stack. A Parse or ValidateXML call nested deeper
// than this fails with the automation error below instead of exhausting the stack.
const int QTK_MARKUP_MAX_PARSE_NESTING = 32;
const WORD QTK_MARKUP_PARSE_NESTING_ERROR = 0x4006;

class CQTKMarkupContextInternalDispatch : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKMarkupContextInternalDispatch)
public:
    // context is borrowed; the context clears it when it goes.
    explicit CQTKMarkupContextInternalDispatch(CQTKMarkupContext* context);

    void SetMethod(IDispatch* handler, LPCWSTR name);
    void SetHandler(IDispatch* handler);
    IDispatch* CreateObject(LPCWSTR tag);
    IDispatch* CreateSolidBrush(const VARIANT& color);
    IDispatch* CreateThickness(long left, long top, long right, long bottom);
    // The root built from text with the tree's reference, or null; caches and hover state are
    // cleared first, also for a null text.
    IDispatch* Parse(LPCWSTR text);
    // "Done." when text builds (the tree is released at once), else the reader's or the
    // builder's error text; caches and hover state are cleared first.
    BSTR ValidateXML(LPCWSTR text);
    void FreezeUpdates();
    void UnfreezeUpdates();

    BOOL GetEnableGdiPlus();
    void SetEnableGdiPlus(BOOL enable);
    BOOL GetDpiAware();
    void SetDpiAware(BOOL aware);
    IDispatch* GetToolTipContext();
    IDispatch* GetIcons();
    void SetIcons(IDispatch* icons);
    long GetDefaultSmoothingMode();
    void SetDefaultSmoothingMode(long mode);
    BOOL GetDefaultTextSmoothingEnabled();
    void SetDefaultTextSmoothingEnabled(BOOL enable);

    CQTKMarkupContext* m_pContext;

    DECLARE_DISPATCH_MAP()

private:
    // The context, or the automation error when it is gone.
    CQTKMarkupContext* Context();
};

// The colour of a CreateSolidBrush argument as 0xAABBGGRR; FALSE when the value is no colour.
BOOL MarkupColorFromVariant(const VARIANT& value, DWORD* color);
