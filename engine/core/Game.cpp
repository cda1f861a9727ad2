/*
 * Runs the game from start-up to shutdown: it builds pools and tables, starts and clears worlds,
 * and steps and draws each frame. StartGame leads to Init, which calls Reset; Reset first calls
 * Shutdown, so the first world and later ones start along the same path. From then on
 * RunProcessStep advances the game, and RunRenderStep draws it and also moves the physical bodies
 * and screen fades. The two steps share the paused flag and the freeze state: a pause skips the
 * world update, while a freeze cuts it down to the camera and also skips the physics.
 */
#include "engine/core/Game.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "engine/ai/HelpPrompts.h"
#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/audio/Audio.h"
#include "engine/core/BoatSpawner.h"
#include "engine/core/CheatEntry.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/DynamicLights.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/FrameInput.h"
#include "engine/core/Garages.h"
#include "engine/core/HeliSpawner.h"
#include "engine/core/HudRequests.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/RadarRequests.h"
#include "engine/core/RunwayPlane.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/ScreenLayer.h"
#include "engine/core/ScriptHost.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/ServicesRequests.h"
#include "engine/core/TrackTrain.h"
#include "engine/core/TradeMgr.h"
#include "engine/core/TrafficSignal.h"
#include "engine/core/Zones.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Profile.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedDrawList.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Bolts.h"
#include "engine/renderer/DebugOverlay.h"
#include "engine/renderer/EffectPasses.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/LightBeams.h"
#include "engine/renderer/MatrixCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SkidMarks.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ContainerController.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Explosions.h"
#include "engine/world/MoverCollisionPass.h"
#include "engine/world/Object.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/Physical.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/Pickups.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/PropManager.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"

namespace {

// The object Game() hands out. Its constructor runs during static initialisation, before
// CreatePools has made a pool, so it must not need one.
cGame gGame;

// The order of these two matters at exit: statics are destroyed in reverse order of definition, so
// the manager goes while the memory it was given still exists.
std::unique_ptr<std::byte[]> gTextHeapMemory;
std::unique_ptr<cMemoryManager> gTextHeap;

GameStepObserver gStepObserver = nullptr;

// The cars' lamps and the helicopters' rotor: the three models of the
// second resident model list, held for the whole run like the others (the
// vehicle code keeps only their ids; 0 names none).
void GiveVehicleLightParts(const sResidentResources& resident) {
    const auto model = [](uint16_t id) { return id != 0 ? uint32_t{id} : cModelInstance::kNoModel; };
    cCar::SetLampModels(model(resident.moreModels[0]), model(resident.moreModels[1]));
    cHeli::SetRotorModel(model(resident.moreModels[2]));
}

// The name announces the step about to run. There is no end mark, so an observer learns that a
// step is over only from the next name, and work added between two marks counts under the earlier
// one.
void NoteStep(std::string_view step) {
    if (gStepObserver != nullptr) gStepObserver(step);
}

constexpr uint32_t kDefaultHeapSize = 32768;
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kPauseScreenApp = 0;
constexpr int32_t kReplayApp = 35;
// The pause code treats ids from here up as a group: an input lock does not keep them from
// pausing, and LeavePause resumes at once. Id 74 lies in this range, but MayPause turns it away.
constexpr int32_t kFirstMiniGameApp = 60;
constexpr int32_t kNoPauseApp = 74;
// The PDA mode in which leaving the pause does not go back to the HUD.
constexpr int32_t kPdaModeKeepsApp = 6;
// Hardware key 0 in this state is a pause trigger.
constexpr int32_t kPauseKey = 0;
// Entities of the lists 0-5 and 9 hear of the shutdown.
constexpr uint32_t kShutdownListMask = 575;

// Vehicle models the reset streams in before the world starts: two whose
// second resource stays referenced, then four kept loaded.
constexpr std::array<int32_t, 2> kReferencedVehicleModels = {18, 13};
// Model 13 is in both lists, so it gets an added reference and is kept as well; taking it out of
// one list still leaves it held through the other.
constexpr std::array<int32_t, 4> kKeptVehicleModels = {13, 5, 2, 9};

// Language ids by the device's two-letter code, and the one code each id
// hands on.
struct sLanguageCode {
    std::string_view device;
    int32_t id;
};
constexpr std::array<sLanguageCode, 6> kLanguageCodes = {{
    {"en", cGame::kLanguageEnglish},
    {"fr", cGame::kLanguageFrench},
    {"it", cGame::kLanguageItalian},
    {"de", cGame::kLanguageGerman},
    {"es", cGame::kLanguageSpanish},
    {"jp", cGame::kLanguageJapanese},
}};
// Indexed by language id, while the table above is searched by code. The order must follow the
// values of the language constants: "ja" at 0, "en" at 1, and so on to "es" at 5.
constexpr std::array<const char*, 6> kServiceLanguageCodes = {"ja", "en", "fr", "de", "it", "es"};

float ScreenAspect() {
    // A height of 0 is raised to 1 to avoid dividing by zero. A 1920 by 1080 screen gives about
    // 1.78.
    const uint32_t height = std::max<uint32_t>(GetScreenHeight(), 1);
    return static_cast<float>(GetScreenWidth()) / static_cast<float>(height);
}

// The player whose screen the current player looks through.
int32_t ViewedPlayer() {
    // Falls back to player 0 when the current slot is empty. Slot 0 may be empty too, so a caller
    // still has to test what the table returns.
    const int32_t current = PlayerTable().CurrentIndex();
    return PlayerTable().Get(current) != nullptr ? current : kFirstPlayer;
}

// A start-up step that needs its file: false names the file in error.
bool Require(bool loaded, std::string_view file, std::string& error) {
    // Hands the flag back so that a caller can test it and leave in one line; error is written
    // only on failure.
    if (!loaded) error = "cannot load " + std::string(file);
    return loaded;
}

}  // namespace

