#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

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

namespace
{
// Objects that are never freed during the test, so that a second destruction is counted instead
// of corrupting the heap.
struct Tracked
{
    std::atomic<int> destructions{0};
};
std::atomic<int> g_trackedMade{0};
std::atomic<int> g_trackedDestroyed{0};
std::atomic<int> g_destroyedTwice{0};
std::mutex g_graveyardLock;
std::vector<Tracked*>* g_graveyard = nullptr;

void* MakeTracked()
{
    auto* object = new Tracked();
    {
        std::lock_guard<std::mutex> hold(g_graveyardLock);
        g_graveyard->push_back(object);
    }
    ++g_trackedMade;
    return object;
}

void DestroyTracked(void* p)
{
    auto* object = static_cast<Tracked*>(p);
    if (object->destructions.fetch_add(1) != 0)
        ++g_destroyedTwice;
    ++g_trackedDestroyed;
    // A destruction that takes a moment, as real ones do: it widens the time in which another
    // thread could reach the holder while a release of all is under way.
    for (volatile int spin = 0; spin < 2000; ++spin)
    {
    }
}
}  // namespace

// Threads take and give back their own objects while another thread keeps releasing everyone's.
// The release of all runs under the lock the readers take, the key's replacement included: no
// thread can find, and give back, an object under the key being retired while the release destroys
// it. Every object is destroyed exactly once and none is left over.
TEST(PerThreadObject, ReleaseOfAllRacesWithThreadsUsingTheirOwn)
{
    std::vector<Tracked*> graveyard;
    g_graveyard = &graveyard;
    g_trackedMade = 0;
    g_trackedDestroyed = 0;
    g_destroyedTwice = 0;
    {
        CQTKPerThreadObject holder(&MakeTracked, &DestroyTracked);
        const int kUsers = 4;
        const int kRounds = 20000;
        std::atomic<bool> go{false};
        std::atomic<int> finished{0};
        std::atomic<int> missing{0};
        std::vector<std::thread> users;
        for (int t = 0; t < kUsers; ++t)
        {
            users.emplace_back([&] {
                while (!go)
                    ::Sleep(0);
                for (int round = 0; round < kRounds; ++round)
                {
                    auto* mine = static_cast<Tracked*>(holder.Get());
                    if (!mine)
                    {
                        ++missing;
                        continue;
                    }
                    if (round % 2)
                        holder.ReleaseCurrent();
                }
                ++finished;
            });
        }
        // The releases begin before the users and go on until the last one is done.
        holder.Release();
        go = true;
        while (finished < kUsers)
        {
            holder.Release();
            ::Sleep(0);
        }
        for (std::thread& user : users)
            user.join();
        holder.Release();
        EXPECT_EQ(0u, holder.GetObjectCount());
        EXPECT_EQ(0, missing.load());
    }
    EXPECT_EQ(0, g_destroyedTwice.load());
    EXPECT_GT(g_trackedMade.load(), 0);
    EXPECT_EQ(g_trackedMade.load(), g_trackedDestroyed.load());
    for (Tracked* object : graveyard)
    {
        EXPECT_EQ(1, object->destructions.load());
        delete object;
    }
    g_graveyard = nullptr;
}
