#pragma once
#include <windows.h>

#include "platform/controls.h"
#include "platform/gdi.h"

namespace Quelt {
namespace kiss {

// A static control that shows a bitmap resource, fitted to the control or at its own size
// (clipped), with an optional one-pixel frame. Transparent around the bitmap; a click is told to
// the parent as WM_COMMAND with the control's id.
class K2LogoStatic : public CStatic {
public:
    K2LogoStatic();
    ~K2LogoStatic() override;

    bool LoadLogo(UINT bitmap_id);
    void SetNaturalSize(bool natural);

    bool natural_size() const { return natural_; }
    // -1 (CLR_INVALID) = no frame.
    void set_frame_colour(COLORREF colour) { frame_colour_ = colour; }
    COLORREF frame_colour() const { return frame_colour_; }
    COLORREF background_colour() const { return background_colour_; }
    void set_background_colour(COLORREF colour) { background_colour_ = colour; }
    const RECT& client_rect() const { return client_; }
    const BITMAP& bitmap_header() const { return header_; }
    bool has_bitmap() const { return bitmap_.GetSafeHandle() != nullptr; }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctl_colour);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void paint_bitmap(CDC& target);

    COLORREF background_colour_;
    COLORREF frame_colour_ = COLORREF(-1);
    RECT client_{0, 0, 0, 0};
    CBitmap bitmap_;
    BITMAP header_{};
    bool natural_ = false;
};

} // namespace kiss
} // namespace Quelt