cGame::cGame() {
    // The two references stay empty until used; the static object's
    // destructor lets them go at exit.
    mMarkedAttractor.Assign(nullptr);
    mFocusEntity.Assign(nullptr);
    mRealTimerHandle.receiver.Assign(nullptr);
}

cGame& Game() { return gGame; }

void SetGameStepObserver(GameStepObserver observer) { gStepObserver = observer; }

// --- language -------------------------------------------------------------

void cGame::SetLanguage(std::string_view code) {
    // English is set first and stays when nothing matches. The comparison is exact: "fr" selects
    // French, but "fr-CA" matches no entry and ends as English.
    mLanguageId = kLanguageEnglish;
    for (const sLanguageCode& entry : kLanguageCodes) {
        if (entry.device == code) mLanguageId = entry.id;
    }
    // Only one of the six known codes goes out, never what the device said.
    ServicesRequests().SetLocalePriority(kServiceLanguageCodes[static_cast<size_t>(mLanguageId)]);
}

// --- pools ------------------------------------------------------------------

void cGame::CreatePools() {
    WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    CreateEntityPools();
    CreateCameraPool();
    Gfx2d::CreateBgPool();
    CreatePositionPool();
    AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
    VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
    CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    CreateTexturePool();
    CreateWorldMeshRefPool();
    CreateModelPool();
    CreateCollectivePool();
    CreateDynamicNodesPool();
    CreateWeaponPool();
    // The PDA and its task bar keep their sprites from one start-up to the
    // next in the same process: those pools are laid once.
    if (SpritePool().Capacity() == 0) CreateSpritePool();
    // A capacity of 0 marks a pool that has not been laid yet, so a second start-up in the same
    // process skips both calls.
    if (PrintingTextPool().Capacity() == 0) CreatePrintingTextPool();
}

// --- start-up ---------------------------------------------------------------

bool StartGame(std::string& error) {
    // Opening the archive starts the resource manager's thread.
    StartEngineServices();
    // On false, error holds the message of the step that failed.
    return Game().Init(error);
}

// Builds what outlives a single world, then starts the first world through Reset. A required step
// that fails returns at once, and what earlier steps built stays as it is. Pools and heaps come
// before the loaders that fill them.
bool cGame::Init(std::string& error) {
    mPaused = 0;
    mMarkedAttractor.Assign(nullptr);
    mFocusEntity.Assign(nullptr);
    mFreezeState = kFreezeRunning;
    mFreezeFrames = 0;

    Renderer().Init();
    ResetVehicleStatics();
    ResetPedStatics();
    ResetPropSlots();

    // The seed is fixed, so each start-up begins with the same random sequence. Reset does not
    // seed again: a later world carries on from where the streams stand.
    SeedRandomStreams(0);
    StartAudio(SavedSettingsWord());

    // The index comes before anything looked up in the archive, and the fixed ids directly after
    // it, because the sprite texture table below is found through FixedResourceId.
    if (!Require(LoadPakIndex(ResourceManager(), kResourceHeapSize, &error), "game.pak", error)) return false;
    if (!Require(LoadFixedResourceIds(ResourceManager()), "game.pak (fixed resource ids)", error)) return false;

    Init2DHeap(k2DHeapSize);
    CreatePools();
    MakeTextHeap();
    TextureManager().Init();

    SpriteManager().InitPalettes();
    LoadSpriteTextureTable(FixedResourceId(kFixedIdSpriteTextures));

    InitParticleMemory(kParticleMemorySize);
    MakeListenerHeap();

    ObjectGroups().LoadDefinition();
    cMemoryManager::MakeDefaultHeap(kDefaultHeapSize);
    TradeMgr().Init();
    CreatePhysicalIntegrator();

    // Without its index the city would stay empty under a player at the
    // origin: start-up stops instead.
    if (!Require(RenderWorld().Init(), "the render-block index of game.pak", error)) return false;
    ResetPickupManager();
    LoadResidentResources(ResidentResources());
    GiveVehicleLightParts(ResidentResources());
    // An empty result means success; otherwise it names what failed. Require(false, ...) then
    // writes the message and supplies the false to return. The ped and population loaders below
    // work the same way.
    if (const std::string_view bad = InitPropManager(); !bad.empty()) return Require(false, bad, error);
    if (!Require(LightMgr().LoadLightDefs(), "the light definitions of game.pak", error)) return false;
    if (std::string why; !VehicleInfoManager().Init(&why)) return Require(false, why, error);
    if (const std::string_view bad = LoadPedInfo(); !bad.empty()) return Require(false, bad, error);
    if (const std::string_view bad = LoadPopulationInfo(); !bad.empty()) return Require(false, bad, error);
    // Everything that navigates stands on the node network.
    if (!Require(LoadAINodes(), "ai.bin", error)) return false;
    // Peds draw nothing without their table; the game runs on.
    PedSpriteAnimations().Load();

    // Reads mLanguageId, so SetLanguage has to be called before start-up for the fonts to fit the
    // language.
    LoadGameFonts(mLanguageId);
    // Without its texts the game runs on; they show as nothing.
    LoadMainText("E_MAIN.wqt");

    const std::pair<cZoneMgr*, const char*> zoneTables[] = {
        {&NavigationZones(), "navzones.bin"},
        {&IslandZones(), "islzones.bin"},
        {&PopulationZones(), "infozones.bin"},
    };
    for (const auto& [table, file] : zoneTables) {
        // Stops at the first table that fails, so error names that file and the tables after it
        // are not tried.
        if (!Require(table->Load(file), file, error)) return false;
    }

    SaveGameMgr().Init();
    ScreenLayer().Init();
    GameRadar().Init();
    HudOverlayRequests().Init();
    ScriptHost().InitTexts();

    if (!Require(SectorGrid().LoadWorld(), "world.bin", error)) return false;
    ResetTrafficMode();
    ResetDispatcher();

    InitPopulationLists();
    if (!Require(LoadGarages(), "garages.dat", error)) return false;
    CarGenSlotTable().Clear();
    ObjectGroups().Clear();
    EntityAttachments().Init();
    ResetCurrentPlayer();

    // Reset begins with Shutdown, so the whole teardown runs here before any world has existed.
    // Whatever is added to Shutdown must cope with no players, no world body and a time cycle
    // whose file is loaded only further down.
    Reset(iCurrentScreen::kHudAppId);

    mPauseBlocked = 0;

    FrameInput().ResetTouch();
    ResetWeaponEffects();
    if (!Require(TimeCycle().Load(), "timecycle.dat", error)) return false;
    ResourceManager().Flush();

    // Nothing held through the start-up counts as held.
    FrameInput().ForgetHeldButtons();
    FrameInput().InitTouchControls();

    mRealTimerHandle.receiver.Assign(nullptr);
    mRealTimerStart = 0;
    mRealTimerDuration = 0;
    return true;
}

