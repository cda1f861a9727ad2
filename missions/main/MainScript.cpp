#include "missions/main/MainScript.h"

#include <array>
#include <cstddef>

#include "engine/core/MissionReplay.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/ServicesRequests.h"
#include "engine/core/Zones.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/GateManager.h"
#include "missions/ambient/PackageManager.h"
#include "missions/ambient/RandEncManager.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/USJManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseManager.h"
#include "missions/main/ScriptEmailManager.h"
#include "missions/main/StartupTables.h"
#include "missions/main/TripSkip.h"
#include "missions/main/ZoneSetup.h"
#include "missions/rampages/RampageManager.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"

constinit CScriptMain gScriptMain;

void RegisterMainScriptModule() { RegisterOverlayModule(kMainScriptDescriptor, gScriptMain); }

namespace {

constexpr int32_t kUnit = 4096;
constexpr sFixedVector kStartPoint{367 * kUnit, 32 * kUnit, 0};
// Held on the first pad at a new game's start, the player starts here.
constexpr sFixedVector kAlternateStartPoint{225 * kUnit, -1900 * kUnit, 0};
constexpr uint32_t kAlternateStartButton = 0x100;
constexpr int32_t kStartHeading = 270;
constexpr int32_t kGangHateFirstRun = 30;

// Places in the progress record's script section that a new game resets.
constexpr std::array<uint32_t, 5> kOddJobBytes{2314, 2318, 2319, 2322, 2323};
constexpr uint32_t kClearedWord = 1969;
constexpr uint32_t kClearedByte = 1973;
constexpr uint32_t kDealerBytesFirst = 2016;
constexpr uint32_t kDealerByteCount = 6;
constexpr uint32_t kContactMetWord = 1796;
constexpr uint32_t kContactMetBits = 0x3FF;
constexpr uint32_t kStartBytesFirst = 2302;
constexpr uint32_t kStartByteCount = 9;

template <class T>
T& Ensure(T*& slot) {
    if (slot == nullptr) slot = new T();
    return *slot;
}

template <class T>
void Destroy(T*& slot) {
    delete slot;
    slot = nullptr;
}

void ClearScriptWord(uint32_t offset, uint32_t mask) {
    uint8_t* script = GetSaveScriptData();
    for (uint32_t n = 0; n < 4; ++n) {
        script[offset + n] = static_cast<uint8_t>(script[offset + n] & ~(mask >> (8 * n)));
    }
}

bool SlotHoldsValidSave(int32_t slot) {
    std::array<uint8_t, kSaveHeaderSize> header{};
    return SaveGameMgr().ProbeSlot(slot, header);
}

// The city's islands cover all of its ground.
bool HasGroundAt(const sFixedVector& point) { return IslandZones().GetAtPoint(point) >= 0; }

}  // namespace

bool CScriptMain::Start() {
    ++mCounts.starts;
    mNewGame = 1;
    mFrameCounter = kStartCounter;
    mLoaded = 1;
    CreateWorldObjects();
    return true;
}

void CScriptMain::CreateWorldObjects() {
    // Table order; an object built before the main script loaded keeps its
    // place. Each process joins the global list in this order.
    EmergService();
    SwapManager();
    Director();
    GateManager();
    AmbientTrucks();
    ScriptEmailManager();
    Rampages();
    Packages();
    StuntJumps();
    WarehouseManager();
    SafehouseManager();
    Molotov();
    GetGarageManager();
    ContextHelp();
    Market().Setup();
    DealerHandler();
    GangMonitor();
    MissionRestarter();
    TripSkip();
    TollBooths();
    RandomEncounters();
    CutsceneBookend();
    ConnectEffectPartners();
}

