#pragma once
#include <windows.h>

// The calling thread's window-creation hook of the skin framework.
struct QTK_SKINAMANGER_THREAD_STATE
{
    HHOOK m_hHookWindowCreate = nullptr;
};

// The calling thread's state, created on first use (null only when the thread-local store has
// no room for it).
QTK_SKINAMANGER_THREAD_STATE* QTKSkinManagerThreadState();

// What the window-creation hook needs from the skin manager. The skin framework registers its
// manager here when the manager is created; until then the hook only passes calls on.
class IQTKSkinWindowAttacher
{
public:
    virtual ~IQTKSkinWindowAttacher() {}
    virtual void LockShared() = 0;
    virtual void UnlockShared() = 0;
    virtual BOOL IsSkinningNewWindows() = 0;
    virtual void* FindSkinObject(HWND hwnd) = 0;
    virtual void* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* cs, BOOL flag) = 0;
};

void QTKSetSkinWindowAttacher(IQTKSkinWindowAttacher* attacher);
IQTKSkinWindowAttacher* QTKGetSkinWindowAttacher();

LRESULT CALLBACK SkinCbtHookProc(int code, WPARAM wParam, LPARAM lParam);
// Installs the hook for the calling thread when it has none yet; TRUE when one is installed.
BOOL QTKInstallSkinCreationHook();
void QTKRemoveSkinCreationHook();

class CQTKBrush;
class CBitmap;

// Replaces the pattern brush of the skin metrics with one of bitmap. The old brush is dropped
// under the metrics owner's lock (ownerLock, may be null) with the updating flag raised.
BOOL QTKReplaceSkinPatternBrush(CQTKBrush& brush, BOOL& updating, CRITICAL_SECTION* ownerLock, CBitmap* bitmap);