// --- reset and shutdown -----------------------------------------------------

void cGame::Reset(int32_t appId) {
    ScreenLayer().ReleaseForReload();
    Shutdown();
    // The overlay's bars and takedown display join the new process lists.
    HudOverlayRequests().CreateProcesses();
    ResetPopulationCounters();
    // Shutdown has just freed the garages, including those Init loaded, so each reset loads them
    // again.
    LoadGarages();
    // The shutdown let the icons go with the level.
    LoadPickupSprites();
    StartPlayer();

    PhysicalIntegrator()->Reset();
    ScreenLayer().ClearResetCounter();
    RequestResetVehicleModels();

    // Starts only after the player exists, the script handles are bound to it and the reset's
    // vehicle models have been requested and flushed, so the script can use them from its first
    // step.
    ScriptHost().StartMainScript();

    NewMailNotices().RecountUnreadMail();
    MailDelivery().ShuffleOrder();
    ScreenLayer().ForgetWatchedObject();
    ScreenLayer().ClearPendingMessage();
    ResetHelpPrompts();
    // A feat or takedown series of the last game is not shown in this one.
    FeatMessages().Reset();
    HudScreenRequests().SetFeatDisplayEnabled(true);

    // With kNoApp the world restarts without opening a screen. Any other app is both opened and
    // built before Reset returns.
    if (appId != kNoApp) {
        CurrentScreen().OpenApp(appId);
        ScreenLayer().BuildRequestedApp();
    }

    ScreenLayer().ClearResetFlags();
    // A replay chosen before the reset has been dealt with.
    ScreenLayer().SetReloadOnExit(false);
    // No alarm and the HUD's own element in the new game.
    ScreenLayer().ClearAlarm();
    ScreenLayer().SetHudElementMode(0);
    // Shutdown has already cancelled the timer; this drops whatever the steps since then, the main
    // script among them, may have set.
    mRealTimerHandle.receiver.Assign(nullptr);
    mRealTimerStart = 0;
    mRealTimerDuration = 0;
}

// The first player at the next start position, with the world stand-in on
// its spot.
void cGame::StartPlayer() {
    const sFixedVector position = RenderWorld().NextStartPosition();
    cPlayer* player = CreatePlayer(kFirstPlayer);
    // The lines below use player without another test, so they rely on FatalError not returning.
    if (player == nullptr) {
        FatalError("cGame::Reset: no room for the player");
    }
    player->SetPosition(position);
    player->SetEnabled(true);
    ScriptHost().BindPlayerHandles();
    ResetCurrentPlayer();
    sParticleManager::SetUp(ParticleManagerRecord(kFirstPlayer), position, kFirstPlayer);

    cDummyPhysical* dummy = cDummyPhysical::Create();
    if (dummy != nullptr) {
        dummy->AddScriptRef();
        dummy->SetPlayerIndex(0);
        dummy->SetCollidable(false);
        dummy->SetPosition(player->GetPosition());
        SetWorldBody(dummy);
    }
}

// Each list is requested as a whole, flushed, and only then referenced or kept, so that the hold
// is taken on models that have been loaded. Shutdown's ReleaseAll ends these holds, so every reset
// has to ask again.
void cGame::RequestResetVehicleModels() {
    cVehicleInfoManager& vehicles = VehicleInfoManager();
    for (int32_t model : kReferencedVehicleModels) vehicles.RequestModel(model, true);
    ResourceManager().Flush();
    for (int32_t model : kReferencedVehicleModels) vehicles.AddModelReference(model);
    for (int32_t model : kKeptVehicleModels) vehicles.RequestModel(model, true);
    ResourceManager().Flush();
    for (int32_t model : kKeptVehicleModels) vehicles.KeepModel(model, true);
}

