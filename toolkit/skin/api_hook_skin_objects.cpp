// The bridge from the replacement functions to the skin objects, the frame borders of the schema,
// the skinned edges and frame controls, and the non-client scroll bars of frame objects.
#include "platform/window.h"
#include "toolkit/skin/api_hook_skin_bridge.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_draw_tools.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Answers each bridge call from the manager's skin objects, schema and classes;
// SkinObjectsApiHookBridge hands out its single instance.
class SkinObjectsBridge : public CQTKSkinApiHookBridge
{
public:
    // Returns FALSE, so the message goes on to the system, in four cases: no skin is loaded, hwnd
    // has no skin object, the object skins itself, or the message is the one the object is already
    // default-processing. Otherwise the object's handler decides.
    BOOL RouteDefaultProc(CQTKSkinManager* manager, HWND hwnd, void* realProc, int kind, LONG_PTR extra, UINT message,
                          WPARAM* wParam, LPARAM* lParam, LRESULT* result) override
    {
        // Unlocked early exit; m_bLoaded is read again under the shared lock because it may change
        // in between.
        if (!manager->m_bLoaded)
            return FALSE;
        manager->m_syncLock.LockShared();
        CQTKSkinObject* object = manager->m_bLoaded ? manager->FindSkinObject(hwnd) : nullptr;
        if (!object)
        {
            manager->m_syncLock.UnlockShared();
            return FALSE;
        }
        {
            // The skin object calling the default procedure for the message it handles goes
            // straight to the system.
            ReadLockScope objectLock(object);
            if (object->m_bOwnerSkinsItself || message == object->GetCurrentDefWindowMessage())
            {
                manager->m_syncLock.UnlockShared();
                return FALSE;
            }
        }
        // A shared lock cannot be upgraded, so it is dropped before the exclusive one is taken to
        // remove the object; returning FALSE still lets the system's default procedure see
        // WM_NCDESTROY.
        if (message == WM_NCDESTROY && !object->m_bSubclassed)
        {
            manager->m_syncLock.UnlockShared();
            WriteLockScope lock(manager);
            manager->RemoveSkinObject(hwnd, TRUE);
            return FALSE;
        }
        // Handlers send messages and take the manager lock again: it is released, and the object
        // kept alive by its own lock and a reference while its descriptor is on its stack.
        BOOL handled = FALSE;
        {
            // The object's lock is taken before the manager's is released, so the object cannot be
            // removed in the gap.
            ReadLockScope objectScope(object);
            manager->m_syncLock.UnlockShared();
            // MFC's CWnd::Default and GetCurrentMessage read m_lastSentMsg, so handlers that fall
            // back to them see this message; the previous one is put back afterwards, also for
            // nested calls.
            AFX_THREAD_STATE* state = AfxGetThreadState();
            const MSG saved = state->m_lastSentMsg;
            state->m_lastSentMsg.hwnd = hwnd;
            state->m_lastSentMsg.message = message;
            state->m_lastSentMsg.wParam = *wParam;
            state->m_lastSentMsg.lParam = *lParam;
            // Pushed before and popped after the handler, so the descriptor stack follows the
            // nesting of default-procedure calls.
            object->PushDefWindowDescriptor(message, kind, realProc, reinterpret_cast<void*>(extra));
            // Any exception counts as unhandled, which keeps the restore and pop below on every
            // path and sends the message to the system.
            try
            {
                handled = object->HandleDefaultProcMessage(message, wParam, lParam, result);
            }
            catch (...)
            {
                handled = FALSE;
            }
            state->m_lastSentMsg = saved;
            // The reference taken here is dropped only after the object's read lock scope closes,
            // so that lock is released while the object is still alive.
            object->InternalAddRef();
            object->PopDefWindowDescriptor();
        }
        object->InternalRelease();
        return handled;
    }

    // *handled is TRUE only for a skinned DC; for any other DC nothing is drawn here and FALSE is
    // returned.
    BOOL DrawEdge(CQTKSkinManager* manager, HDC dc, LPRECT rect, UINT edge, UINT flags, BOOL* handled) override
    {
        *handled = manager->IsSkinnedDC(dc);
        return *handled ? SkinDrawEdge(dc, rect, edge, flags) : FALSE;
    }

    BOOL DrawFrameControl(CQTKSkinManager* manager, HDC dc, LPRECT rect, UINT type, UINT state) override
    {
        return manager->IsSkinnedDC(dc) && SkinDrawFrameControl(dc, rect, type, state);
    }

