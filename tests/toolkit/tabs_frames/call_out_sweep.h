// The call-out sweep: a hostile owner that acts at the k-th call-out of a public road.
//
// A call-out is anything of the application's that the toolkit reaches while it works: every
// message that reaches a window the application owns (its site or frame, a window it hosts in a
// control; sent or posted, as long as it is dispatched during the road), and every overridable
// that the test's own classes override (each override tells the ear with Heard). Reading the code
// misses call-outs (a SetWindowPos on a hosted window, the frame asked for its title during a
// layout); counting them does not.
//
// A road is a public call made on a fresh scene, followed by dispatching whatever it left queued.
// An act is what a hostile owner does from inside a call-out: it removes something (a control, a
// bar, a tab, every tab, the ribbon, the frame with its manager, an object's last reference).
// The sweep first runs the road once and counts its call-outs (N); then, for each k it runs and
// each act, a fresh scene runs the road with the owner acting at the k-th call-out, once, and
// checks what is left: the deleted-object watch ends the row at any touch of what went (the row
// is named road/k/act in the failure text), what the owner removed is deleted, nothing the
// toolkit keeps names it, and what stays still lays out and paints.
//
// Which k run. Z7_SWEEP=all runs every k of every road (the whole sweep takes far longer than a
// test run may under emulation). Otherwise a fixed sample runs, chosen from the road's call-outs
// alone and the same on every run (CallOutsToRun): every act at the first call-out and the last
// (where a call begins and ends), and each act at one more call-out of its own between them, the
// road's acts in their order spread evenly from the second call-out to the one before the last,
// so that together they reach across the road. Three rows per act keep the sample of the three
// libraries to about three minutes under emulation.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

namespace call_out_sweep
{
// Hears the call-outs of a road while it listens. One ear listens at a time.
class Ear
{
public:
    Ear();
    ~Ear();
    Ear(const Ear&) = delete;
    Ear& operator=(const Ear&) = delete;

    // Every message that reaches the window while the ear listens is a call-out, named by the role
    // in reports ("frame", "hosted window"). The window is subclassed from now on; whatever
    // subclasses it later sits above and is heard only through what it passes on.
    void Watch(HWND hWnd, const char* role);
    // Counts call-outs from now on. With nActAt > 0 the act runs once, at that call-out, before
    // the application's window or override handles it; the call-outs made while the act runs are
    // its own and not counted.
    void Listen(int nActAt, std::function<void()> act);
    void Stop();

    int Count() const { return static_cast<int>(m_heard.size()); }
    bool Acted() const { return m_acted; }
    // What each call-out was, in order ("frame: WM_GETTEXTLENGTH").
    const std::vector<std::string>& CallOuts() const { return m_heard; }

