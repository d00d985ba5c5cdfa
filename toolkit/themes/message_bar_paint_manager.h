// The message-bar paint family: the strip at the top of a frame with a message area and a few
// buttons, its metrics and its close glyph. The message-bar window itself is not part of the
// toolkit: whoever has one hands the family its data through IQTKMessageBarSource.
//
// Ownership: a member is owned by the paint manager or theme that created it; the paint manager
// pointer it keeps is not owned and outlives it.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "toolkit/base/color_manager.h"

class CQTKPaintManager;

// One button of a message bar.
struct QTKMessageBarButton
{
    CRect rect;
    BOOL pressed;
    BOOL hot;
    UINT id;  // SC_CLOSE for the close button
};

// What the family reads of a message bar.
class IQTKMessageBarSource
{
public:
    virtual ~IQTKMessageBarSource() {}
    virtual CRect GetMessageBarClientRect() const = 0;
    virtual int GetMessageBarButtonCount() const = 0;
    virtual const QTKMessageBarButton* GetMessageBarButton(int nIndex) const = 0;
    // The paint manager of the command bars the bar belongs to (null: none).
    virtual CQTKPaintManager* GetCommandBarsPaintManager() const = 0;
    BOOL HasCloseButton() const;
};

class CQTKMessageBarPaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKMessageBarPaintManager)
public:
    explicit CQTKMessageBarPaintManager(CQTKPaintManager* pPaintManager);
    void Serialize(CArchive&) override {}

    virtual void RefreshMetrics();
    virtual void FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar);
    virtual void DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton);
    virtual CRect GetCloseButtonRect(int nRight, int nIgnored, int nHeight);
    virtual CSize GetDefaultButtonSize();
    virtual int GetMessageBarHeight();
    virtual CRect GetButtonMargins();

    // The client rectangle less the command bars' margins, and less 18 more pixels on the right
    // when the bar has a close button.
    CRect GetMessageRect(IQTKMessageBarSource* pBar) const;

    CQTKPaintManagerColor m_clrBack;
    CQTKPaintManagerColor m_clrText;
    CQTKPaintManagerColor m_clrBorder;
    CQTKPaintManagerColor m_clrMessage;
    CQTKPaintManager* m_pPaintManager;

protected:
    void DrawCloseSymbol(CDC* pDC, const CRect& rcButton, COLORREF clr);
};

// The gradient look of theme 2: its dock-bar gradient (spread over at least half the screen)
// and its toolbar shadow colour, handed in by the theme that installs the member.
class CQTKMessageBarThemeOffice2003 : public CQTKMessageBarPaintManager
{
    DECLARE_DYNAMIC(CQTKMessageBarThemeOffice2003)
public:
    explicit CQTKMessageBarThemeOffice2003(CQTKPaintManager* pPaintManager);
    void FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar) override;

    CQTKPaintManagerColorGradient m_grcDockBar;
    COLORREF m_clrToolbarShadow;
};

// The image look: colours and sizes of the resource theme (handed in by the theme that installs
// the member; 0 or -1 keep the base values) and its close glyph image.
class CQTKMessageBarThemeResource : public CQTKMessageBarPaintManager
{
    DECLARE_DYNAMIC(CQTKMessageBarThemeResource)
public:
    explicit CQTKMessageBarThemeResource(CQTKPaintManager* pPaintManager);
    void FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar) override;
    void DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton) override;
    CSize GetDefaultButtonSize() override;
    int GetMessageBarHeight() override;

    COLORREF m_clrFace;
    COLORREF m_clrFrame;
    CQTKPaintManagerColorGradient m_grcMessage;
    int m_nHeight;
    CSize m_szButton;
};

class CQTKMessageBarThemeOffice2010 : public CQTKMessageBarPaintManager
{
    DECLARE_DYNAMIC(CQTKMessageBarThemeOffice2010)
public:
    explicit CQTKMessageBarThemeOffice2010(CQTKPaintManager* pPaintManager);
    void RefreshMetrics() override;
    void FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar) override;
    void DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton) override;
    CRect GetCloseButtonRect(int nRight, int nIgnored, int nHeight) override;

    CQTKPaintManagerColor m_clrUnused;
};

class CQTKMessageBarThemeOffice2013 : public CQTKMessageBarPaintManager
{
    DECLARE_DYNAMIC(CQTKMessageBarThemeOffice2013)
public:
    enum Key { KeyText, KeyTextHilite, KeyBack, KeyBorder, KeyButtonBack, KeyButtonBackHilite, KeyButtonBackPushed,
               KeyButtonBorder, KeyButtonBorderHilite, KeyButtonBorderPushed, KeyCount };
    // The style key of "CommandBars.MessageBar" and its default.
    static LPCWSTR StyleKey(int nKey);
    static COLORREF DefaultColor(int nKey);

    explicit CQTKMessageBarThemeOffice2013(CQTKPaintManager* pPaintManager);
    void RefreshMetrics() override;
    void FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar) override;
    void DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton) override;
    CRect GetCloseButtonRect(int nRight, int nIgnored, int nHeight) override;

    BOOL m_bEdgeLeft, m_bEdgeTop, m_bEdgeRight, m_bEdgeBottom;
    COLORREF m_clrStyle[KeyCount];
};

#define QTK_MESSAGEBAR_OFFICE2013_MEMBER(name)                                                    \
    class name : public CQTKMessageBarThemeOffice2013                                             \
    {                                                                                             \
        DECLARE_DYNAMIC(name)                                                                     \
    public:                                                                                       \
        explicit name(CQTKPaintManager* pPaintManager) : CQTKMessageBarThemeOffice2013(pPaintManager) {} \
    };
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeNativeWindows10)
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeNativeWindows11)
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeVisualStudio2015)
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeVisualStudio2017)
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeVisualStudio2019)
QTK_MESSAGEBAR_OFFICE2013_MEMBER(CQTKMessageBarThemeVisualStudio2022)
#undef QTK_MESSAGEBAR_OFFICE2013_MEMBER
