/*
 * Exposes a markup context to scripts through an automation object whose dispatch map binds each
 * script name and id to one of the methods below. Most methods go through Context(), which raises
 * an OLE exception once the context pointer has been cleared, and then either forward to the
 * context or build a new markup object and hand back its IDispatch. Parse and ValidateXML run the
 * markup parser and builder against the context inside a thread-local nesting guard that bounds
 * how deeply script-driven parses can recurse. The context creates this object lazily in
 * GetAutomationObject and keeps its IDispatch from then on.
 */
#include "toolkit/markup/core/markup_context_automation.h"

#include "platform/dispatch_exception.h"
#include "platform/ole_exception.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_delegates.h"
#include "toolkit/markup/core/markup_parser.h"

// Registers runtime class information, so RUNTIME_CLASS and IsKindOf work for this class.
IMPLEMENT_DYNAMIC(CQTKMarkupContextInternalDispatch, CQTKCmdTarget)

BEGIN_DISPATCH_MAP(CQTKMarkupContextInternalDispatch, CQTKCmdTarget)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"SetMethod", 1, SetMethod)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"SetHandler", 6, SetHandler)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"CreateObject", 2, CreateObject)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"CreateSolidBrush", 3, CreateSolidBrush)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"CreateThickness", 4, CreateThickness)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"Parse", 5, Parse)
    DISP_PROPERTY_EX_ID(CQTKMarkupContextInternalDispatch, L"EnableGdiPlus", 7, GetEnableGdiPlus, SetEnableGdiPlus,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CQTKMarkupContextInternalDispatch, L"DpiAware", 43, GetDpiAware, SetDpiAware, VT_BOOL)
    DISP_PROPERTY_GET_ID(CQTKMarkupContextInternalDispatch, L"ToolTipContext", 39, GetToolTipContext, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupContextInternalDispatch, L"Icons", 40, GetIcons, SetIcons, VT_DISPATCH)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"ValidateXML", 8, ValidateXML)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"FreezeUpdates", 41, FreezeUpdates)
    DISP_FUNCTION_ID(CQTKMarkupContextInternalDispatch, L"UnfreezeUpdates", 42, UnfreezeUpdates)
    DISP_PROPERTY_EX_ID(CQTKMarkupContextInternalDispatch, L"DefaultSmoothingMode", 44, GetDefaultSmoothingMode,
                        SetDefaultSmoothingMode, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupContextInternalDispatch, L"DefaultTextSmoothingEnabled", 45,
                        GetDefaultTextSmoothingEnabled, SetDefaultTextSmoothingEnabled, VT_BOOL)
END_DISPATCH_MAP()

namespace
{
// Parse and ValidateXML calls under way on this thread.
thread_local int t_parseNesting = 0;

// A scope guard around the nesting counter. The constructor checks the counter and then increments
// it, and the destructor decrements it, so the count unwinds even when the build inside the scope
// throws. With the limit at 32, the 33rd nested call on one thread throws before it touches the
// counter. No decrement is owed in that case, because a constructor that throws gets no destructor
// call.
class ParseNestingScope
{
public:
    ParseNestingScope()
    {
        // The check comes before the increment for this reason: if the check were made after the
        // increment, a throw here would leave the counter one too high for good.
        if (t_parseNesting >= QTK_MARKUP_MAX_PARSE_NESTING)
            AfxThrowOleDispatchException(QTK_MARKUP_PARSE_NESTING_ERROR,
                                         L"Markup parsed from script is nested too deeply");
        ++t_parseNesting;
    }
    ~ParseNestingScope() { --t_parseNesting; }
    // Copying is disabled because a copy would run a second destructor and decrement the counter
    // twice.
    ParseNestingScope(const ParseNestingScope&) = delete;
    ParseNestingScope& operator=(const ParseNestingScope&) = delete;
};
}  // namespace

// Integer variants are taken as the colour number without change, while string variants go through
// ParseMarkupColor. Any other type is rejected.
BOOL MarkupColorFromVariant(const VARIANT& value, DWORD* color)
{
    const VARIANT* v = &value;
    // Only one level of VT_BYREF|VT_VARIANT is unwrapped. A by-reference variant whose pvarVal is
    // null keeps its own vt and so falls through to the default case.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    switch (v->vt) {
    // uiVal zero-extends both types, so a VT_I2 of -1 becomes 0x0000FFFF rather than 0xFFFFFFFF.
    case VT_I2:
    case VT_UI2:
        *color = v->uiVal;
        return TRUE;
    // A VT_I4 of -1 is read through ulVal as 0xFFFFFFFF, which is opaque white once the high byte
    // is taken as alpha.
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        *color = v->ulVal;
        return TRUE;
    // bVal zero-extends here too, so a VT_I1 of -1 becomes 0xFF.
    case VT_I1:
    case VT_UI1:
        *color = v->bVal;
        return TRUE;
    case VT_BSTR:
        return v->bstrVal && ParseMarkupColor(v->bstrVal, color);
    case VT_LPWSTR:
        return v->byref && ParseMarkupColor(static_cast<LPCWSTR>(v->byref), color);
    // ANSI text is first widened using the system code page, then parsed like the wide forms.
    case VT_LPSTR: {
        LPCSTR text = static_cast<LPCSTR>(v->byref);
        if (!text)
            return FALSE;
        // With -1 as the input length, the returned count includes the terminator. The buffer
        // below is sized to hold it.
        const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (length <= 0)
            return FALSE;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
        return ParseMarkupColor(wide.c_str(), color);
    }
    default:
        return FALSE;
    }
}

