/*
 * Implements the push button, the toggle button and the check box and radio button built on it.
 * Sizes are fixed pixel amounts scaled through the element's markup context by H (horizontal) and
 * V (vertical), added around the content and padding. Drawing uses the visual style "BUTTON" class
 * when it is themed and open. Otherwise it uses system colours, or DrawFrameControl for the
 * glyphs, and device-context drawing goes through a dedicated DC scope over the rectangle
 * involved. IsChecked holds 0 unchecked, 1 checked or 2 indeterminate: a click advances it through
 * OnToggle, and a change raises the matching routed event through OnIsCheckedChanged.
 */
#include "toolkit/markup/elements/buttons.h"

#include <memory>

#include "toolkit/base/color_manager.h"
#include "toolkit/markup/core/device_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Visual-style parts of the "BUTTON" class.
const int kPushButtonPart = 1;
// Part numbers passed to DrawThemeBackground for the themed glyphs.
const int kRadioButtonPart = 2;
const int kCheckBoxPart = 3;

// Without a markup context the length is returned unscaled.
int H(CQTKMarkupObject* element, int length)
{
    CQTKMarkupContext* context = element->GetMarkupContext();
    return context ? context->ScaleHorizontal(length) : length;
}

int V(CQTKMarkupObject* element, int length)
{
    CQTKMarkupContext* context = element->GetMarkupContext();
    return context ? context->ScaleVertical(length) : length;
}

int Max0(int x)
{
    return x < 0 ? 0 : x;
}

// "True" 1, "False" 0 and the empty text 2 (indeterminate), whatever the case.
CQTKMarkupObject* ConvertIsChecked(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    LPCWSTR s = text->GetText();
    if (!*s)
        return new CQTKMarkupEnum(2);
    if (::lstrcmpiW(s, L"True") == 0)
        return new CQTKMarkupEnum(1);
    if (::lstrcmpiW(s, L"False") == 0)
        return new CQTKMarkupEnum(0);
    return nullptr;
}

void OnIsCheckedChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs* args)
{
    CQTKMarkupToggleButton* button = MarkupTypeCast<CQTKMarkupToggleButton>(object);
    if (!button)
        return;
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(args ? args->newValue : nullptr);
    // A missing value counts as unchecked, and any state other than 0 or 1 (2, or a value such as
    // 5 set through SetIsChecked) raises Indeterminate.
    const int state = value ? value->m_nValue : 0;
    if (state == 1) {
        CQTKMarkupRoutedEventArgs* arguments =
            new CQTKMarkupRoutedEventArgs(CQTKMarkupToggleButton::m_pCheckedEvent, button);
        // hold owns the new arguments and releases them when the branch ends, after the handler
        // has run.
        CQTKMarkupAutoPtr hold(arguments);
        button->OnChecked(arguments);
    } else if (state != 0) {
        CQTKMarkupRoutedEventArgs* arguments =
            new CQTKMarkupRoutedEventArgs(CQTKMarkupToggleButton::m_pIndeterminateEvent, button);
        CQTKMarkupAutoPtr hold(arguments);
        button->OnIndeterminate(arguments);
    } else {
        CQTKMarkupRoutedEventArgs* arguments =
            new CQTKMarkupRoutedEventArgs(CQTKMarkupToggleButton::m_pUncheckedEvent, button);
        CQTKMarkupAutoPtr hold(arguments);
        button->OnUnchecked(arguments);
    }
}

// A solid brush of one colour for the drawing context's fills.
struct SolidBrush
{
    // The members are initialised in declaration order, so brush is created before hold takes it.
    // The brush lives as long as this object.
    explicit SolidBrush(COLORREF color) : brush(new CQTKMarkupSolidColorBrush(color)), hold(brush) {}
    CQTKMarkupSolidColorBrush* brush;
    CQTKMarkupAutoPtr hold;
};

void Fill(CQTKMarkupDrawingContext* dc, LONG l, LONG t, LONG r, LONG b, COLORREF color)
{
    SolidBrush brush(color);
    dc->FillRectangle(RECT{l, t, r, b}, brush.brush);
}