    // A call-out reached the application (the window procedure and Heard come here).
    void Hear(std::string what);

private:
    bool m_listening = false;
    bool m_acting = false;
    bool m_acted = false;
    int m_nActAt = 0;
    std::function<void()> m_act;
    std::vector<std::string> m_heard;
};

// An overridable of the test's own classes was called: a call-out of the listening ear, if any.
// The act may delete the object whose override called: the override touches nothing of it after
// this unless it checked that it lives.
void Heard(const char* what);

// Dispatches everything the road left queued (posted messages, paints, timers that are due), in
// the order an application's loop would, with the windows' own filters first, until nothing is
// left.
void DispatchQueued();

// The k of the call-outs that run, 1-based, for a road of n call-outs and the act of the road's
// nActs acts at nAct (0-based), in increasing order (see the top of the file).
std::vector<int> CallOutsToRun(int n, int nAct, int nActs);
// Whether Z7_SWEEP=all asks for every call-out.
bool WholeSweep();
// Prints how many call-outs the road made, and with Z7_SWEEP_LIST=1 each of them.
void PrintCallOuts(const std::string& road, const std::vector<std::string>& callOuts);

// What the sweep needs of a scene (one per executable; each row makes a fresh one):
//   bool Ready() const;                 every window and object was made
//   void WatchCallOuts(Ear& ear);       the ear watches the application's windows
//   void CheckAfter();                  what the owner removed is deleted, nothing the toolkit keeps
//                                       names it, what stays still lays out and paints
// The scene arms the watch on every toolkit type first thing, and holds no reference of its own
// to what an act may remove.
template <class Scene>
struct Road
{
    std::string name;                      // names the test and the row
    std::function<bool(Scene&)> prepare;   // brings the scene to where the road starts; may be null
    std::function<void(Scene&)> run;       // the public call
    std::vector<std::string> acts;         // the acts that apply to the road, by name
};

template <class Scene>
struct Act
{
    std::string name;
    std::function<void(Scene&)> run;
};

// One test of the sweep: a road with one act, at every chosen k.
struct RowSet
{
    int road;
    int act;
    std::string name;   // "Road_Act", the test's name
};

template <class Scene>
std::vector<RowSet> RowSets(const std::vector<Road<Scene>>& roads, const std::vector<Act<Scene>>& acts)
{
    std::vector<RowSet> sets;
    for (size_t r = 0; r < roads.size(); ++r)
        for (const std::string& actName : roads[r].acts)
            for (size_t a = 0; a < acts.size(); ++a)
                if (acts[a].name == actName)
                    sets.push_back({static_cast<int>(r), static_cast<int>(a), roads[r].name + "_" + actName});
    return sets;
}

inline std::string RowSetName(const ::testing::TestParamInfo<RowSet>& info)
{
    return info.param.name;
}

// Runs the road on a fresh scene with the ear listening; the act at nActAt (0: none).
template <class Scene>
std::vector<std::string> RunRoad(const Road<Scene>& road, const Act<Scene>* act, int nActAt, bool* pActed)
{
    std::unique_ptr<Scene> scene(new Scene);
    std::vector<std::string> heard;
    [&]() {
        ASSERT_TRUE(scene->Ready()) << "the scene could not be made";
        if (road.prepare) {
            ASSERT_TRUE(road.prepare(*scene)) << "the road could not start";
        }
        DispatchQueued();
        Ear ear;
        scene->WatchCallOuts(ear);
        Scene* raw = scene.get();
        ear.Listen(nActAt, act ? std::function<void()>([raw, act] { act->run(*raw); }) : std::function<void()>());
        road.run(*scene);
        DispatchQueued();
        ear.Stop();
        heard = ear.CallOuts();
        if (pActed)
            *pActed = ear.Acted();
        if (nActAt > 0) {
            ASSERT_TRUE(ear.Acted()) << "the road made " << ear.Count() << " call-outs this time: the owner never acted";
            scene->CheckAfter();
        }
    }();
    scene.reset();
    deleted_watch::ForgetAll();
    return heard;
}

// The call-outs of a road's dry run, run once per process for each road.
template <class Scene>
const std::vector<std::string>& DryRun(const Road<Scene>& road)
{
    static std::map<std::string, std::vector<std::string>> known;
    auto found = known.find(road.name);
    if (found != known.end())
        return found->second;
    const std::vector<std::string>& heard = known[road.name] = RunRoad<Scene>(road, nullptr, 0, nullptr);
    PrintCallOuts(road.name, heard);
    return heard;
}

// The sweep of one road with one act: every chosen k, each on a fresh scene.
template <class Scene>
void Sweep(const Road<Scene>& road, const Act<Scene>& act)
{
    const std::vector<std::string>& callOuts = DryRun(road);
    ASSERT_FALSE(callOuts.empty()) << road.name << " made no call-out: the sweep of it proves nothing";
    int nAct = 0;
    while (nAct < static_cast<int>(road.acts.size()) && road.acts[nAct] != act.name)
        ++nAct;
    for (int k : CallOutsToRun(static_cast<int>(callOuts.size()), nAct, static_cast<int>(road.acts.size()))) {
        SCOPED_TRACE(road.name + "/" + std::to_string(k) + "/" + act.name + " (call-out " + std::to_string(k) + " of " +
                     std::to_string(callOuts.size()) + ": " + callOuts[k - 1] + ")");
        RunRoad<Scene>(road, &act, k, nullptr);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
} // namespace call_out_sweep