CQTKMarkupContextInternalDispatch::CQTKMarkupContextInternalDispatch(CQTKMarkupContext* context)
    : m_pContext(context)
{
    // Turns on the dispatch map, so GetIDispatch can serve calls through it.
    EnableAutomation();
}

// Every forwarding method depends on this guard. After the context detaches, script calls fail
// with E_UNEXPECTED instead of reaching a dangling pointer.
CQTKMarkupContext* CQTKMarkupContextInternalDispatch::Context()
{
    if (!m_pContext)
        AfxThrowOleException(E_UNEXPECTED);
    return m_pContext;
}

// A null handler or a null name is ignored quietly. The check runs before Context(), so such calls
// do not fail even after the context is gone.
void CQTKMarkupContextInternalDispatch::SetMethod(IDispatch* handler, LPCWSTR name)
{
    if (!handler || !name)
        return;
    Context()->SetDelegate(name, new CQTKMarkupOleDelegate(handler, name));
}

void CQTKMarkupContextInternalDispatch::SetHandler(IDispatch* handler)
{
    Context()->SetDefaultHandler(handler);
}

// A null or unknown tag gives null rather than an error.
IDispatch* CQTKMarkupContextInternalDispatch::CreateObject(LPCWSTR tag)
{
    CQTKMarkupContext* context = Context();
    CQTKMarkupType* type = tag ? FindTypeByTag(tag) : nullptr;
    if (!type)
        return nullptr;
    CQTKMarkupObject* object = context->CreateInstanceOf(type);
    // The creation reference goes with the interface to the caller.
    return object ? object->GetIDispatch(FALSE) : nullptr;
}

IDispatch* CQTKMarkupContextInternalDispatch::CreateSolidBrush(const VARIANT& color)
{
    // Called only to raise the error when the context is gone.
    Context();
    DWORD value = 0;
    if (!MarkupColorFromVariant(color, &value))
        AfxThrowOleDispatchException(0x4005, L"Invalid color value specified");
    // The high byte is the alpha. A zero alpha is read as opaque, so plain 0x00BBGGRR numbers draw
    // solid. For example, 0x000000FF gives alpha 255 with colour 0x0000FF, and 0x80FF0000 gives
    // alpha 0x80 with colour 0xFF0000.
    BYTE alpha = static_cast<BYTE>(value >> 24);
    if (alpha == 0)
        alpha = 255;
    CQTKMarkupSolidColorBrush* brush = new CQTKMarkupSolidColorBrush(alpha, value & 0x00FFFFFFu);
    // As in CreateObject, the creation reference goes to the caller along with the interface.
    return brush->GetIDispatch(FALSE);
}

IDispatch* CQTKMarkupContextInternalDispatch::CreateThickness(long left, long top, long right, long bottom)
{
    Context();
    // On Windows, long and int are both 32 bits wide, so these casts keep every value.
    CQTKMarkupThickness* thickness = new CQTKMarkupThickness(static_cast<int>(left), static_cast<int>(top),
                                                             static_cast<int>(right), static_cast<int>(bottom));
    return thickness->GetIDispatch(FALSE);
}

IDispatch* CQTKMarkupContextInternalDispatch::Parse(LPCWSTR text)
{
    CQTKMarkupContext* context = Context();
    // The guard is taken before the caches are cleared and before the null check. Every call
    // therefore counts toward the limit, and one that is too deep fails before it changes
    // anything.
    ParseNestingScope nesting;
    context->ClearCaches();
    if (!text)
        return nullptr;
    CQTKMarkupParser parser;
    // A load failure gives null without any error text. ValidateXML is the call that reports the
    // reader's message.
    if (!parser.LoadText(text, text + ::wcslen(text)))
        return nullptr;
    CQTKMarkupObject* root = nullptr;
    {
        // The builder lives only in this block, so it is destroyed before the root's interface is
        // taken.
        CQTKMarkupBuilder builder(context);
        root = builder.Build(&parser);
    }
    // The tree's reference goes with the interface to the caller.
    return root ? root->GetIDispatch(FALSE) : nullptr;
}

