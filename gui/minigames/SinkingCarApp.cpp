/*
 * Plays the escape from a vehicle filling with water: the level rises with each playing update,
 * and the player has to break the window or, in the tank, turn the hatch wheel before it passes
 * the top. Init builds one of the two, and the window, hatch and bubbles are handed a pointer to
 * the same mWaterLevel. Touch handlers pass taps and wheel angles to them, while StateStep decides
 * between escape and drowning and Finish tells the task. Draw lays a swaying mesh over a depth
 * mask. DeInit takes back the palettes, radio, task bar and pass mask that Init changed.
 */
#include "gui/minigames/SinkingCarApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "gui/hud/HudOverlay.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/BgWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr uint32_t kBottomScreen = Gfx2d::kScreenBottom;
constexpr int32_t kFullScreenW = 1024;
constexpr int32_t kFullScreenH = 768;
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kSpritePaletteScreen = 1;
constexpr int32_t kSlideFrom = -1800;
constexpr int32_t kTankSlideTo = -63;
constexpr uint32_t kWindowLayer = 2;
constexpr uint32_t kFrontLayer = 1;
constexpr uint32_t kSeaLayer = 3;
// Shares layer 3 with the sea, which works because the sea is loaded for cars and the open hatch
// for the tank, never both.
constexpr uint32_t kOpenHatchLayer = 3;
constexpr int32_t kWindowPictureX = -40;
constexpr int32_t kWindowPictureY = 388;
constexpr int32_t kHatchX = 48;
constexpr int32_t kHatchY = 420;
constexpr uint32_t kFrontPicture = 175;
constexpr uint32_t kClosedHatchPicture = 189;
constexpr uint32_t kOpenHatchPicture = 190;
// The window picture of car window types 0 to 3.
constexpr std::array<uint32_t, 4> kWindowPictures{172, 171, 174, 173};
constexpr int32_t kFrontPictureY = 426;
constexpr int32_t kWarningPriority = 2;
constexpr int32_t kSinkingCarStream = 6;

// The sea's sway: its angle step, the drift's pull back and its wrap.
constexpr uint16_t kSeaAngleStep = 455;
// Positions here carry 12 fraction bits, so 1228 is about 0.3 of a pixel taken off per step.
constexpr int32_t kSeaPull = 1228;
// 256 pixels with 12 fraction bits (256 * 4096).
constexpr int32_t kSeaWrap = 0x100000;
constexpr int32_t kSeaRaise = 50;

// The car's bubbles: position, spawn area, bubbles and period.
struct sEmitterRow {
    int32_t x, y, w, h, bubbles;
    uint16_t period;
};
constexpr std::array<sEmitterRow, 3> kEmitterRows{{
    {120, 650, 10, 10, 8, 15},
    {300, 600, 10, 10, 2, 16},
    {230, 620, 90, 70, 5, 35},
}};

// The water mesh: 4 x 4 cells of 200 x 104 from (sx, 320) down, the
// texture repeating every 409 / 2048 of it, each vertex swaying.
constexpr int32_t kMeshCells = 4;
constexpr int32_t kCellW = 200;
constexpr int32_t kCellH = 104;
constexpr int32_t kMeshTop = 320;
constexpr int32_t kCellTexels = 409;
constexpr int32_t kSwayAmount = 15;
// Masked to 16 bits this is 16384, a quarter of the 65536 turn, so row 0 starts at the top of its
// swing.
constexpr int32_t kSwayRowPhase = 81920;
constexpr int32_t kSwayRowStep = 26624;
// A full swing takes 65536 / 512 = 128 frames.
constexpr int32_t kSwayFrameStep = 512;
constexpr int32_t kColourFormat = 5;
// Cells do not share vertices: 4 * 4 cells with 4 corners make 64.
constexpr int32_t kMeshVertices = kMeshCells * kMeshCells * 4;

// The wheel angle of a screen point around the hatch's hub.
uint16_t WheelAngleAt(int32_t x, int32_t y) {
    const int32_t across = 4096 * cSinkingCarHatch::kWheelX - 4096 * x;
    const int32_t down = 4096 * y - 4096 * cSinkingCarHatch::kWheelY;
    // The cast wraps a negative angle into 0 to 65535, where 65536 is a full turn.
    return static_cast<uint16_t>(-FixedAtan2(across, down));
}

// Gives null without a player, on foot, or when what the player is in is not a cVehicle.
cVehicle* PlayerVehicle(const cPlayer* player) {
    return player != nullptr ? dynamic_cast<cVehicle*>(player->GetVehicle()) : nullptr;
}

}  // namespace

