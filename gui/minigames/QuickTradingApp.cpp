/*
 * Runs a small PDA mini-game in which the player takes one item from a view and hands it over.
 * Update drives the states: after an opening wait LayOutItems places the items, a touch or the
 * hand-over button takes one, StepHandOver enlarges and fades it, and a closing wait ends with the
 * pass result and the task's callback. Touch goes through OnPress, OnDrag and OnRelease, while
 * UpdateController takes and hands over in one press. Child windows are kept by id, with 0 meaning
 * none, and the view itself is drawn by hand in two pieces so that items can lie between them.
 */
#include "gui/minigames/QuickTradingApp.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/LayoutQuad.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr uint8_t kChildCapacity = 64;
constexpr int32_t kLayoutW = 1024;
constexpr int32_t kLayoutH = 768;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kPlainLayer = 3;
constexpr uint32_t kViewSwitchLayer = 2;
// Off the screen: only whether it is shown counts.
constexpr int32_t kViewSwitchX = -1000;
constexpr int16_t kSlideStartX = -512;
constexpr int32_t kDrawType = 1;
constexpr int32_t kHintFrame = 4;
constexpr int32_t kHintX = 135;
constexpr int32_t kHintY = 105;
constexpr int32_t kHintWidth = 1;
constexpr int32_t kItemWindowWidth = 12;
constexpr int32_t kWindowHeight = 768;
constexpr int32_t kFirstItemFrame = 1;
constexpr int32_t kItemLayer = 5;
constexpr int32_t kTakenLayer = 1;
// Counted in updates, and used both for the wait before the items appear and for the one before
// the game ends.
constexpr uint8_t kWaitFrames = 15;
constexpr uint8_t kHandOverFrames = 29;
// The hint's slide: 90 pixels (4.12) over 15 frames.
constexpr int64_t kHintSlide = 90 * 4096;
constexpr int32_t kHintPeriod = 15;
constexpr int32_t kHintPeriodFixed = kHintPeriod * 4096;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kSoundPriority = 2;
// Texture coordinates run from 0 to 2048 across the whole texture, whatever its size in texels.
constexpr int32_t kTexelSpan = 2048;
// The view's two pieces hang from the top edge over the left 512 pixels:
// the back one shows texture rows 408 to 1024, the front one 0 to 408.
constexpr int16_t kPieceWidth = 512;
constexpr int16_t kBackHeight = 616;
constexpr int16_t kFrontHeight = 408;
constexpr int16_t kTextureHeight = 1024;

void PlayAppSound(int32_t sound) { PlaySoundEffectScaled(sound, kFullVolume, kSoundPriority, 0, 0, 0); }

}  // namespace

cQuickTradingApp::cQuickTradingApp() : cPdaApp(kAppId, kChildCapacity) { SetProjectionFlags(kStretched); }

// The reference taken in HoldViewTexture is given back here and not in DeInit, so the texture
// stays held until the app is destroyed.
cQuickTradingApp::~cQuickTradingApp() {
    if (mViewTexture != kNoTexture) ResourceManager().Release(mViewTexture);
}

bool cQuickTradingApp::Init() {
    const bool made = cPdaApp::Init();
    SetBackgroundStyle(0);
    HideThenDisableTaskBar();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    // The view slides in from 512 pixels to the left, its own width. Draw reads the current slide
    // position for the pieces it draws itself.
    SetSlide(PackPoint(kSlideStartX, 0), PackPoint(0, 0));
    mPlainPictureId = AddBgWindow(0, 0, kLayoutW, kLayoutH, kPlainPicture, kBottomScreen, kPlainLayer);
    mViewSwitchId = AddBgWindow(kViewSwitchX, 0, kLayoutW, kLayoutH, kViewPicture, kBottomScreen, kViewSwitchLayer);
    ShowWindow(mPlainPictureId, true);
    ShowWindow(mViewSwitchId, false);
    HoldViewTexture();

    // Without a task the app still works and shows the places meant for a count of one.
    mItemCount = 1;
    if (cGenericPlayerMiniGameTask* task = FindMiniGameTask(kAppId)) {
        // Failed until the hand-over is done: a game ended early reads fail.
        task->SetResult(kResultFail);
        mItemCount = static_cast<uint32_t>(task->Param(0));
    }
    // A sprite set with too few frames gives a null image instead of a read past its end.
    const sSpriteFrame* hint = kHintFrame < mSprites.Count() ? &mSprites.Frames()[kHintFrame] : nullptr;
    mDragHintId = AddSpriteWindow(hint, kHintX, kHintY, kDrawType, kHintWidth, kWindowHeight, 0);
    if (cSprite* sprite = DragHint()) sprite->SetDrawWhenPaused(true);
    ShowWindow(mDragHintId, false);
    mCursorRow = 0;
    mCursorColumn = 0;
    return made;
}

