/*
 * Runs the seven mission areas and moves the fight along with the player. The monitor listens only
 * at the borders of the current area; a crossing goes through Crossed and, one frame later,
 * WaitForAreaSetup, which brings the new area to life, stands down others and returns to
 * State_Monitor to listen again. Each area's visit value links the two sides: its State_Active
 * writes it, and the monitor reads it to tell a first entry from a return. An escape takes a
 * similar path, but then waits at the ways back in.
 */
#include "missions/jao/JaoA04Areas.h"

#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

constexpr int32_t kGoonsFrames = 60;
// Area 0 visited again wakes only its last spawner, the one that respawns.
constexpr size_t kAreaZeroWoken = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void StartAll(std::span<cAISpawner> spawners) {
    for (cAISpawner& spawner : spawners) spawner.Start();
}

void CleanupAll(std::span<cAISpawner> spawners) {
    for (cAISpawner& spawner : spawners) spawner.Cleanup();
}

}  // namespace

// --- the mission areas -------------------------------------------------------------

void cMissionArea0::State_Active() {
    rocket.SetState(MVK_SCRIPT_FN(cAIRocket::State_Active));
    StartAll(spawners);
    visit = 1;
}

// Stopping leaves visit as it is, here and in the other areas, so a stopped area still counts as
// visited.
void cMissionArea0::State_Stopped() {
    CleanupAll(spawners);
    rocket.Stop(false);
}

// The kamikaze goes at once and the four spawners follow 60 frames later. In between visit is 1,
// which tells StandDown that the spawners are still waiting.
void cMissionArea1::State_Active() {
    kamikaze.SetState(MVK_SCRIPT_FN(cAIKamikaze::State_Active));
    visit = 1;
    WaitFrames(kGoonsFrames, MakeCallback(MVK_SCRIPT_FN(cMissionArea1::ActivateGoons)));
}

// Reached by the frame wait or straight from StandDown. With visit at 2 a later StandDown retires
// the spawners instead of starting them again.
void cMissionArea1::ActivateGoons() {
    visit = 2;
    StartAll(spawners);
}

void cMissionArea1::State_Stopped() {
    CleanupAll(spawners);
    kamikaze.Stop(false);
}

void cMissionArea2::State_Active() {
    StartAll(spawners);
    visit = 1;
    // The ambush takes two steps in order: the player must enter entry, and only then is exit
    // watched.
    if (Player().IsValid()) Player().OnEnterArea(entry, MakeCallback(MVK_SCRIPT_FN(cMissionArea2::Callback_InArea)));
}

void cMissionArea2::Callback_InArea() {
    ClearCallbacks();
    if (Player().IsValid()) Player().OnEnterArea(exit, MakeCallback(MVK_SCRIPT_FN(cMissionArea2::Callback_OutArea)));
}

void cMissionArea2::Callback_OutArea() {
    ClearCallbacks();
    // SetupAmbush has to come first: State_Active gives up at once unless the ambush car exists
    // and is alive.
    ambush.SetupAmbush();
    ambush.SetState(MVK_SCRIPT_FN(cAIAmbush::State_Active));
}

void cMissionArea2::State_Stopped() {
    CleanupAll(spawners);
    ambush.ClearCallbacks();
    ambush.driverMarker.Clear();
    ambush.driver.Delete(0);
    ambush.car.Reset();
}

void cMissionArea3::State_Active() {
    StartAll(spawners);
    visit = 1;
}
void cMissionArea3::State_Stopped() { CleanupAll(spawners); }

void cMissionArea4::State_Active() {
    StartAll(spawners);
    visit = 1;
}
void cMissionArea4::State_Stopped() { CleanupAll(spawners); }

void cMissionArea5::State_Active() {
    StartAll(spawners);
    visit = 1;
}
void cMissionArea5::State_Stopped() { CleanupAll(spawners); }

void cMissionArea6::State_Active() {
    StartAll(spawners);
    visit = 1;
}
void cMissionArea6::State_Stopped() { CleanupAll(spawners); }

// --- the area monitor --------------------------------------------------------------