uint16_t cSinkingCarApp::WaterTextureIdAt(std::span<const uint8_t> list) {
    // Both bytes of the id have to lie inside the list; a shorter one gives kNoTexture instead of
    // reading past its end.
    if (list.size() < kWaterTextureByte + 2) return kNoTexture;
    // Low byte first: 0x34 followed by 0x12 gives 0x1234.
    return static_cast<uint16_t>(list[kWaterTextureByte] | (list[kWaterTextureByte + 1] << 8));
}

// The four corners, in strip order, of the lopsided area where water can be seen. DrawMask and
// DrawFade share it, so the fade covers exactly the masked part. sx moves it along with the slide.
std::array<cGlVtx2dPC, 4> cSinkingCarApp::WaterWindow(int32_t sx, uint8_t grey, uint8_t alpha) {
    const auto x = [sx](int32_t dx) { return static_cast<int16_t>(sx + dx); };
    return {{{x(0), 0, grey, grey, grey, alpha},
             {x(565), 0, grey, grey, grey, alpha},
             {x(0), 336, grey, grey, grey, alpha},
             {x(533), 297, grey, grey, grey, alpha}}};
}

cSinkingCarApp::cSinkingCarApp() : cMiniGameApp(kAppId, 64) {
    SetProjectionFlags(kStretched);
    const cVehicle* vehicle = PlayerVehicle(PlayerTable().Current());
    // Read once, so the choice between car and tank stays the same for the whole screen even if
    // the player's vehicle changes. Without a vehicle it is type 0.
    mVariant = vehicle != nullptr ? vehicle->GetWindowType() : 0;
}

cSinkingCarApp::~cSinkingCarApp() = default;