// Clears one world so that Reset can start the next. What refers to entities or positions lets go
// first, then entities and players go, then their pools are reset, and the vehicle and ped data
// follow. New code that holds an entity or a position has to release it before the pool resets.
void cGame::Shutdown() {
    mDebugLinePending = 0;
    mMarkedAttractor.Assign(nullptr);
    mFocusEntity.Assign(nullptr);
    // The real timer's receiver is a weak proxy of this run's pools.
    CancelRealTimer();
    // CancelRealTimer stops the timer but leaves the receiver in the handle, so it is let go
    // separately.
    mRealTimerHandle.receiver.Assign(nullptr);
    mFreezeState = kFreezeRunning;
    mFreezeFrames = 0;
    ClearScriptedPlayerActions();
    HudScreenRequests().ResetSpecialWeaponIcon();
    FrameInput().ShutdownTouchControls();

    ResourceManager().Flush();
    FreeGarages();

    cProcessListIterator entities;
    // The mask 575 is 512 + 63: bit 9 and bits 0 to 5. Within those lists only type ids from 4 to
    // 80, both included, are told; an entity of type 3 or 81 is passed over.
    for (cEntity* entity = entities.Begin(kShutdownListMask); entity != nullptr; entity = entities.Next()) {
        const int32_t type = entity->GetTypeId();
        if (type >= 4 && type <= 80) entity->OnShutdown();
    }

    for (int32_t player = 0; player < kPlayerCount; ++player) {
        sParticleManager::Release(ParticleManagerRecord(player));
    }
    ClearCloudStartHeight();
    HudOverlayRequests().DestroyProcesses();
    HudOverlayRequests().HideStars();
    ScriptHost().ShutdownTexts();
    ScriptHost().StopAllScripts();
    TimeCycle().SetClock(0, true);
    ClearRespawnPoints();

    if (cPhysical* dummy = WorldBody()) {
        if (const sFixedVector* position = GetPlayerPosition(kFirstPlayer)) dummy->SetPosition(*position);
        SetWorldBody(nullptr);
        // The last script reference: the stand-in deletes itself.
        dummy->ReleaseScriptRef();
    }

    // The handles let go first: the players go with every reference.
    ScriptHost().ResetPlayerHandles();
    DestroyPlayers();
    ScriptHost().ResetEntityRemovals();

    // Deletions put off until now are carried out while the entity pools are still intact; those
    // are reset further down.
    ProcessLists().FlushDeferredDeletes();
    ResetBoatSpawner();
    ResetHeliSpawner();
    ResetRunwayPlane();
    ResetTrackTrain();
    ResetTrafficMode();
    SectorGrid().ResetSectors();

    ResetCollisionState();
    PropCollisionList().Clear();
    CarGenSlotTable().Clear();
    ScriptHost().ResetScriptAreas();
    ResetPickupManager();
    ContainerController::Reset();
    // Its texture references belong to this run's resource table.
    ReleasePickupSprites();
    ObjectGroups().Clear();
    ResetVehicleTables();
    ResetWeaponEffects();
    ResetObjectThrowerIcon();
    WaterCannons().ResetAll();
    LightBeams().ResetAll();
    TimeCycle().ClearOverride();
    ClearPedDrawList();
    EntityAttachments().Clear();
    SetScriptFrameCounter(0);

    TradeMgr().Clear();
    GameRadar().Reset();
    // The destination blip goes before the positions' pool is reset.
    GameRadar().ClearRoute();
    GameRadar().DeleteDestinationBlip();
    MailDelivery().Reset();
    SetFrameCounter(0);

    // Lights hold entity buckets that the pool reset below would cut loose.
    for (int32_t bucket = 0; bucket < cLightMgr::kBucketCount; ++bucket) LightMgr().RemoveLightBucket(bucket);
    ProcessLists().ClearProcessLists();
    // Stop rather than Shutdown: the start positions stay in rotation from
    // one reset to the next.
    RenderWorld().Stop();
    // By this point the lights, the process lists and the players have let go of what lives in
    // these pools. A pointer kept past these lines would refer to storage the next world uses for
    // something else. The position list is likewise reset before the pool behind it.
    CollectivePool().Reset();
    ResetEntityPools();
    CameraPool().Reset();
    ResetPositionList();
    PositionPool().Reset();
    AreaCallbackPool().Reset();
    VicinityCallbackPool().Reset();

    HudOverlayRequests().SetLockMode(0);
    ResetEntityPhaseCounters();
    ReleaseDispatcher();
    ResetHelpPrompts();
    ScriptHost().ResetCommandHandle();
    ReleaseNodeSlotRefs();
    ResetDispatcher();
    SetKillReports(false, false);

    ResetWorldObjectStatics();
    ResetExplosionState();
    ResetTaskStatics();
    ResetPedStatics();
    ResetVehicleStatics();
    Trails().ResetAll();
    SkidMarks().ResetAll();
    Bolts().Reset();
    GameRadar().ClearMapState();

    ResourceManager().Flush();
    VehicleInfoManager().ReleaseAll();
    ResourceManager().Flush();
    // Scripts wait on its models-loaded event; their subscriptions are nodes
    // of the callback pool, which the next start-up lays anew. Its tables
    // stay: the start-up reads them once.
    VehicleInfoManager().DropModelsLoadedWaiters();
    ResetPopulationPointers();
    ReloadPedInfo();
    ScriptHost().ResetMissionControl();
    PopulationZones().ResetPopulation();
    ScriptHost().ResetPlayerHandles();
}

// --- the frame --------------------------------------------------------------

uint32_t RealTimeMilliseconds() {
    // Whole milliseconds of the wall clock, wrapping at 32 bits.
    const auto microseconds = static_cast<uint64_t>(GetClockSeconds() * 1000000.0);
    // A clock at 2.5 seconds gives 2500000 microseconds and so 2500. The cast keeps the low 32
    // bits, which come round to 0 after about 49.7 days.
    return static_cast<uint32_t>(microseconds / 1000);
}

