/*
 * Runs a one-stage touch screen in which a padlock is updated until it breaks and falls, the
 * chains vanish at the break, and the task's callback fires once the lock is done. Init creates
 * the picture, chains, lock and optional hint, and DeInit releases the lock and the frames. The
 * slide is handled here: OnStart and OnClosed each move the screen by one step per call and change
 * the app's state when the end is reached. Windows are held as ids, with 0 for none.
 */
#include "gui/minigames/LotechGateSmashApp.h"

#include <GLES2/gl2.h>

#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;
constexpr int32_t kPictureLayer = 3;
constexpr int32_t kDrawOrder = 1;
constexpr int32_t kHintDrawOrder = 2;
constexpr int32_t kPadlockVariant = 0;
// Sprite layers 1, 2 and 3 are drawn inside the opening.
constexpr uint32_t kOpeningLayers = 0x0E;
// Backing away from the player.
constexpr int32_t kCameraDistance = -40960;

constexpr int32_t kHintStep = 5;
constexpr int32_t kHintLeftmost = 85;
constexpr int32_t kHintLowest = 147;
constexpr int32_t kHintLayer = 2;

struct sChainRow {
    int32_t frame;
    int32_t x;
    int32_t layer;
    std::array<int32_t, 4> edges;  // left, top, right, bottom
};
// Row i fills mChains[i], so the rows must stay in the order of eChain. Rows 0 and 1 go to layer
// 3, rows 2 and 3 to layer 2, and both layers are within kOpeningLayers.
constexpr std::array<sChainRow, cLotechGateSmashApp::kChainCount> kChainRows{{
    {2, 0, 3, {0, 0, 0, 0}},
    {1, 194, 3, {4, 0, -4, 0}},
    {4, 0, 2, {0, 0, 0, 0}},
    {5, 194, 2, {2, 0, 0, 0}},
}};


}  // namespace

cLotechGateSmashApp::cLotechGateSmashApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kLeftAligned); }

cLotechGateSmashApp::~cLotechGateSmashApp() { delete mLock; }

// Null until Init has made the chain and again after DeInit has zeroed the ids. kChainCount is a
// size, not a valid argument.
cSpriteWindow* cLotechGateSmashApp::Chain(eChain chain) const {
    const uint8_t id = mChains[chain];
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

cSpriteWindow* cLotechGateSmashApp::Hint() const {
    return mHint != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(mHint)) : nullptr;
}

bool cLotechGateSmashApp::Init() {
    Pda().SetDrawPostMask(kOpeningLayers);
    UseMiniGameCamera(kCameraDistance);
    const bool made = cMiniGameApp::Init();
    SetBackgroundStyle(0);
    HideThenDisableTaskBar();
    KeepWorldRunning();
    AddBgWindow(0, 0, kScreenW, kScreenH, kPicture, Gfx2d::kScreenBottom, kPictureLayer);
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    // Gives null past the end of the loaded set. Only the upper bound is tested, so the index must
    // not be negative.
    const auto frame = [this](int32_t index) -> const sSpriteFrame* {
        return index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
    };
    mLock = new cPadlockSmash(kPadlockX, kPadlockY);
    for (size_t i = 0; i < kChainRows.size(); ++i) {
        const sChainRow& row = kChainRows[i];
        mChains[i] = AddSpriteWindow(frame(row.frame), row.x, 0, kDrawOrder, kScreenW, kScreenH, 0);
        if (cSprite* sprite = WindowSprite(Chain(static_cast<eChain>(i)))) {
            SpriteManager().MoveToLayer(*sprite, row.layer);
            // Rows whose edges are all 0 leave the sprite's edge offsets untouched; here that is
            // rows 0 and 2.
            if (row.edges != std::array<int32_t, 4>{}) {
                sprite->SetEdgeOffsets(row.edges[0], row.edges[1], row.edges[2], row.edges[3]);
            }
        }
    }
    mLock->Setup(mSprites.Frames(), kPadlockVariant, this);
    // Decided once. With a controller in use at this moment mHint stays 0, and Hint() is null for
    // the whole run even if the player changes to touch later.
    if (GetGameControllerState().inUse == 0) {
        mHint = AddSpriteWindow(frame(0), kHintX, kHintY, kHintDrawOrder, kScreenW, kScreenH, 0);
        if (cSprite* sprite = WindowSprite(Hint())) {
            SpriteManager().MoveToLayer(*sprite, kHintLayer);
            SetSpritePulse(sprite, true);
        }
    }
    // Places the screen at the start of its slide, at x -1024, before OnStart moves it for the
    // first time.
    SetPosition(mSlideX, mSlideY);
    return made;
}

// From -1024 in steps of 40 the 25th call reaches -24, and the 26th would reach 16, so it is held
// at 0 and the app starts running.
void cLotechGateSmashApp::OnStart() {
    mSlideX = static_cast<int16_t>(mSlideX + kSlideInStep);
    if (mSlideX >= 0) {
        mSlideX = 0;
        SetState(kRunning);
    }
    SetPosition(mSlideX, mSlideY);
}

// Slides out at half the speed: from 0 in steps of 20 the 51st call reaches -1020, and the 52nd is
// held at -1024 and closes the app.
void cLotechGateSmashApp::OnClosed() {
    mSlideX = static_cast<int16_t>(mSlideX - kSlideOutStep);
    if (mSlideX <= kSlideStartX) {
        mSlideX = kSlideStartX;
        SetState(kClosed);
    }
    SetPosition(mSlideX, mSlideY);
}

void cLotechGateSmashApp::Update() {
    cPdaApp::Update();
    if (mLock == nullptr) return;
    mLock->Update();
    // Repeated on each update while the lock is broken, which is harmless since hiding a hidden
    // chain changes nothing.
    if (mLock->IsBroken()) {
        for (size_t i = 0; i < mChains.size(); ++i) {
            if (cSpriteWindow* chain = Chain(static_cast<eChain>(i))) chain->SetVisible(false);
        }
    }
    // Nothing resets this condition here, so the callback fires on each further update while the
    // player is in the mini game task.
    if (mLock->IsDone()) {
        mFinished = 1;
        const cPlayer* player = PlayerTable().Current();
        if (player != nullptr && player->IsInMiniGameTask()) {
            if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
        }
    }
    StepHint();
}

void cLotechGateSmashApp::StepHint() {
    mFingerHint.Step(Hint(), {kHintX, kHintY, kHintStep, kHintLeftmost, kHintLowest, kHintIdleFrames});
}

// Writes the opening into the depth buffer for the layers chosen by kOpeningLayers. A chain or
// hint moved to a layer outside 1 to 3 would no longer be limited to the opening.
void cLotechGateSmashApp::DrawPost(int32_t /*layer*/) {
    std::array<cGlVtx2dPC, 4> quad{};
    for (size_t i = 0; i < quad.size(); ++i) quad[i] = {kOpening[i].x, kOpening[i].y, 0, 0, 0, 255};
    WriteDepthMask(quad);
}

// The camera, the task bar and the help texts stay as they are.
void cLotechGateSmashApp::DeInit() {
    // The base's clears the app-draw masks.
    cMiniGameApp::DeInit();
    mSprites.Release();
    delete mLock;
    mLock = nullptr;
    // Zeroed ids make Chain() and Hint() return null at once instead of searching for windows of
    // the ended run.
    mChains.fill(0);
    mHint = 0;
}

}  // namespace Gui