using DedicatedDC = CQTKMarkupDedicatedDCScope;

// Copies what the drawing context already shows under rect into the dedicated DC, so that the
// theme part is drawn over the real background. Nothing is copied when either DC cannot be
// obtained, and an acquired DC is always released.
void CopyBackgroundUnder(CQTKMarkupDrawingContext* dc, const DedicatedDC& target, const RECT& rect)
{
    if (!target.Get())
        return;
    if (HDC source = dc->AcquireHdc()) {
        CQTKMarkupButtonBase::CopyBackground(target.Get(), source, rect);
        dc->ReleaseHdc(source);
    }
}

SIZE MeasureGlyphButton(CQTKMarkupToggleButton* button, CQTKMarkupDrawingContext* dc, int width, int height,
                        BOOL radio)
{
    // The theme data is opened during measure, so that the later IsThemedAndOpen checks in
    // rendering can succeed.
    button->GetThemeWrapper()->OpenThemeData(nullptr, L"BUTTON");
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* p = button->GetPadding();
    if (!p)
        p = &zero;
    // 16 scaled pixels are reserved to the left for the glyph column, as well as the horizontal
    // padding.
    const int h = MarkupLayoutAdd(MarkupLayoutAdd(p->m_left, p->m_right), H(button, 16));
    const int v = MarkupLayoutAdd(p->m_top, p->m_bottom);
    const int glyph = V(button, 13);
    CQTKMarkupUIElement* content = button->GetContent();
    if (!content) {
        // Without content, a radio button is at least one glyph (13 scaled) high, but a check box
        // is only as high as its padding.
        if (radio)
            return SIZE{h, v > glyph ? v : glyph};
        return SIZE{h, v};
    }
    content->MeasureDesiredSize(dc, Max0(MarkupLayoutSub(width, h)), Max0(MarkupLayoutSub(height, v)));
    const SIZE desired = content->GetDesiredSize();
    const int cy = MarkupLayoutAdd(v, desired.cy);
    // Example at scale 1 with no padding: 40x10 content gives 56x13, because the height is raised
    // to the glyph height.
    return SIZE{MarkupLayoutAdd(h, desired.cx), cy > glyph ? cy : glyph};
}

SIZE ArrangeGlyphButton(CQTKMarkupToggleButton* button, int width, int height)
{
    if (CQTKMarkupUIElement* content = button->GetContent()) {
        RECT r = CQTKMarkupThickness::DeflateRect(RECT{0, 0, width, height}, button->GetPadding());
        // The content starts right of the 16-pixel glyph column.
        r.left += H(button, 16);
        content->ArrangeInRect(r);
    }
    return SIZE{width, height};
}

void RenderGlyphFocus(CQTKMarkupToggleButton* button, CQTKMarkupDrawingContext* dc)
{
    // No focus rectangle is drawn when there is no content.
    if (!button->GetContent())
        return;
    const SIZE size = button->GetRenderSize();
    const RECT all = {0, 0, size.cx, size.cy};
    DedicatedDC target(dc, all);
    if (HDC hdc = target.Get()) {
        RECT r = target.Moved(all);
        // The focus rectangle covers the content area and starts at 15, one pixel before the
        // content.
        r.left += H(button, 15);
        ::DrawFocusRect(hdc, &r);
    }
}
}  // namespace

