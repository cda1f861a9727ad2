/*
 * Runs one street dealer from creation to departure, together with a camera tilt that plays while
 * a deal is on offer. Spawn places the ped and, sometimes by way of a model load, reaches
 * CreateCar, which arms the watches on the ped and starts the police poll. From there distance,
 * damage, death and the closing of the trade screen pick the next state, until Leave ends the run
 * and sets mActive to 0. ArmTriggers clears the old callbacks, so a state that uses it must set
 * its own waits afterwards.
 */
#include "missions/ambient/AmbDealer.h"

#include <array>
#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/StockMarket.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TradeCommands.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kPollFrames = 5;
constexpr int32_t kIdleFrames = 3;
// Counted in passes of Idle, not in frames: 10 passes of 3 frames let the animation run for 30
// frames.
constexpr int32_t kIdleAnimationPolls = 10;
constexpr int32_t kSearchCount = 5;
constexpr int32_t kNoTask = 8;
constexpr int32_t kDealerWeapon = 5;
constexpr int32_t kArmedAccuracy = 80;
constexpr int32_t kArmedFireDelay = 30;
// Gang 9 is no gang; its dealer's palettes are his own.
constexpr int32_t kNoGang = 9;
constexpr int32_t kNoGangPaletteA = 5;
constexpr int32_t kNoGangPaletteB = 2;
constexpr int32_t kDealerAiFlag = 10;
constexpr uint32_t kFleeFlags = 0x60000000;
constexpr uint32_t kWanderFlags = 0x63000000;
// The largest int32_t, so in practice the offer stays up until ClearHelpById takes it down, which
// the ways out of the offer do themselves.
constexpr int32_t kHelpFrames = 0x7FFFFFFF;

struct sGangPed {
    int32_t type;
    int32_t variant;
};
// Indexed by the site's gang, so a gang in the site table must stay within 0 to 9. Entry 9 is the
// gangless dealer.
constexpr std::array<sGangPed, 10> kGangPeds{
    {{0, 0}, {3, 0}, {5, 0}, {7, 0}, {11, 0}, {12, 0}, {8, 0}, {15, 0}, {19, 0}, {1, 2}}};
// Indexed by mCarVariant - 3: variant 4, for example, gives colour 24.
constexpr std::array<int32_t, 3> kVariantColours{23, 24, 9};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Compares squared lengths, so no root is needed. The 64 bits matter even at short range: 81920
// squared is about 6.7 billion, more than 32 bits hold. A point at exactly the given distance
// counts as outside.
bool Within(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz < int64_t{distance} * distance;
}

}  // namespace

// --- the camera ----------------------------------------------------------------

void cDealerCam::SetActive(bool on) {
    // Locked input blocks only a fresh start. With mActive at 1 the call goes on, so the tilt can
    // still be ended or restarted during the lock.
    if (IsPlayerInputLocked(GetPlayer(0)) && mActive == 0) return;
    if (on) {
        // A start while already active is allowed and plays the tilt again from the top, as
        // happens when the offer returns after a deal.
        mAngle = kStartAngle;
        mActive = 1;
        SetState(MVK_SCRIPT_FN(cDealerCam::Step));
        return;
    }
    if (mActive == 0) return;
    ClearCallbacks();
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    mActive = 0;
}

// Moves one degree a frame: the shift turns 122880 into 30, and ten steps of 4096 lead to 81920,
// which is 20. From then on the same angle is set each frame until SetActive(false) clears the
// wait.
void cDealerCam::Step() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cDealerCam::Step).name);
    SetCameraAngle(GetPlayer(0), mAngle >> 12);
    if (mAngle > kEndAngle) mAngle -= kAngleStep;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDealerCam::Step)));
}

// --- the dealer ----------------------------------------------------------------

cAmbDealer::~cAmbDealer() {
    if (mPed.IsValid()) mPed.Delete(0);
    if (mCar.IsValid()) mCar.Delete(0);
}

