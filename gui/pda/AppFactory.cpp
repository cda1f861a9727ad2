// The PDA's app factory: app ids to screens, the memory models the screens
// need and the help manager that the menus carry with them.

#include <array>

#include "engine/ai/AppTask.h"
#include "engine/core/Game.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/ControlApps.h"
#include "gui/frontend/FrontendApps.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/map/MapApp.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/DesktopEx.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/TaskBar.h"
#include "gui/worldapps/WorldApps.h"
#include "script/runtime/PdaScreenCommands.h"

namespace Gui {

namespace {

constexpr int32_t kDesktopId = 0;
constexpr int32_t kDeathArrestId = 17;
constexpr int32_t kReplayId = 35;
constexpr int32_t kEmailId = 34;
constexpr int32_t kRaceSelectId = 43;
constexpr int32_t kFirstReturningId = 52;
constexpr int32_t kLastMenuId = 51;
constexpr int32_t kTwoDSequenceId = 58;
constexpr int32_t kSinkingCarId = 85;
constexpr int32_t kDummyId = 88;
constexpr int32_t kAppIdCount = 89;
constexpr int32_t kNoApp = -1;

// The memory model of each id's app; -1 where the id has none.
constexpr std::array<int8_t, kAppIdCount> kAppModels = [] {
    std::array<int8_t, kAppIdCount> models{};
    models.fill(-1);
    models[0] = 0;
    models[16] = 1;
    models[17] = 1;
    models[18] = 0;
    for (int32_t id : {26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 41, 42, 43, 51, 52, 53, 54, 55, 56, 57}) {
        models[static_cast<size_t>(id)] = 0;
    }
    for (int32_t id = 58; id <= 88; ++id) models[static_cast<size_t>(id)] = 1;
    for (int32_t id : {59, 63, 81}) models[static_cast<size_t>(id)] = -1;
    for (int32_t id : {72, 79, 83}) models[static_cast<size_t>(id)] = 0;
    return models;
}();

// The app object of the id from the GUI heap; null for an id without an
// app or when the heap is full.
cPdaApp* BuildApp(int32_t id) {
    switch (id) {
        case 0: return new cDesktopEx();
        case 16: return new cHudApp();
        case 17: return new cDeathArrestApp();
        case 18: return new cMapApp();
        case 26: return new cPauseBriefApp();
        case 27: return new cPauseGameApp();
        case 28: return new cPauseLoadSaveDelApp();
        case 29: return new cPauseStatsApp();
        case 31: return new cAutoSaveSelectApp();
        case 32: return new cTradeStatsApp();
        case 33: return new cContactsApp();
        case 34: return new cEmailApp();
        case 35: return new cReplayLevelApp();
        case 36: return new cAmmozoneApp();
        case 41: return new cSettingsApp();
        case 42: return new cRadioApp();
        case 43: return new cSinglePlayerRaceSelectApp();
        case 51: return new cVigilanteApp();
        case 52: return new cSafehouseApp();
        case 53: return new cLaptopApp();
        case 54: return new cTradeStorageApp();
        case 55: return new cTradeApp();
        case 56: return new cAdjustableHUDApp();
        case 57: return new cControllerConfigApp();
        case 58: return new cTwoDSequenceApp();
        case 60: return new cScratchCardApp();
        case 61: return new cMolotovApp();
        case 62: return new cHotWiringApp();
        case 64: return new cBombDisposalApp();
        case 65: return new cDumpsterWeaponStashApp();
        case 66: return new cQuickTradingApp();
        case 67: return new cSearchingBodiesApp();
        case 68: return new cLotechGateSmashApp();
        case 69: return new cLiftGateSmashApp();
        case 70: return new cEmptyTheBootApp();
        case 71: return new cVanCuttingApp();
        case 72: return new cTattooingApp();
        case 73: return new cDrugVanSlashApp();
        case 74: return new cMagneticCraneApp();
        case 75: return new cExplodingPoliceVansApp();
        case 76: return new cSmashElectronicLockApp();
        case 77: return new cWinchingApp();
        case 78: return new cRifleConstructionApp();
        case 79: return new cSafeCrackingApp();
        case 80: return new cBombPlantingApp();
        case 82: return new cRestartEngineApp();
        case 83: return new cCarBombFittingApp();
        case 84: return new cBugPlantingApp();
        case 85: return new cSinkingCarApp();
        case 86: return new cEngineSabotageApp();
        case 87: return new cDeedApp();
        case kDummyId: return new cDummyApp();
        default: return nullptr;
    }
}

// Whether the HUD overlay stays over the screen of the id: hidden over the
// menus, over the full-screen mini-games and over the 2D sequences.
bool HudOverlayShownFor(int32_t id) {
    if (id < kFirstReturningId) return false;
    if (id >= kTwoDSequenceId && id <= 87) {
        for (int32_t hidden : {58, 60, 61, 72, 74, 87}) {
            if (id == hidden) return false;
        }
    }
    return true;
}

constexpr uint32_t kTextureGroups = 5;
constexpr const char* kPdaTextTable = "PDA";

}  // namespace

int32_t cPda::AppMemoryModel(int32_t id) {
    if (id < 0 || id >= kAppIdCount) return -1;
    return kAppModels[static_cast<size_t>(id)];
}

bool cPda::AppAllowsHelp(int32_t id) {
    switch (id) {
        case 16:
        case 53:
        case 56:
        case 57:
        case 58:
            return false;
        default:
            return id < 60 || id > 88;
    }
}

void cPda::CreateAppNow(bool force, bool resetInput) {
    // From its own switch point the transition goes on to uncover the app.
    if (mSteppingTransition != 0) {
        if (mCurrentApp == nullptr || force) CreateApp(resetInput);
        return;
    }
    const bool cutShort = mTransition != nullptr;
    StartTransition(kNoTransition);
    if (mCurrentApp == nullptr || force) CreateApp(resetInput);
    // A transition cut short still gives the player's control back and lets
    // the game run again on the HUD, as its end would have.
    if (cutShort) EndTransitionRules();
}

void cPda::CreateApp(bool resetInput) {
    if (resetInput) mInputEnabled = IsPdaInputAllowFlag() ? 1 : 0;

    const int32_t oldId = mCurrentApp != nullptr ? mCurrentAppId : kNoApp;
    if (mCurrentApp != nullptr) UnloadApp();

    if (mReturnWhenDone != 0 && mNextAppId > kLastMenuId) {
        const cPlayer* player = PlayerTable().Current();
        if (player == nullptr || iAppTask::GetWaitingAppId(*player, iAppTask::kAnyState) == kNoApp) {
            // The mini-game is no longer wanted: the old screen again. Leaving
            // the HUD took the player's control away; the HUD built again
            // gives it back when the switch ends, as any way back to it does.
            mNextAppId = oldId;
            if (oldId == kHudAppId) mRestorePlayerControl = 1;
        }
    }
    if (mHelpManager != nullptr) {
        mHelpManager->Reset();
        mHelpManager->LoadSprites(false);
    }

    cTaskBar& taskBar = TaskBar();
    const int32_t id = mNextAppId;
    if (id == kHudAppId) {
        CreateDayLabel();
    } else {
        HideClock();
    }
    if (id == kDesktopId || id == kHudAppId) taskBar.ClearBackDepth();
    taskBar.UpdatePdaButton(id == kHudAppId);
    if (id == kReplayId) {
        if (cPlayer* player = PlayerTable().Current()) player->StartFollowCamera();
    }

    SyncHelpManager(oldId);

    cPdaApp* app = nullptr;
    const int32_t model = AppMemoryModel(id);
    if (model >= 0) {
        SetMemoryModel(model);
        if (id == kEmailId) {
            taskBar.RemoveMailIcon();
            taskBar.AddUnreadMail(0);
        }
        app = BuildApp(id);
    }

    if (mMemoryModel == kMenuModel && mHelpManager != nullptr) mHelpManager->LoadSprites(true);
    taskBar.SetWeaponSelectLock(mMemoryModel != kMenuModel);
    mCurrentApp = app;
    mCurrentAppId = app != nullptr ? id : kNoApp;
    mOwnsCurrentApp = app != nullptr ? 1 : 0;

    HudOverlay::SetVisible(HudOverlayShownFor(id));
    if (app != nullptr) app->Init();
    taskBar.SetShortcutFlag(false);
    if (mHelpManager != nullptr) mHelpManager->DisableMarkers();
    if (auto* desktop = dynamic_cast<cDesktopEx*>(app)) desktop->SetCarouselPosition(mDesktopPosition);
    mSwitchPending = 0;
}

void cPda::UnloadApp() {
    if (mCurrentApp == nullptr) return;
    cTextureManager& textures = TextureManager();
    std::array<bool, kTextureGroups> keep{};
    for (uint32_t group = 0; group < kTextureGroups; ++group) {
        keep[group] = textures.KeepsUnused(group);
        textures.SetKeepUnused(group, false);
    }
    // What the screen loaded goes with it.
    textures.EvictCategory(0);
    textures.EvictCategory(1);

    // The help manager forgets the screen and the task bar's message box
    // hides here once they exist.
    cPdaApp* app = mCurrentApp;
    mPreviousAppId = mCurrentAppId;
    // A screen shown by its maker stays its maker's to end and delete.
    if (mOwnsCurrentApp != 0) {
        app->DeInit();
        delete app;
    }
    mCurrentApp = nullptr;
    mCurrentAppId = kNoApp;
    mOwnsCurrentApp = 0;
    // The help pictures a menu screen loaded go after the screen, also when
    // no switch follows (the program's end).
    if (mHelpManager != nullptr) {
        mHelpManager->Reset();
        mHelpManager->LoadSprites(false);
    }
    for (uint32_t group = 0; group < kTextureGroups; ++group) textures.SetKeepUnused(group, keep[group]);
}

void cPda::SetMemoryModel(int32_t model) {
    ResourceManager().Flush();
    if (model == mMemoryModel) return;
    cTextureManager& textures = TextureManager();
    // Every unreferenced texture goes, also those the game side keeps: the
    // other side's working set is loaded into the memory they held.
    Game().DrainRenderReleases();
    if (model == kMenuModel) {
        for (uint32_t group = 2; group < kTextureGroups; ++group) textures.SetKeepUnused(group, false);
        // The race select is picked from the world and goes straight back.
        if (mNextAppId != kRaceSelectId) RenderWorld().Stop();
        // A saved type without a theme gets the first one: the menus are
        // never left without a skin.
        const int32_t savedTheme = SavedPdaTheme();
        CreateTheme(cPdaTheme::IsType(savedTheme) ? savedTheme : cPdaTheme::kRed);
        LoadPdaSharedText(kPdaTextTable);
        TaskBar().LoadPdaSprites(true);
        ++mMenuModelLoads;
    } else {
        // The spinner draws a frame of the set about to go: a map left
        // while it still spins takes it along.
        DropBusySpinner();
        TaskBar().LoadPdaSprites(false);
        DestroyTheme();
        UnloadPdaSharedText();
        for (uint32_t group = 2; group < kTextureGroups; ++group) textures.SetKeepUnused(group, true);
        RenderWorld().Start();
        ++mGameModelLoads;
    }
    Gfx2d::BgManager().ResetOrderTable();
    mMemoryModel = model;
}

void cPda::SyncHelpManager(int32_t oldId) {
    if (mHelpManager != nullptr) {
        if (mNextAppId == kHudAppId) DeleteHelpManager();
        return;
    }
    const bool fromOutsideTheMenus =
        oldId == kNoApp || oldId == kHudAppId || oldId == kDeathArrestId || oldId == kReplayId ||
        (mNextAppId == kReplayId && (oldId == kTwoDSequenceId || oldId == kSinkingCarId));
    if (!fromOutsideTheMenus || !AppAllowsHelp(mNextAppId)) return;
    mHelpManager = new cPdaHelpManager();
    if (mHelpManager != nullptr) mHelpManager->Init();
}

}  // namespace Gui
