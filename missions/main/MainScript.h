#pragma once
// The main script module (row 0 of the module table): loaded into manager
// slot 0 at every game reset and kept for as long as the game runs. Its
// start builds the 22 world objects of the game's scripts, its updates run
// the start-up sign-in, wait for the world to start, start it and from then
// on drive the mission director; its stop ends any mission and destroys the
// world objects. It is also the object the mission-control commands on the
// world objects reach.

#include <cstdint>

#include "script/runtime/Overlay.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/OverlayManager.h"

class Vehicle;
class cAmbDealerHandler;
class cAmbientTruckHandler;
class cCutsceneBookend;
class cEmergService;
class cGangMonitor;
class cGateManager;
class cMissionDirector;
class cMolotovManager;
class cPackageManager;
class cRampageManager;
class cRandEncManager;
class cScriptSwapManager;
class cStockMarket;
class cTollBoothManager;
class cUSJManager;
class cWHouseManager;
class FadeOutAndFadeIn;
struct sCallbackHandle;

class CScriptMain final : public Script {
public:
    static constexpr int32_t kWorldObjectCount = 22;
    // The frame counter after Start: the world starts ten frames later
    // unless a start was asked for.
    static constexpr int32_t kStartCounter = -10;
    // The start-fade countdown at rest.
    static constexpr int32_t kFadeIdle = -1;
    static constexpr int32_t kStartFadeFrames = 30;
    // The clock after every world start: 05:00.
    static constexpr int32_t kWorldStartTime = 5 * 4096;
    static constexpr uint32_t kFirstStoryMission = 945;
    // The auto-save slot picker, opened at the first world start when no
    // save is there to continue.
    static constexpr int32_t kAutoSaveSelectApp = 31;
    static constexpr int32_t kEndGameDescriptor = 33;
    static constexpr int32_t kSafehouseSaleDescriptor = 34;

    // Start-up steps; they run once per program run.
    static constexpr uint32_t kStepShowInitial = 0;
    static constexpr uint32_t kStepAwaitInitial = 1;
    static constexpr uint32_t kStepRunning = 2;

    constexpr CScriptMain() : Script("CScriptMain") {}

    bool Start() override;
    bool Stop() override;
    void Update() override;

    // --- the world start ---
    // One call per running frame until the world has started.
    void AwaitWorldStart();
    // The world objects' set-ups in their order, the resume or new-game
    // path, the clock at 05:00; the world then runs.
    void StartWorld();
    // Every running frame: the start fade's countdown.
    static void UpdateStartFade();

    struct sCounts {
        uint32_t starts = 0;
        uint32_t updates = 0;
        uint32_t stops = 0;
        uint32_t worldStarts = 0;
    };
    const sCounts& Counts() const { return mCounts; }

    // -10 after Start, counted up while the world waits, 1 from the world
    // start on.
    int32_t FrameCounter() const { return mFrameCounter; }
    bool IsWorldStarted() const { return mFrameCounter >= 1; }
    uint32_t StartupStep() const { return mStartupStep; }
    bool IsRunning() const { return mStartupStep == kStepRunning; }
    static int32_t StartFadeCountdown() { return sStartFade; }
    // True from Start to Stop.
    bool IsLoaded() const { return mLoaded != 0; }

    // The word that launch points, activity starters and missions hand to
    // each other: the variant or place of an activity (its activity index),
    // or 1 when the player could not pay a mission's price.
    int32_t LaunchParam() const { return mLaunchParam; }
    void SetLaunchParam(int32_t param) { mLaunchParam = param; }
    // A mission that runs as two modules hands the second what it needs
    // in this word of its own: launching the second rewrites the launch
    // word with the payment result.
    int32_t MissionCarryValue() const { return mCarryValue; }
    void SetMissionCarryValue(int32_t value) { mCarryValue = value; }
    // Held, the director leaves the world suspended after a mission.
    bool IsHold() const { return mHold != 0; }
    void SetHold(bool hold) { mHold = hold ? 1 : 0; }
    // Set by every start; the mission director's tables are built with it as
    // their story-start flag.
    bool IsNewGame() const { return mNewGame != 0; }