// Expects the previous dealer to have left, since his handles and flags are overwritten here. The
// handler checks IsActive before it calls.
void cAmbDealer::Spawn(const sFixedVector& position, int32_t heading, int32_t site, uint8_t found) {
    ClearCallbacks();
    const sDealerSiteRow& row = DealerSiteRow(site);
    mGang = row.gang;
    const sGangPed& gangPed = kGangPeds[static_cast<size_t>(mGang)];
    mPed = creation::CreatePed(gangPed.type, gangPed.variant, 0);
    mPed.SetPosition(position, 1);
    mPed.SetHeading(heading);
    mPed.SetMoverBit0Inverse(1);
    mPed.SetFlagBit20(false);
    mActive = 1;
    mSeenOnScreen = 0;
    mSiteFound = found;
    mCarPlaced = 0;
    mSite = site;
    mIdleCountdown = 0;
    // The gangless dealer wears a look of his own.
    if (mGang == kNoGang) mPed.SetPalettes(kNoGangPaletteA, kNoGangPaletteB);
    mAttacked = 0;
    // Reads mPed, mSite and mSiteFound, so it has to follow their assignment.
    ShowMarker(true);

    bool freeSpot = false;
    if (row.carSpot != 0) {
        // The spot is 3 units away along x, on either side, and at most 1 unit off along y,
        // measured from the ped. Without a valid ped the same offset is added to the position as
        // it stands.
        const int32_t side = RandomInt(0, 2) != 0 ? -3 * kUnit : 3 * kUnit;
        const sFixedVector offset{side, RandomInt(-kUnit, kUnit), 0};
        mCarSpot = mPed.IsValid() ? mPed.GetOffsetPosition(offset)
                                  : sFixedVector{position.x + offset.x, position.y + offset.y, position.z};
        Area area;
        area.MakeRound(mCarSpot, kCarSpotRadius, 0, true);
        freeSpot = !area.IsOccupied(sOccupiedKinds{true, true, false, true, true});
    }
    // This site has a fixed point for its car, so freeSpot is ignored and mCarPlaced stays 0.
    // HasPlacedCar is therefore false here even with the car standing.
    if (site == kOwnCarSite) {
        mCarModel.Request(kOwnCarModel);
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAmbDealer::CreateCar)));
    } else if (freeSpot) {
        mCarPlaced = 1;
        mCarModel.Request(kCarModel);
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAmbDealer::CreateCar)));
    } else {
        SetState(MVK_SCRIPT_FN(cAmbDealer::CreateCar));
    }
}

// All three branches at the end of Spawn come together here, so the dealer gets his watches with
// or without a car. A failed vehicle creation only means that he stands alone.
void cAmbDealer::CreateCar() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cAmbDealer::CreateCar).name);
    if (mCarPlaced != 0 || mSite == kOwnCarSite) {
        mCar = creation::CreateVehicle(mCarModel, 0, -1, 0);
        if (mCar.IsValid()) {
            if (mSite == kOwnCarSite) {
                mCar.SetPosition(kOwnCarPoint);
                mCar.SetHeading(kOwnCarHeading);
            } else {
                mCar.SetPosition(mCarSpot);
                mCar.SetHeading(DealerSiteRow(mSite).heading + RandomInt(-10, 10));
            }
            mCar.SetDoorsLocked(true);
            mCar.SetMoverBit0Inverse(1);
            if (mSite != kOwnCarSite) {
                // The draw must stay within 3 to 5, as the colour table has just three entries.
                // The same number is later handed to the trade screen.
                mCarVariant = RandomInt(3, 6);
                mCar.SetColour(kVariantColours[static_cast<size_t>(mCarVariant - 3)]);
            }
        }
        mCarModel.Release();
    }
    // ArmTriggers has to come first: it clears the callbacks and would otherwise drop the wait
    // that keeps WatchForPolice polling.
    ArmTriggers();
    WatchForPolice();
}

// Builds the marker anew instead of changing it, and clears the old one first so that the ped
// never carries two.
void cAmbDealer::ShowMarker(bool on) {
    if (!on) {
        if (mMarker.IsValid()) mMarker.Clear();
        return;
    }
    if (mMarker.IsValid()) mMarker.Clear();
    mMarker = CreateMarkerOnEntity(mPed, 4, 0);
    const int32_t tip = FindSiteTip(mSite);
    // A site is unknown when it is neither found nor tipped. A mailed tip whose byte10 is still 0
    // makes it unknown as well, even if it was found before.
    bool unknown = mSiteFound == 0 && tip < 0;
    if (tip >= 0) {
        const sDealerTip saved = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
        unknown = unknown || (saved.mails != 0 && saved.byte10 == 0);
    }
    if (unknown) {
        ConfigureMarker(mMarker, 9, 0, kUnit, 0);
        mMarker.ShowBlipIcon(19);
    } else {
        ConfigureMarker(mMarker, 9, 2, kUnit, 0);
    }
}

