// The markup ribbon themes: ribbon chrome drawn from small markup documents of a zipped "STYLE"
// resource, one part per look of each piece (a tab selected, focused, of a context colour, ...).
// Texts, glyphs and plain fills are drawn with GDI over the parts, or pushed into the parts'
// elements named "Caption" and "CaptionText". Without the archive every part is empty and only
// the GDI drawing remains.
//
// Ownership: the theme owns its parts (the array and the three by value; the system-menu, group
// and back-button parts made by the first load and deleted by the destructor) and its markup
// context (made by the constructor, released by the destructor).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/cstring.h"
#include "toolkit/base/application.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/ribbon/ribbon_kept_renders.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"

struct ZipArchiveHandle;
class CQTKMarkupContext;

// A markup part whose TextBlocks "Caption" and "CaptionText" take texts, fonts and colours before
// it is drawn. A part without such an element, or with an element of another kind, is left alone.
// The part remembers the values pushed into its current element: pushing the same value again
// changes nothing in the element, and the values tell one kept rendering of the part from another.
class CQTKCaptionMarkupThemePart : public CQTKMarkupThemePart
{
public:
    void SetCaptionTextText(LPCWSTR lpszText);
    void SetCaptionText(LPCWSTR lpszText);
    void SetCaptionTextFont(LPCWSTR lpszFace);
    void SetCaptionFont(LPCWSTR lpszFace);
    // The sizes are stored as given: callers pass the absolute LOGFONT height.
    void SetCaptionTextInt(int nSize);
    void SetCaptionInt(int nSize);
    void SetCaptionTextColor(COLORREF clr);

    // The values pushed into the current element, as one text; empty when none were.
    std::wstring ValuesKey();
    // The same once the text of "CaptionText" were pushed as well.
    std::wstring ValuesKeyWithCaptionTextText(LPCWSTR lpszText);
    // Forgets the values pushed (the element was replaced).
    void ForgetValues();

private:
    enum { kValueSlots = 7 };
    // Whether the value differs from the one pushed into the slot; records it when it does.
    bool TakeValue(int nSlot, const std::wstring& strValue);

    const void* m_pValuesElement = nullptr;
    std::wstring m_values[kValueSlots];
};

class CQTKRibbonMarkupThemePartSystemMenu : public CQTKCaptionMarkupThemePart
{
};

class CQTKRibbonMarkupThemePartGroup : public CQTKCaptionMarkupThemePart
{
};

// Indexes of the parts held in the array, in archive order.
enum QTKRibbonMarkupPart
{
    qtkRibbonPartCaptionActive = 0,
    qtkRibbonPartCaptionInactive = 1,
    qtkRibbonPartSystemButtonNormal = 2,
    qtkRibbonPartSystemButtonPopuped = 3,
    qtkRibbonPartSystemButtonSelected = 4,
    qtkRibbonPartControlEntry = 5,
    qtkRibbonPartControlEntryLeft = 6,
    qtkRibbonPartControlEntryLeftRight = 7,
    qtkRibbonPartControlEntryRight = 8,
    qtkRibbonPartGroupRect = 9,           // 10 to 16: the same of each context colour
    qtkRibbonPartScrollLeft = 17,
    qtkRibbonPartScrollRight = 18,
    qtkRibbonPartTabHighlighted = 19,
    qtkRibbonPartTabSelected = 20,
    qtkRibbonPartTabSelectedFocused = 21,
    qtkRibbonPartTabSelectedHighlighted = 22,
    qtkRibbonPartContextTab = 23,         // 23 to 29: the header of each context colour
    qtkRibbonPartContextTabSelected = 30, // 30 to 50: selected, focused, highlighted per colour
    qtkRibbonPartCaptionBackstageLeft = 51,
    qtkRibbonPartCaptionBackstageRight = 52,
    qtkRibbonPartArrayCount = 53
};

// The archive entries: the 53 array parts, then the 14 named parts in their load order.
const int kRibbonMarkupEntryCount = 67;
LPCWSTR QTKRibbonMarkupEntryName(int nEntry);

// The part index of a context colour's run (1 blue, 2 yellow, 3 green, 4 red, 5 purple, 6 cyan,
// 7 orange) in the archive's colour order (blue, cyan, green, orange, purple, red, yellow); -1 for
// any other number, which draws as no context colour.
int QTKRibbonMarkupColorSlot(int nContextColor);

class CQTKRibbonMarkupTheme : public CQTKRibbonPaintManager
{
    DECLARE_DYNAMIC(CQTKRibbonMarkupTheme)

public:
    explicit CQTKRibbonMarkupTheme(CQTKPaintManager* pPaintManager);
    ~CQTKRibbonMarkupTheme() override;