// Finds the water texture's id in a list resource, requests it if needed and keeps it referenced
// while the screen is up. On any early return mWaterTexture stays as it was, and Draw and
// CameraStep test its id.
void cSinkingCarApp::HoldWaterTexture() {
    const uint16_t listId = FixedResourceId(kFixedIdBackgroundTextures);
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> list = listId != 0 ? ResourceManager().LoadResourceData(listId, &size) : nullptr;
    const uint16_t id = list != nullptr ? WaterTextureIdAt({list.get(), size}) : kNoTexture;
    // The package pads a resource with zeros; id 0 is never a texture.
    if (id == kNoTexture || id == 0 || id == mWaterTexture.id) return;
    if (!IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
    if (TextureResource(id) == nullptr) return;
    // Counted up before the id is stored in the holder; DeInit replaces the holder with an empty
    // one.
    ResourceManager().AddRef(id);
    mWaterTexture = sResourceIdHolder(id);
}

// Changes several things outside this screen, such as the replay, radio, palettes and back button.
// Whatever is added here needs its counterpart in DeInit.
bool cSinkingCarApp::Init() {
    ReplayMgr().PauseForMiniGame(true);
    Pda().SetCustomPassMask(kMaskLayers);
    HoldWaterTexture();
    mSeaAngle = 0;
    SoundManager().Radio().SetStreamOverride(kSinkingCarStream, 0);
    Gfx2d::BgManager().LoadPalette(kBottomScreen, mVariant == kTankVariant ? kTankPalette : kCarPalette);
    SpriteManager().LoadPalette(kSpritePaletteScreen, kSpritePalette);

    TaskBar().SetBackButtonVisible(false);
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    // Has to come before the hatch or the window is built, since both are given these frames.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetHelpTextLine(kHelpLine);
    ShowHelpTextWithCallback(mVariant == kTankVariant ? kTankHelp : kCarHelp, kHelpFrames, true, true, 1, 3);

    // Must precede the branch below: the hatch takes the two picture ids and BuildCar looks up the
    // window picture, all of which are set here.
    AddPictures();
    if (mVariant == kTankVariant) {
        mHatch = std::make_unique<cSinkingCarHatch>();
        mHatch->Init(mSprites.Frames(), mClosedHatchPicture, mOpenHatchPicture, &mWaterLevel, this);
    } else {
        BuildCar();
    }

    const cPlayer* player = PlayerTable().Current();
    const cGenericPlayerMiniGameTask* task = Task();
    // A nonzero first parameter selects the eject ending: an explosion, a longer end count and the
    // player taken out of the vehicle.
    if (player != nullptr && player->IsInMiniGameTask() && task != nullptr && task->Param(0) != 0) mEject = 1;
    // The base's result; a missing water texture does not make Init fail.
    return made;
}

void cSinkingCarApp::AddPictures() {
    const uint32_t from = PackPoint(kSlideFrom, 0);
    if (mVariant == kTankVariant) {
        mClosedHatchPicture =
            AddBgWindow(kHatchX, kHatchY, kFullScreenW, kFullScreenH, kClosedHatchPicture, kBottomScreen, kWindowLayer);
        mOpenHatchPicture =
            AddBgWindow(kHatchX, kHatchY, kFullScreenW, kFullScreenH, kOpenHatchPicture, kBottomScreen, kOpenHatchLayer);
        // Both hatch pictures lie at the same spot, so the open one starts hidden.
        if (cWnd* open = GetChildById(mOpenHatchPicture)) open->SetVisible(false);
        SetSlide(from, PackPoint(kTankSlideTo, 0));
    } else {
        // Window types without a picture of their own (none, and the two
        // the player's own starter may bring) play as type 0: without a
        // picture no tap could ever count.
        const uint32_t picture = kWindowPictures[static_cast<size_t>(PlayedWindowType(mVariant))];
        mWindowPicture = AddBgWindow(kWindowPictureX, kWindowPictureY, kFullScreenW, kFullScreenH, picture,
                                     kBottomScreen, kWindowLayer);
        SetSlide(from, PackPoint(0, 0));
    }
    // Added for cars and the tank alike, on the layer that CameraStep also waits for.
    AddBgWindow(0, kFrontPictureY, kFullScreenW, kFullScreenH, kFrontPicture, kBottomScreen, kFrontLayer);
}

// Builds what the tank does not have: the sea, the bubbles and the breakable window. In the tank
// these pointers stay null, which the other methods test for.
void cSinkingCarApp::BuildCar() {
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    // mSea only borrows the background, which belongs to the manager; its slot is compared before
    // later use.
    mSea = backgrounds.LoadTileBg(kBottomScreen, kSeaLayer, kSeaTiles, kSeaScreen, 32, 32, 0);
    backgrounds.UploadBg(kBottomScreen, kSeaLayer);
    mSeaScrollX = 0;
    mSeaDrift = 0;
    backgrounds.SetLayerOrder(0, 1, 2, 3);
    for (size_t i = 0; i < mEmitters.size(); ++i) {
        const sEmitterRow& row = kEmitterRows[i];
        mEmitters[i] = std::make_unique<cBubbleEmitter>();
        // The emitter receives the address of mWaterLevel, so it has to be gone before this object
        // is; DeInit sees to that.
        mEmitters[i]->Set(row.x, row.y, row.w, row.h, row.bubbles, row.period, &mWaterLevel, this);
    }
    mWindow = std::make_unique<cSinkingCarWindow>();
    mWindow->Init(mSprites.Frames(), GetBgWindowById(mWindowPicture), &mWaterLevel, this, PlayedWindowType(mVariant));
}

void cSinkingCarApp::DeInit() {
    ReplayMgr().PauseForMiniGame(false);
    cMiniGameApp::DeInit();
    SoundManager().Radio().ClearStreamOverride();
    ClearHelp();
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcuts = taskBar.ShortcutBar()) {
        shortcuts->ClearIcons();
        shortcuts->SetEnabled(0, true);
    }
    // Emitters, window and hatch go before mSprites is released, because they were handed its
    // frames.
    for (std::unique_ptr<cBubbleEmitter>& emitter : mEmitters) {
        if (emitter != nullptr) emitter->Release();
        emitter.reset();
    }
    if (mWindow != nullptr) mWindow->Release();
    mWindow.reset();
    if (mHatch != nullptr) mHatch->Release();
    mHatch.reset();
    // The sea is the background manager's; it goes with the screen.
    if (mSea != nullptr && Gfx2d::BgManager().GetBg(kBottomScreen, kSeaLayer) == mSea) {
        // Reached only if layer 3 still holds our sea; otherwise this would unload a background
        // that someone else put there.
        Gfx2d::BgManager().UnloadBg(kBottomScreen, kSeaLayer);
    }
    mSea = nullptr;
    mSprites.Release();
    SpriteManager().LoadDefaultPalette(kSpritePaletteScreen);
    Gfx2d::BgManager().LoadDefaultPalette(kBottomScreen);
    // Undoes the SetLayerOrder call from BuildCar.
    Gfx2d::BgManager().ResetOrderTable();
    taskBar.SetBackButtonVisible(true);
    mWaterTexture = sResourceIdHolder();
    Pda().SetCustomPassMask(0);
}

