#include <gtest/gtest.h>

#include <thread>

#include "toolkit/base/per_thread_object.h"
#include "toolkit/base/registrations.h"

namespace
{
volatile LONG g_alive = 0;
void* MakeCounter()
{
    ::InterlockedIncrement(&g_alive);
    return new int(0);
}
void FreeCounter(void* p)
{
    ::InterlockedDecrement(&g_alive);
    delete static_cast<int*>(p);
}
}  // namespace

TEST(PerThreadObject, OneObjectPerThreadAndReleaseOfAll)
{
    {
        CQTKPerThreadObject holder(&MakeCounter, &FreeCounter);
        int* mine = static_cast<int*>(holder.Get());
        ASSERT_NE(nullptr, mine);
        EXPECT_EQ(mine, holder.Get());
        int* theirs = nullptr;
        std::thread t([&] {
            theirs = static_cast<int*>(holder.Get());
            EXPECT_EQ(theirs, holder.Get());
        });
        t.join();
        EXPECT_NE(mine, theirs);
        EXPECT_EQ(2u, holder.GetObjectCount());
        EXPECT_EQ(2, g_alive);

        holder.ReleaseCurrent();
        EXPECT_EQ(1, g_alive);
        EXPECT_EQ(1u, holder.GetObjectCount());
        int* again = static_cast<int*>(holder.Get());
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(2, g_alive);

        holder.Release();
        EXPECT_EQ(0, g_alive);
        // Nothing stale is handed out afterwards, on this or any other thread.
        std::thread later([&] {
            void* fresh = holder.Get();
            EXPECT_NE(nullptr, fresh);
        });
        later.join();
        EXPECT_EQ(1, g_alive);
    }
    EXPECT_EQ(0, g_alive);
}

TEST(PerThreadObject, SkinFrameworkStateIsAZeroedIntegerPerThread)
{
    int* state = static_cast<int*>(SkinFrameworkThreadState().Get());
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(0, *state);
    *state = 5;
    int seen = -1;
    std::thread t([&] { seen = *static_cast<int*>(SkinFrameworkThreadState().Get()); });
    t.join();
    EXPECT_EQ(0, seen);
    EXPECT_EQ(5, *static_cast<int*>(SkinFrameworkThreadState().Get()));
}

TEST(PerThreadObject, InitReleaseAndDestroyOfAHeapHolder)
{
    CQTKPerThreadObject* holder = new CQTKPerThreadObject();
    EXPECT_EQ(nullptr, holder->Get());   // no key before Init
    holder->Init(&MakeCounter, &FreeCounter);
    ASSERT_NE(static_cast<DWORD>(-1), holder->GetKey());
    void* mine = holder->Get();
    ASSERT_NE(nullptr, mine);
    std::thread t([&] { EXPECT_NE(nullptr, holder->Get()); });
    t.join();
    EXPECT_EQ(2, g_alive);
    holder->Release(TRUE);   // the calling thread's only
    EXPECT_EQ(1, g_alive);
    holder->Get();
    holder->Release(FALSE);  // every thread's
    EXPECT_EQ(0, g_alive);
    holder->Get();
    EXPECT_EQ(1, g_alive);
    holder->Destroy(0);
    EXPECT_EQ(0, g_alive);
    EXPECT_EQ(nullptr, holder->Get());   // unusable afterwards
    holder->Destroy(0);                   // a second teardown does nothing
    holder->Destroy(CQTKPerThreadObject::DestroyFreeHolder);
    EXPECT_EQ(0, g_alive);
}