void RunProcessStep() {
    cProfileScope scope(FrameProfile(), 0);
    // Cleared at the start of the step, so text written during Process is still there when
    // RunRenderStep draws it. With two process steps before one render, only the second one's text
    // shows.
    ClearDebugText();
    Game().Process();
}

void RunRenderStep() {
    {
        // The inner block ends the profile scope before the bars are drawn, so they include this
        // render and their own drawing is not counted in it.
        cProfileScope scope(FrameProfile(), 0);
        Game().Render();
    }
    DrawDebugText();
    DrawTimingBars(FrameProfile());
}

// Null when no focus is set, as after each Shutdown, so the result has to be tested.
cEntity* cGame::GetFocusEntity() const { return mFocusEntity.Get<cEntity>(); }

void cGame::SetFocusEntity(cEntity* entity) { mFocusEntity.Assign(entity); }

// Runs one step in a fixed order: freeze changes and the real timer first, then the world or, in a
// pause, only the HUD, then input, and last the pause test and resource loading. Pad input is
// taken in after the world has run, so scripts and entities meet it in the next step.
void cGame::Process() {
    NoteStep("AudioFrameStep");
    StepAudio(SavedSettingsWord());
    NoteStep("UpdateFreeze");
    UpdateFreeze();
    NoteStep("SaveGameUpdate");
    SaveGameMgr().UpdateIndicator();
    NoteStep("TimeCycle");
    TimeCycle().Update();

    NoteStep("RealTimer");
    // A duration of 0 means no timer. The test is strict: a start of 1000 with a duration of 500
    // first passes at 1501. The duration is cleared before the handler runs, so the timer fires
    // once unless the handler sets it again.
    if (mRealTimerDuration != 0 && mRealTimerStart + mRealTimerDuration < RealTimeMilliseconds()) {
        mRealTimerDuration = 0;
        // Let go of the handle before the call: a receiver that sets the
        // next alarm from this one keeps the handle it gives.
        sCallbackHandle fired = mRealTimerHandle;
        mRealTimerHandle.receiver.Assign(nullptr);
        // If the receiver has gone since the timer was set, the result is null and the alarm
        // lapses without a call.
        if (auto* receiver = fired.receiver.Get<cEventHandler>()) receiver->HandleEvent(fired.Index());
    }

    NoteStep("UpdateLights");
    LightMgr().UpdateLights();
    AdvanceFrameCounter();

    // A freeze holds back only the touch picture; the on-screen controls and the pad further down
    // are still updated.
    if (mFreezeState != kFreezeFrozen) {
        NoteStep("UpdateTouchState");
        FrameInput().UpdateTouch();
        // The frame-time graph is a handheld debug display with nothing to
        // show here.
    }

    NoteStep("UpdateSoundEffects");
    UpdateSoundEffects();
    NoteStep("Update2D");
    Gfx2d::BgManager().UpdateScroll();
    NoteStep("PdaUpdate");
    ScreenLayer().Update();

    if (mPaused != 0) {
        NoteStep("UpdateHudPaused");
        HudOverlayRequests().UpdatePaused();
    } else {
        ProcessWorld();
    }

    NoteStep("UpdateHudText");
    ScriptHost().UpdateTexts(mPaused != 0);
    NoteStep("ReplayProcess");
    ReplayMgr().Process();
    NoteStep("UpdateTouchLayer");
    // The controls must run before the pad, which takes in what they produce. The cheat entry and
    // UpdatePause follow both, so they work with this step's presses.
    FrameInput().UpdateTouchControls();
    NoteStep("UpdateGestureRecognizer");
    UpdateGestureRecognizer();
    NoteStep("PadUpdate");
    FrameInput().UpdatePad();
    NoteStep("CheatEntry");
    CheatCodeAddButton(CheatEntry(), kFirstPlayer);
    NoteStep("PdaPendingRequest");
    iScreenLayer& layer = ScreenLayer();
    layer.RunDeferredPlayerAction(kFirstPlayer, layer.DeferredActionKind(), layer.DeferredActionArgument());

    NoteStep("Pause");
    UpdatePause();
    NoteStep("ViewportUpdate");
    ViewportManager().Update();

    NoteStep("ResourceRequests");
    const cPlayer* viewed = PlayerTable().Get(ViewedPlayer());
    // Only fade 0 of the viewed player counts. With no player to look through, covered stays false
    // and the normal budget applies.
    const bool covered = viewed != nullptr && viewed->ScreenFade(0).IsCovering();
    ResourceManager().ProcessRequests(covered ? 0 : kResourceRequestBudget);
}