// Tried from OnStart and again in each Update until the water texture and both pictures are ready,
// then done once. The game camera therefore stays unchanged while anything is still loading, and
// for good if no water texture is held.
void cSinkingCarApp::CameraStep() {
    if (mCameraSet != 0 || mWaterTexture.id == kNoResourceId || !IsResourceReady(mWaterTexture.id)) return;
    const Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    for (uint32_t layer : {kFrontLayer, kWindowLayer}) {
        const Gfx2d::cBg* picture = backgrounds.GetBg(kBottomScreen, layer);
        if (picture == nullptr || !picture->IsTextureReady()) return;
    }
    UseMiniGameCamera(kCameraDistance);
    mCameraSet = 1;
}

void cSinkingCarApp::OnStart() {
    CameraStep();
    SlideIn();
}

void cSinkingCarApp::OnClosed() {
    SlideOut();
    // Steps may carry the level past 255, since 254 still gets a full step; DrawFade clamps it.
    if (mFadeLevel <= 254) mFadeLevel += kFadeStep;
}

void cSinkingCarApp::SeaStep() {
    // Wraps by itself at 65536, so the sway repeats after about 144 steps.
    mSeaAngle = static_cast<uint16_t>(mSeaAngle + kSeaAngleStep);
    // The absolute sine lies between 0 and 4096, so a step moves the sea between 0.3 of a pixel
    // back and 0.7 forward, with forward winning over time.
    mSeaDrift += std::abs(FixedSin(mSeaAngle)) - kSeaPull;
    if (mSeaDrift > kSeaWrap) mSeaDrift -= kSeaWrap;
    // Something else may have taken the slot since.
    if (mSea != nullptr && Gfx2d::BgManager().GetBg(kBottomScreen, kSeaLayer) == mSea) {
        // Shifts drop the 12 fraction bits: a drift of 32768 is 8 pixels and gives a scroll of 8 -
        // 50 = -42.
        mSea->SetScroll(mSeaScrollX >> 12, (mSeaDrift >> 12) - kSeaRaise);
    }
}

void cSinkingCarApp::Update() {
    CameraStep();
    if (mVariant != kTankVariant) SeaStep();
    // Window and hatch step before StateStep, so a hatch that opens now is noticed in this same
    // update, while the water level they see is the one from the update before.
    if (mWindow != nullptr) mWindow->Step(PlayedWindowType(mVariant));
    if (mHatch != nullptr) mHatch->Step();
    for (const std::unique_ptr<cBubbleEmitter>& emitter : mEmitters) {
        if (emitter != nullptr) emitter->Step(mSprites.Frames());
    }
    HudOverlay::SetHealthBarMode(0);
    StateStep();
    cPdaApp::Update();
}

// Leaves the game through a fade. Only kPlaying lets it through, so a second hit cannot restart
// the fade and a drowned player cannot escape. The state changes even without a player.
void cSinkingCarApp::StartEscape(int32_t fadeFrames) {
    if (mGameState != kPlaying) return;
    if (cPlayer* player = PlayerTable().Current()) player->ScreenFade(0).FadeIn(fadeFrames, true, false);
    mGameState = kGettingOut;
}