    // With no schema, FALSE is returned and borders is left untouched; otherwise the schema
    // computes the borders under its own read lock.
    BOOL CalcFrameBorders(CQTKSkinManager* manager, DWORD style, DWORD exStyle, RECT* borders) override
    {
        CQTKSkinManagerSchema* schema = manager->m_pSchema;
        if (!schema)
            return FALSE;
        ReadLockScope schemaLock(schema);
        *borders = schema->CalcFrameBorders(style, exStyle);
        return TRUE;
    }

    void RedrawScrollBar(CQTKSkinManager* manager, HWND hwnd, int bar) override
    {
        if (CQTKSkinObjectFrame* frame = Frame(manager, hwnd))
        {
            // SB_CTL and SB_BOTH are ignored; m_scrollBars holds the horizontal bar at index 0 and
            // the vertical at index 1.
            if (bar == SB_HORZ || bar == SB_VERT)
            {
                ReadLockScope scope(frame);
                frame->RedrawScrollBar(frame->m_scrollBars[bar == SB_VERT ? 1 : 0]);
            }
        }
    }

    BOOL GetScrollTrackPos(CQTKSkinManager* manager, HWND hwnd, int bar, int* position) override
    {
        CQTKSkinObjectFrame* frame = Frame(manager, hwnd);
        if (!frame)
            return FALSE;
        ReadLockScope scope(frame);
        const QTK_SCROLLBAR_TRACKING* tracking = frame->m_pScrollTracking;
        // Only a drag in progress on the same bar reports a position: while the vertical thumb is
        // dragged, a request for SB_HORZ returns FALSE.
        if (!tracking || !tracking->bDragging || tracking->nBar != bar)
            return FALSE;
        *position = tracking->nCurrentPos;
        return TRUE;
    }

    BOOL RefreshMenuBar(CQTKSkinManager* manager, HWND hwnd) override
    {
        CQTKSkinObjectFrame* frame = Frame(manager, hwnd);
        if (!frame)
            return FALSE;
        ReadLockScope scope(frame);
        return frame->OnMenuChanged();
    }

    BOOL DrawThemeBackground(CQTKSkinManager* manager, CQTKSkinManagerClass* skinClass, HDC dc, int part, int state,
                             const RECT* rect, const RECT* clip) override
    {
        // The caller holds the manager shared, which keeps the class alive; the class guards its
        // own caches, and a class lock here would come before the schema's, against the order.
        if (!rect || !manager->IsSkinnedDC(dc))
            return FALSE;
        HRGN saved = nullptr;
        BOOL clipped = FALSE;
        // An extra clip is set only when it differs from rect. GetClipRgn returns 1 when the DC
        // has a clip region; on 0 (no region) saved becomes null, and restoring with RGN_COPY and
        // a null region removes clipping again.
        if (clip && !::EqualRect(rect, clip))
        {
            saved = ::CreateRectRgn(0, 0, 0, 0);
            if (saved && ::GetClipRgn(dc, saved) != 1)
            {
                ::DeleteObject(saved);
                saved = nullptr;
            }
            ::IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
            clipped = TRUE;
        }
        BOOL drawn = skinClass->DrawThemeBackground(dc, part, state, rect);
        if (clipped)
        {
            ::ExtSelectClipRgn(dc, saved, RGN_COPY);
            if (saved)
                ::DeleteObject(saved);
        }
        return drawn;
    }

    BOOL GetThemePartSize(CQTKSkinManager* manager, CQTKSkinManagerClass* skinClass, HDC dc, int part, int state,
                          LPCRECT rect, THEMESIZE kind, SIZE* size) override
    {
        if (!manager->IsSkinnedDC(dc))
            return FALSE;
        return skinClass->GetThemePartSize(part, state, rect, kind, size);
    }

private:
    // Null when hwnd has no skin object or when its object is not a frame.
    static CQTKSkinObjectFrame* Frame(CQTKSkinManager* manager, HWND hwnd)
    {
        return dynamic_cast<CQTKSkinObjectFrame*>(manager->FindSkinObject(hwnd));
    }
};
} // namespace

// A function-local static built on first call, so the same pointer is returned for the life of the
// process.
CQTKSkinApiHookBridge* SkinObjectsApiHookBridge()
{
    static SkinObjectsBridge bridge;
    return &bridge;
}