// The running world: scripts, entities and everything that moves.
void cGame::ProcessWorld() {
    // A frozen world moves only the current player's camera. The return also leaves out the script
    // frame counter and the deferred deletes, so both wait until the freeze is over.
    if (mFreezeState == kFreezeFrozen) {
        NoteStep("UpdatePlayerCamera");
        UpdatePlayerCamera(PlayerTable().CurrentIndex(), CameraStepContext());
        return;
    }
    NoteStep("SequenceUpdateAll");
    ScriptHost().UpdateSequences();
    NoteStep("UpdateWeaponEffects");
    UpdateWeaponEffects();
    NoteStep("UpdateLooseParts");
    UpdateLooseParts();
    // The place of this line decides which count a step sees. If the counter stands at 41,
    // sequences, weapon effects and loose parts still read 41, while events, modules and entity
    // processes read 42.
    AdvanceScriptFrameCounter();
    NoteStep("DispatchEvents");
    DispatchEvents();
    NoteStep("OverlayManagerUpdate");
    ScriptHost().UpdateModules();
    // A script may have frozen the world this step.
    if (mFreezeState == kFreezeFrozen) return;

    NoteStep("RunProcesses");
    ProcessLists().RunProcesses();
    NoteStep("AttachmentsUpdate");
    EntityAttachments().Update();
    NoteStep("UpdateGarages");
    UpdateGarages();
    NoteStep("UpdatePropManager");
    UpdatePropManager();
    NoteStep("UpdateCarGens");
    UpdateCarGens(CarGenSlotTable());
    NoteStep("Spawners");
    for (int32_t player = 0; player < kPlayerCount; ++player) {
        // Empty player slots are skipped, so the three spawners run only for players that exist.
        if (PlayerTable().Get(player) == nullptr) continue;
        UpdateTrackTrain(player);
        UpdateHeliSpawner(player);
        UpdateBoatSpawner(player);
    }
    NoteStep("UpdateRunwayPlane");
    UpdateRunwayPlane();
    NoteStep("UpdatePickupManager");
    UpdatePickupManager();
    ContainerController::Update();
    NoteStep("UpdatePositions");
    DecayPopInStagger();
    NoteStep("UpdateSectorStreaming");
    UpdateSectorStreaming();
    NoteStep("UpdateHud");
    HudOverlayRequests().Update(PlayerTable().Current());
    NoteStep("RunDeferredDeletes");
    // Deletions put off during the step are made here, after the processes, spawners, pickups and
    // HUD, so those steps may still meet such an entity. The steps below must not count on it.
    ProcessLists().RunDeferredDeletes();
    NoteStep("SkidMarksUpdate");
    SkidMarks().Update();
    NoteStep("TrailsUpdate");
    Trails().UpdateAll();
    NoteStep("VehicleTableUpdate");
    VehicleInfoManager().Update();
    NoteStep("WaterCannonsUpdate");
    WaterCannons().UpdateAll();
    NoteStep("BoltsUpdate");
    Bolts().Update();
}

// Draws the world first, then the 2D layer, the PDA and the fade on top. Whether the render target
// is active is read once, so that the bind at the start and those at the end agree.
void cGame::Render() {
    cRenderer& renderer = Renderer();
    cGlInterface& gl = GetGlInterface();
    const bool toTarget = renderer.Target().IsActive();

    NoteStep("BeginFrame");
    if (toTarget) renderer.Target().Bind();
    ViewportManager().OnRenderStepStart();
    renderer.BeginFrame();

    NoteStep("ApplyCamera");
    const int32_t current = PlayerTable().CurrentIndex();
    // Menus alone show no world: its camera and streaming wait for it.
    const bool worldShown = !CurrentScreen().IsMenuOnly();
    // The view is prepared and applied before streaming and the world's draws, so both work with
    // this frame's camera. An empty player slot leaves the view as it was.
    if (cPlayer* player = PlayerTable().Get(current); worldShown && player != nullptr) {
        cPlayerCamManager& cameras = player->CamManager();
        cameras.PreRender();
        cameras.ApplyViewMatrix();
    }
    NoteStep("UpdateWorldStreaming");
    if (worldShown) RenderWorld().UpdateStreaming();
    NoteStep("BeginWorld");
    renderer.BeginWorld();
    NoteStep("ResetSirenLight");
    cVehicle::ResetSirenLight();

    NoteStep("PlayerFades");
    // Fades move once per render step, and a pause does not stop them.
    StepPlayerFades();

    NoteStep("RenderWorld");
    RenderWorld().Render();
    NoteStep("DrawChain");
    renderer.DrawChain();

    NoteStep("DrawBuckets0-1");
    // The three DrawBuckets calls cover buckets 0 to 11 without gap or overlap, both ends
    // included. What is drawn between two calls falls between those buckets in draw order, so
    // moving a pass across a call changes what lies on top.
    renderer.DrawBuckets(0, 1);
    NoteStep("RenderPositions");
    RenderPositions();
    NoteStep("SkidMarksDraw");
    SkidMarks().DrawAll();
    NoteStep("DrawSectorEntities");
    SectorGrid().DrawSectorEntities();
    NoteStep("DrawWaterPass");
    DrawWaterPass();
    NoteStep("FlushPedDrawList");
    FlushPedDrawList();
    NoteStep("DrawLockOnMarker");
    DrawLockOnMarker(current);
    NoteStep("DrawBuckets2-7");
    renderer.BetweenSweeps();
    renderer.DrawBuckets(2, 7);
    NoteStep("DrawEffectPass");
    DrawEffectPass();
    NoteStep("DrawCollisionDebug");
    DrawCollisionDebug();
    NoteStep("DrawPlayerWeapon");
    DrawPlayerWeapon(QueryPlayerWeapon(current));
    NoteStep("DrawDebugLine");
    DrawDebugLine();
    NoteStep("DrawGpsRoute");
    if (GameRadar().IsStarted()) GameRadar().RenderRoute();
    NoteStep("DrawBuckets8-11");
    renderer.DrawBuckets(8, 11);
    NoteStep("RenderLights");
    LightMgr().RenderLights();

    // Bodies move here, after the world has been drawn, so this picture shows them as they stood
    // before the step. Since physics runs once per Render, calling Render more or less often than
    // Process changes how far things move per game step.
    if (mFreezeState != kFreezeFrozen) {
        NoteStep("PhysicsStep");
        RunMoverCollisionPass();
        if (cPhysicalIntegrator* integrator = PhysicalIntegrator()) integrator->Step();
    }

    NoteStep("EndWorld");
    renderer.AfterPhysics();
    renderer.EndWorld();
    NoteStep("EvictUnreferencedSectors");
    SectorGrid().EvictUnreferencedSectors();
    ViewportManager().OnAfterWorldPass();
    NoteStep("Begin2D");
    renderer.Begin2D();
    RenderWorld().RenderSecondPass();
    NoteStep("DrawTouchLayer");
    FrameInput().DrawTouchControls();
    NoteStep("RenderHudText");
    ScriptHost().RenderTexts();

    NoteStep("PdaDraw");
    // The PDA goes to the default framebuffer unless the target asks to stay bound; in that case
    // it is drawn into the target, and the last line of this method switches back.
    if (toTarget && !renderer.Target().KeepBound()) gl.BindFramebuffer(GetDefaultFramebuffer());
    ScreenLayer().Draw();
    gl.Flush();
    NoteStep("DrawScreenFade");
    // Drawn after the PDA so that the fade covers everything beneath it. Only fade 0 is drawn
    // here, though StepPlayerFades also moves fade 1.
    if (const cPlayer* player = PlayerTable().Get(current)) player->ScreenFade(0).Draw();
    // Leaves depth writes on and the usual depth test set for the next frame: in GL a depth clear
    // has no effect while the depth mask is off.
    gl.SetDepthMask(true);
    gl.SetDepthFunc(GL_LESS);
    if (toTarget) gl.BindFramebuffer(GetDefaultFramebuffer());
}

