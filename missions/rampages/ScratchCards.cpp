/*
 * Runs one visit to a scratch-card kiosk as a chain of states: Start finds the kiosk nearby,
 * WalkIn sends the player through its door, HandleBuy opens the shop and WalkOut brings him back
 * to the street. The states don't call each other; each hands a callback to the door, a timer or
 * the shop, and that callback enters the next state. The kiosk index chosen in Start is shared by
 * the later states and has to be valid before a door or card row is read. Every way out leads to
 * Finished, which undoes the fade, camera and control changes.
 */
#include "missions/rampages/ScratchCards.h"

#include "engine/renderer/BaseCam.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace scratchcards {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kWalkInCameraMode = 1;
constexpr uint32_t kEndKind = 5;
constexpr int32_t kCardThree = 3;
constexpr int32_t kCardThreeStandIn = 5;

// Kiosk and door in 4.12 world units, the door's heading in degrees, and
// the kinds of the shop's four slots.
constexpr std::array<sKiosk, kKioskCount> kKiosks{{
    {{1589903, -236011, 0}, {1589370, -245678, 0}, 0, {0, 5, 2, 3}},       // 0
    {{813588, -1315020, 0}, {823255, -1307893, 0}, 225, {0, 1, 5, 3}},     // 1
    {{180756, -4268072, 0}, {191569, -4278394, 0}, -45, {5, 5, 0, 1}},     // 2
    {{646758, 1224048, 0}, {654950, 1224007, 0}, -90, {5, 4, 1, 5}},       // 3
    {{2060902, 44032, 0}, {2047877, 44236, 0}, 90, {0, 4, 1, 5}},          // 4
    {{1279098, -3369615, 0}, {1279139, -3358556, 0}, 180, {4, 0, 3, 2}},   // 5
    {{2287206, -1317888, 0}, {2298306, -1306910, 0}, 225, {0, 5, 2, 3}},   // 6
    {{4354539, 1254400, 0}, {4341719, 1254563, 0}, 90, {4, 0, 3, 2}},      // 7
    {{-664985, -408494, 0}, {-654786, -408657, 0}, -90, {4, 3, 0, 1}},     // 8
    {{-889569, -3902218, 0}, {-901201, -3902218, 0}, 90, {5, 4, 1, 3}},    // 9
    {{1607761, -3863265, 0}, {1607720, -3850076, 0}, 180, {4, 3, 0, 1}},   // 10
    {{1482752, -3023626, 0}, {1469153, -3037675, 0}, 45, {0, 5, 2, 3}},    // 11
    {{-2797199, 5690777, 0}, {-2785280, 5690081, 0}, -90, {4, 0, 3, 2}},   // 12
    {{-1719132, 5123317, 0}, {-1710243, 5129994, 0}, 230, {4, 3, 0, 1}},   // 13
    {{-1215037, 5864980, 0}, {-1228840, 5864816, 0}, 90, {5, 4, 1, 3}},    // 14
    {{-7285309, 5423104, 0}, {-7275601, 5431951, 0}, 230, {5, 4, 1, 3}},   // 15
    {{-6189670, 4984586, 0}, {-6189670, 4996874, 0}, 180, {0, 5, 2, 3}},   // 16
    {{-7779164, 3533660, 0}, {-7779246, 3522805, 0}, 0, {4, 0, 3, 2}},     // 17
    {{-4741201, 3481149, 0}, {-4749926, 3481395, 0}, 90, {4, 3, 0, 1}},    // 18
    {{-5238743, 1144176, 0}, {-5247590, 1152491, 0}, 130, {5, 4, 1, 3}},   // 19
    {{-7876239, 1806663, 0}, {-7864279, 1806950, 0}, -90, {0, 3, 5, 1}},   // 20
    {{-7877550, -156180, 0}, {-7865589, -157163, 0}, -90, {0, 5, 2, 3}},   // 21
    {{-6096691, 725934, 0}, {-6096568, 737320, 0}, 180, {4, 0, 3, 2}},     // 22
    {{-7251353, -982220, 0}, {-7244636, -988241, 0}, -45, {4, 3, 0, 1}},   // 23
    {{-7453450, -3239362, 0}, {-7464755, -3240427, 0}, 90, {5, 4, 1, 3}},  // 24
    {{-5228052, -4511907, 0}, {-5228011, -4526202, 0}, 0, {4, 3, 5, 0}},   // 25
    {{-3928186, -4993105, 0}, {-3937157, -5002076, 0}, 45, {5, 4, 1, 5}},  // 26
    {{-4676280, -2809569, 0}, {-4689674, -2809692, 0}, 90, {0, 3, 5, 1}},  // 27
    {{-6198517, -1546444, 0}, {-6198640, -1555619, 0}, 0, {5, 4, 1, 5}},   // 28
    {{-137420, -2293309, 0}, {-137379, -2283520, 0}, 180, {4, 3, 5, 0}},   // 29
    {{1475461, -1719582, 0}, {1481318, -1713479, 0}, 230, {0, 4, 1, 5}},   // 30
    {{-652206, -4679434, 0}, {-651632, -4670177, 0}, 180, {5, 5, 0, 1}},   // 31
    {{-6544097, -3645194, 0}, {-6553477, -3645112, 0}, 90, {4, 3, 5, 0}},  // 32
    {{-4264345, -3601735, 0}, {-4275159, -3609559, 0}, 45, {0, 3, 5, 1}},  // 33
    {{647086, -2113085, 0}, {635043, -2113208, 0}, 90, {0, 4, 1, 5}},      // 34
    {{1076183, -2114478, 0}, {1065123, -2114478, 0}, 90, {5, 4, 1, 5}},    // 35
    {{165683, -3693199, 0}, {165560, -3706511, 0}, 0, {5, 5, 0, 1}},       // 36
    {{805232, 70942, 0}, {819281, 70983, 0}, -90, {4, 3, 5, 0}},           // 37
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

std::span<const sKiosk, kKioskCount> Kiosks() { return kKiosks; }

// Compares squared distances, so no root is needed. The sums are 64-bit because map coordinates
// run into the millions and their squared differences overflow 32 bits. The limit itself is out of
// reach: a point 3 units off in x and 4 in y (12288 and 16384) gives exactly 20480 squared and
// does not match.
int32_t FindKiosk(const sFixedVector& point) {
    constexpr int64_t kReachSquared = int64_t{kKioskReach} * kKioskReach;
    for (int32_t n = 0; n < kKioskCount; ++n) {
        const sFixedVector& at = kKiosks[static_cast<size_t>(n)].position;
        const int64_t dx = int64_t{at.x} - point.x;
        const int64_t dy = int64_t{at.y} - point.y;
        const int64_t dz = int64_t{at.z} - point.z;
        if (dx * dx + dy * dy + dz * dz < kReachSquared) return n;
    }
    return -1;
}

// Works on a copy, so the table keeps its kind 3 for the time after the mission. With the mission
// still open, kiosk 5 turns from 4, 0, 3, 2 into 4, 0, 5, 2, and kiosk 0 from 0, 5, 2, 3 into 0,
// 5, 2, 5. An index outside the table gives four zeros, which look the same as four cards of kind
// 0.
std::array<int32_t, 4> CardKinds(int32_t kiosk, bool cardThreeSold) {
    if (kiosk < 0 || kiosk >= kKioskCount) return {};
    std::array<int32_t, 4> kinds = kKiosks[static_cast<size_t>(kiosk)].cards;
    if (!cardThreeSold) {
        for (int32_t& kind : kinds) kind = kind == kCardThree ? kCardThreeStandIn : kind;
    }
    return kinds;
}

void cScratchCards::FadeToShop() {
    TakePlayerControl(1, 0);
    FadeOutNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    SetPdaInputAllowed(true);
}

// Needs a kiosk index inside the table; Start ensures that by sending -1 straight to Finished. The
// ped is set on every call because HandleBuy empties the handle between the way in and the way
// out.
void cScratchCards::WalkThroughDoor(int32_t direction, const sCallbackHandle& done) {
    const sKiosk& row = kKiosks[static_cast<size_t>(kiosk)];
    door.ped = Player();
    door.finished = done;
    door.Create(row.door, row.doorHeading);
    door.StartWalkThrough(direction, true);
}

void cScratchCards::Start() {
    // Every end goes through Finished, which gives the world back and
    // reports; a player lost on the way ends the visit there too.
    NameEndPaths(MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished),
                 MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished));
    FadeToShop();
    kiosk = FindKiosk(Player().GetPosition());
    // Away from every kiosk there is no door to walk through: the visit
    // ends rather than leave the screen dark.
    if (kiosk < 0) {
        SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished));
        return;
    }
    SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::WalkIn));
}

