/*
 * Runs a drive-to-a-point mission as a chain of script states and registers it with the mission
 * director. Launch fixes the start and destination, then the fade callbacks lead through FadedInit
 * and Faded to Drive, which places the marker and starts Look. Look books itself again frame by
 * frame until the player arrives or strays, and both endings go through CleanUp before they
 * report. The file-level variables sit outside the mission object so that callers can set the
 * watch before a launch and read the destination and counters from outside.
 */
#include "tests/missions/ken_a/FrameTestMission.h"

#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProcess.h"

namespace {

constexpr uint32_t kCaption = 1371;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kMarkerKind = 1;

kena::eDeathWatch gWatch = kena::eDeathWatch::kAlways;
sFixedVector gDestination{};
// A launch resets neither counter, so a caller compares readings taken before and after it.
uint32_t gInitsAtOnce = 0;
uint32_t gDrives = 0;

// Height is ignored. The result keeps the fixed-point scale squared, so it is compared with a
// squared fixed-point limit and needs no square root.
int64_t SquaredDistance2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

class cFrameMission : public cScriptProcess<cFrameMission, 10> {
public:
    void Launch() {
        LoadMissionText("KIT_M01");
        mWatch = gWatch;
        mReasonText = kFrameMissionReason;
        if (const cPlayer* player = PlayerTable().Get(0); player != nullptr) {
            mStart = player->GetPosition();
            // Twelve units along x lies outside the arrival radius of 4 and well inside the stray
            // limit of 60, so the mission neither passes at the start nor fails on the direct way.
            gDestination = {mStart.x + 12 * kFixedOne, mStart.y, mStart.z};
        }
        NameEndPaths(MVK_SCRIPT_FN(cFrameMission::PlayerLost), MVK_SCRIPT_FN(cFrameMission::Failed),
                     MVK_SCRIPT_FN(cFrameMission::Passed));
        // The flag is up only during the FadeOutThen call, so FadedInit counts a run made from
        // inside that call and not one made by a later callback.
        mInLaunch = true;
        kena::FadeOutThen(*this, kFadeFrames, {}, MVK_SCRIPT_FN(cFrameMission::FadedInit));
        mInLaunch = false;
    }

    void OnEnterState() override {
        kena::ArmDeathAndArrest(*this, mWatch, MVK_SCRIPT_FN(cFrameMission::PlayerLost),
                                MVK_SCRIPT_FN(cFrameMission::PlayerLost));
    }

    void FadedInit() {
        if (mInLaunch) ++gInitsAtOnce;
        SetState(MVK_SCRIPT_FN(cFrameMission::Faded));
    }

    void Faded() { kena::FadeInThen(*this, kFadeFrames, {}, MVK_SCRIPT_FN(cFrameMission::SetStateToDrive)); }

    void SetStateToDrive() { SetState(MVK_SCRIPT_FN(cFrameMission::Drive)); }

    void Drive() {
        ++gDrives;
        mMarker.MakeAtPosition(kMarkerKind, gDestination);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFrameMission::Look)));
    }

    void Look() {
        const cPlayer* player = PlayerTable().Get(0);
        if (player != nullptr) {
            const sFixedVector at = player->GetPosition();
            // The cast widens before the multiplication, which could overflow 32 bits. The test is
            // strict: 9 units along x leaves 3 to go and 9 < 16 passes, while 8 units leaves
            // exactly 4 and the wait goes on.
            if (SquaredDistance2D(at, gDestination) < static_cast<int64_t>(kFrameMissionArrival) * kFrameMissionArrival) {
                SetState(MVK_SCRIPT_FN(cFrameMission::Passed));
                return;
            }
            if (SquaredDistance2D(at, mStart) > static_cast<int64_t>(kFrameMissionStray) * kFrameMissionStray) {
                SetState(MVK_SCRIPT_FN(cFrameMission::Failed));
                return;
            }
        }
        // Also reached when there is no player, so the mission keeps polling instead of ending.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFrameMission::Look)));
    }

    void PlayerLost() { SetState(MVK_SCRIPT_FN(cFrameMission::Failed)); }

    void Failed() {
        CleanUp();
        kena::EndFailed(mReasonText, true);
    }

    // The pass of the missions that report it only for a player in play;
    // for one out of play the death path reports instead.
    void Passed() {
        CleanUp();
        if (!kena::EndPassedUnlessWastedOrBusted()) EnterDeathPath();
    }

private:
    void CleanUp() {
        // Drops the waits still pending, so no booked Look runs after the mission has ended.
        ClearCallbacks();
        mMarker.Clear();
        // A death or arrest in the launch's fade leaves the screen dark; the
        // respawn brings it back then.
        if (kena::IsScreenFadedOut({}) && !GetScriptPlayer(0).IsWastedOrBusted()) {
            FadeInNow(GetPlayer(0), kFadeFrames, false, true);
        }
    }

    kena::eDeathWatch mWatch = kena::eDeathWatch::kAlways;
    uint32_t mReasonText = 0;
    sFixedVector mStart{};
    bool mInLaunch = false;
    Marker mMarker;
};

kena::tModule<cFrameMission> gModule("CKenAFrameMission");
OverlayDescriptor gRow{0, OverlayManager::kMissionSlot, 0, &gModule};

}  // namespace

OverlayDescriptor& FrameMissionDescriptor() { return gRow; }

void RegisterFrameMission(uint32_t missionId) {
    cMissionDirector& director = MissionDirector();
    // The reset must come first, since it would otherwise clear the row registered below.
    director.Reset();
    director.RegisterOddJob(missionId, &gRow, kCaption);
}

void SetFrameMissionWatch(kena::eDeathWatch watch) { gWatch = watch; }

sFixedVector FrameMissionDestination() { return gDestination; }

uint32_t FrameMissionInitsAtOnce() { return gInitsAtOnce; }

uint32_t FrameMissionDrives() { return gDrives; }