void CScriptMain::ConnectEffectPartners() {
    // The completion effects reach the world objects the director does not
    // own through these.
    sMissionEffectPartners& partners = Director().Effects().Partners();
    partners.swaps = &SwapManager();
    partners.unlockSafehouseAt = [](const sFixedVector& point) {
        if (HasSafehouseManager()) SafehouseManager().BuyAt(point, true);
    };
    // The director goes before the gate manager at the world's end, so the
    // gates outlive the partners that see them.
    partners.gates = GateManager().Gates();
    partners.gateModes = GateManager().StandingModes();
    partners.takeOutGateAt = [](const sFixedVector& point) {
        return gScriptMain.HasGateManager() && gScriptMain.GateManager().TakeOutGateAt(point);
    };
    partners.giveBackGate = [](int32_t gate) {
        if (gScriptMain.HasGateManager()) gScriptMain.GateManager().GiveBackTrigger(gate);
    };
    partners.sendUnlockEmails = [](uint32_t missionId) {
        if (cScriptEmailManager* mail = FindScriptEmailManager()) mail->SendDueEmails(missionId);
    };
}

bool CScriptMain::Stop() {
    ++mCounts.stops;
    // Any running mission ends with the main script. At the game's end the
    // mission's module went down first and is gone from its slot: that is
    // no mission's end, and no failure is counted.
    if (mDirector != nullptr && GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) {
        mDirector->OnMissionEnd(false, 0, 0);
    }
    DestroyWorldObjects();
    mLoaded = 0;
    return Script::Stop();
}

void CScriptMain::DestroyWorldObjects() {
    Destroy(mEmergService);
    Destroy(mSwapManager);
    Destroy(mDirector);
    Destroy(mGateManager);
    Destroy(mTrucks);
    ReleaseScriptEmailManager();
    Destroy(mRampages);
    Destroy(mPackages);
    Destroy(mStuntJumps);
    Destroy(mWarehouse);
    ReleaseSafehouseManager();
    Destroy(mMolotov);
    ReleaseGarageManager();
    DestroyContextHelp();
    Destroy(mMarket);
    Destroy(mDealerHandler);
    Destroy(mGangMonitor);
    ReleaseMissionRestarter();
    ReleaseTripSkip();
    Destroy(mTollBooths);
    Destroy(mRandomEncounters);
    Destroy(mCutsceneBookend);
}

void CScriptMain::Update() {
    ++mCounts.updates;
    if (mStartupStep == kStepShowInitial) {
        mStartupStep = kStepAwaitInitial;
        ServicesRequests().ShowInitial();
        return;
    }
    if (mStartupStep == kStepAwaitInitial) {
        if (mInitialComplete == 0) return;
        // The module runs from this frame on.
        mStartupStep = kStepRunning;
    }
    if (mFrameCounter < 1) {
        AwaitWorldStart();
    } else {
        Director().Update();
    }
    UpdateStartFade();
}

void CScriptMain::AwaitWorldStart() {
    ++mFrameCounter;
    sMissionControlState& control = MissionControl();
    if (control.worldStartRequest != 0) {
        control.worldStartRequest = 0;
        StartWorld();
        return;
    }
    if (mFrameCounter < 0) return;
    if (control.pdaInput == 0) {
        // The first world start since launch: without a prepared record and
        // a save to continue, the player picks the auto-save slot. Opened
        // over the HUD the picker pauses the game, so the world starts once
        // the player has chosen or declined.
        const bool prepared = mRecordPrepared != 0 || SaveGameMgr().IsGameLoaded();
        if (!(prepared && (SlotHoldsValidSave(0) || SlotHoldsValidSave(1)))) Pda().LoadApp(kAutoSaveSelectApp);
    }
    control.pdaInput = 1;
    control.worldStartRequest = 1;
}

