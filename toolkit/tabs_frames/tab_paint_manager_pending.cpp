// Not built yet: placeholders so that everything links while the paint manager is written.
#include "toolkit/tabs_frames/tab_paint_manager.h"

// Leaves the rectangle as it was for every position and margin, so any caller that deflates by a
// margin sees no change.
void DeflateRectByPosition(RECT&, int, int, int, int, int) {}

// Row spacing starts at -2 and row height at 0, with no paint manager attached; GetRowHeight
// answers m_nRowHeight, so a theme reports a row height of 0 until something writes that field.
CQTKTabPaintManagerTheme::CQTKTabPaintManagerTheme() : m_nRowSpacing(-2), m_nRowHeight(0), m_pPaintManager(nullptr), m_nDrawOrder(0) {}
CQTKTabPaintManagerTheme::~CQTKTabPaintManagerTheme() {}
void CQTKTabPaintManagerTheme::RefreshMetrics() {}
CRect CQTKTabPaintManagerTheme::GetHeaderRect(CRect, CQTKTabManager*) { return CRect(); }
CRect CQTKTabPaintManagerTheme::GetHeaderClipBox(CDC*, CQTKTabManager*) { return CRect(); }
// The client area is the control rectangle passed in, unchanged, while the header rectangle and
// the header clip box are empty, so the strip takes no room from the client.
CRect CQTKTabPaintManagerTheme::GetClientArea(CRect rc, CQTKTabManager*) { return rc; }
// Answers the stored header margin field as it stands; the constructor does not set it.
CRect CQTKTabPaintManagerTheme::GetHeaderMargin() { return m_rcHeaderMargin; }
CRect CQTKTabPaintManagerTheme::GetClientMargin() { return CRect(); }
int CQTKTabPaintManagerTheme::GetItemLength(CDC*, CQTKTabManagerItem*) { return 0; }
int CQTKTabPaintManagerTheme::GetRowHeight(CQTKTabManager*) { return m_nRowHeight; }
CRect CQTKTabPaintManagerTheme::GetItemDrawRect(CQTKTabManagerItem*) { return CRect(); }
void CQTKTabPaintManagerTheme::DrawFrameArea(CQTKTabManager*, CDC*, CRect) {}
CRect CQTKTabPaintManagerTheme::FillTabControl(CQTKTabManager*, CDC*, CRect) { return CRect(); }
void CQTKTabPaintManagerTheme::AdjustClientRect(CQTKTabManager*, CRect&) {}
void CQTKTabPaintManagerTheme::DrawTabItem(CDC*, CQTKTabManagerItem*) {}
void CQTKTabPaintManagerTheme::FillClientPart(CDC*, CRect, int) {}
// GetThemeValue answers -1 and GetDefaultColorSet answers 1, the same id the paint manager's
// constructor puts into m_nColorSetId.
int CQTKTabPaintManagerTheme::GetThemeValue() { return -1; }
int CQTKTabPaintManagerTheme::GetDefaultColorSet() { return 1; }
void CQTKTabPaintManagerTheme::DrawItemText(CDC*, CQTKTabManager*, const CString&, LPRECT, UINT) {}
// Answers null whatever paint manager is attached, so a caller going through this helper gets no
// colour set.
CQTKTabPaintManagerColorSet* CQTKTabPaintManagerTheme::GetColorSet() const { return nullptr; }
void CQTKTabPaintManagerTheme::DrawPolyline(CDC*, COLORREF, const POINT*, int) {}
void CQTKTabPaintManagerTheme::DrawPositionEdge(CDC*, int, int, int, int, int, COLORREF, COLORREF) {}
// Answers COLORREF(-1) instead of a fill colour, and draws nothing.
COLORREF CQTKTabPaintManagerTheme::FillItemPolygon(CDC*, CQTKTabManagerItem*, const POINT*, int, CQTKTabManager*, BOOL) { return COLORREF(-1); }
void CQTKTabPaintManagerTheme::BlendPixel(CDC*, int, int, COLORREF, int) {}
void CQTKTabPaintManagerTheme::BlendCorners(CDC*, int, int, int, int, COLORREF, COLORREF, int) {}