BSTR CQTKMarkupContextInternalDispatch::ValidateXML(LPCWSTR text)
{
    CQTKMarkupContext* context = Context();
    ParseNestingScope nesting;
    context->ClearCaches();
    // A null text gets no parse and still answers "Done.".
    CString result = L"Done.";
    if (text) {
        CQTKMarkupParser parser;
        if (!parser.LoadText(text, text + ::wcslen(text))) {
            result = parser.GetErrorText();
        } else {
            CQTKMarkupBuilder builder(context);
            // Only success matters here, so the built tree is released at once.
            if (CQTKMarkupObject* root = builder.Build(&parser))
                root->Release();
            else
                result = builder.GetErrorText();
        }
    }
    // The caller owns the returned BSTR. A null result means the allocation failed, and that is
    // raised as a memory exception.
    BSTR answer = ::SysAllocString(static_cast<LPCWSTR>(result));
    if (!answer)
        AfxThrowMemoryException();
    return answer;
}

void CQTKMarkupContextInternalDispatch::FreezeUpdates()
{
    Context()->FreezeUpdates();
}

void CQTKMarkupContextInternalDispatch::UnfreezeUpdates()
{
    Context()->UnfreezeUpdates();
}

BOOL CQTKMarkupContextInternalDispatch::GetEnableGdiPlus()
{
    return Context()->IsGdiPlusEnabled();
}

void CQTKMarkupContextInternalDispatch::SetEnableGdiPlus(BOOL enable)
{
    // Any nonzero value becomes TRUE. For example, VARIANT_TRUE (-1) is stored as 1.
    Context()->SetGdiPlusEnabled(enable ? TRUE : FALSE);
}

BOOL CQTKMarkupContextInternalDispatch::GetDpiAware()
{
    // This reads back whether the context has a DPI scaler, not the flag that was last written.
    return Context()->GetDpiScaler() != nullptr;
}

void CQTKMarkupContextInternalDispatch::SetDpiAware(BOOL aware)
{
    Context()->SetDpiAware(aware, nullptr);
}

IDispatch* CQTKMarkupContextInternalDispatch::GetToolTipContext()
{
    CQTKMarkupContext::CTooltipContext* tooltips = Context()->GetToolTipContext();
    if (!tooltips)
        return nullptr;
    // The tooltip context gets its automation support only when a script first asks for it.
    if (!tooltips->IsAutomationEnabled())
        tooltips->EnableAutomation();
    // TRUE adds a reference for the caller, because the context keeps its own reference to the
    // tooltip context.
    return tooltips->GetIDispatch(TRUE);
}

IDispatch* CQTKMarkupContextInternalDispatch::GetIcons()
{
    CQTKImageManager* manager = Context()->GetImageManager();
    if (!manager)
        return nullptr;
    if (!manager->IsAutomationEnabled())
        manager->EnableAutomation();
    return manager->GetIDispatch(TRUE);
}

// The current manager is cleared first. A null argument leaves the context without one, and so
// does a rejected argument, which then throws E_INVALIDARG.
void CQTKMarkupContextInternalDispatch::SetIcons(IDispatch* icons)
{
    CQTKMarkupContext* context = Context();
    context->SetImageManager(nullptr);
    if (!icons)
        return;
    CCmdTarget* target = CmdTargetFromUnknown(icons);
    // Only an image manager of this toolkit is accepted. Any other dispatch object is rejected.
    if (!target || !target->IsKindOf(RUNTIME_CLASS(CQTKImageManager)))
        AfxThrowOleException(E_INVALIDARG);
    context->SetImageManager(static_cast<CQTKImageManager*>(target));
}

long CQTKMarkupContextInternalDispatch::GetDefaultSmoothingMode()
{
    return Context()->GetDefaultSmoothingMode();
}

void CQTKMarkupContextInternalDispatch::SetDefaultSmoothingMode(long mode)
{
    Context()->SetDefaultSmoothingMode(static_cast<int>(mode));
}

BOOL CQTKMarkupContextInternalDispatch::GetDefaultTextSmoothingEnabled()
{
    return Context()->GetDefaultTextSmoothing();
}

void CQTKMarkupContextInternalDispatch::SetDefaultTextSmoothingEnabled(BOOL enable)
{
    Context()->SetDefaultTextSmoothing(enable ? TRUE : FALSE);
}

// ---------------------------------------------------------------------------------------------

IDispatch* CQTKMarkupContext::GetAutomationObject()
{
    // The object is created on first use. m_pAutomation holds the creation reference, and the
    // pointer is returned without AddRef, so callers that keep it must add their own, as
    // GetNamedItem does through QueryInterface.
    if (!m_pAutomation) {
        CQTKMarkupContextInternalDispatch* automation = new CQTKMarkupContextInternalDispatch(this);
        m_pAutomation = automation->GetIDispatch(FALSE);
    }
    return m_pAutomation;
}