RECT MarkupGlyphRect(CQTKMarkupToggleButton* button)
{
    const int half = button->GetRenderSize().cy / 2;
    // A 13 by 13 scaled square at the left, centred vertically. Example: height 21 gives half 10,
    // so it spans 4 to 17.
    return RECT{0, half - V(button, 6), H(button, 13), half + V(button, 7)};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupButton

IMPLEMENT_MARKUP_CLASS(CQTKMarkupButton, CQTKMarkupButtonBase, L"Button")

SIZE CQTKMarkupButton::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    m_pTheme->OpenThemeData(nullptr, L"BUTTON");
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* p = GetPadding();
    if (!p)
        p = &zero;
    // 8 scaled pixels in each direction make room for the 4-pixel inset on every side in
    // ArrangeOverride.
    const int h = MarkupLayoutAdd(MarkupLayoutAdd(p->m_left, p->m_right), H(this, 8));
    const int v = MarkupLayoutAdd(MarkupLayoutAdd(p->m_top, p->m_bottom), V(this, 8));
    CQTKMarkupUIElement* content = GetContent();
    if (!content)
        return SIZE{h, v};
    content->MeasureDesiredSize(dc, Max0(MarkupLayoutSub(width, h)), Max0(MarkupLayoutSub(height, v)));
    const SIZE desired = content->GetDesiredSize();
    return SIZE{MarkupLayoutAdd(h, desired.cx), MarkupLayoutAdd(v, desired.cy)};
}

SIZE CQTKMarkupButton::ArrangeOverride(int width, int height)
{
    if (CQTKMarkupUIElement* content = GetContent()) {
        RECT r = {0, 0, width, height};
        // Pressed content moves one pixel right and down, except on a themed button with no
        // background.
        if (IsPressed() && (!m_pTheme->IsAppThemed() || GetBackground()))
            ::OffsetRect(&r, H(this, 1), V(this, 1));
        r = CQTKMarkupThickness::DeflateRect(r, GetPadding());
        r.left += H(this, 4);
        r.right -= H(this, 4);
        r.top += V(this, 4);
        r.bottom -= V(this, 4);
        content->ArrangeInRect(r);
    }
    return SIZE{width, height};
}

void CQTKMarkupButton::OnRender(CQTKMarkupDrawingContext* dc)
{
    if (!dc)
        return;
    const SIZE size = GetRenderSize();
    const RECT R = {0, 0, size.cx, size.cy};
    COLORREF light;
    COLORREF shadow;
    COLORREF darkShadow;
    if (CQTKMarkupBrush* background = GetBackground()) {
        // Only the byte at bits 16..23 of the RgbToHls word is changed; the low 16 bits are kept.
        // Example: 100 there gives 170 for light and 66 for shadow, and darkShadow halves each
        // channel of shadow.
        const DWORD hls = RgbToHls(background->GetColor());
        const DWORD hs = hls & 0xFFFF;
        const int L = static_cast<int>((hls >> 16) & 0xFF);
        light = HlsToRgb(hs | (static_cast<DWORD>(L / 2 + 120) << 16));
        shadow = HlsToRgb(hs | (static_cast<DWORD>(::MulDiv(L, 2, 3)) << 16));
        darkShadow = RGB(GetRValue(shadow) / 2, GetGValue(shadow) / 2, GetBValue(shadow) / 2);
        dc->FillRectangle(R, background);
    } else if (m_pTheme->IsThemedAndOpen()) {
        DedicatedDC target(dc, R);
        if (target.Get()) {
            CopyBackgroundUnder(dc, target, R);
            const RECT moved = target.Moved(R);
            int state = 1;
            if (!GetIsEnabledProperty())
                state = 4;
            else if (IsPressed())
                state = 3;
            else if (IsMouseOver())
                state = 2;
            m_pTheme->DrawThemeBackground(target.Get(), kPushButtonPart, state, &moved, nullptr);
        }
        // The themed path draws the whole button, so the bevel below is skipped.
        return;
    } else {
        light = ::GetSysColor(COLOR_WINDOW);
        shadow = ::GetSysColor(COLOR_BTNSHADOW);
        darkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
        Fill(dc, R.left, R.top, R.right, R.bottom, ::GetSysColor(COLOR_BTNFACE));
    }
    const int h1 = H(this, 1);
    const int v1 = V(this, 1);
    // A pressed button gets a window-frame outline with a shadow-coloured one just inside it
    // instead of the bevel.
    if (IsPressed()) {
        SolidBrush frame(::GetSysColor(COLOR_WINDOWFRAME));
        dc->DrawThinFrame(R, frame.brush);
        SolidBrush inner(shadow);
        dc->DrawThinFrame(RECT{R.left + h1, R.top + v1, R.right - h1, R.bottom - v1}, inner.brush);
        return;
    }
    const int h2 = H(this, 2);
    const int v2 = V(this, 2);
    // Later fills overwrite earlier ones where they overlap. Light goes top and left, shadow on
    // the inner bottom and right, and the dark shadow, drawn last, takes the outer bottom and
    // right, including the top-right corner pixel.
    Fill(dc, R.left, R.top, R.right, R.top + v1, light);
    Fill(dc, R.left, R.top, R.left + h1, R.bottom, light);
    Fill(dc, R.left + h1, R.bottom - v2, R.right - h1, R.bottom - v1, shadow);
    Fill(dc, R.right - h2, R.top + v1, R.right - h1, R.bottom - v1, shadow);
    Fill(dc, R.left, R.bottom - v1, R.right - h1, R.bottom, darkShadow);
    Fill(dc, R.right - h1, R.top, R.right, R.bottom, darkShadow);
}