void CScriptMain::StartWorld() {
    ++mCounts.worldStarts;
    const bool replay = ReplayMgr().IsReplayMode();
    if (!replay) {
        sStartFade = 1;
        SaveGameMgr().StartOrLoadGame();
        mRecordPrepared = 1;
    }
    RunZoneSetupModule(*this);

    Market().Setup();
    AmbientTrucks().SetState(MVK_SCRIPT_FN(cAmbientTruckHandler::Update));
    SwapManager().Setup();
    ScriptEmailManager().Setup();
    Rampages().Setup();

    Packages().BeginWorld();

    StuntJumps().Start();
    WarehouseManager().Init();
    GetGarageManager().Begin();
    SafehouseManager().Begin();
    RandomEncounters().Setup();
    TollBooths().Init();

    cMolotovManager& molotov = Molotov();
    molotov.SetStationMarkers(true);
    molotov.SetActive(true);

    DealerHandler().Setup();

    sMissionControlState& control = MissionControl();
    control.gangHateUpdate = 1;
    WaitFrames(kGangHateFirstRun, GangMonitor().MakeCallback(MVK_SCRIPT_FN(cGangMonitor::UpdateHate)));

    EmergService().Begin();
    ContextHelp().StartHelp();
    RegisterRespawnPoints();

    cMissionDirector& director = Director();
    if (SaveGameMgr().IsGameLoaded() || control.resume != 0) {
        LoadMissionRecords(director);
        GetGarageManager().Restore();
        SafehouseManager().Restore();
        ScriptEmailManager().Restore();
        SaveGameMgr().ForgetLoadedGame();
        control.resume = 0;
    } else {
        StartNewGame(director);
    }

    int32_t time = kWorldStartTime;
    SetTimeOfDay(time);
    mFrameCounter = 1;
}

void CScriptMain::StartNewGame(cMissionDirector& director) {
    const bool replay = ReplayMgr().IsReplayMode();
    SetupAmmozoneStock();
    const PlayerIndexHandle player = GetPlayer(0);
    BeginScriptCameraShot(player, false, 0);
    sFixedVector start = kStartPoint;

    // A new game's record progress: every status back to 0 over the tables
    // just built, the prerequisites as registered, and saved.
    for (uint32_t n = 0; n < director.RecordCount(); ++n) {
        director.SetMissionStatus(director.RecordMissionId(static_cast<int32_t>(n)), 0);
    }
    SaveMissionRecords(director);

    uint8_t* script = GetSaveScriptData();
    for (const uint32_t offset : kOddJobBytes) script[offset] = 0;
    GetGarageManager().Reset();
    cSafehouseManager::Reset();
    ClearScriptWord(kClearedWord, 0xFFFFFFFFu);
    script[kClearedByte] = 0;
    for (uint32_t n = 0; n < kDealerByteCount; ++n) script[kDealerBytesFirst + n] = 0;

    if (!replay) ContextHelp().ResetTutorial();
    Packages().ResetForNewGame();
    StuntJumps().ClearJumps();
    ShuffleEmailOrder();
    ClearScriptWord(kContactMetWord, kContactMetBits);

    if (replay || (!director.StoryStart() && sStartFade != kFadeIdle)) {
        if (IsPadButtonDown(GetPad(0), kAlternateStartButton)) start = kAlternateStartPoint;
        // A world whose sectors do not reach the start point (a smaller
        // city than the one the point is for) keeps the player where the
        // game's reset put him, on that world's own start position.
        if (HasGroundAt(start)) {
            const ScriptPlayer& ped = GetScriptPlayer(0);
            ped.SetPosition(start);
            ped.SetHeading(kStartHeading);
        }
    } else {
        sStartFade = kFadeIdle;
        StartMission(kFirstStoryMission);
    }
    for (uint32_t n = 0; n < kStartByteCount; ++n) script[kStartBytesFirst + n] = 1;
}

void CScriptMain::UpdateStartFade() {
    if (sStartFade > 0) {
        --sStartFade;
    } else if (sStartFade == 0) {
        const PlayerIndexHandle player = GetPlayer(0);
        EndScriptCameraShot(player, 0, 0);
        QueuePlayerCameraMode(player, 0);
        // Both faders: the auto-save picker's way back to the HUD leaves the
        // PDA's fader over the screen, and the start fade is what lifts it.
        FadeIn(player, kStartFadeFrames, sCallbackHandle(), true, true);
        sStartFade = kFadeIdle;
    }
}

// --- the world objects --------------------------------------------------

