/*
 * Builds the tree of static extensions that markup resolves by dotted path, such as
 * SystemColors.WindowBrush, to shared colour and brush objects. Each node owns its children in a
 * name-keyed map and deletes them along with itself. Leaf properties refuse children, each hold
 * one reference on a value, and hand out a fresh reference from GetValue. ResolveValue and
 * ResolvePath take the path one segment at a time, and ResolveValue calls Refresh on each node it
 * passes so lazy leaves can build their value. Ambient colours and theme brushes register as
 * application observers and recompute when an ambient value changes, and the context builds the
 * root with its two branches on first request.
 */
#include "toolkit/markup/core/static_extension.h"

#include "toolkit/base/accent_color_provider.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/markup/core/markup_context.h"

namespace
{
// Only ASCII letters and the underscore are accepted, so a segment containing a digit, such as
// Color1, fails the whole path.
BOOL IsPathChar(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}

// Each index is passed unchanged to GetSysColor and to the key objects; the SystemColors
// constructor turns each of these 30 rows into four leaves.
const CQTKMarkupSystemColorsStaticExtension::Row kSystemColors[] = {
    {L"ActiveBorder", 10},
    {L"ActiveCaption", 2},
    {L"ActiveCaptionText", 9},
    {L"AppWorkspace", 12},
    {L"Control", 15},
    {L"ControlDark", 16},
    {L"ControlDarkDark", 21},
    {L"ControlLight", 22},
    {L"ControlLightLight", 20},
    {L"ControlText", 18},
    {L"Desktop", 1},
    {L"GradientActiveCaption", 27},
    {L"GradientInactiveCaption", 28},
    {L"GrayText", 17},
    {L"Highlight", 13},
    {L"HighlightText", 14},
    {L"HotTrack", 26},
    {L"InactiveBorder", 11},
    {L"InactiveCaption", 3},
    {L"InactiveCaptionText", 19},
    {L"Info", 24},
    {L"InfoText", 23},
    {L"Menu", 4},
    {L"MenuBar", 30},
    {L"MenuHighlight", 29},
    {L"MenuText", 7},
    {L"ScrollBar", 0},
    {L"Window", 5},
    {L"WindowFrame", 6},
    {L"WindowText", 8},
};

// Ambient observers register while the application lives; after its shutdown they stay quiet.
void Observe(IQTKApplicationEvents* observer)
{
    // After shutdown nothing is added, so the object keeps the value it read when it was built.
    CQTKApplication* app = ApplicationInstanceUnchecked();
    if (app && !app->IsShutDown())
        app->AddObserver(observer);
}

void StopObserving(IQTKApplicationEvents* observer)
{
    // Removal is attempted whenever the application object exists, even after shutdown, so an
    // observer added earlier is still taken out.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(observer);
}

// The root: a plain branch under its reserved name.
class CRootStaticExtension : public CQTKMarkupStaticExtension
{
public:
    // Lookups start at this node; its own name is never part of a path.
    CRootStaticExtension() : CQTKMarkupStaticExtension(L"__root__") {}
};
}  // namespace

long MarkupAmbientInteger(int index)
{
    CQTKApplication* app = ApplicationInstanceUnchecked();
    // Only ambient indexes 0 to 2 exist; any other index, or no application, reads as -1, the same
    // result a failed conversion gives.
    if (!app || index < 0 || index > 2)
        return -1;
    const VARIANT* value = app->AmbientValueAt(index);
    // Integer types are read directly; anything else goes through VariantChangeType, so a string
    // "255" yields 255.
    if (value->vt == VT_I4 || value->vt == VT_INT)
        return value->lVal;
    VARIANT converted;
    ::VariantInit(&converted);
    long result = -1;
    if (SUCCEEDED(::VariantChangeType(&converted, const_cast<VARIANT*>(value), 0, VT_I4)))
        result = converted.lVal;
    ::VariantClear(&converted);
    return result;
}

CQTKMarkupSolidColorBrush* SystemBrushFromIndex(int index)
{
    // The system colour is read now and not updated afterwards.
    return new CQTKMarkupSolidColorBrush(255, ::GetSysColor(index));
}

CQTKMarkupColor* SystemColorFromIndex(int index)
{
    return new CQTKMarkupColor(255, ::GetSysColor(index));
}

// ---------------------------------------------------------------------------------------------
// Nodes