// Each player's fades move on; a screen that has just become fully covered
// lets the resource manager drop what is no longer needed, once per cover.
void cGame::StepPlayerFades() {
    for (int32_t player = 0; player < kPlayerCount; ++player) {
        cPlayer* object = PlayerTable().Get(player);
        if (object == nullptr) continue;
        const int32_t result = object->ScreenFade(0).Step();
        // The latch limits a run of kArrivedUp results to one purge, and any other result arms it
        // again. In a pause neither branch touches the latch, so nothing is purged until play goes
        // on.
        if (result == cScreenFade::kArrivedUp) {
            if (mPaused == 0 && mPurgeLatch == 0) {
                ResourceManager().PurgeUnused();
                ResourceManager().Flush();
                ModelCache().ReleaseUnused();
                mPurgeLatch = 1;
            }
        } else if (mPaused == 0) {
            mPurgeLatch = 0;
        }
        object->ScreenFade(1).Step();
    }
}

// --- pause --------------------------------------------------------------

void cGame::SetPaused(bool paused, bool) {
    // The second argument is unnamed and has no effect. A call that changes nothing returns early,
    // so the idle timer is set only on a real change.
    const uint8_t value = paused ? 1 : 0;
    if (value == mPaused) return;
    mPaused = value;
    // Let the device sleep while paused; hold it awake while playing.
    SetIdleTimerDisabled(!paused);
}

bool cGame::IsPauseTriggered() const {
    // Asks for a fresh press, so holding the button down does not switch the pause on and off from
    // step to step.
    return PadInput().IsActionJustPressed(kFirstPlayer, kPauseControl) || KeyInput().IsKeyJustPressed(kPauseKey);
}

// UpdatePause asks this for leaving a pause as well as for entering one, so a condition added here
// can also keep the player in a pause.
bool cGame::MayPause() const {
    const iCurrentScreen& screen = CurrentScreen();
    const iScreenLayer& layer = ScreenLayer();
    if (screen.IsAppSwitching()) return false;
    const cPlayer* player = PlayerTable().Get(kFirstPlayer);
    // A lock value of 0 or more blocks the pause, so a player without a task lock has to report a
    // negative one.
    if (player == nullptr || player->TaskLock() >= 0) return false;
    // With input locked, app 12 open and a lock mode other than kLockKeepAll, the pause is
    // refused. With app 60 open the remaining tests decide.
    if (player->IsInputLocked() && HudOverlayRequests().LockMode() != iHudOverlay::kLockKeepAll &&
        screen.GetCurrentAppId() < kFirstMiniGameApp) {
        return false;
    }
    if (!layer.IsPauseAllowed() || layer.BlockingByte() != 0) return false;
    if (mPauseBlocked != 0) return false;
    for (int32_t which = 0; which < 2; ++which) {
        if (player->ScreenFade(which).IsActive()) return false;
    }
    return screen.GetCurrentAppId() != kNoPauseApp;
}

// From the HUD a trigger pauses and opens app 0; in another app it only pauses. Once paused, a
// trigger in the HUD app does nothing and elsewhere goes to LeavePause.
void cGame::UpdatePause() {
    if (!IsPauseTriggered() || !MayPause()) return;
    const int32_t app = CurrentScreen().GetCurrentAppId();
    if (mPaused == 0) {
        SetPaused(true, true);
        if (mPaused != 0 && app == iCurrentScreen::kHudAppId) CurrentScreen().OpenApp(kPauseScreenApp);
    } else if (app != iCurrentScreen::kHudAppId) {
        LeavePause();
    }
}

// App 60 and up resume at once. The other apps it handles return to the HUD app with mPaused still
// set, as this method does not clear it for them. App 12 thus goes to the HUD, while 30, 31, 35
// and 52 to 59 stay open.
void cGame::LeavePause() {
    iCurrentScreen& screen = CurrentScreen();
    const int32_t app = screen.GetCurrentAppId();
    if (app == 30 || app == 31 || app == kReplayApp) return;
    if (app >= kFirstMiniGameApp) {
        SetPaused(false, true);
    } else if (app >= 0 && app <= 51 && PdaSettings().Mode() != kPdaModeKeepsApp) {
        ScreenLayer().HideShortcutBar();
        screen.OpenApp(iCurrentScreen::kHudAppId);
    }
}

// --- world freeze -------------------------------------------------------------

