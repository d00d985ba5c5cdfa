// Shared pieces of the tests of the flat and gradient looks: an instance of either made and
// refreshed for one test, a control whose open state and image the test sets, and a popup-bar
// answer the test controls.
#pragma once

#include <windows.h>

#include "themes_test_support.h"
#include "toolkit/themes/office2003_theme.h"
#include "toolkit/themes/officexp_theme.h"

// A theme of class T made, optionally pinned to a system theme, refreshed, and released at the end.
template <class T>
class ThemeUnderTest
{
public:
    explicit ThemeUnderTest(int systemTheme = -1)
    {
        EnsureToolkitServices();
        m_pm = new T();
        if (systemTheme >= 0)
            m_pm->m_nSystemTheme = systemTheme;
        m_pm->RefreshMetrics();
    }
    ~ThemeUnderTest() { m_pm->InternalRelease(); }
    ThemeUnderTest(const ThemeUnderTest&) = delete;
    ThemeUnderTest& operator=(const ThemeUnderTest&) = delete;
    T* operator->() const { return m_pm; }
    T* get() const { return m_pm; }

private:
    T* m_pm;
};

typedef ThemeUnderTest<CQTKCommandBarsOfficeXPTheme> ThemeOne;
typedef ThemeUnderTest<CQTKCommandBarsOffice2003Theme> ThemeTwo;

// A control whose submenu state and image the test decides.
class StagedControl : public CQTKControl
{
public:
    BOOL IsPopupOpen() const override { return open; }
    CQTKImageManagerIcon* GetImage(int /*nWidth*/) override { return image; }
    BOOL open = FALSE;
    CQTKImageManagerIcon* image = nullptr;
};

// While it lives, the looks learn of every popup bar that the given control opened it and
// whether it shows a double gripper.
class StagedPopupFacts
{
public:
    StagedPopupFacts(CQTKControl* owner, BOOL doubleGripper)
    {
        s_facts = {owner, doubleGripper};
        m_old = CQTKCommandBarsOfficeXPTheme::s_pfnPopupBarFacts;
        CQTKCommandBarsOfficeXPTheme::s_pfnPopupBarFacts = &Answer;
    }
    ~StagedPopupFacts() { CQTKCommandBarsOfficeXPTheme::s_pfnPopupBarFacts = m_old; }
    StagedPopupFacts(const StagedPopupFacts&) = delete;
    StagedPopupFacts& operator=(const StagedPopupFacts&) = delete;

private:
    static CQTKCommandBarsOfficeXPTheme::PopupBarFacts Answer(CQTKCommandBar*) { return s_facts; }
    static inline CQTKCommandBarsOfficeXPTheme::PopupBarFacts s_facts{};
    CQTKCommandBarsOfficeXPTheme::PopupBarQuery m_old;
};

inline CDC* CanvasDc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}
