// The command-bar test host: a top-level owner window at a fixed screen position that records
// the messages bars and controls send it (and answers them as a test asks), and bars created as
// its child windows. Everything runs on the test's UI thread; needs a display (Xvfb).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/cmdtarget.h"
#include "platform/window.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/commandbars/command_bar.h"

namespace bar_host
{
// One message the owner received. For the creation messages the record is copied as it was
// when the message arrived.
struct Received
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool hasRecord = false;
    QTK_CONTROL_CREATION record = {};
};

class HostOwner : public CWnd
{
public:
    HostOwner();
    ~HostOwner() override;

    // Creates the owner as a visible top-level window at (x, y).
    BOOL CreateOwner(int x = 40, int y = 40, int cx = 480, int cy = 160);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The messages received with this number, in order.
    std::vector<Received> Of(UINT message) const;
    void Forget() { m_received.clear(); }

    // Answers a message instead of the default handling when it returns true.
    std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> answer;
    // Asked first by the command routing; it handles the command when it returns true.
    std::function<bool(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)> route;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // While set, the update handler of ID_HOST_OPEN disables it.
    BOOL m_bDisableOpen = FALSE;
    int m_nOpenUpdates = 0;
    int m_nOpenCommands = 0;

protected:
    afx_msg void OnUpdateOpen(CCmdUI* pCmdUI);
    afx_msg void OnOpen();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<Received> m_received;
};

// A bar the host can show: visible exactly while its window is.
class HostBar : public CQTKCommandBar
{
public:
    BOOL IsVisible() const override;
    // Creates the bar window as a visible child of the owner.
    BOOL CreateChild(CWnd* pOwner, const RECT& rc);
    // Lays the controls out as a horizontal toolbar of the given width (committing their
    // rectangles with the paint manager's borders as margins) and sizes the window to the result.
    CSize LayOutAsToolbar(int width);
};

// A bar object made with new and released (its window destroyed) at the end of the scope. Make
// it after a HostOwner, which starts the toolkit's services.
struct BarHolder
{
    HostBar* bar;
    BarHolder() : bar(new HostBar) {}
    ~BarHolder() { bar->InternalRelease(); }
    BarHolder(const BarHolder&) = delete;
    BarHolder& operator=(const BarHolder&) = delete;
    HostBar* operator->() const { return bar; }
};
// The toolbar scene the look tests paint: the owner at (40, 40, 480 x 120) with the host's
// standard and wide toolbars loaded from their resources, stacked at the top and laid out 460 px
// wide, the owner in front. FALSE when a window or a resource fails.
BOOL CreateToolbarScene(HostOwner& owner, HostBar* standard, HostBar* wide);
} // namespace bar_host