void cScratchCards::WalkIn() {
    TakePlayerControl(1, 0);
    SetCameraTrackingEnabled(0);
    QueuePlayerCameraMode(GetPlayer(kPlayer), kWalkInCameraMode);
    // One handle serves both the door and the 90-frame timer, so the shop opens even if the walk
    // has not finished by then.
    const sCallbackHandle buy = MakeCallback(MVK_SCRIPT_FN(scratchcards::cScratchCards::Event_InShop));
    WalkThroughDoor(cDoorHandler::kEnter, buy);
    WaitFrames(kWalkInLimit, buy);
}

void cScratchCards::Event_InShop() { SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::HandleBuy)); }

void cScratchCards::Event_ShopClosed() { SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::WalkOut)); }

void cScratchCards::Event_Outside() { SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished)); }

// Nothing is watched once Finished has set ending, nor for a player who is already dead or gone.
// Death and arrest share one handle, as both end the visit in the same way.
void cScratchCards::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (ending || !player.IsValid() || !player.IsAlive()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(scratchcards::cScratchCards::Event_PlayerLost));
    player.OnDeath(lost);
    player.OnBusted(lost);
}

// Without the test, a death heard during the ending would enter Finished a second time and end the
// mission twice.
void cScratchCards::Event_PlayerLost() {
    if (!ending) SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished));
}