void CQTKMarkupButton::OnRenderFocusVisual(CQTKMarkupDrawingContext* dc)
{
    const SIZE size = GetRenderSize();
    const RECT all = {0, 0, size.cx, size.cy};
    DedicatedDC target(dc, all);
    if (HDC hdc = target.Get()) {
        // The focus rectangle sits 3 scaled pixels inside the button.
        RECT r = target.Moved(all);
        ::InflateRect(&r, -H(this, 3), -V(this, 3));
        ::DrawFocusRect(hdc, &r);
    }
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupToggleButton

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupToggleButton, CQTKMarkupButtonBase, nullptr)

CQTKMarkupRoutedEvent* CQTKMarkupToggleButton::m_pCheckedEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupToggleButton::m_pUncheckedEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupToggleButton::m_pIndeterminateEvent = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupToggleButton::m_pIsCheckedProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupToggleButton::m_pIsThreeStateProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupToggleButton, CQTKMarkupButtonBase)
    DISP_PROPERTY_EX_ID(CQTKMarkupToggleButton, L"IsChecked", 800, GetIsChecked, SetIsChecked, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupToggleButton, L"IsThreeState", 801, GetIsThreeState, SetIsThreeState, VT_BOOL)
    DISP_PROPERTY_GET_ID(CQTKMarkupToggleButton, L"CheckedEvent", 802, GetCheckedEventProperty, VT_DISPATCH)
    DISP_PROPERTY_GET_ID(CQTKMarkupToggleButton, L"IndeterminateEvent", 803, GetIndeterminateEventProperty,
                         VT_DISPATCH)
    DISP_PROPERTY_GET_ID(CQTKMarkupToggleButton, L"UncheckedEvent", 804, GetUncheckedEventProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupToggleButton::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    CQTKMarkupType* self = GetClassType();
    m_pCheckedEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"Checked", M::Inherits, self);
    m_pUncheckedEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"Unchecked", M::Inherits, self);
    m_pIndeterminateEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"Indeterminate", M::Inherits, self);
    m_pIsCheckedProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsChecked", CQTKMarkupEnum::GetClassType(), self,
        new M(new CQTKMarkupEnum(0), &ConvertIsChecked, &OnIsCheckedChanged, M::AffectsRender));
    m_pIsThreeStateProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsThreeState", CQTKMarkupBool::GetClassType(), self, new M(new CQTKMarkupBool(FALSE), M::AffectsRender));
}

long CQTKMarkupToggleButton::GetIsChecked()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pIsCheckedProperty));
    return value ? value->m_nValue : 0;
}

void CQTKMarkupToggleButton::SetIsChecked(long value)
{
    // Any long is stored; 0, 1 and 2 are the states the rest of this code reads.
    SetPropertyValue(m_pIsCheckedProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

BOOL CQTKMarkupToggleButton::GetIsThreeState()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pIsThreeStateProperty));
    return value ? value->m_bValue : FALSE;
}

