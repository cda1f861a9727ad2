/*
 * Picks a gang's van and its haul, sends the van out with a crew and follows it until it is robbed
 * or lost. Start chooses the haul and waits for the model, and CreateTruck places the van.
 * WatchTruck then subscribes to what may happen next, reading the fleeing, abandoned and
 * player-in-van flags; handlers change a flag and return to it. With the player at the wheel
 * UpdateDelivery repeats until he reaches the delivery point, where the slashing game takes over.
 * Finished and failed runs both end in Cleanup.
 */
#include "missions/ambient/GangTruck.h"

#include <array>
#include <cstddef>

#include "engine/core/GameStats.h"
#include "engine/core/MissionState.h"
#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/TruckDelivery.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace {

struct sHaulLine {
    int32_t goods;
    // 9 for a haul of 2-9 (big from 6), 19 for 2-19 (big from 12).
    int32_t maxQuantity;
};

struct sGangRow {
    int32_t gang;
    int32_t model;
    // Each line one half of the cases; a line of two goods picks one.
    std::array<sHaulLine, 2> lines;
};

// The gangs are the first eight of cGangMonitor::kGangs. A gang without a row leaves the haul's
// model at 0.
constexpr std::array<sGangRow, 8> kRows{{
    {0, 69, {{{1100, 9}, {1102, 9}}}},
    {3, 78, {{{1096, 19}, {1100, 9}}}},
    {5, 71, {{{1104, 9}, {1106, 9}}}},
    {7, 73, {{{1100, 9}, {1106, 9}}}},
    {8, 79, {{{1096, 19}, {1102, 9}}}},
    {11, 77, {{{1104, 9}, {1106, 9}}}},
    {12, 76, {{{1106, 9}, {1104, 9}}}},
    {15, 74, {{{1102, 9}, {1096, 19}}}},
}};

constexpr int32_t kMinQuantity = 2;
constexpr int32_t kSmallBigFrom = 6;
constexpr int32_t kLargeBigFrom = 12;
constexpr int32_t kLargeHaul = 19;
constexpr int32_t kSwapGoodsFirst = 1096;
// Exclusive, so a swap draws 1096, 1097 or 1098. The quantity limits are inclusive, because the
// calls add 1 to the upper one.
constexpr int32_t kSwapGoodsEnd = 1099;
constexpr int32_t kSwapMinQuantity = 3;
constexpr int32_t kSwapMaxQuantity = 19;
constexpr int32_t kSwapBigFrom = 13;

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kAhead = 5 * kUnit;
constexpr int32_t kSpline = 0;
constexpr int32_t kNoDriver = -1;
constexpr int32_t kAnySeat = -1;
constexpr uint32_t kWanderFlags = 33;
constexpr uint32_t kFleeFlags = 520;
constexpr int32_t kWanderSpeed = 6;
constexpr int32_t kFleeSpeed = 120;
constexpr int32_t kCrewLaterSkill = 5;
constexpr int32_t kCrewLaterBurst = 30;
constexpr int32_t kCrewDamage = 25;
// The van's category byte: 0 while it runs, 2 once its crew is out and the
// world's rules have it again.
constexpr int32_t kFleeingCategory = 0;
constexpr int32_t kAbandonedCategory = 2;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipFleeing = 0;
constexpr int32_t kBlipRoaming = 2;
constexpr int32_t kBlipInMission = 3;
constexpr uint8_t kBlipFleeingStyle = 33;
constexpr int32_t kSlashLast = 1;
constexpr int32_t kRestoreBlend = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