void cScratchCards::HandleBuy() {
    // The door's call and the timer race: entering this state dropped the
    // timer, and the door's call goes here, whichever came first.
    door.ClearCallbacks();
    // The door and ped handles are let go only after the walk's tasks are cleared from the ped,
    // since nothing can be reached through the ped handle after its Reset.
    door.door.Reset();
    if (door.ped.IsValid()) {
        if (door.ped.HasAnyTask()) door.ped.ClearTasks();
        door.ped.SetCollisionMode(0);
        door.ped.Reset();
    }
    Player().SetIdle(0, false);
    FadeToShop();
    ClearObjective();
    // The mission is looked up when the shop opens, so a visit after its completion sells kind 3
    // without any change to the table.
    offered = CardKinds(kiosk, IsMissionComplete(kCardThreeMission));
    // A player the shop cannot open for (lost meanwhile) leaves at once.
    const bool opened =
        Player().StartScratchCardGame(MakeCallback(MVK_SCRIPT_FN(scratchcards::cScratchCards::Event_ShopClosed)),
                                      offered[0], offered[1], offered[2], offered[3]);
    if (!opened) SetState(MVK_SCRIPT_FN(scratchcards::cScratchCards::Finished));
}

// The line-of-sight switch goes off only for the way out. Finished turns it on again whether or
// not this state was reached.
void cScratchCards::WalkOut() {
    SetCameraLineOfSightEnabled(false);
    WalkThroughDoor(cDoorHandler::kLeave, MakeCallback(MVK_SCRIPT_FN(scratchcards::cScratchCards::Event_Outside)));
}

// Can be entered from any state, even before a door was created. The flag comes first, so a late
// death or arrest call is ignored, and the callbacks go before the door is stopped. The fade-in
// runs only if the screen is dark, as it is when no kiosk was found or the shop has just closed.
// EndMission stays last, after the player has control and camera back.
void cScratchCards::Finished() {
    ending = true;
    SetCameraLineOfSightEnabled(true);
    ClearCallbacks();
    door.Stop();
    ClearObjective();
    EndPdaMiniGame();
    Player().SetCollisionMode(0);
    if (IsFadedOut(GetPlayer(kPlayer), true, true)) FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    RestorePlayerControl(1, 1);
    SetCameraTrackingEnabled(1);
    EndMission(false, kEndKind, 0);
}

namespace {

// Ties the script name to the class and names Start as the method that begins a run.
cScriptModule<cScratchCards, &cScratchCards::Start> gModule("CScratchCards");

}  // namespace

Script& ScratchCardsModule() { return gModule; }

}  // namespace scratchcards

void RegisterScratchCardsModule() {
    RegisterOverlayModule(scratchcards::kDescriptor, scratchcards::ScratchCardsModule());
}