void cSinkingCarApp::StateStep() {
    cPlayer* player = PlayerTable().Current();
    switch (mGameState) {
        case kStarting:
        case kStarted:
            // Falls straight into kPlaying, so the water already rises in the first update.
            mGameState = kPlaying;
            [[fallthrough]];
        case kPlaying:
            mWaterLevel += kWaterRise;
            if (mWaterLevel > kWaterWarning) {
                // The flag keeps the sound to one playing, since the level stays above the mark
                // from then on.
                if (mWarned == 0) {
                    mWarned = 1;
                    PlaySoundEffectScaled(kWarningSound, 127, kWarningPriority, 2, 0, 0);
                }
                if (mWaterLevel > kWaterTop) {
                    if (mWindow != nullptr) mWindow->SetBreathing(false);
                    mGameState = kDrowned;
                    if (player != nullptr) player->ScreenFade(0).FadeIn(kLongFadeFrames, true, false);
                    // Returns ahead of the hatch test: if the water tops out in the update in
                    // which the hatch opens, the player drowns.
                    return;
                }
            }
            // Covers the tank; a car's escape is started from OnPress at the hit that breaks the
            // window.
            if (mHatch != nullptr && mHatch->IsOpen()) StartEscape(kLongFadeFrames);
            return;
        case kGettingOut:
            // Waits for the fade to end. Without a player there is nothing to wait for and the
            // state moves on at once.
            if (player != nullptr && player->ScreenFade(0).IsActive()) return;
            mGameState = kOut;
            if (mEject != 0) {
                const cVehicle* vehicle = PlayerVehicle(player);
                const cEntity* under = vehicle != nullptr ? static_cast<const cEntity*>(vehicle) : player;
                sExplosionRequest request;
                request.kind = kExplosionKind;
                // Takes x and y from the vehicle, or from the player when there is none, but a
                // fixed height.
                if (under != nullptr) request.position = {under->GetPosition().x, under->GetPosition().y, kExplosionZ};
                AddExplosion(request);
            }
            return;
        case kOut:
            // Tested before counting, so Finish first runs in the 6th update here, or the 21st
            // with eject. The state is never left, and the calls that follow are stopped by
            // mFinished.
            if (mEndCounter >= (mEject != 0 ? kEjectEndFrames : kEndFrames)) Finish();
            ++mEndCounter;
            return;
        case kDrowned:
            // Counted before the test, unlike the escape's: the player dies
            // in the 5th frame (20th with eject) after the fade started.
            ++mEndCounter;
            // The counter keeps growing, so mStatsDone is what limits the death and the statistics
            // entry to one time.
            if (mEndCounter >= (mEject != 0 ? kEjectEndFrames : kEndFrames) && mStatsDone == 0) {
                mStatsDone = 1;
                if (player != nullptr) {
                    player->SetHealth(0);
                    player->SetCollidable(false);
                }
                GameStats().AddDamageKind14KillOrEscape();
                Finish();
            }
            return;
        default:
            return;
    }
}

// Reached from both endings and does its work once. The flag is set before the player is looked
// up, so the screen counts as finished even without one.
void cSinkingCarApp::Finish() {
    if (mFinished != 0) return;
    mFinished = 1;
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    if (mEject != 0) {
        // Done before the callback, so the player is already out of the vehicle when the task
        // hears of the end.
        if (cVehicle* vehicle = PlayerVehicle(player)) vehicle->RemoveOccupant(*player);
    }
    if (!player->IsInMiniGameTask()) return;
    // No result is written: the task keeps its preset pass.
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

void cSinkingCarApp::OnPress(GuiEvent& event) {
    cMiniGameApp::OnPress(event);
    // Taps matter for cars only; the tank is worked through the touch and drag handlers below.
    if (mVariant == kTankVariant || mGameState != kPlaying || mWindow == nullptr) return;
    mWindow->Hit(event.touch.x, event.touch.y, PlayedWindowType(mVariant));
    if (mWindow->IsBroken()) StartEscape(kCarFadeFrames);
}

void cSinkingCarApp::OnTouchBegin(GuiEvent& event) {
    cMiniGameApp::OnTouchBegin(event);
    // Computed in 64 bits because the squares outgrow 32: a distance of 100 pixels is 409600 here,
    // and its square is about 1.7e11.
    const int64_t dx = 4096 * int64_t{event.begin.x} - 4096 * int64_t{cSinkingCarHatch::kWheelX};
    const int64_t dy = 4096 * int64_t{event.begin.y} - 4096 * int64_t{cSinkingCarHatch::kWheelY};
    const auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // Back to whole pixels: offsets of 30 and 40 give 50, which is then compared with kGrabRadius.
    const auto distance = static_cast<int16_t>(root >> 12);
    if (distance > kGrabRadius || mGameState != kPlaying || mHatch == nullptr || mHatch->IsOpen()) return;
    // Marks that this touch began on the wheel. OnDrag needs it, so a drag that starts elsewhere
    // and crosses the wheel does not turn it.
    mTurning = 1;
    mHatch->Grab(WheelAngleAt(event.begin.x, event.begin.y));
    ShowHatchHint(false);
}

void cSinkingCarApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    if (mTurning == 0 || mGameState != kPlaying || mHatch == nullptr || mHatch->IsOpen()) return;
    // The drag comes in screen positions, the touch's start in the app's
    // own: the hub is the wheel's, which slides in with the app.
    const sWndPoint finger = ScreenToLocal({static_cast<int16_t>(event.drag.currentX),
                                            static_cast<int16_t>(event.drag.currentY)});
    // Only sets where the wheel should go; the hatch is stepped from Update.
    mHatch->SetTarget(WheelAngleAt(finger.x, finger.y));
}