cEmergService& CScriptMain::EmergService() { return Ensure(mEmergService); }
cScriptSwapManager& CScriptMain::SwapManager() { return Ensure(mSwapManager); }
cMissionDirector& CScriptMain::Director() { return Ensure(mDirector); }
cGateManager& CScriptMain::GateManager() { return Ensure(mGateManager); }
cAmbientTruckHandler& CScriptMain::AmbientTrucks() { return Ensure(mTrucks); }
cRampageManager& CScriptMain::Rampages() { return Ensure(mRampages); }
cPackageManager& CScriptMain::Packages() { return Ensure(mPackages); }
cUSJManager& CScriptMain::StuntJumps() { return Ensure(mStuntJumps); }
cWHouseManager& CScriptMain::WarehouseManager() { return Ensure(mWarehouse); }
cMolotovManager& CScriptMain::Molotov() { return Ensure(mMolotov); }
cStockMarket& CScriptMain::Market() { return Ensure(mMarket); }
cAmbDealerHandler& CScriptMain::DealerHandler() { return Ensure(mDealerHandler); }
cGangMonitor& CScriptMain::GangMonitor() { return Ensure(mGangMonitor); }
cTollBoothManager& CScriptMain::TollBooths() { return Ensure(mTollBooths); }
cRandEncManager& CScriptMain::RandomEncounters() { return Ensure(mRandomEncounters); }
cCutsceneBookend& CScriptMain::CutsceneBookend() { return Ensure(mCutsceneBookend); }

// --- command targets -----------------------------------------------------

// Which of their bytes is the busy one is this system's choice: the trip
// skip's prompt and the restarter's offer are what a script must not start
// over.
bool CScriptMain::IsTripSkipBusy() { return TripSkip().IsPromptShown(); }

bool CScriptMain::IsRestarterBusy() { return MissionRestarter().IsOffered(); }

// The targets reach the world objects only while they exist: a switch
// thrown while no main script is loaded builds nothing.
bool CScriptMain::IsTaxiTripActive() { return mEmergService != nullptr && mEmergService->TaxiTrip().IsActive(); }

void CScriptMain::SetAmbientServices(bool taxi, bool paramedic, bool option4, bool option8) {
    if (mEmergService == nullptr) return;
    cEmergService& service = *mEmergService;
    uint32_t options = service.Options();
    if (taxi) {
        options |= cEmergService::kTaxiEvent;
    } else {
        EndAmbientTaxi();
        options &= ~cEmergService::kTaxiEvent;
    }
    if (paramedic) {
        options |= cEmergService::kParamedicEvent;
    } else {
        options &= ~cEmergService::kParamedicEvent;
        cAmbParamedic& event = service.Paramedic();
        if (event.IsActive()) event.SetState(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc));
    }
    options = option4 ? options | cEmergService::kOption4 : options & ~cEmergService::kOption4;
    options = option8 ? options | cEmergService::kOption8 : options & ~cEmergService::kOption8;
    service.SetOptions(options);
}

sAmbientServices CScriptMain::AmbientServices() const {
    if (mEmergService == nullptr) return {};
    const uint32_t options = mEmergService->Options();
    return {(options & cEmergService::kTaxiEvent) != 0, (options & cEmergService::kParamedicEvent) != 0,
            (options & cEmergService::kOption4) != 0, (options & cEmergService::kOption8) != 0};
}

void CScriptMain::SetAmbientCriminals(bool on) {
    if (mEmergService == nullptr) return;
    const uint32_t options = mEmergService->Options();
    mEmergService->SetOptions(on ? options | cEmergService::kCriminalEvent
                                 : options & ~cEmergService::kCriminalEvent);
    cAmbCriminal& event = mEmergService->Criminal();
    if (!on && event.IsActive()) event.SetState(MVK_SCRIPT_FN(cAmbCriminal::Cleanup));
}

void CScriptMain::SetAmbientAccidents(bool on) {
    if (mEmergService == nullptr) return;
    const uint32_t options = mEmergService->Options();
    mEmergService->SetOptions(on ? options | cEmergService::kAccidentEvent
                                 : options & ~cEmergService::kAccidentEvent);
    cAmbAccident& event = mEmergService->Accident();
    if (!on && event.IsActive()) event.SetState(MVK_SCRIPT_FN(cAmbAccident::Cleanup));
}