// Arms one distance watch, chosen by where the player stands now: inside 5 units the one for his
// going beyond 6, otherwise the one for his coming within 5. The unit between them keeps a player
// at the edge from switching the offer on and off. The clearing also ends a running poll, which is
// how PlayerLeft stops Idle.
void cAmbDealer::ArmTriggers() {
    ClearCallbacks();
    if (!mPed.IsValid()) return;
    Area area;
    area.MakeRound(mPed.GetPosition(), kNearDistance, 0, true);
    if (area.IsPointInside(Player().GetPosition(), kUnit)) {
        mPed.OnFarFromEntity(Player(), kFarDistance, MakeCallback(MVK_SCRIPT_FN(cAmbDealer::PlayerLeft)));
    } else {
        mPed.OnNearEntity(Player(), kNearDistance, MakeCallback(MVK_SCRIPT_FN(cAmbDealer::PlayerNear)));
    }
    mPed.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbDealer::Leave)));
    mPed.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAmbDealer::Damaged)));
}

void cAmbDealer::WatchForPolice() {
    if (mPed.IsValid() && mPed.IsOnScreen()) mSeenOnScreen = 1;
    // mSeenOnScreen is never taken back during a run, so looking away does not shield the dealer.
    // IsPoliceNear stands last so that its searches run only once the cheaper tests have passed.
    if (mSeenOnScreen != 0 && mPed.IsValid() &&
        Within(Player().GetPosition(), mPed.GetPosition(), kPoliceDistance) && IsPoliceNear()) {
        StopIdleAnimation();
        ClearHelpById(kOfferHelp);
        PrintObjective(kCalledOffObjective, kObjectiveFrames, false);
        Leave();
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cAmbDealer::WatchForPolice)));
}

void cAmbDealer::PlayerNear() {
    // Turns the near watch that led here into the far one. It also drops the wait of
    // WatchForPolice, whose check Idle then takes over.
    ArmTriggers();
    EnterState(MVK_SCRIPT_FN(cAmbDealer::PlayerNear).name);
    const PlayerIndexHandle player = GetPlayer(0);
    const bool ready = mPed.IsValid() && mPed.IsAlive() && !IsFading(player, true, false) &&
                       !IsFadedOut(player, true, false) && !Player().GetVehicle().IsValid() &&
                       !Player().HasTask(kNoTask, false);
    if (!ready) {
        StopCam();
        return;
    }
    if (!IsPlayerInputLocked(player) || mCam.IsActive()) mCam.SetActive(true);
    // The deal's offer takes the place of a restart offered here.
    if (HasMissionRestarter()) {
        cMissionRestarter& restarter = MissionRestarter();
        if (restarter.IsOffered() && restarter.IsHelpShown()) restarter.Cancel();
    }
    ShowHelpTextWithCallback(kOfferHelp, kHelpFrames, true, false, 0, 0,
                             MakePersistentCallback(this, MVK_SCRIPT_FN(cAmbDealer::StartDeal)));
    Idle();
}

// Clears no callbacks, so the watches armed by PlayerNear stay live beside this poll.
void cAmbDealer::Idle() {
    if (mPed.IsValid()) mPed.TurnToFaceEntity(Player());
    // From 10 the countdown falls to 1 in nine passes, and the tenth clears the animation. At 0
    // none is playing, and only then may a draw start another.
    if (mIdleCountdown == 1) {
        mIdleCountdown = 0;
        if (mPed.IsValid()) mPed.ClearTasks();
    } else if (mIdleCountdown > 1) {
        --mIdleCountdown;
    } else if (RandomInt(0, 20) == 0) {
        if (mPed.IsValid()) mPed.PlayAnimation(1, 246, 0);
        mIdleCountdown = kIdleAnimationPolls;
    }
    if (IsMissionRunning() || IsPoliceNear()) {
        PoliceSpotted();
        return;
    }
    WaitFrames(kIdleFrames, MakeCallback(MVK_SCRIPT_FN(cAmbDealer::Idle)));
}

void cAmbDealer::PoliceSpotted() {
    StopIdleAnimation();
    ClearHelpById(kOfferHelp);
    PrintObjective(kCalledOffObjective, kObjectiveFrames, false);
    Leave();
}

void cAmbDealer::PlayerLeft() {
    ArmTriggers();
    EnterState(MVK_SCRIPT_FN(cAmbDealer::PlayerLeft).name);
    StopCam();
    StopIdleAnimation();
    ClearHelpById(kOfferHelp);
    ClearObjective();
}

// Works in two passes. The first sets mAttacked and waits 30 frames; the next finds the flag set
// and sends the dealer away. In between, StartDeal sees the flag and refuses to trade.
void cAmbDealer::Damaged() {
    if (mAttacked == 0) {
        mAttacked = 1;
        WaitFrames(kDamageDelayFrames, MakeCallback(MVK_SCRIPT_FN(cAmbDealer::Damaged)));
        return;
    }
    if (mPed.IsValid() && mPed.IsAlive()) {
        ClearHelpById(kOfferHelp);
        PrintObjective(kAttackedObjective, kObjectiveFrames, false);
    }
    Leave();
}