// Looks up the view's texture id in a list of 16-bit ids, low byte first: the bytes 0x34, 0x12
// give 0x1234. A list that is missing or too short gives kNoTexture. The app holds at most one
// reference: an unchanged id returns early, and a new one releases the old first.
void cQuickTradingApp::HoldViewTexture() {
    const uint16_t listId = FixedResourceId(kFixedIdBackgroundTextures);
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> list = listId != 0 ? ResourceManager().LoadResourceData(listId, &size) : nullptr;
    const size_t at = static_cast<size_t>(kViewPicture) * 2;
    uint32_t id = kNoTexture;
    if (list != nullptr && size >= at + 2) id = static_cast<uint32_t>(list[at] | (list[at + 1] << 8));
    if (id == mViewTexture) return;
    if (mViewTexture != kNoTexture) ResourceManager().Release(mViewTexture);
    mViewTexture = id;
    if (id == kNoTexture) return;
    // The picture is drawn by hand, so it is asked for here.
    if (id != 0 && !IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
    ResourceManager().AddRef(id);
}

void cQuickTradingApp::DeInit() {
    cPdaApp::DeInit();
    ClearHelp();
    mSprites.Release();
    // Id 0 reads as "no window" in SpriteOf and ShowWindow, so later calls do not reach for
    // windows of the closed app.
    mTakenItemId = 0;
    mItemIds.fill(0);
}

void cQuickTradingApp::Update() {
    cPdaApp::Update();
    switch (mState) {
        case kOpening:
            // The test is for equality, so this runs once, on the 15th update. The items are made
            // only now, together with the switch from the plain picture to the view.
            if (++mFrameCount == kWaitFrames) {
                PlayAppSound(kAppearSound);
                mState = kChoosing;
                ShowWindow(mPlainPictureId, false);
                ShowWindow(mViewSwitchId, true);
                LayOutItems();
            }
            break;
        case kHandOver:
            StepHandOver();
            break;
        case kClosingWait:
            // StepHandOver set the count back to 0, so this wait is a full 15 updates.
            if (++mFrameCount == kWaitFrames) {
                mState = kDone;
                mFinished = 1;
                mEndsTask = 1;
                if (cGenericPlayerMiniGameTask* task = FindMiniGameTask(kAppId)) {
                    // The pass result replaces the fail set in Init, and it is written before the
                    // callback fires so that whoever is called can already read it.
                    task->SetResult(kResultPass);
                    task->FireCallback();
                }
            }
            break;
        default:
            break;
    }
    StepDragHint();
    UpdateController();
}

// Counts 30 animation steps, then uses one more call to hide the items, bring the plain picture
// back and move on to the closing wait.
void cQuickTradingApp::StepHandOver() {
    if (mTakenItemId == 0) return;
    cSprite* taken = SpriteOf(mTakenItemId);
    if (mFrameCount > kHandOverFrames) {
        if (taken != nullptr) taken->SetVisible(false);
        mTakenItemId = 0;
        mState = kClosingWait;
        mFrameCount = 0;
        for (const uint8_t id : mItemIds) ShowWindow(id, false);
        ShowWindow(mPlainPictureId, true);
        ShowWindow(mViewSwitchId, false);
        return;
    }
    const auto c = static_cast<float>(++mFrameCount);
    // Scale goes from 1 to 2 while alpha falls from 1 to 0: at step 15, s is 1.5, the scale 6144
    // and alpha 0.5; at step 30 the scale is 8192 and alpha 0. The clamp catches rounding just
    // above 2, which would make alpha negative.
    const float s = std::clamp(c * 0.033333335f + 1.0f, 1.0f, 2.0f);
    if (taken != nullptr) {
        const auto scale = static_cast<int32_t>(s * 4096.0f);
        taken->SetScaleXY(scale, scale);
        taken->SetAlpha(1.0f - (s - 1.0f));
    }
}

// Slides the hint to the right again and again while an item is held. A start frame of 0 means
// that no slide is running.
void cQuickTradingApp::StepDragHint() {
    cSprite* hint = DragHint();
    if (hint == nullptr || hint->visible == 0 || mHintStartFrame == 0) return;
    const auto d = static_cast<int32_t>(FrameCounter() - static_cast<uint32_t>(mHintStartFrame)) * 4096;
    const int32_t q = d / kHintPeriod;
    // q is the part of the period that has passed, in 4.12, and the shift by 24 removes the
    // fraction bits of both factors. After 5 frames q is 1365 and the offset 29 pixels; after 15
    // it is 4096 and 90 pixels.
    hint->SetOffset(static_cast<int32_t>((static_cast<int64_t>(q) * kHintSlide) >> 24), 0);
    if (d >= kHintPeriodFixed) mHintStartFrame = static_cast<int32_t>(FrameCounter());
}

void cQuickTradingApp::LayOutItems() {
    for (size_t i = 0; i < kItemPlaces.size(); ++i) mItemPositions[i] = {kItemPlaces[i].x, kItemPlaces[i].y};
    // Places are filled from the last column and row back to the first. Index ties each window id
    // to its place, so the order of creation does not matter to the hit test.
    for (int32_t column = kColumns - 1; column >= 0; --column) {
        for (int32_t row = kRows - 1; row >= 0; --row) {
            const size_t k = Index(row, column);
            const int32_t frame = kFirstItemFrame + static_cast<int32_t>(Random64B(2));
            const sSpriteFrame* image = frame < mSprites.Count() ? &mSprites.Frames()[frame] : nullptr;
            mItemIds[k] = AddSpriteWindow(image, mItemPositions[k].x, mItemPositions[k].y, kDrawType, kItemWindowWidth,
                                          kWindowHeight, 0);
            if (cSprite* sprite = SpriteOf(mItemIds[k])) {
                sprite->SetDrawWhenPaused(true);
                SpriteManager().MoveToLayer(*sprite, kItemLayer);
            }
        }
    }
    // Each place gets a window and a random picture, even if it stays hidden. A place with
    // shownFrom 3 is hidden at a count of 2 and shown from 3 on.
    for (size_t k = 0; k < mItemIds.size(); ++k) ShowWindow(mItemIds[k], mItemCount >= kItemPlaces[k].shownFrom);
}

void cQuickTradingApp::OnPress(GuiEvent& event) {
    cPdaApp::OnPress(event);
    // One item can be taken in a game: once mTaken is set, further presses are ignored.
    if (mState != kChoosing || mTaken != 0) return;
    const cTouchState& touch = TouchState();
    const int32_t x = touch.X();
    const int32_t y = touch.Y();
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const size_t k = Index(row, column);
            const cSprite* sprite = SpriteOf(mItemIds[k]);
            if (sprite == nullptr || sprite->visible == 0) continue;
            const sWndPoint at = mItemPositions[k];
            // The hit box comes from the stored place and a fixed item size, not from the sprite.
            // Its edges are excluded, and where boxes overlap the lower row wins, then the lower
            // column.
            if (x > at.x && x < at.x + kItemWidth && y > at.y && y < at.y + kItemHeight) {
                TakeItem(row, column);
                return;
            }
        }
    }
}