Vehicle CScriptMain::GetAmbientTaxi() {
    if (mEmergService == nullptr) return Vehicle{};
    return mEmergService->TaxiFare().taxi;
}

void CScriptMain::EndAmbientTaxi() {
    if (mEmergService == nullptr) return;
    cAmbTaxi& fare = mEmergService->TaxiFare();
    fare.ClearCallbacks();
    if (fare.HoldsTaxi()) fare.Cleanup();
}

void CScriptMain::SetTaxiTripsEnabled(bool on, int32_t restore) {
    constexpr uint8_t kTripsOn = 0;
    constexpr uint8_t kTripsStopped = 2;
    // Taxi spawn modes: about half the traffic's taxis free, or none.
    constexpr int32_t kHalfTaxisFree = 0;
    constexpr int32_t kNoTaxiFree = 2;
    MissionControl().taxiTripState = on ? kTripsOn : kTripsStopped;
    if (mEmergService == nullptr) return;
    cTaxiTrip& trip = mEmergService->TaxiTrip();
    if (on) {
        SetTaxiSpawnMode(kHalfTaxisFree);
        // A hailed taxi's door marker means a ride is under way: it ends
        // (and starts over) before the rides are offered again.
        if (trip.HasDoorMarker()) {
            trip.SetState(MVK_SCRIPT_FN(cTaxiTrip::Cleanup));
        } else {
            trip.SetState(MVK_SCRIPT_FN(cTaxiTrip::Start));
        }
    } else {
        trip.End(restore != 0);
        SetTaxiSpawnMode(kNoTaxiFree);
        trip.ClearCallbacks();
    }
}

void CScriptMain::SetSafehousesSuspended(bool suspend) {
    if (HasSafehouseManager()) SafehouseManager().SetSuspended(suspend);
}

void CScriptMain::SetAmbientTrucks(bool on) {
    if (mTrucks != nullptr) mTrucks->SetEnabled(on);
}

void CScriptMain::ToggleSideOverlay(int32_t descriptor, bool on) {
    if (on) {
        mSideOverlay = GetOverlayDescriptor(descriptor);
        StartOverlay(mSideOverlay);
        return;
    }
    if (IsOverlayRunning(mSideOverlay)) StopOverlay(mSideOverlay);
    mSideOverlay = nullptr;
}

void CScriptMain::ToggleEndGameOverlay(bool on) { ToggleSideOverlay(kEndGameDescriptor, on); }

void CScriptMain::ToggleSafehouseSaleOverlay(bool on) { ToggleSideOverlay(kSafehouseSaleDescriptor, on); }

// --- the start-up sign-in ------------------------------------------------

// The answer is kept by the row-0 module whether or not it is in its slot
// yet: a shell that answers at once is heard all the same.
void CScriptMain::OnInitialComplete() { gScriptMain.mInitialComplete = 1; }

bool CScriptMain::IsInitialComplete() { return gScriptMain.mInitialComplete != 0; }

void CScriptMain::ResetStartupSignIn() {
    gScriptMain.mInitialComplete = 0;
    gScriptMain.mStartupStep = kStepShowInitial;
    gScriptMain.mRecordPrepared = 0;
}

// --- free functions ------------------------------------------------------

cMissionDirector& MissionDirector() { return gScriptMain.Director(); }

cCutsceneBookend& CutsceneBookend() { return gScriptMain.CutsceneBookend(); }

int32_t GetLaunchParam() { return gScriptMain.LaunchParam(); }

void SetLaunchParam(int32_t param) { gScriptMain.SetLaunchParam(param); }

int32_t GetMissionCarryValue() { return gScriptMain.MissionCarryValue(); }

void SetMissionCarryValue(int32_t value) { gScriptMain.SetMissionCarryValue(value); }

bool IsMainScriptHold() { return gScriptMain.IsHold(); }

void SetMainScriptHold(bool hold) {
    // The environment module is unloaded first; it stays unloaded while
    // the hold is on.
    if (hold) gScriptMain.Director().ToggleEnvironmentOverlay(false);
    gScriptMain.SetHold(hold);
}

