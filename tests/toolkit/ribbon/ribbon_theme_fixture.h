// Shared by the image ribbon theme's tests: the style inis and pictures that
// fixtures/make_ribbon_fixtures.py makes, a theme over a classic owner with one of them chosen,
// a control whose drawing states the test sets, and a group on a tab of a context colour.
#pragma once

#include <windows.h>

#include <cwchar>

#include "ribbon_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace ribbon_fixture
{
// The colour of a part of a fixture picture; magenta (never drawn opaque) for an unknown one.
inline COLORREF Part(const wchar_t* name, int part)
{
    for (const PictureParts& picture : kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

// The edge band of a banded fixture picture; a band of nothing for an unknown one.
inline PictureEdge Edge(const wchar_t* name)
{
    for (const PictureEdge& edge : kEdges)
        if (std::wcscmp(edge.name, name) == 0)
            return edge;
    ADD_FAILURE() << "no banded fixture picture";
    return PictureEdge{name, 0, 0, RGB(255, 0, 255)};
}

// What the canvases start filled with; no fixture picture or ini colour has it.
const COLORREF kBackground = RGB(1, 2, 3);

// The image ribbon theme of a classic owner, with a style ini chosen by name for its life (null:
// a name that no style has, so nothing counts as loaded).
class ThemeWithStyle
{
public:
    explicit ThemeWithStyle(LPCWSTR lpszIni)
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(lpszIni ? lpszIni : L"NO_RIBBON_STYLE_INI");
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        m_pOwner->RefreshMetrics();
        m_pTheme = new CQTKRibbonThemeResource(m_pOwner);
        m_pTheme->RefreshMetrics();
    }
    ~ThemeWithStyle()
    {
        m_pTheme->InternalRelease();
        m_pOwner->InternalRelease();
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }
    ThemeWithStyle(const ThemeWithStyle&) = delete;
    ThemeWithStyle& operator=(const ThemeWithStyle&) = delete;

    CQTKRibbonThemeResource* operator->() const { return m_pTheme; }
    CQTKRibbonThemeResource* get() const { return m_pTheme; }
    CQTKPaintManager* owner() const { return m_pOwner; }

private:
    CQTKPaintManager* m_pOwner = nullptr;
    CQTKRibbonThemeResource* m_pTheme = nullptr;
};

// A plain control whose highlight, press, enabled and popup states are set directly.
class StateControl : public CQTKControl
{
public:
    BOOL IsPopupOpen() const override { return m_bPopupOpen; }
    BOOL m_bPopupOpen = FALSE;

    static StateControl* Make(const RECT& rc)
    {
        StateControl* pControl = new StateControl();
        pControl->Rect = rc;
        return pControl;
    }
};

// Released at the end of the scope.
struct ControlHolder
{
    explicit ControlHolder(CQTKControl* p) : pControl(p) {}
    ~ControlHolder() { pControl->InternalRelease(); }
    ControlHolder(const ControlHolder&) = delete;
    ControlHolder& operator=(const ControlHolder&) = delete;
    CQTKControl* pControl;
};
// A tab of the given context colour holding one group; both go with the holder.
class GroupOnTab
{
public:
    explicit GroupOnTab(int nColor) : m_pTab(new CQTKRibbonTab()), m_pGroup(new CQTKRibbonGroup())
    {
        m_pTab->ContextColor = nColor;
        m_pTab->GetGroups()->InsertAt(0, m_pGroup);
    }
    ~GroupOnTab() { m_pTab->InternalRelease(); }
    GroupOnTab(const GroupOnTab&) = delete;
    GroupOnTab& operator=(const GroupOnTab&) = delete;

    CQTKRibbonGroup* group() const { return m_pGroup; }

private:
    CQTKRibbonTab* m_pTab;
    CQTKRibbonGroup* m_pGroup;
};
}  // namespace ribbon_fixture