void cQuickTradingApp::TakeItem(int32_t row, int32_t column) {
    if (mTaken != 0 || row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    // Set before the id is known to be valid: if the place has no window, mTakenItemId is 0 and
    // the callers do not start a hand-over.
    mTaken = 1;
    mTakenItemId = mItemIds[Index(row, column)];
    // Over both pieces of the view; the others lie under the front one.
    if (cSprite* sprite = SpriteOf(mTakenItemId)) SpriteManager().MoveToLayer(*sprite, kTakenLayer);
    mHintStartFrame = static_cast<int32_t>(FrameCounter());
    ShowWindow(mDragHintId, true);
    if (cSprite* hint = DragHint()) hint->SetOffset(0, 0);
    PlayAppSound(kTakeSound);
}

void cQuickTradingApp::OnDrag(GuiEvent& event) {
    cPdaApp::OnDrag(event);
    if (mTaken == 0 || mTakenItemId == 0) return;
    if (cWnd* item = GetChildById(mTakenItemId)) {
        // The item's corner is kept at a fixed offset from the touch, so it jumps to that position
        // on the first drag, wherever it was gripped.
        item->SetPosition(event.drag.currentX - kHoldOffset, event.drag.currentY - kHoldOffset);
    }
}

void cQuickTradingApp::OnRelease(GuiEvent& event) {
    cPdaApp::OnRelease(event);
    // Letting go hands the item over wherever it is; there is no target to hit and no way to put
    // it back.
    if (mState == kChoosing && mTaken != 0 && mTakenItemId != 0) StartHandOver();
}

void cQuickTradingApp::StartHandOver() {
    mState = kHandOver;
    mFrameCount = 0;
    // Stops the slide; StepDragHint does nothing while this is 0.
    mHintStartFrame = 0;
    ShowWindow(mDragHintId, false);
    PlayAppSound(kLetGoSound);
}

// Runs after the state step in Update, so a hand-over started here makes its first animation step
// on the next update.
void cQuickTradingApp::UpdateController() {
    if (mState != kChoosing) return;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr || !player->GetControlLayout().IsJustPressed(kHandOverAction)) return;
    // Looks for a shown item from the cursor on, going through row 0 and then row 1 of a column
    // before the next column. Past the last place the cursor returns to the first and the search
    // stops.
    for (int32_t step = 0; step < kItemCount; ++step) {
        const cSprite* sprite = ItemSprite(mCursorRow, mCursorColumn);
        if (sprite != nullptr && sprite->visible != 0) break;
        if (mCursorRow == 0) {
            mCursorRow = 1;
        } else if (mCursorColumn + 1 < kColumns) {
            mCursorRow = 0;
            ++mCursorColumn;
        } else {
            mCursorRow = 0;
            mCursorColumn = 0;
            break;
        }
    }
    // If an item is already held by touch, TakeItem changes nothing and the button hands that item
    // over.
    TakeItem(mCursorRow, mCursorColumn);
    if (mTaken != 0 && mTakenItemId != 0) StartHandOver();
}