    // --- the world objects ---
    // Built by Start in their table order and destroyed by Stop in the same
    // order. Reached while no main script is loaded (a screen drawn before
    // the first game, or a test of one object), an object is built there and
    // then, kept by the next Start in its place, and destroyed by the next
    // Stop. The Has forms do not build.
    cEmergService& EmergService();
    // Whether the director was built (the main script loaded).
    bool HasEmergService() const { return mEmergService != nullptr; }
    cScriptSwapManager& SwapManager();
    cMissionDirector& Director();
    cGateManager& GateManager();
    bool HasGateManager() const { return mGateManager != nullptr; }
    bool HasDirector() const { return mDirector != nullptr; }
    cAmbientTruckHandler& AmbientTrucks();
    cRampageManager& Rampages();
    cPackageManager& Packages();
    cUSJManager& StuntJumps();
    bool HasStuntJumps() const { return mStuntJumps != nullptr; }
    cWHouseManager& WarehouseManager();
    bool HasWarehouseManager() const { return mWarehouse != nullptr; }
    cMolotovManager& Molotov();
    cStockMarket& Market();
    cAmbDealerHandler& DealerHandler();
    bool HasDealerHandler() const { return mDealerHandler != nullptr; }
    cGangMonitor& GangMonitor();
    bool HasGangMonitor() const { return mGangMonitor != nullptr; }
    cTollBoothManager& TollBooths();
    cRandEncManager& RandomEncounters();
    bool HasRandomEncounters() const { return mRandomEncounters != nullptr; }
    // The one cut-scene bookend of the game, which the missions configure
    // afresh for each run.
    cCutsceneBookend& CutsceneBookend();
    bool HasCutsceneBookend() const { return mCutsceneBookend != nullptr; }

    // --- command targets ---
    bool IsTripSkipBusy();
    bool IsRestarterBusy();
    bool IsTaxiTripActive();
    void SetAmbientServices(bool taxi, bool paramedic, bool option4, bool option8);
    // All on while there is no emergency service to switch.
    sAmbientServices AmbientServices() const;
    void SetAmbientCriminals(bool on);
    void SetAmbientAccidents(bool on);
    Vehicle GetAmbientTaxi();
    void EndAmbientTaxi();
    void SetTaxiTripsEnabled(bool on, int32_t arg);
    void SetSafehousesSuspended(bool suspend);
    void SetAmbientTrucks(bool on);
    void ToggleEndGameOverlay(bool on);
    void ToggleSafehouseSaleOverlay(bool on);
    const tOverlayHandle& SideOverlay() const { return mSideOverlay; }

    // The platform shell's answer to the start-up sign-in screens.
    static void OnInitialComplete();
    static bool IsInitialComplete();
    // The start-up steps to their beginning and the record unprepared, as
    // at process start (tests).
    static void ResetStartupSignIn();

private:
    void CreateWorldObjects();
    void ConnectEffectPartners();
    void DestroyWorldObjects();
    void StartNewGame(cMissionDirector& director);
    void ToggleSideOverlay(int32_t descriptor, bool on);

    sCounts mCounts;
    uint8_t mNewGame = 0;
    uint8_t mLoaded = 0;
    int32_t mFrameCounter = 0;
    int32_t mLaunchParam = 0;
    int32_t mCarryValue = 0;
    tOverlayHandle mSideOverlay = nullptr;
    uint8_t mHold = 0;
    uint32_t mStartupStep = kStepShowInitial;
    uint8_t mInitialComplete = 0;
    // Set once a world start has prepared the progress record; kept for
    // the program run like the start-up steps.
    uint8_t mRecordPrepared = 0;

    // The start fade: 1 after a world start, due at 0, idle at -1.
    static inline int32_t sStartFade = kFadeIdle;

    // Owned, but released by Stop only: the module's destructor leaves the
    // world objects alone, so none is destroyed after the script runtime at
    // program exit. The context help, the restarter and the trip skip are
    // held by their own files' references; the e-mail, safehouse and garage
    // managers by theirs.
    cEmergService* mEmergService = nullptr;
    cScriptSwapManager* mSwapManager = nullptr;
    cMissionDirector* mDirector = nullptr;
    cGateManager* mGateManager = nullptr;
    cAmbientTruckHandler* mTrucks = nullptr;
    cRampageManager* mRampages = nullptr;
    cPackageManager* mPackages = nullptr;
    cUSJManager* mStuntJumps = nullptr;
    cWHouseManager* mWarehouse = nullptr;
    cMolotovManager* mMolotov = nullptr;
    cStockMarket* mMarket = nullptr;
    cAmbDealerHandler* mDealerHandler = nullptr;
    cGangMonitor* mGangMonitor = nullptr;
    cTollBoothManager* mTollBooths = nullptr;
    cRandEncManager* mRandomEncounters = nullptr;
    cCutsceneBookend* mCutsceneBookend = nullptr;
};

// The module object of row 0.
extern CScriptMain gScriptMain;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterMainScriptModule();

// The main script's cut-scene bookend.
cCutsceneBookend& CutsceneBookend();

// The mission-control commands on the main script's words.
int32_t GetLaunchParam();
void SetLaunchParam(int32_t param);
// The word the first module of a two-module mission leaves the second.
int32_t GetMissionCarryValue();
void SetMissionCarryValue(int32_t value);
bool IsMainScriptHold();
void SetMainScriptHold(bool hold);

