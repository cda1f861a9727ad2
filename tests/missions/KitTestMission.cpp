/*
 * Runs a small scripted mission as a chain of states: a scene, a briefing that moves on at once, a
 * drive to a marked point, then a pass. Begin picks the point and enters the first state; from
 * there callbacks move it on, the scene's end first and then a look at the player's position every
 * frame. Death or arrest leads to the failed state instead. The chosen fault bends the drive or
 * the pass, and file-level variables hold what has to outlast the mission.
 */
#include "tests/missions/KitTestMission.h"

#include <utility>

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

namespace {

constexpr uint32_t kCaption = 1371;
// The scene's three ends: played, tapped and held.
constexpr int32_t kScenePlayed = 27;
constexpr int32_t kSceneTapped = 28;
constexpr int32_t kSceneHeld = 29;
constexpr int32_t kMarkerKind = 1;

eKitMissionFault gFault = eKitMissionFault::kNone;
sFixedVector gDestination{};
// Where the faulty mission puts its marker's handle: outside the process,
// so it outlives the mission.
Marker gKeptMarker;
sCallbackHandle gHiddenHandle;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

constexpr uint16_t kKitCallbacks = 8;

class cKitMission : public cScriptSequence<cKitMission, 1, kKitCallbacks> {
public:
    void Begin() {
        // Copied once at the start, so a fault set while the mission runs does not change it.
        mFault = gFault;
        if (const cPlayer* player = PlayerTable().Get(0); player != nullptr) {
            const sFixedVector at = player->GetPosition();
            // Twelve units off, well outside the arrival distance of four, so the drive cannot end
            // on its first look. Without a player the point keeps its former value.
            gDestination = {at.x + 12 * kFixedOne, at.y, at.z};
        }
        SetState(MVK_SCRIPT_FN(cKitMission::State_Intro));
    }

    void State_Intro() {
        Watch();
        const int32_t slot = LoadSequence(kKitMissionScene, 0);
        const sCallbackHandle done = SeqMakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_SceneDone));
        for (const int32_t end : {kScenePlayed, kSceneTapped, kSceneHeld}) SetSequenceCallback(slot, end, done);
        PlaySequence(slot, -1, 0, true, false, true, false);
    }

    void State_Drive() {
        Watch();
        mMarker.MakeAtPosition(kMarkerKind, gDestination);
        if (mFault == eKitMissionFault::kKeepsMarker) gKeptMarker = mMarker;
        // Leaves before the frame wait is set: only the death and arrest callbacks from Watch
        // remain, and arrival is not looked for.
        if (mFault == eKitMissionFault::kWaitsOnNothing) return;
        if (mFault == eKitMissionFault::kHidesHandle) gHiddenHandle = MakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_Look));
        // Watch has asked for two callbacks and the spares ask for eight more, ten against eight
        // entries, before the wait below asks for its own.
        if (mFault == eKitMissionFault::kRefusesCallback) AskForSpares(std::make_index_sequence<kCallbacks>{});
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_Look)));
    }

    void State_Passed() {
        mMarker.Clear();
        if (mFault == eKitMissionFault::kEndReportsNothing) {
            // The mistake: the module is stopped as a report would stop it,
            // but the director hears nothing.
            GetOverlayManager().RequestStop(KitMissionDescriptor());
            return;
        }
        EndMission(true, 0, 0);
    }

    void State_Failed() {
        mMarker.Clear();
        EndMission(false, 0, 0);
    }

    // A state that moves straight on in its own entry, as many a mission's
    // do between two waits.
    void State_Briefed() { SetState(MVK_SCRIPT_FN(cKitMission::State_Drive)); }

    void Callback_SceneDone() { SetState(MVK_SCRIPT_FN(cKitMission::State_Briefed)); }
    void Callback_Look() {
        const cPlayer* player = PlayerTable().Get(0);
        if (player != nullptr && IsNear(player->GetPosition(), gDestination)) {
            SetState(MVK_SCRIPT_FN(cKitMission::State_Passed));
            return;
        }
        // Each look sets up the next one; without this the drive would stop noticing the player. A
        // missing player just means another look a frame later.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_Look)));
    }
    void Callback_Lost() { SetState(MVK_SCRIPT_FN(cKitMission::State_Failed)); }

    // Each index makes a separate member, so every spare callback has its own target.
    template <size_t I>
    void Callback_Spare() {}

private:
    static constexpr uint16_t kCallbacks = kKitCallbacks;

    // One handle on each spare member: with the two the state holds, more
    // than the process's entries.
    template <size_t... I>
    void AskForSpares(std::index_sequence<I...>) {
        (MakeCallback(MakeScriptFn(&cKitMission::Callback_Spare<I>, "cKitMission::Callback_Spare")), ...);
    }

    void Watch() {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_Lost)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cKitMission::Callback_Lost)));
    }

    static bool IsNear(const sFixedVector& a, const sFixedVector& b) {
        // Widened to 64 bits because the squares outgrow 32: twelve units is 49152, whose square
        // is about 2.4 billion. Height is ignored, and exactly four units away is not yet near.
        const int64_t dx = a.x - b.x;
        const int64_t dy = a.y - b.y;
        return dx * dx + dy * dy < static_cast<int64_t>(kKitMissionArrival) * kKitMissionArrival;
    }

    eKitMissionFault mFault = eKitMissionFault::kNone;
    Marker mMarker;
};

cScriptModule<cKitMission, &cKitMission::Begin> gKitModule("CKitMission");
OverlayDescriptor gKitRow{0, OverlayManager::kMissionSlot, 0, &gKitModule};

}  // namespace

OverlayDescriptor& KitMissionDescriptor() { return gKitRow; }

void RegisterKitMission(uint32_t missionId) {
    cMissionDirector& director = MissionDirector();
    // Has to come before the registration, or it would drop this mission's record as well.
    director.Reset();
    director.RegisterOddJob(missionId, &gKitRow, kCaption);
}

void AddKitMission(uint32_t missionId) { MissionDirector().RegisterOddJob(missionId, &gKitRow, kCaption); }

void SetKitMissionFault(eKitMissionFault fault) { gFault = fault; }

// Zero until a launch has found a player, then the point of the latest such launch.
sFixedVector KitMissionDestination() { return gDestination; }

void ReleaseKeptKitMarker() {
    gKeptMarker.Clear();
    gHiddenHandle = sCallbackHandle();
}