void CQTKMarkupToggleButton::SetIsThreeState(BOOL value)
{
    SetPropertyValue(m_pIsThreeStateProperty, new CQTKMarkupBool(value ? TRUE : FALSE));
}

void CQTKMarkupToggleButton::OnClick()
{
    // The extra reference keeps the button alive while handlers run for the state change and the
    // click; hold releases it at the end.
    CQTKMarkupAutoPtr hold(this);
    AddRef();
    // The state changes before the base click handling runs, so click handlers see the new state.
    OnToggle();
    CQTKMarkupButtonBase::OnClick();
}

void CQTKMarkupToggleButton::OnToggle()
{
    const long state = GetIsChecked();
    // 0 becomes 1, and 1 becomes 2 for a three-state button or 0 otherwise. 2 becomes 0, and any
    // other stored value becomes 1.
    long next = 1;
    if (state == 1)
        next = GetIsThreeState() ? 2 : 0;
    else if (state == 2)
        next = 0;
    SetIsChecked(next);
}

void CQTKMarkupToggleButton::OnChecked(CQTKMarkupRoutedEventArgs* arguments)
{
    RaiseRoutedEvent(this, arguments);
}

void CQTKMarkupToggleButton::OnUnchecked(CQTKMarkupRoutedEventArgs* arguments)
{
    RaiseRoutedEvent(this, arguments);
}

void CQTKMarkupToggleButton::OnIndeterminate(CQTKMarkupRoutedEventArgs* arguments)
{
    RaiseRoutedEvent(this, arguments);
}

int CQTKMarkupToggleButton::BaseThemeState()
{
    // Theme states 1 to 4. The check box adds 4 for checked and 8 for indeterminate; the radio
    // button adds 4 for any nonzero state.
    if (!GetIsEnabledProperty())
        return 4;
    if (IsPressed())
        return 3;
    if (IsMouseOver())
        return 2;
    return 1;
}

IDispatch* CQTKMarkupToggleButton::GetCheckedEventProperty()
{
    return m_pCheckedEvent ? m_pCheckedEvent->GetIDispatch(TRUE) : nullptr;
}
IDispatch* CQTKMarkupToggleButton::GetIndeterminateEventProperty()
{
    return m_pIndeterminateEvent ? m_pIndeterminateEvent->GetIDispatch(TRUE) : nullptr;
}
IDispatch* CQTKMarkupToggleButton::GetUncheckedEventProperty()
{
    return m_pUncheckedEvent ? m_pUncheckedEvent->GetIDispatch(TRUE) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupCheckBox

IMPLEMENT_MARKUP_CLASS(CQTKMarkupCheckBox, CQTKMarkupToggleButton, L"CheckBox")

SIZE CQTKMarkupCheckBox::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    return MeasureGlyphButton(this, dc, width, height, FALSE);
}

SIZE CQTKMarkupCheckBox::ArrangeOverride(int width, int height)
{
    return ArrangeGlyphButton(this, width, height);
}

void CQTKMarkupCheckBox::OnRender(CQTKMarkupDrawingContext* dc)
{
    const RECT G = MarkupGlyphRect(this);
    DedicatedDC target(dc, G);
    HDC hdc = target.Get();
    if (!hdc)
        return;
    RECT moved = target.Moved(G);
    const long checked = GetIsChecked();
    if (m_pTheme->IsThemedAndOpen()) {
        int state = BaseThemeState();
        // Example: checked and hot gives 2 + 4 = 6.
        if (checked == 1)
            state += 4;
        else if (checked == 2)
            state += 8;
        m_pTheme->DrawThemeBackground(hdc, kCheckBoxPart, state, &moved, nullptr);
        return;
    }
    UINT flags = DFCS_BUTTONCHECK;
    if (checked == 1)
        flags |= DFCS_CHECKED;
    else if (checked == 2)
        flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (IsPressed())
        flags |= DFCS_PUSHED;
    ::DrawFrameControl(hdc, &moved, DFC_BUTTON, flags);
}