void cAreaMonitor::State_Monitor() {
    // Without a valid player no border is watched, and nothing here tries again.
    if (!Player().IsValid()) return;
    const auto on = [](const Area& area, const sCallbackHandle& handle) { Player().OnEnterArea(area, handle); };
    const sCallbackHandle to0 = MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area0));
    const sCallbackHandle to1 = MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area1));
    // The same index in a and b belongs to one border: b leads on, a leads back. From area 1, b[2]
    // leads to area 3, and there a[2] leads back to area 1. Area 3 also takes a[1] as a way to
    // area 1.
    switch (currentArea) {
        case 0: on(b[0], to1); break;
        case 1:
            on(a[0], to0);
            on(b[1], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area2)));
            on(b[2], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area3)));
            break;
        case 2:
            on(a[1], to1);
            on(b[3], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area6)));
            on(b[5], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area4)));
            break;
        case 3:
            on(a[1], to1);
            on(a[2], to1);
            on(b[4], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area6)));
            on(b[6], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area5)));
            break;
        case 4:
            on(a[5], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area2)));
            on(b[7], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::State_Escaped)));
            break;
        case 5:
            on(a[6], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area3)));
            on(b[8], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::State_Escaped)));
            break;
        case 6:
            on(a[3], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area2)));
            on(a[4], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area3)));
            on(b[9], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::State_Escaped)));
            break;
        default: break;
    }
}

void cAreaMonitor::Callback_Area0() { Crossed(0); }
void cAreaMonitor::Callback_Area1() { Crossed(1); }
void cAreaMonitor::Callback_Area2() { Crossed(2); }
void cAreaMonitor::Callback_Area3() { Crossed(3); }
void cAreaMonitor::Callback_Area4() { Crossed(4); }
void cAreaMonitor::Callback_Area5() { Crossed(5); }
void cAreaMonitor::Callback_Area6() { Crossed(6); }

void cAreaMonitor::Crossed(int32_t area) {
    // Drops the watches on the other borders, so that this crossing is dealt with before another
    // can be reported.
    ClearCallbacks();
    // Set before the report fires, so that whoever hears it can already read the new area.
    currentArea = area;
    newAreaReport.Fire();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::WaitForAreaSetup)));
}

// The spans view the arrays inside the areas, so callers act on the real spawners. A number
// outside 0 to 6 gives an empty span, and loops over it do nothing.
std::span<cAISpawner> cAreaMonitor::SpawnersOf(int32_t area) {
    switch (area) {
        case 0: return area0.spawners;
        case 1: return area1.spawners;
        case 2: return area2.spawners;
        case 3: return area3.spawners;
        case 4: return area4.spawners;
        case 5: return area5.spawners;
        case 6: return area6.spawners;
        default: return {};
    }
}

// Zero means not armed yet. An unknown number also gives 0, so StandDown leaves it alone.
int32_t cAreaMonitor::VisitOf(int32_t area) const {
    switch (area) {
        case 0: return area0.visit;
        case 1: return area1.visit;
        case 2: return area2.visit;
        case 3: return area3.visit;
        case 4: return area4.visit;
        case 5: return area5.visit;
        case 6: return area6.visit;
        default: return 0;
    }
}

void cAreaMonitor::Wake(int32_t area) {
    // Cancels the delayed start, so that ActivateGoons cannot run on top of the wake.
    if (area == 1) area1.ClearCallbacks();
    for (cAISpawner& spawner : SpawnersOf(area)) spawner.Wake();
}

void cAreaMonitor::Enter(int32_t area) {
    // A return must not run State_Active again, or it would repeat one-time events such as the
    // ambush. The first entry into area 2 finds visit 0 and arms it; the next finds 1 and only
    // wakes its spawners.
    if (VisitOf(area) != 0) {
        Wake(area);
        return;
    }
    switch (area) {
        case 0: area0.SetState(MVK_SCRIPT_FN(cMissionArea0::State_Active)); break;
        case 1: area1.SetState(MVK_SCRIPT_FN(cMissionArea1::State_Active)); break;
        case 2: area2.SetState(MVK_SCRIPT_FN(cMissionArea2::State_Active)); break;
        case 3: area3.SetState(MVK_SCRIPT_FN(cMissionArea3::State_Active)); break;
        case 4: area4.SetState(MVK_SCRIPT_FN(cMissionArea4::State_Active)); break;
        case 5: area5.SetState(MVK_SCRIPT_FN(cMissionArea5::State_Active)); break;
        case 6: area6.SetState(MVK_SCRIPT_FN(cMissionArea6::State_Active)); break;
        default: break;
    }
}