// A colour set starts with no paint manager; SetPaintManager is the shown way to attach one.
CQTKTabPaintManagerColorSet::CQTKTabPaintManagerColorSet() : m_pPaintManager(nullptr) {}
CQTKTabPaintManagerColorSet::~CQTKTabPaintManagerColorSet() {}
void CQTKTabPaintManagerColorSet::RefreshColors() {}
// Each colour query of the base set answers 0, which is black as a COLORREF, and IsThemed below
// answers FALSE.
COLORREF CQTKTabPaintManagerColorSet::SetItemTextColor(CDC*, CQTKTabManagerItem*) { return 0; }
void CQTKTabPaintManagerColorSet::FillHeader(CDC*, CRect, CQTKTabManager*) {}
COLORREF CQTKTabPaintManagerColorSet::FillClient(CDC*, CRect, CQTKTabManager*) { return 0; }
COLORREF CQTKTabPaintManagerColorSet::GetClientColor(CQTKTabManager*) { return 0; }
void CQTKTabPaintManagerColorSet::FillStateButton(CDC*, CRect, CQTKTabManagerItem*) {}
COLORREF CQTKTabPaintManagerColorSet::FillTab(CDC*, CRect, CQTKTabManagerItem*) { return 0; }
void CQTKTabPaintManagerColorSet::ExcludeFrameCorner(CDC*, CRect, CQTKTabManager*) {}
COLORREF CQTKTabPaintManagerColorSet::GetItemColor(CQTKTabManagerItem*) { return 0; }
BOOL CQTKTabPaintManagerColorSet::IsThemed() { return FALSE; }
void CQTKTabPaintManagerColorSet::FillGradient(CDC*, CRect, COLORREF, COLORREF, int) {}

// Starts at appearance id 0, colour-set id 1, position 0 (top) and layout 0 (fit to text), using
// the system font, with neither an appearance nor a colour set installed, so GetAppearance and
// GetColorSet answer null right after construction.
CQTKTabPaintManager::CQTKTabPaintManager() : m_pAppearance(nullptr), m_pColorSet(nullptr), m_nAppearanceId(0), m_nColorSetId(1), m_nPosition(0), m_nLayout(0), m_bUseSystemFont(TRUE), m_nAutomaticColorIndex(0) {}
CQTKTabPaintManager::~CQTKTabPaintManager() {}
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::SetColor(int) { return nullptr; }
// SetColorSet and SetAppearanceSet hand back the pointer they were given, while the id-based
// SetColor and SetAppearance answer null.
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::SetColorSet(CQTKTabPaintManagerColorSet* p) { return p; }
CQTKTabPaintManagerTheme* CQTKTabPaintManager::SetAppearance(int) { return nullptr; }
CQTKTabPaintManagerTheme* CQTKTabPaintManager::SetAppearanceSet(CQTKTabPaintManagerTheme* p) { return p; }
void CQTKTabPaintManager::DrawTabControl(CQTKTabManager*, CDC*, CRect) {}
void CQTKTabPaintManager::AdjustClientRect(CQTKTabManager*, CRect&) {}
void CQTKTabPaintManager::DrawNavigateButton(CDC*, CQTKTabManagerNavigateButton*, CRect&) {}
int CQTKTabPaintManager::DrawItemContent(CDC*, CQTKTabManagerItem*, CRect, BOOL) { return 0; }
void CQTKTabPaintManager::RefreshMetrics() {}
void CQTKTabPaintManager::RedrawAll() {}
void CQTKTabPaintManager::DrawFocusRect(CDC*, CQTKTabManagerItem*, CRect) {}
void CQTKTabPaintManager::SetFontIndirect(LOGFONTW*, BOOL) {}
void CQTKTabPaintManager::SetLayoutOption(int) {}
void CQTKTabPaintManager::SetPosition(int) {}
BOOL CQTKTabPaintManager::IsOfficePaletteSwitchOn() const { return FALSE; }
CFont* CQTKTabPaintManager::GetBoldFont(BOOL) { return nullptr; }
CFont* CQTKTabPaintManager::GetFont(BOOL) { return nullptr; }
// Answers 0, so any length built from it counts no text width.
int CQTKTabPaintManager::MeasureText(CDC*, CQTKTabManager*, const CString&, LPRECT, UINT) { return 0; }
void CQTKTabPaintManager::DrawTextMiddleEllipsis(CDC*, CQTKTabManager*, const CString&, LPRECT, UINT) {}
COLORREF CQTKTabPaintManager::GetAutomaticColor(int) { return 0; }
void CQTKTabPaintManager::InflateRectByPosition(RECT&, int, int, int, int, int) {}
// Both factories answer null for any id.
CQTKTabPaintManagerTheme* CQTKTabPaintManager::CreateAppearance(int) { return nullptr; }
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::CreateColorSet(int) { return nullptr; }