bool cQuickTradingApp::IsViewShown() const { return IsWindowShown(mViewSwitchId); }
bool cQuickTradingApp::IsPlainPictureShown() const { return IsWindowShown(mPlainPictureId); }

void cQuickTradingApp::Draw(int32_t layer) {
    // The back piece is drawn on layer 0 and the front one on layer 2. The switch window only
    // tells whether the view is on.
    if (!IsViewShown() || (layer != 0 && layer != 2)) return;
    const bool held = mViewTexture != kNoTexture;
    // The texture must outlive the draw even if the app lets go of it.
    if (held) ResourceManager().AddRef(mViewTexture);
    const auto x = static_cast<int16_t>(SlideCurrent().x);
    if (layer == 0) {
        // y counts upwards here, so both pieces start at 768 and extend down: the back one to 152,
        // the front one to 360. Each has as many texture rows as pixels of height.
        DrawViewPiece(mViewTexture, x, kLayoutH, kPieceWidth, kBackHeight, 0, kFrontHeight, kPieceWidth,
                      kTextureHeight);
    } else {
        DrawViewPiece(mViewTexture, x, kLayoutH, kPieceWidth, kFrontHeight, 0, 0, kPieceWidth, kFrontHeight);
    }
    if (held) ResourceManager().Release(mViewTexture);
}

void cQuickTradingApp::DrawViewPiece(uint32_t textureId, int16_t x, int16_t y, int16_t w, int16_t h, int16_t tx1,
                                     int16_t ty1, int16_t tx2, int16_t ty2) const {
    // A texture that is not loaded yet is skipped for this frame, and the piece appears once it is
    // ready.
    if (textureId == 0 || textureId == kNoTexture || !IsResourceReady(textureId)) return;
    const cTexture* texture = LoadedTexture(textureId);
    if (texture == nullptr || texture->GlName() < 0) return;
    // Whole-number steps per texel: a texture 512 wide and 1024 high gives 4 and 2, so column 512
    // maps to 2048 and row 408 to 816. The lower bound of 1 avoids a division by zero.
    const int32_t ku = kTexelSpan / std::max<int32_t>(static_cast<int32_t>(texture->GetWidth()), 1);
    const int32_t kv = kTexelSpan / static_cast<int32_t>(1u << texture->GetLog2Height());
    const auto u = [ku](int32_t t) { return static_cast<int16_t>(ku * t); };
    const auto v = [kv](int32_t t) { return static_cast<int16_t>(kv * t); };
    const auto right = static_cast<int16_t>(x + w);
    const auto lower = static_cast<int16_t>(y - h);
    const std::array<cGlVtx2dPT, 4> quad{{
        {x, y, u(tx1), v(ty1)},
        {right, y, u(tx2), v(ty1)},
        {x, lower, u(tx1), v(ty2)},
        {right, lower, u(tx2), v(ty2)},
    }};
    DrawLayoutQuad(*texture, quad);
}

cSprite* cQuickTradingApp::SpriteOf(uint8_t id) const { return id != 0 ? WindowSprite(GetChildById(id)) : nullptr; }

bool cQuickTradingApp::IsWindowShown(uint8_t id) const {
    const cWnd* window = id != 0 ? GetChildById(id) : nullptr;
    return window != nullptr && window->IsVisible();
}

void cQuickTradingApp::ShowWindow(uint8_t id, bool shown) {
    if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) window->SetVisible(shown);
}

}  // namespace Gui