// An area left within 60 frames of its first entry has not started its
// gunmen yet: leaving starts them instead of retiring them.
void cAreaMonitor::StandDown(int32_t area) {
    if (VisitOf(area) == 0) return;
    if (area == 1) {
        // The wait must be cancelled first, or ActivateGoons would run twice. If the player leaves
        // at frame 20, the spawners start now, visit becomes 2 and nothing is left to fire at
        // frame 60.
        area1.ClearCallbacks();
        if (area1.visit == 1) {
            area1.ActivateGoons();
            return;
        }
    }
    for (cAISpawner& spawner : SpawnersOf(area)) spawner.Retire();
}

void cAreaMonitor::WaitForAreaSetup() {
    // Each list covers the areas with a border into the current one; those for 4, 5 and 6 also
    // name others of these three. Areas not yet visited are skipped by StandDown.
    switch (currentArea) {
        case 0:
            // Area 0 does not go through Enter: a return wakes one of its four spawners, or none
            // if the area was not armed before.
            if (area0.visit != 0) area0.spawners[kAreaZeroWoken].Wake();
            StandDown(1);
            break;
        case 1:
            Enter(1);
            for (const int32_t left : {0, 2, 3}) StandDown(left);
            break;
        case 2:
            Enter(2);
            for (const int32_t left : {1, 4, 6}) StandDown(left);
            break;
        case 3:
            Enter(3);
            for (const int32_t left : {1, 5, 6}) StandDown(left);
            break;
        case 4:
            Enter(4);
            for (const int32_t left : {2, 6}) StandDown(left);
            break;
        case 5:
            Enter(5);
            for (const int32_t left : {3, 6}) StandDown(left);
            break;
        case 6:
            Enter(6);
            for (const int32_t left : {2, 3, 4, 5}) StandDown(left);
            break;
        default: break;
    }
    // Listens again only now that the areas are set up, since Crossed dropped the old watches.
    SetState(MVK_SCRIPT_FN(cAreaMonitor::State_Monitor));
}

void cAreaMonitor::State_Escaped() {
    ClearCallbacks();
    escapedReport.Fire();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::WaitForEscapeSetup)));
}

void cAreaMonitor::WaitForEscapeSetup() {
    for (const int32_t left : {4, 5, 6}) StandDown(left);
    if (!Player().IsValid()) return;
    // These three lead back into areas 4, 5 and 6. All are watched because the player may return
    // by another way than he left; Crossed then sets currentArea, which has kept its old value
    // until now.
    Player().OnEnterArea(a[7], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area4)));
    Player().OnEnterArea(a[8], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area5)));
    Player().OnEnterArea(a[9], MakeCallback(MVK_SCRIPT_FN(cAreaMonitor::Callback_Area6)));
}

// Stops all seven areas, visited or not: for a spawner without a ped, Cleanup only clears its
// callbacks and marker.
void cAreaMonitor::State_Stopped() {
    area0.SetState(MVK_SCRIPT_FN(cMissionArea0::State_Stopped));
    area1.SetState(MVK_SCRIPT_FN(cMissionArea1::State_Stopped));
    area2.SetState(MVK_SCRIPT_FN(cMissionArea2::State_Stopped));
    area3.SetState(MVK_SCRIPT_FN(cMissionArea3::State_Stopped));
    area4.SetState(MVK_SCRIPT_FN(cMissionArea4::State_Stopped));
    area5.SetState(MVK_SCRIPT_FN(cMissionArea5::State_Stopped));
    area6.SetState(MVK_SCRIPT_FN(cMissionArea6::State_Stopped));
}

}  // namespace jaoa04
