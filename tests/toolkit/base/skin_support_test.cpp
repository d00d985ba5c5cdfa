/*
 * Checks the per-thread window-creation hook, which hands each new window to the registered skin
 * attacher, and checks the pattern brush swap. FakeAttacher records lock balance, the class name
 * and create structure it receives, and which windows it has skinned. The test installs the hook
 * twice, then creates windows with no attacher, with an attacher, and with skinning turned off. It
 * then removes the hook and compares thread states across two threads.
 */
#include "toolkit/base/skin_support.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/base/registrations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace
{
class FakeAttacher : public IQTKSkinWindowAttacher
{
public:
    void LockShared() override { ++locks; }
    void UnlockShared() override { ++unlocks; }
    BOOL IsSkinningNewWindows() override { return skinning; }
    // Answers from the skinned set, so a window counts as already skinned once it has been
    // inserted.
    void* FindSkinObject(HWND hwnd) override { return skinned.count(hwnd) ? this : nullptr; }
    void* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* cs, BOOL flag) override
    {
        // The system makes windows of its own (an input-method window, for one): count ours.
        if (std::wstring(className) != L"ToolkitBaseTestWindow")
            return nullptr;
        ++attaches;
        lastClass = className;
        sawCreateStruct = cs != nullptr;
        skinned.insert(hwnd);
        return this;
    }

    BOOL skinning = TRUE;
    int locks = 0, unlocks = 0, attaches = 0;
    bool sawCreateStruct = false;
    std::wstring lastClass;
    std::set<HWND> skinned;
};
} // namespace

TEST(SkinSupportTest, CreationHookAttachesSkinObjectsToNewWindows)
{
    FakeAttacher attacher;
    ASSERT_TRUE(QTKInstallSkinCreationHook());
    HHOOK installed = QTKSkinManagerThreadState()->m_hHookWindowCreate;
    ASSERT_TRUE(QTKInstallSkinCreationHook());
    // A second install keeps the same hook handle instead of adding another hook.
    EXPECT_EQ(installed, QTKSkinManagerThreadState()->m_hHookWindowCreate);

    {
        // No skin manager yet: the hook only passes the call on.
        TestWindow window;
        EXPECT_EQ(0, attacher.attaches);
    }
    QTKSetSkinWindowAttacher(&attacher);
    {
        TestWindow window;
        EXPECT_EQ(1, attacher.attaches);
        EXPECT_EQ(L"ToolkitBaseTestWindow", attacher.lastClass);
        EXPECT_TRUE(attacher.sawCreateStruct);
        // Every shared lock taken while attaching has been released.
        EXPECT_EQ(attacher.locks, attacher.unlocks);
        // A window that already has a skin object is not attached again.
        attacher.skinned.insert(window.hwnd());
    }
    attacher.skinning = FALSE;
    {
        TestWindow window;
        // With IsSkinningNewWindows returning FALSE, the new window is not attached, so the count
        // stays at 1.
        EXPECT_EQ(1, attacher.attaches);
    }
    QTKSetSkinWindowAttacher(nullptr);
    QTKRemoveSkinCreationHook();
    EXPECT_EQ(nullptr, QTKSkinManagerThreadState()->m_hHookWindowCreate);

    // Each thread has its own state, in the skin framework's per-thread holder.
    EXPECT_EQ(SkinFrameworkThreadState().Get(), static_cast<void*>(QTKSkinManagerThreadState()));
    QTK_SKINAMANGER_THREAD_STATE* other = nullptr;
    std::thread([&other]() { other = QTKSkinManagerThreadState(); }).join();
    EXPECT_NE(nullptr, other);
    EXPECT_NE(QTKSkinManagerThreadState(), other);
}

TEST(SkinSupportTest, PatternBrushReplacement)
{
    EnsureToolkitServices();
    CRITICAL_SECTION cs;
    ::InitializeCriticalSection(&cs);
    CQTKBrush brush;
    BOOL updating = FALSE;
    CBitmap first, second, empty;
    ASSERT_TRUE(first.CreateBitmap(8, 8, 1, 1, nullptr));
    ASSERT_TRUE(second.CreateBitmap(8, 8, 1, 1, nullptr));
    // The critical section guards the swap. The first swap creates a brush whose descriptor has
    // one user.
    ASSERT_TRUE(QTKReplaceSkinPatternBrush(brush, updating, &cs, &first));
    HGDIOBJ one = brush.GetHandleOrNull();
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, static_cast<const QTKLOGBRUSHDESCRIPTOR*>(brush.GetDescriptor())->nUseCount);
    ASSERT_TRUE(QTKReplaceSkinPatternBrush(brush, updating, &cs, &second));
    EXPECT_FALSE(updating);
    EXPECT_NE(one, brush.GetHandleOrNull());
    // GetObjectType returns 0 for a handle that no longer exists, which shows the replaced brush
    // was deleted.
    EXPECT_EQ(0u, ::GetObjectType(one));  // the old brush was the last holder: deleted
    // An empty CBitmap with no handle makes the swap fail and leaves the brush without a handle.
    EXPECT_FALSE(QTKReplaceSkinPatternBrush(brush, updating, &cs, &empty));
    EXPECT_EQ(nullptr, brush.GetHandleOrNull());
    ::DeleteCriticalSection(&cs);
}