CQTKMarkupStaticExtension::CQTKMarkupStaticExtension(LPCWSTR name) : m_strName(name ? name : L""), m_children(17)
{
}

// Children are moved out first, so this node's map is already empty while they are deleted.
CQTKMarkupStaticExtension::~CQTKMarkupStaticExtension()
{
    std::unordered_map<std::wstring, CQTKMarkupStaticExtension*> children;
    children.swap(m_children);
    for (auto& entry : children)
        delete entry.second;
}

CQTKMarkupObject* CQTKMarkupStaticExtension::GetValue()
{
    // A branch has no value of its own; leaf values are reached through ResolveValue.
    return nullptr;
}

void CQTKMarkupStaticExtension::Refresh()
{
}

// Splits at the first dot: SystemColors.WindowBrush gives first SystemColors and rest WindowBrush,
// while a last segment leaves rest null. An empty segment, as in A..B or after a trailing dot,
// passes as an empty name that only a child with an empty name would match.
BOOL CQTKMarkupStaticExtension::SplitPath(LPCWSTR path, std::wstring* first, LPCWSTR* rest)
{
    if (!path)
        return FALSE;
    LPCWSTR dot = ::wcschr(path, L'.');
    const size_t length = dot ? static_cast<size_t>(dot - path) : ::wcslen(path);
    for (size_t i = 0; i < length; ++i) {
        if (!IsPathChar(path[i]))
            return FALSE;
    }
    first->assign(path, length);
    *rest = dot ? dot + 1 : nullptr;
    return TRUE;
}

CQTKMarkupStaticExtension* CQTKMarkupStaticExtension::FindChild(LPCWSTR name) const
{
    if (!name)
        return nullptr;
    auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second;
}

// Recurses one level per segment; a bad segment, a missing child or a path continuing past a leaf
// gives null, and a found leaf returns its value with a reference for the caller.
CQTKMarkupObject* CQTKMarkupStaticExtension::ResolveValue(LPCWSTR path)
{
    Refresh();
    std::wstring first;
    LPCWSTR rest = nullptr;
    if (!SplitPath(path, &first, &rest))
        return nullptr;
    CQTKMarkupStaticExtension* child = FindChild(first.c_str());
    if (!child)
        return nullptr;
    return rest ? child->ResolveValue(rest) : child->GetValue();
}

CQTKMarkupStaticExtension* CQTKMarkupStaticExtension::ResolvePath(LPCWSTR path)
{
    // Iterative, so that a long dotted path cannot deepen the stack.
    CQTKMarkupStaticExtension* node = this;
    // A segment naming no child makes node null; if segments remain the loop ends and null is
    // returned as well.
    while (node) {
        std::wstring first;
        LPCWSTR rest = nullptr;
        if (!SplitPath(path, &first, &rest))
            return nullptr;
        node = node->FindChild(first.c_str());
        if (!rest)
            return node;
        path = rest;
    }
    return nullptr;
}