    void RefreshMetrics() override;
    void DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup) override;
    void FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups) override;
    CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override;
    void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar) override;
    CSize DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw) override;
    void DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders) override;
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override;
    void FillTabRow(CDC* pDC, CQTKRibbonBar* pRibbonBar, CRect rc) override;
    void FillGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup, CQTKCommandBar* pBar) override;
    void DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive) override;
    void DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive) override;
    void DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawQuickAccessMoreButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc) override;
    void DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft) override;
    void DrawMorePopupToolBarFrame(CDC* pDC, CQTKCommandBar* pBar) override;
    void FillSystemPopupBar(CDC* pDC, CQTKPopupBar* pPopupBar) override;
    CSize DrawSystemPopupBarButton(CDC* pDC, CQTKControl* pControl) override;
    BOOL DrawSegmentedGroupButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup) override;
    CSize GetGroupOptionButtonSize() override;

    // Loads the subclass's style archive; a forced load drops the loaded parts first.
    virtual void ReloadThemeParts(BOOL bForce) = 0;
    // Drawn over the caption background; nothing here.
    virtual void DrawCaptionDecoration(CDC* pDC, CQTKRibbonBar* pRibbonBar);
    // The window title in the caption, in the frame look's caption font.
    void DrawCaptionTitle(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive);
    virtual int GetThemeOption(int nOption);

    // Every part from the archive, once: nothing happens while the parts count as loaded. Without
    // a context the theme's own one parses them.
    void LoadThemeParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext);
    void RenderThemePart(CDC* pDC, const CRect& rc, int nIndex);
    // Draws the part into the rectangle, from a kept rendering while its size, its values and the
    // pixels under it stay the same.
    void DrawPart(CDC* pDC, const RECT& rc, CQTKCaptionMarkupThemePart* pPart);
    // The same for a part about to take values: strValues is the part's values key once they are
    // pushed, and push pushes them; it runs only when the part is rendered, since pushing a text
    // into a part costs as much as rendering it.
    void DrawPart(CDC* pDC, const RECT& rc, CQTKCaptionMarkupThemePart* pPart, const std::wstring& strValues,
                  const std::function<void()>& push);
    CQTKRibbonKeptRenders& GetKeptRenders() { return m_keptRenders; }
    // Parses the markup text in the theme's context and draws it into the rectangle; a text that
    // does not parse draws nothing.
    void RenderMarkupText(CDC* pDC, const CRect& rc, LPCWSTR lpszMarkup);

    BOOL ArePartsLoaded() const { return m_bPartsLoaded; }
    CQTKCaptionMarkupThemePart* ArrayPart(int nIndex) { return &m_parts[nIndex]; }

    COLORREF m_clrOptionButtonGlyph;
    COLORREF m_clrGroupCaptionText;
    COLORREF m_clrQuickAccessGlyph;
    COLORREF m_clrInactiveText;
    COLORREF m_clrQuickAccessGlyphBelow;
    COLORREF m_clrQuickAccessHotBack;
    COLORREF m_clrQuickAccessPressedBack;
    // Unset (-1) until a look gives them; an unset colour fills nothing.
    COLORREF m_clrBackstageButtonBack;
    COLORREF m_clrBackstageButtonBackHot;
    CString m_strBackstageImagePrefixHot;
    CString m_strBackstageImagePrefix;
    BOOL m_bPartsLoaded;
    CQTKMarkupContext* m_pMarkupContext;
    CQTKCaptionMarkupThemePart m_parts[qtkRibbonPartArrayCount];
    CQTKCaptionMarkupThemePart m_partSystemPopupEntry;
    CQTKCaptionMarkupThemePart m_partSystemPopupButton;
    CQTKCaptionMarkupThemePart m_partSystemPopupButtonSelected;
    CQTKRibbonMarkupThemePartSystemMenu* m_pSystemMenuNormal;
    CQTKRibbonMarkupThemePartSystemMenu* m_pSystemMenuSelected;
    CQTKRibbonMarkupThemePartSystemMenu* m_pSystemMenuPopuped;
    CQTKRibbonMarkupThemePartGroup* m_pGroupNormal;
    CQTKRibbonMarkupThemePartGroup* m_pGroupHighlighted;
    CQTKRibbonMarkupThemePartGroup* m_pGroupPopupNormal;
    CQTKRibbonMarkupThemePartGroup* m_pGroupPopupPopuped;
    CQTKRibbonMarkupThemePartGroup* m_pGroupPopupSelected;
    CQTKRibbonMarkupThemePartGroup* m_pGroupPopupToolBar;
    CQTKCaptionMarkupThemePart* m_pBackstageBackLeft;
    CQTKCaptionMarkupThemePart* m_pBackstageBackRight;

private:
    // Drops the kept renderings when the application's ambient values change: the accent brushes
    // of the parts follow them.
    class CAmbientWatch : public IQTKApplicationEvents
    {
    public:
        explicit CAmbientWatch(CQTKRibbonKeptRenders* pKept) : m_pKept(pKept) {}
        void OnAmbientValueChanged(CQTKApplication*, int) override { m_pKept->Clear(); }

    private:
        CQTKRibbonKeptRenders* m_pKept;
    };

    CQTKRibbonKeptRenders m_keptRenders;
    CAmbientWatch m_ambientWatch;
};

// The ribbon in system colours with the parts of "QTK_IDR_OFFICE2007SYSTEM_STYLE", taken from the
// current resource module. The default ribbon look of every command-bar theme. Creating it on
// Vista or later turns its owner's font into "Segoe UI" at 12 pixels, for all the owner's bars.
class CQTKRibbonThemeOffice2007System : public CQTKRibbonMarkupTheme
{
public:
    explicit CQTKRibbonThemeOffice2007System(CQTKPaintManager* pPaintManager);
    ~CQTKRibbonThemeOffice2007System() override;

    void RefreshMetrics() override;
    void DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl) override;
    int GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar) override;
    void ReloadThemeParts(BOOL bForce) override;
    void DrawCaptionDecoration(CDC* pDC, CQTKRibbonBar* pRibbonBar) override;

    // The glass shape behind a quick-access toolbar in the caption, as markup, for a decoration
    // rectangle of that width and height.
    static CString CaptionDecorationMarkup(int cx, int cy);
    // The rectangle that shape fills for the ribbon; empty when no shape is drawn.
    static CRect CaptionDecorationRect(CQTKRibbonBar* pRibbonBar);
};

// Puts the markup ribbon themes into the creation table (the system-colour one as the default
// ribbon look of every command-bar theme), and answers the flat frame themes' requests to reload a
// ribbon theme's parts. Called by QTKRegisterRibbonThemeCreators.
void QTKRegisterMarkupRibbonThemeCreators();