// One van in three has its goods swapped for the special range, one in ten of the rest runs empty,
// and the remaining three in five keep the haul of their row.
sGangVanHaul ChooseGangVanHaul(int32_t gang) {
    sGangVanHaul haul;
    for (const sGangRow& row : kRows) {
        if (row.gang != gang) continue;
        haul.model = row.model;
        const sHaulLine& line = row.lines[static_cast<size_t>(RandomInt(0, 2))];
        haul.goods = line.goods;
        haul.quantity = RandomInt(kMinQuantity, line.maxQuantity + 1);
        // The line's own maximum selects the threshold: 6 is a big haul where at most 9 can be
        // drawn, but a small one where 19 can.
        haul.big = haul.quantity >= (line.maxQuantity == kLargeHaul ? kLargeBigFrom : kSmallBigFrom);
        break;
    }
    if (haul.model == 0) return haul;
    if (RandomInt(0, 3) == 0) {
        haul.goods = RandomInt(kSwapGoodsFirst, kSwapGoodsEnd);
        haul.quantity = RandomInt(kSwapMinQuantity, kSwapMaxQuantity + 1);
        haul.big = haul.quantity >= kSwapBigFrom;
    } else if (RandomInt(0, 10) == 0) {
        // Only the goods go; the model stays, so an empty van still drives and can be taken.
        haul = {haul.model, 0, 0, false};
    }
    return haul;
}

// --- the van ---

cGangTruck::~cGangTruck() {
    mVanBlip.Clear();
    mDeliveryMarker.Clear();
    mGoodsPickup.Reset();
    mModel.Release();
    mTruck.Reset();
}

void cGangTruck::Start(int32_t gang) {
    // Set before the model is requested, because Cleanup releases things only for an active truck
    // and may be reached before any van exists.
    mActive = 1;
    mPlayerInVan = 0;
    mGang = static_cast<uint32_t>(gang);
    mBigHaul = 0;
    const sGangVanHaul haul = ChooseGangVanHaul(gang);
    mGoodsId = haul.goods;
    mGoodsQuantity = haul.quantity;
    mBigHaul = haul.big ? 1 : 0;
    // A gang without a row asks for no model: the van's creation reads the
    // missing model and cleans up.
    if (haul.model != 0) mModel.Request(haul.model);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cGangTruck::CreateTruck)));
}

bool cGangTruck::PlayerSitsInVan() const {
    // The validity test keeps a missing van from being compared with whatever the player's vehicle
    // handle holds.
    return mTruck.IsValid() && Player().GetVehicle().Equals(mTruck);
}

void cGangTruck::OnTrucksDisabled() {
    // A player already at the wheel may finish his delivery.
    if (mActive == 0 || PlayerSitsInVan()) return;
    SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
}

void cGangTruck::CreateTruck() {
    ClearCallbacks();
    if (!mModel.IsLoaded() || mModel.GetIndex() == kNoVanModel) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        return;
    }
    const ScriptPlayer& player = Player();
    sFixedVector position{};
    int32_t heading = 0;
    // The search starts 5 units ahead of the player and reads his place anew at each try, so a
    // failed one simply waits and follows him, with no limit on the tries.
    if (!FindVehicleSpawnPoint(player.GetOffsetPosition({0, kAhead, 0}), player.GetHeading(), position, heading,
                               kPlayer, kSpline)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cGangTruck::CreateTruck)));
        return;
    }
    mTruck.Assign(creation::CreateVehicle(mModel, kPlayer, kNoDriver, 0));
    if (!mTruck.IsValid()) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        return;
    }
    mTruck.SetPosition(position);
    mTruck.SetHeading(heading);
    // The van follows its own update rate, as traffic does.
    mTruck.SetMoverBit0Inverse(1);
    for (cLightWeightCombatant& member : mCrew) {
        // A van that cannot get its full crew is given up: Cleanup lets go of the members already
        // made and of the van.
        if (!member.Create(static_cast<int32_t>(mGang), mTruck, kAnySeat)) {
            SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
            return;
        }
        member.Arm(kCrewWeapon, kCrewAmmo, kCrewLaterSkill, kCrewLaterBurst, kCrewDamage);
    }
    mTruck.DriveWander(true, kWanderFlags, kUnit);
    mTruck.SetDriveSpeed(kWanderSpeed);
    // Cleared before SetBlip and WatchTruck, which read these flags; a truck object used again
    // would otherwise start out as its last van ended.
    mFleeing = 0;
    mAbandoned = 0;
    SetBlip(true);
    WatchTruck();
}

