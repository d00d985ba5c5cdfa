#pragma once
// A small borderless top-most pop-up that shows a one-line message between two animated rows of
// dots. Its own thread advances the animation and paints the window directly, so the box keeps
// moving while the UI thread is blocked.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "Z7Foundation/Z7String.h"
#include "Z7Foundation/Z7Thread.h"
#include "platform/window.h"

namespace Quelt {

class InstallMessageBox : public CWnd, public Z7Thread {
public:
    enum Event : int { kQuitEvent = 0, kStartEvent = 1, kStopEvent = 2 };

    InstallMessageBox();
    ~InstallMessageBox() override;

    // Creates the hidden pop-up owned by the parent and starts the animation thread.
    bool show(CWnd* parent);

    // Animation control from any thread.
    void setMessage(const Z7String& message);
    void startAnimation() { SetEvent(m_events[kStartEvent]); }
    void stopAnimation() { SetEvent(m_events[kStopEvent]); }

    int32_t frame();
    Z7String message();
    // The text one paint draws (dots, message, dots).
    Z7String paintedText();
    // Paints issued by the thread so far (tests read it to follow the loop).
    uint32_t paintCount() const { return m_paints.load(); }

    static constexpr COLORREF kBackground = 0x767676;
    static constexpr COLORREF kFrame = 0x595959;

protected:
    void threadMain() override;
    void onStopRequest() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void paint();
    void lock();
    void unlock() { m_lockWord.store(1); }

    HANDLE m_events[3] = {};
    std::atomic<int32_t> m_lockWord{1};
    int32_t m_frame = 0;
    CWnd* m_parent = nullptr;
    // Made at WM_CREATE, deleted at WM_DESTROY once the thread that paints with it has ended.
    CFont m_font;
    Z7String m_message;
    bool m_shown = false;
    std::atomic<uint32_t> m_paints{0};
};

} // namespace Quelt