void cGame::FreezeWorld(bool withCamera, int32_t frames) {
    // Only records the request: UpdateFreeze turns either state into kFreezeFrozen, after placing
    // a camera if one was asked for.
    mFreezeState = withCamera ? kFreezeWithCamera : kFreezeInPlace;
    mFreezeFrames = frames;
}

void cGame::UnfreezeWorld() {
    // Passes through kFreezeEnding instead of going straight to running, because UpdateFreeze
    // gives the camera back to the player on that change.
    mFreezeState = kFreezeEnding;
    mFreezeFrames = 0;
}

// Moves the freeze on by one state or one count per process step. After FreezeWorld(false, 2) the
// first call freezes, the next two count 2 to 1 and 1 to 0, the fourth sets kFreezeEnding and the
// fifth kFreezeRunning. The world update is thus skipped in three steps and runs again from the
// fourth.
void cGame::UpdateFreeze() {
    const sProcessContext cameraOnly = CameraStepContext();
    switch (mFreezeState) {
        case kFreezeWithCamera: {
            if (cPlayer* player = PlayerTable().Get(kFirstPlayer)) {
                if (auto* camera = new cMatrixCam(player)) {
                    // The new camera is set and updated once before the state turns to frozen, so
                    // the first frozen picture already uses it.
                    player->CamManager().SetCamera(player, camera, 1, true);
                }
                UpdatePlayerCamera(kFirstPlayer, cameraOnly);
            }
            mFreezeState = kFreezeFrozen;
            break;
        }
        case kFreezeInPlace:
            mFreezeState = kFreezeFrozen;
            break;
        case kFreezeFrozen:
            // Tested before the countdown, so this value is never lowered and never taken for a
            // count that has run out.
            if (mFreezeFrames == kFreezeUntilUnfrozen) break;
            if (mFreezeFrames <= 0) {
                mFreezeState = kFreezeEnding;
            } else {
                --mFreezeFrames;
            }
            break;
        case kFreezeEnding:
            mFreezeState = kFreezeRunning;
            // Player 0's camera follows the player again after either kind of freeze, even one
            // that left the camera in place.
            if (cPlayer* player = PlayerTable().Get(kFirstPlayer)) {
                player->CamManager().FollowTarget(player, 1, false, 0, false, false);
                UpdatePlayerCamera(kFirstPlayer, cameraOnly);
            }
            break;
        default:
            break;
    }
}

// --- real-time timer, debug line, small services ------------------------------

void cGame::StartRealTimer() { mRealTimerStart = RealTimeMilliseconds(); }

// Does not touch the start time: StartRealTimer has to be called too, or the duration counts from
// an older start. The bits are copied with the receiver because the handler is called with the
// index taken from them.
void cGame::SetRealTimer(uint32_t durationMs, const sCallbackHandle& handle) {
    mRealTimerDuration = durationMs;
    mRealTimerHandle.receiver.AssignProxy(handle.receiver.Proxy());
    mRealTimerHandle.bits = handle.bits;
}

void cGame::CancelRealTimer() {
    // The zero duration is what stops Process from firing. The receiver stays in the handle until
    // it is replaced or cleared.
    mRealTimerStart = kRealTimerCancelled;
    mRealTimerDuration = 0;
}

void cGame::SetDebugLine(const sFixedVector& from, const sFixedVector& to) {
    // There is room for one line, so a second call before the next render replaces the first.
    mDebugLineFrom = from;
    mDebugLineTo = to;
    mDebugLinePending = 1;
}

void cGame::DrawDebugLine() {
    if (mDebugLinePending == 0) return;
    // Cleared on drawing, so a line shows for one frame and has to be set again to stay visible.
    mDebugLinePending = 0;
    cGlInterface& gl = GetGlInterface();
    gl.UnbindTexture();
    gl.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    // Positions are fixed point with 4096 to the unit: 6144 becomes 1.5.
    const auto toFloat = [](int32_t v) { return static_cast<float>(v) / 4096.0f; };
    const cGlVtx3dP line[2] = {
        {toFloat(mDebugLineFrom.x), toFloat(mDebugLineFrom.y), toFloat(mDebugLineFrom.z)},
        {toFloat(mDebugLineTo.x), toFloat(mDebugLineTo.y), toFloat(mDebugLineTo.z)},
    };
    gl.DrawLines3D(line, 2, 3.0f);
}

void cGame::SetMarkedAttractor(cEntity* entity) { mMarkedAttractor.Assign(entity); }

// Null when nothing is marked, as after each Shutdown, so callers have to test it.
cEntity* cGame::GetMarkedAttractor() const { return mMarkedAttractor.Get<cEntity>(); }

// Acts on the texture manager as a whole: it evicts all textures, not just those waiting for
// release.
void cGame::DrainRenderReleases() { TextureManager().EvictAll(); }

bool IsAspectOver134() { return ScreenAspect() > 1.34f; }
bool IsAspectOver180() { return ScreenAspect() > 1.8f; }
bool IsAspectOver190() { return ScreenAspect() > 1.9f; }

float WideScreenBlend() { return (std::clamp(ScreenAspect(), 1.8f, 2.25f) - 1.8f) / 0.45f; }

void MakeTextHeap() {
    // A later start-up keeps the first heap, so pointers into it stay valid. The memory is made
    // before the manager, which works on a span over it and does not own it.
    if (gTextHeap) return;
    gTextHeapMemory = std::make_unique<std::byte[]>(kTextHeapSize);
    gTextHeap = std::make_unique<cMemoryManager>(std::span<std::byte>(gTextHeapMemory.get(), kTextHeapSize));
}

// Null until Init has called MakeTextHeap. The caller does not own the heap and must not delete
// it.
cMemoryManager* TextHeap() { return gTextHeap.get(); }