void cGangTruck::SetBlip(bool on) {
    // The old marker goes first, so a call with true also serves to redraw it after a flag has
    // changed.
    mVanBlip.Clear();
    if (!on || !mTruck.IsValid()) return;
    mVanBlip = CreateMarkerOnEntity(mTruck, kBlipKind, 1);
    // A running mission outranks the fleeing display, though the chevron below still follows
    // mFleeing. The choice is made only here, so a mission starting later shows at the next
    // redraw.
    const int32_t display = MissionState().IsMissionRunning() ? kBlipInMission
                            : mFleeing != 0                   ? kBlipFleeing
                                                              : kBlipRoaming;
    ConfigureMarker(mVanBlip, kBlipColour, display, kFixedOne, 0);
    if (mFleeing != 0) mVanBlip.SetChevronFlag(kBlipFleeingStyle);
}

// Drops every subscription of this process and builds them again from the flags. A caller that
// needs a wait or watch of its own must add it after this call, as UpdateDelivery does.
void cGangTruck::WatchTruck() {
    ClearCallbacks();
    // A van gone under the watch (removed by the world) leaves nothing to
    // wait for: the truck is let go rather than kept active for good.
    if (!mTruck.IsValid()) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        return;
    }
    const ScriptPlayer& player = Player();
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cGangTruck::Cleanup));
    // At -1 no count is running and distance alone ends the truck. Otherwise the count decides,
    // which lets the van be far away for a while.
    if (mOffScreenCountdown == -1) {
        mTruck.OnFarFromEntity(player, kAwayDistance, cleanup);
    } else {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGangTruck::OffScreenCountDown)));
    }
    // Tested as states before the watches are set, since an event that has already happened may
    // not be posted again.
    if (!mTruck.IsAlive() || mTruck.IsInWater()) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        return;
    }
    mTruck.OnDeath(cleanup);
    mTruck.OnInWater(cleanup);
    // Once the crew has left, damage no longer matters. Being stuck counts only in flight, so a
    // van halted while it wanders keeps its crew.
    if (mAbandoned == 0) {
        mTruck.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGangTruck::Damaged)));
        if (mFleeing != 0) mTruck.OnStuck(MakeCallback(MVK_SCRIPT_FN(cGangTruck::Bail)));
    }
    // Entering and leaving are watched one at a time, according to which of them can come next.
    if (mPlayerInVan != 0) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cGangTruck::PlayerOutOfVehicle)));
    } else {
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cGangTruck::PlayerInVehicle)));
    }
    player.OnBusted(cleanup);
    player.OnDeath(cleanup);
}

void cGangTruck::OffScreenCountDown() {
    if (mOffScreenCountdown == -1) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        return;
    }
    // A missing van counts as far away. A count of 2 falls to 1, 0 and -1 over three far frames,
    // and the fourth frame ends the truck; coming near before that restores the full count.
    if (mTruck.IsValid() && IsWithinDistance(mTruck.GetPosition(), Player().GetPosition(), kAwayDistance)) {
        mOffScreenCountdown = kOffScreenFrames;
    } else {
        --mOffScreenCountdown;
    }
    // Only the count is re-armed: the truck's and the player's watches
    // stay as they are, so that an event posted this frame is not lost to
    // a fresh subscription.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGangTruck::OffScreenCountDown)));
}

void cGangTruck::Damaged() {
    // The first hit only starts the flight, whatever the van's health. Health is looked at from
    // the second hit on.
    if (mFleeing == 0) {
        mFleeing = 1;
        mTruck.DriveWander(true, kFleeFlags, kUnit);
        mTruck.SetDriveSpeed(kFleeSpeed);
        SetBlip(true);
        mTruck.SetScriptByte(kFleeingCategory);
    } else if (mTruck.GetHealth() <= kBailHealth) {
        SetState(MVK_SCRIPT_FN(cGangTruck::Bail));
        return;
    }
    WatchTruck();
}

void cGangTruck::Bail() {
    Abandon();
    WatchTruck();
}

void cGangTruck::Abandon() {
    // Both Bail and PlayerInVehicle come through here. The flag makes the gang's hate rise once
    // per van, even when the crew bails first and the player takes the van afterwards.
    if (mAbandoned != 0) return;
    if (gScriptMain.HasGangMonitor()) gScriptMain.GangMonitor().RaiseHate(static_cast<int32_t>(mGang), kTakenHate);
    mAbandoned = 1;
    mTruck.SetScriptByte(kAbandonedCategory);
    for (cLightWeightCombatant& member : mCrew) {
        if (member.GetPed().IsValid()) member.SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Bail));
    }
}