void CQTKMarkupCheckBox::OnRenderFocusVisual(CQTKMarkupDrawingContext* dc)
{
    RenderGlyphFocus(this, dc);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupRadioButton

IMPLEMENT_MARKUP_CLASS(CQTKMarkupRadioButton, CQTKMarkupToggleButton, L"RadioButton")

SIZE CQTKMarkupRadioButton::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    return MeasureGlyphButton(this, dc, width, height, TRUE);
}

SIZE CQTKMarkupRadioButton::ArrangeOverride(int width, int height)
{
    return ArrangeGlyphButton(this, width, height);
}

void CQTKMarkupRadioButton::OnRender(CQTKMarkupDrawingContext* dc)
{
    const RECT G = MarkupGlyphRect(this);
    DedicatedDC target(dc, G);
    HDC hdc = target.Get();
    if (!hdc)
        return;
    // The radio glyph gets the background under it copied first; the check box draws its glyph
    // without this copy.
    CopyBackgroundUnder(dc, target, G);
    RECT moved = target.Moved(G);
    const long checked = GetIsChecked();
    if (m_pTheme->IsThemedAndOpen()) {
        // Any nonzero state, including 2, draws the radio as checked.
        m_pTheme->DrawThemeBackground(hdc, kRadioButtonPart, BaseThemeState() + (checked ? 4 : 0), &moved,
                                      nullptr);
        return;
    }
    UINT flags = DFCS_BUTTONRADIO;
    if (checked)
        flags |= DFCS_CHECKED;
    if (IsPressed())
        flags |= DFCS_PUSHED;
    ::DrawFrameControl(hdc, &moved, DFC_BUTTON, flags);
}

void CQTKMarkupRadioButton::OnRenderFocusVisual(CQTKMarkupDrawingContext* dc)
{
    RenderGlyphFocus(this, dc);
}

void CQTKMarkupRadioButton::OnToggle()
{
    // A radio button only ever checks itself on a click; clicking one that is already checked
    // leaves it checked.
    SetIsChecked(1);
}

void CQTKMarkupRadioButton::OnChecked(CQTKMarkupRoutedEventArgs* arguments)
{
    // The group: the radio buttons among the visual children of this button's visual parent.
    CQTKMarkupVisual* parent = nullptr;
    // The group parent is the nearest logical ancestor that is a visual.
    for (CQTKMarkupObject* p = GetLogicalParent(); p && !parent; p = p->GetLogicalParent())
        parent = MarkupTypeCast<CQTKMarkupVisual>(p);
    if (parent) {
        CQTKMarkupAutoPtr hold(parent);
        parent->AddRef();
        // Only that ancestor's direct visual children are unchecked; radio buttons nested deeper
        // are not part of the group. The extra reference keeps the parent alive while the unchecks
        // raise their events.
        for (int i = 0; i < parent->GetVisualChildrenCount(); ++i) {
            CQTKMarkupRadioButton* other = MarkupTypeCast<CQTKMarkupRadioButton>(parent->GetVisualChild(i));
            if (other && other != this && other->GetIsChecked() != 0)
                other->SetIsChecked(0);
        }
    }
    // This button's own Checked event is raised after the others have been unchecked.
    CQTKMarkupToggleButton::OnChecked(arguments);
}

namespace
{
struct RowInstaller
{
    // A static object whose constructor installs each button class's one-time type registration
    // into the markup class table at load. The row numbers are used as given.
    RowInstaller()
    {
        SetMarkupClassRow(7, &CQTKMarkupButton::RegisterTypeOnce);
        SetMarkupClassRow(10, &CQTKMarkupCheckBox::RegisterTypeOnce);
        SetMarkupClassRow(24, &CQTKMarkupRadioButton::RegisterTypeOnce);
        SetMarkupClassRow(32, &CQTKMarkupToggleButton::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
