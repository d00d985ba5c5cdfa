#pragma once
#include <windows.h>

#include <memory>

class CWnd;
class CQTKScrollBarPaintManager;

// Hit codes of a scroll bar's parts.
enum
{
    QTK_HTSCROLLUP = 60,
    QTK_HTSCROLLDOWN = 61,
    QTK_HTSCROLLUPPAGE = 62,
    QTK_HTSCROLLDOWNPAGE = 63,
    QTK_HTSCROLLTHUMB = 64,
    QTK_HTSCROLLPOPUP = 65,
};

// Timer ids of the tracking loop (auto-repeat and owner animation).
const UINT_PTR QTK_SCROLL_REPEAT_TIMER = 23345;
const UINT_PTR QTK_SCROLL_ANIMATION_TIMER = 23346;

struct QTKScrollBarPosInfo
{
    int posMin;
    int posMax;
    int page;
    int pos;
    int pxStart;             // along the axis
    int pxEnd;
    int pxAcrossStart;
    int pxAcrossEnd;
    int pxThumbLength;
    int pxFirstArrowEnd;
    int pxSecondArrowStart;
    int pxDragThumbStart;
    int pxThumbEnd;
    int pxThumbStart;
    int pxExtraLimit;        // 0 = none
    int pxScrollable;        // track length minus thumb
    int pxTrackStart;
    RECT rc;
    int ht;                  // current part (hit code)
    BOOL fVert;
};

struct QTKScrollMetrics
{
    int cxHScroll;    // horizontal arrow width
    int cyVScroll;    // vertical arrow height
    int cThumb;       // fixed thumb length, 0 = proportional
};

struct QTKScrollTracking;

// What a painter may read of a running part-tracking loop.
struct QTKScrollTrackingView
{
    BOOL pressed;   // the pointer is inside the tracked part
    BOOL dragging;  // the thumb is being dragged
    int newPos;     // the position the drag has reached
};

// Geometry, hit testing and the modal mouse loop of the toolkit's own scroll bars. The owner
// supplies rectangle, scroll information and metrics, draws and scrolls.
class CQTKScrollBase
{
public:
    CQTKScrollBase();
    virtual ~CQTKScrollBase();
    // The extra state is owned: a copy would free it twice.
    CQTKScrollBase(const CQTKScrollBase&) = delete;
    CQTKScrollBase& operator=(const CQTKScrollBase&) = delete;

    virtual CWnd* GetParentWindow() const = 0;
    virtual CQTKScrollBarPaintManager* GetScrollBarPaintManager() const = 0;
    virtual BOOL IsScrollBarEnabled() const { return !m_bDisabled; }
    virtual QTKScrollMetrics GetScrollMetrics() const = 0;
    virtual void GetScrollBarRect(RECT* rect) = 0;
    virtual void GetScrollInfo(SCROLLINFO* si) = 0;
    virtual void RedrawScrollBar() = 0;
    virtual void OnAnimationTimer() {}
    virtual void DoScroll(int code, int pos) = 0;
    virtual void ComputeGeometry(const RECT& rect, QTKScrollBarPosInfo* info, const SCROLLINFO& si);
    // TRUE while a part is being tracked, with the loop's state copied into the view.
    virtual BOOL GetTrackingView(QTKScrollTrackingView* view) const;

    void UpdateScrollGeometry();
    int ScrollPartAtPoint(POINT pt) const;
    void RunPartTracking(HWND hwnd, POINT pt, QTKScrollBarPosInfo* info, BOOL jump);

    // Slider tick marks, in position units; the list is copied (an empty list clears it).
    void SetTickList(const double* ticks, int count);
    const double* GetTickList(int* count) const;
    // A value of the owner's choice that selects a painter's variant (0 unless set).
    void SetStyleValue(DWORD value);
    DWORD GetStyleValue() const;

    QTKScrollBarPosInfo m_spi;
    BOOL m_bVertical;
    BOOL m_bDisabled;
    // The bar is only a size box: nothing in it can be hit.
    BOOL m_bSizeBox;
    QTKScrollTracking* m_pTracking;
    // The tick list (buffer: doubles from malloc, freed with free; tickCount of them) and the
    // style value (value).
    struct ExtraState
    {
        void* buffer;
        DWORD value;
        int tickCount;
    }* m_pExtraState;
    BOOL m_bAnimating;
    int m_nRepeatDelay;

private:
    // Both return at once, touching nothing of this object, once the owner deleted it (see
    // QTKScrollTracking's alive).
    void TrackLoop(QTKScrollTracking& t);
    bool RetestPressed(QTKScrollTracking& t, POINT pt);
    static void EndTrackingOfGoneBar(HWND hwnd);

    // Watched by a tracking loop: it expires when the object goes.
    std::shared_ptr<char> m_lifetime;
};

int ScrollPosFromTrackPixel(const QTKScrollBarPosInfo& info, int pixel);
RECT GetVerticalStripCell(const RECT& cell1, int n);