// On TRUE this node owns child; on FALSE the caller still owns it, which is why the constructors
// below delete a refused node. A taken name is refused unless replace is set, in which case the
// old node is deleted; re-adding the very node stored under that name is refused.
BOOL CQTKMarkupStaticExtension::AddChild(CQTKMarkupStaticExtension* child, BOOL replace)
{
    if (m_bLeaf || !child)
        return FALSE;
    auto found = m_children.find(child->m_strName);
    if (found != m_children.end()) {
        if (!replace || found->second == child)
            return FALSE;
        CQTKMarkupStaticExtension* old = found->second;
        m_children.erase(found);
        delete old;
    }
    m_children.emplace(child->m_strName, child);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Leaves

CQTKMarkupStaticExtensionProperty::CQTKMarkupStaticExtensionProperty(LPCWSTR name, CQTKMarkupObject* value)
    : CQTKMarkupStaticExtension(name), m_pValue(value)
{
    // AddChild turns away every child of a leaf.
    m_bLeaf = TRUE;
}

CQTKMarkupStaticExtensionProperty::~CQTKMarkupStaticExtensionProperty()
{
    // Releases the held reference.
    SetValue(nullptr);
}

CQTKMarkupObject* CQTKMarkupStaticExtensionProperty::GetValue()
{
    Refresh();
    // This reference belongs to the caller, who must release it; the property keeps its own.
    if (m_pValue)
        m_pValue->AddRef();
    return m_pValue;
}

CQTKMarkupObject* CQTKMarkupStaticExtensionProperty::ResolveValue(LPCWSTR)
{
    Refresh();
    return nullptr;
}

void CQTKMarkupStaticExtensionProperty::SetValue(CQTKMarkupObject* value)
{
    // Adopts the reference passed in without adding one, and releases the previous value only
    // after the swap.
    CQTKMarkupObject* previous = m_pValue;
    m_pValue = value;
    if (previous)
        previous->Release();
}

CQTKMarkupStaticExtensionBrushProperty::CQTKMarkupStaticExtensionBrushProperty(LPCWSTR name, COLORREF color)
    : CQTKMarkupStaticExtensionProperty(name, new CQTKMarkupSolidColorBrush(255, color))
{
}

// ---------------------------------------------------------------------------------------------
// SystemColors

const CQTKMarkupSystemColorsStaticExtension::Row* CQTKMarkupSystemColorsStaticExtension::GetRows(int* count)
{
    // count may be null when only the table is wanted.
    if (count)
        *count = static_cast<int>(sizeof(kSystemColors) / sizeof(kSystemColors[0]));
    return kSystemColors;
}

CQTKMarkupSystemColorsStaticExtension::CQTKMarkupSystemColorsStaticExtension()
    : CQTKMarkupStaticExtension(L"SystemColors")
{
    for (const Row& row : kSystemColors) {
        const std::wstring name = row.name;
        // For row Window this adds WindowColor, WindowColorKey, WindowBrush and WindowBrushKey;
        // the Color and Brush leaves hold the system colour read now, the Key leaves only the
        // index.
        CQTKMarkupStaticExtension* leaves[] = {
            new CQTKMarkupSystemColorStaticExtension((name + L"Color").c_str(), row.index),
            new CQTKMarkupSystemColorKeyStaticExtension((name + L"ColorKey").c_str(), row.index),
            new CQTKMarkupSystemBrushStaticExtension((name + L"Brush").c_str(), row.index),
            new CQTKMarkupSystemBrushKeyStaticExtension((name + L"BrushKey").c_str(), row.index),
        };
        for (CQTKMarkupStaticExtension* leaf : leaves) {
            if (!AddChild(leaf, FALSE))
                delete leaf;
        }
    }
}

CQTKMarkupSystemColorStaticExtension::CQTKMarkupSystemColorStaticExtension(LPCWSTR name, int index)
    : CQTKMarkupStaticExtensionProperty(name, SystemColorFromIndex(index))
{
}

CQTKMarkupSystemColorKeyStaticExtension::CQTKMarkupSystemColorKeyStaticExtension(LPCWSTR name, int index)
    : CQTKMarkupStaticExtensionProperty(name, new CQTKMarkupColorKey(index))
{
}

CQTKMarkupSystemBrushStaticExtension::CQTKMarkupSystemBrushStaticExtension(LPCWSTR name, int index)
    : CQTKMarkupStaticExtensionProperty(name, SystemBrushFromIndex(index))
{
}

CQTKMarkupSystemBrushKeyStaticExtension::CQTKMarkupSystemBrushKeyStaticExtension(LPCWSTR name, int index)
    : CQTKMarkupStaticExtensionProperty(name, new CQTKMarkupBrushKey(index))
{
}

// ---------------------------------------------------------------------------------------------
// AmbientColors

CQTKMarkupAmbientColor::CQTKMarkupAmbientColor(int ambientIndex) : m_nAmbientIndex(ambientIndex)
{
    // The high byte is forced to 0xFF: an ambient 0x00D77800 gives 0xFFD77800, and a failed read
    // of -1 gives 0xFFFFFFFF.
    m_nValue = static_cast<DWORD>(MarkupAmbientInteger(ambientIndex)) | 0xFF000000u;
    Observe(this);
}

CQTKMarkupAmbientColor::~CQTKMarkupAmbientColor()
{
    StopObserving(this);
}

void CQTKMarkupAmbientColor::OnAmbientValueChanged(CQTKApplication*, int index)
{
    // Only a change of this object's own ambient index rereads it.
    if (index == m_nAmbientIndex)
        m_nValue = static_cast<DWORD>(MarkupAmbientInteger(index)) | 0xFF000000u;
}

CQTKMarkupAmbientColorBrush::CQTKMarkupAmbientColorBrush(int ambientIndex) : m_nAmbientIndex(ambientIndex)
{
    // The same value the colour computes, handed to the brush through SetColor.
    SetColor(static_cast<long>(static_cast<DWORD>(MarkupAmbientInteger(ambientIndex)) | 0xFF000000u));
    Observe(this);
}

CQTKMarkupAmbientColorBrush::~CQTKMarkupAmbientColorBrush()
{
    StopObserving(this);
}

void CQTKMarkupAmbientColorBrush::OnAmbientValueChanged(CQTKApplication*, int index)
{
    if (index == m_nAmbientIndex)
        SetColor(static_cast<long>(static_cast<DWORD>(MarkupAmbientInteger(index)) | 0xFF000000u));
}

CQTKMarkupAmbientColorsStaticExtensionProperty::CQTKMarkupAmbientColorsStaticExtensionProperty(LPCWSTR name,
                                                                                               int ambientIndex)
    : CQTKMarkupStaticExtensionProperty(name, new CQTKMarkupAmbientColor(ambientIndex))
{
}

CQTKMarkupAmbientColorsBrushStaticExtensionProperty::CQTKMarkupAmbientColorsBrushStaticExtensionProperty(
    LPCWSTR name, int ambientIndex)
    : CQTKMarkupStaticExtensionProperty(name, new CQTKMarkupAmbientColorBrush(ambientIndex))
{
}

CQTKMarkupAmbientColorsStaticExtension::CQTKMarkupAmbientColorsStaticExtension()
    : CQTKMarkupStaticExtension(L"AmbientColors")
{
    static const struct
    {
        LPCWSTR color;
        LPCWSTR brush;
        int index;
    } kRows[] = {{L"AccentColor", L"AccentBrush", 0}, {L"StateColor", L"StateBrush", 1}};
    for (const auto& row : kRows) {
        CQTKMarkupStaticExtension* color = new CQTKMarkupAmbientColorsStaticExtensionProperty(row.color, row.index);
        if (!AddChild(color, FALSE))
            delete color;
        CQTKMarkupStaticExtension* brush = new CQTKMarkupAmbientColorsBrushStaticExtensionProperty(row.brush, row.index);
        if (!AddChild(brush, FALSE))
            delete brush;
    }
}

// ---------------------------------------------------------------------------------------------
// Theme accent brushes

CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty::
    CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(LPCWSTR name, int colorVariant,
                                                                 IQTKPaintManagerCustomAccentColorProvider* provider)
    : CQTKMarkupStaticExtensionProperty(name, nullptr), m_nColorVariant(colorVariant), m_pProvider(provider)
{
    // Starts without a value; Refresh builds the brush on first use and ambient changes rebuild
    // it.
    Observe(this);
}

CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty::
    ~CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty()
{
    StopObserving(this);
}

void CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty::Refresh()
{
    // Computes only while PeekValue yields nothing, so lookups after the first reuse the brush.
    if (!PeekValue())
        Compute();
}

void CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty::Compute()
{
    COLORREF color;
    // With ambient index 2 nonzero, which includes -1 when there is no application, or with no
    // provider, the theme accent variant is used; otherwise the provider's custom colour, unless
    // it answers COLORREF(-1).
    if (MarkupAmbientInteger(2) != 0 || !m_pProvider) {
        color = AccentColorVariant(m_nColorVariant);
    } else {
        color = m_pProvider->GetCustomColor(m_nColorVariant);
        if (color == COLORREF(-1))
            color = AccentColorVariant(m_nColorVariant);
    }
    // SetValue releases the previous brush; holders of earlier references keep the brush they got.
    SetValue(new CQTKMarkupSolidColorBrush(255, color));
}

void CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty::OnAmbientValueChanged(CQTKApplication*, int index)
{
    // Only a change of ambient index 0 recomputes; other changes leave the brush as it is.
    if (index == 0)
        Compute();
}

// ---------------------------------------------------------------------------------------------
// The context's root

CQTKMarkupStaticExtension* CQTKMarkupContext::GetExtensionRoot()
{
    // Built on the first call and kept in m_pExtensionRoot for every later one.
    if (!m_pExtensionRoot) {
        m_pExtensionRoot = new CRootStaticExtension();
        CQTKMarkupStaticExtension* branches[] = {new CQTKMarkupSystemColorsStaticExtension(),
                                                 new CQTKMarkupAmbientColorsStaticExtension()};
        for (CQTKMarkupStaticExtension* branch : branches) {
            if (!m_pExtensionRoot->AddChild(branch, FALSE))
                delete branch;
        }
    }
    return m_pExtensionRoot;
}