void cAmbDealer::StartDeal() {
    // The offer's callback is a persistent one, so it may still arrive after Leave; mActive then
    // stops it.
    if (mActive == 0) return;
    if (mAttacked != 0) {
        Leave();
        return;
    }
    // Drops the watches and the Idle poll for as long as the trade screen is open. DealClosed
    // brings them back through PlayerNear.
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cAmbDealer::StartDeal).name);
    ClearHelpById(kOfferHelp);
    ClearObjective();
    if (mPed.IsValid()) Player().TurnToFaceEntity(mPed);
    StopIdleAnimation();
    if (cStockMarket* market = RunningStockMarket()) market->PrepareDeal(mSite);
    if (cAmbDealerHandler* handler = AmbDealerHandler()) handler->SetSiteFound(mSite, 1);
    // Set ahead of ShowMarker, which reads it to choose the marker's look.
    mSiteFound = 1;
    ShowMarker(true);
    StartDealerTrade(MakeCallback(MVK_SCRIPT_FN(cAmbDealer::DealClosed)), DealerText(), mCarVariant, 0, 0, 0);
}

void cAmbDealer::DealClosed() {
    cStockMarket* market = RunningStockMarket();
    // Without a running market there can be no bust, and the offer simply returns.
    const bool bust = market != nullptr && market->CloseDeal(mSite);
    if (bust) {
        Leave();
        return;
    }
    PlayerNear();
}

// Looks at no more than five peds and five cars, and stops early when a search finds nothing more.
// A police car counts only with a driver in it. A wanted level of 1 is let pass, while 2 or more
// is enough by itself, even when the ped is gone.
bool cAmbDealer::IsPoliceNear() const {
    if (mPed.IsValid()) {
        Area area;
        area.MakeRound(mPed.GetPosition(), kPoliceDistance, 0, true);
        // Each ped found stays held while the next is searched, so that
        // the search finds another.
        std::array<Ped, kSearchCount> peds{};
        for (Ped& ped : peds) {
            ped = search::FindPedInLocation(area, false, false, true, false);
            if (!ped.IsValid()) break;
            if (ped.GetPedType() == search::kPoliceType) return true;
        }
        std::array<Vehicle, kSearchCount> cars{};
        for (Vehicle& car : cars) {
            car = search::FindVehicleInLocation(area, false, false);
            if (!car.IsValid()) break;
            if (car.GetModelIndex() == kPoliceCarModel && car.GetDriver(false).IsValid()) return true;
        }
    }
    return Player().GetWantedLevel() > 1;
}

void cAmbDealer::StopIdleAnimation() {
    // With no animation running the ped's tasks are left alone.
    if (mIdleCountdown == 0) return;
    if (mPed.IsValid()) mPed.ClearTasks();
    mIdleCountdown = 0;
}

void cAmbDealer::StopCam() {
    if (mCam.IsActive()) mCam.SetActive(false);
}

void cAmbDealer::Leave() {
    // Goes first so that the death and damage watches cannot lead back here during the departure.
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cAmbDealer::Leave).name);
    StopCam();
    ClearHelpById(kOfferHelp);
    if (mPed.IsValid()) {
        // A dealer in view must not vanish: he gets a task and only the handles are let go. Out of
        // view, he and his car are deleted.
        const bool visible = mPed.IsOnScreen();
        if (visible) {
            // An attacked dealer always flees; for the others the draw decides between fleeing and
            // walking off armed.
            if (RandomInt(0, 2) == 0 || mAttacked != 0) {
                mPed.FleeFrom(Player(), kFleeFlags);
            } else {
                mPed.GiveWeapon(kDealerWeapon, -1, false);
                mPed.SetDropsWeapon(false);
                mPed.SetAccuracy(kArmedAccuracy);
                mPed.SetBurstLength(kArmedFireDelay);
                mPed.SetAIFlag(kDealerAiFlag);
                mPed.Wander(kWanderFlags);
            }
            mPed.Reset();
            if (mCar.IsValid()) mCar.Reset();
        } else {
            mPed.Delete(0);
            if (mCar.IsValid()) mCar.Delete(0);
        }
    } else if (mCar.IsValid()) {
        if (mCar.IsOnScreen()) {
            mCar.Reset();
        } else {
            mCar.Delete(0);
        }
    }
    mCar.Reset();
    mPed.Reset();
    // Covers a departure before CreateCar has run, while the model is still on request.
    mCarModel.Release();
    ShowMarker(false);
    // From here on the handler may spawn the next dealer.
    mActive = 0;
    mAttacked = 0;
}