void cSinkingCarApp::OnDragEnd(GuiEvent& event) {
    cMiniGameApp::OnDragEnd(event);
    mTurning = 0;
    // Brings the hint back after a turn that was not enough, and keeps it away once the hatch is
    // open.
    if (mHatch != nullptr) ShowHatchHint(!mHatch->IsOpen());
}

void cSinkingCarApp::ShowHatchHint(bool show) {
    if (mHatch != nullptr) mHatch->ShowHint(show);
}

void cSinkingCarApp::Draw(int32_t pass) {
    // Pass 6 draws the closing fade and pass 0 the water. The fade is handled first so that it
    // does not depend on the water texture.
    if (pass == 6) {
        DrawFade();
        return;
    }
    if (pass != 0 || mWaterTexture.id == kNoResourceId) return;
    const cTexture* texture = LoadedTexture(mWaterTexture.id);
    if (texture == nullptr || texture->GlName() < 0) return;
    cGlInterface& gl = GetGlInterface();
    // Each matrix is pushed and popped in its own mode, and the mode ends on model view, so the
    // caller's matrices come back as they were.
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Ortho(0.0f, static_cast<float>(kFullScreenW), 0.0f, static_cast<float>(kFullScreenH), -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The mask has to be written before the water, which is drawn against its depth.
    DrawMask();
    DrawWater();
    // Lets later drawing pass whatever depth the mask left behind.
    gl.SetDepthFunc(GL_ALWAYS);
    gl.PopMatrix();
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelView);
}

void cSinkingCarApp::DrawWater() const {
    const cTexture* texture = LoadedTexture(mWaterTexture.id);
    if (texture == nullptr) return;
    const int32_t sx = SlideCurrent().x;
    const auto f = static_cast<int32_t>(FrameCounter());
    // A vertex depends on its grid position and the frame alone, so corners shared by neighbouring
    // cells land on the same point and no gaps open between them.
    const auto vertex = [sx, f](int32_t j, int32_t k) {
        const int32_t x = sx + kCellW * j;
        const int32_t y = kMeshTop - kCellH * k;
        // The wave repeats every 256 pixels and travels 2 pixels per frame; the sine's 4096 scale
        // is shifted out, leaving at most 15 pixels of sway.
        const int32_t swayX = (kSwayAmount * FixedSin(((x + 2 * f) * 256) & 0xFFFF)) >> 12;
        const int32_t swayY = (kSwayAmount * FixedSin((kSwayRowPhase - kSwayRowStep * k + kSwayFrameStep * f) & 0xFFFF)) >> 12;
        return cGlVtx2dPT{static_cast<int16_t>(x + swayX), static_cast<int16_t>(y + swayY),
                          static_cast<int16_t>(kCellTexels * j), static_cast<int16_t>(kCellTexels * k)};
    };
    std::array<cGlVtx2dPT, kMeshVertices> mesh{};
    size_t n = 0;
    for (int32_t j = 0; j < kMeshCells; ++j) {
        for (int32_t k = 0; k < kMeshCells; ++k) {
            // Strip order per cell: two corners on the left edge, then two on the right. The loops
            // fill the 64 entries exactly.
            mesh[n++] = vertex(j, k);
            mesh[n++] = vertex(j, k + 1);
            mesh[n++] = vertex(j + 1, k);
            mesh[n++] = vertex(j + 1, k + 1);
        }
    }
    GetGlInterface().AddStripPT(mesh.data(), kMeshVertices, static_cast<uint16_t>(texture->GlName()));
}

void cSinkingCarApp::DrawMask() const {
    WriteDepthMask(WaterWindow(SlideCurrent().x, 255, 255));
    // Puts the colour back to full white for what is drawn next, here or in the custom pass.
    GetGlInterface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Repeats the mask for the layers chosen with SetCustomPassMask in Init; the quad depends on
// neither argument.
void cSinkingCarApp::DrawCustomPass(int32_t /*layer*/, const std::array<float, 16>& /*matrix*/) { DrawMask(); }

void cSinkingCarApp::DrawFade() const {
    const auto level = static_cast<uint8_t>(std::clamp(mFadeLevel, 0, 255));
    // The level serves as both grey and alpha, so brightness and opacity rise together from 0 to
    // 255.
    const std::array<cGlVtx2dPC, 4> quad = WaterWindow(SlideCurrent().x, level, level);
    cGlInterface& gl = GetGlInterface();
    // Unbinds any texture, as the quad carries nothing but positions and colours.
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad.data(), kColourFormat, 0);
}

}  // namespace Gui