void cGangTruck::PlayerInVehicle() {
    // The enter event fires for other vehicles too. PlayerOutOfVehicle then finds mPlayerInVan at
    // 0 and merely renews the watches.
    if (!PlayerSitsInVan()) {
        SetState(MVK_SCRIPT_FN(cGangTruck::PlayerOutOfVehicle));
        return;
    }
    mHelpCounter = 0;
    SetBlip(false);
    Abandon();
    AnnounceTruckTaken();
    // Set before UpdateDelivery, whose WatchTruck must subscribe to the exit. The flag also
    // records that this truck made the mission state busy and has to undo it.
    mPlayerInVan = 1;
    SetMissionBusy(true);
    SetState(MVK_SCRIPT_FN(cGangTruck::UpdateDelivery));
}

void cGangTruck::PlayerOutOfVehicle() {
    mDeliveryMarker.Clear();
    // Route and busy state are undone only if this truck set them; the van's blip returns so that
    // the player can find it again.
    if (mPlayerInVan != 0) {
        ClearGpsRoute(true);
        SetMissionBusy(false);
        mPlayerInVan = 0;
        SetBlip(true);
    }
    WatchTruck();
}

void cGangTruck::UpdateDelivery() {
    WatchTruck();
    // WatchTruck may just have sent the truck to Cleanup; going on would put a marker and a watch
    // back on a finished run.
    if (!IsActive()) return;
    TickTruckDeliveryHelp(mHelpCounter);
    RefreshTruckDeliveryMarker(mDeliveryMarker, mDeliveryPoint);
    Player().OnNearPoint(mDeliveryPoint, kTruckDeliveryRadius, MakeCallback(MVK_SCRIPT_FN(cGangTruck::GetIntoPosition)));
    UpdateSafehouseMarkers(true, 0);
    WaitFrames(kDeliveryFrames, MakeCallback(MVK_SCRIPT_FN(cGangTruck::UpdateDelivery)));
}

void cGangTruck::GetIntoPosition() {
    // This also drops the watches for death, arrest and leaving the van, so from here on only the
    // wait leads further.
    ClearCallbacks();
    // Each way out of DoFindDrugs has to hand the control back: the refusal does so itself, an
    // accepted game through FinishedFindDrugs.
    TakePlayerControl(1, 0);
    mDeliveryMarker.Clear();
    WaitFrames(kFindDrugsFrames, MakeCallback(MVK_SCRIPT_FN(cGangTruck::DoFindDrugs)));
}

void cGangTruck::DoFindDrugs() {
    ClearCallbacks();
    // The slashing app raises its own mini-game flag as it opens.
    if (Player().StartVanSlashGame(MakeCallback(MVK_SCRIPT_FN(cGangTruck::FinishedFindDrugs)), mGoodsId,
                                   mGoodsQuantity, mBigHaul, kSlashLast)) {
        return;
    }
    // Refused (the player died or was taken in the walk-up): no end would
    // ever come, so the control goes back and the van with it.
    RestorePlayerControl(kRestoreBlend, 1);
    SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
}

void cGangTruck::FinishedFindDrugs() {
    // Counted only when the game has run to its end; a refused start restores the control but adds
    // no robbery.
    GameStats().AddTruckRobbed();
    RestorePlayerControl(kRestoreBlend, 1);
    SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
}

void cGangTruck::Cleanup() {
    ClearCallbacks();
    // A second call finds the truck inactive and releases nothing twice.
    if (mActive != 0) {
        // The van and its crew stay in the world, let go to traffic.
        mTruck.Reset();
        if (mPlayerInVan != 0) ClearGpsRoute(true);
        mModel.Release();
        for (cLightWeightCombatant& member : mCrew) member.Release();
        mGoodsPickup.Reset();
        SetBlip(false);
        mDeliveryMarker.Clear();
        // Done only when this truck raised the busy state, so another owner's is left alone.
        // mPlayerInVan is cleared after this because the route and this step both read it.
        if (mPlayerInVan != 0) SetMissionBusy(false);
    }
    mPlayerInVan = 0;
    mActive = 0;
}
