/*
 * Runs a touch or controller sequence as one state machine: a swipe opens the boot, six items are
 * dragged out from the top one down, an arm brings in a lighter, and a quick flick lights it. A
 * hidden carrier window then takes the burning lighter along a path, and the HUD app is loaded.
 * StepState advances the states that need a step per frame, while the drag and path callbacks,
 * which carry no app pointer, reach the app through Current() and move the rest. The top item is
 * the one at mItemsLeft - 1, an index the touch and controller paths share. Sprites show frames
 * held in mSprites, so the set has to be loaded before them and released after them.
 */
#include "gui/minigames/EmptyTheBootApp.h"

#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/AnimateSpriteWindow.h"
#include "gui/window/Button.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr uint8_t kChildCapacity = 64;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kPictureLayer = 5;
constexpr uint32_t kPicture = 9;
constexpr int16_t kSlideStartX = -512;
constexpr uint8_t kPictureButtonId = 89;
constexpr int16_t kPressSound = 325;

struct sPoint {
    int16_t x;
    int16_t y;
};
// Listed from the bottom of the pile up: the throwing starts at mItemsLeft - 1 and counts down, so
// a higher index is taken out earlier.
constexpr std::array<sPoint, cEmptyTheBootApp::kItemCount> kItemPoints{{
    {29, 138}, {47, 141}, {70, 133}, {106, 122}, {150, 117}, {175, 113},
}};
constexpr int32_t kItemWidth = 159;
constexpr int32_t kItemHeight = 98;
// Each kind takes two consecutive frames from here, the item's picture and then its glow. Kind 2,
// for example, uses 18 + 4 = 22 for the item and 23 for the glow.
constexpr int32_t kItemFrame = 18;
constexpr int32_t kItemLayer = 5;
constexpr int32_t kGlowLayer = 3;
constexpr int32_t kDraggedLayer = 2;
constexpr int32_t kTopItemLayer = 4;
constexpr int32_t kControllerItemLayer = 1;
// Used for the first item alone. ThrowTopItem builds the later targets from its own 168 and 315,
// so a change to these two values has to be made there as well.
constexpr int16_t kFirstItemTargetX = 168;
constexpr int16_t kItemTargetY = 315;

constexpr int16_t kLighterStartX = -175;
constexpr int16_t kLighterY = 130;
constexpr int32_t kLighterWidth = 121;
constexpr int32_t kLighterHeight = 107;
constexpr int16_t kLighterOnArm = 70;
constexpr int16_t kLighterTargetX = 175;
constexpr int16_t kLighterTargetY = 77;
constexpr float kFireOffsetX = 50.75f;
constexpr float kFireOffsetY = 63.0f;
// 28672, which still fits the signed 16 bits; 8 * 4096 would be 32768 and no longer fit.
constexpr int16_t kCarrierSpeed = 7 * 4096;
// Updates that each of the three fire pictures stays, so the whole cycle lasts 12.
constexpr int32_t kFireFrames = 4;

constexpr int32_t kArrowStartY = 147;
constexpr int32_t kArrowTopY = 60;
constexpr int32_t kArrowClimb = 3;
// The cast wraps the negative value to 36409 in 16 bits.
constexpr uint16_t kArrowThrowAngle = static_cast<uint16_t>(-29127);
constexpr int32_t kArrowThrowX = 227;
constexpr float kArrowBelowItem = 175.0f;

// With 4096 as full deflection the stick has to pass 3604.48 raw units: -3605 opens the boot,
// -3604 does not.
constexpr float kStickEnd = 0.88f;
constexpr float kStickOne = 4096.0f;
constexpr int32_t kControllerItemStep = 5;
constexpr int32_t kControllerItemLowest = 314;
constexpr int32_t kControllerItemThrown = 316;
constexpr uint16_t kFirstPadButton = 0x0001;

constexpr int16_t kBurningSound = 493;
constexpr int16_t kLitSound = 602;
constexpr int32_t kLoopVolume = 50;
// Marks a voice slot as empty. UpdateSounds starts a loop only in an empty slot, and DeInit stops
// only the slots that differ from it.
constexpr int32_t kNoVoice = 255;

}  // namespace

cEmptyTheBootApp::cEmptyTheBootApp() : cPdaApp(kAppId, kChildCapacity) { SetProjectionFlags(kLeftAligned); }

// After a DeInit the pointers are already null, so the deletion here does nothing a second time;
// without one, this is where the sprites and the button go.
cEmptyTheBootApp::~cEmptyTheBootApp() {
    DestroySprites();
    delete mPictureButton;
}

// Null when another app is the current one, since the cast then fails; the callbacks test for this
// before they touch any state.
cEmptyTheBootApp* cEmptyTheBootApp::Current() { return dynamic_cast<cEmptyTheBootApp*>(Pda().GetCurrentApp()); }

// An index outside the loaded set gives null, which MakeSprite passes on as a null sprite. The
// pointer leads into mSprites and must not be used after its release.
const sSpriteFrame* cEmptyTheBootApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[index] : nullptr;
}

// Accepts any index: with no items left, mItemsLeft - 1 is -1 and the result is null.
cInteractiveSpriteWindow* cEmptyTheBootApp::Item(int32_t index) const {
    if (index < 0 || index >= kItemCount) return nullptr;
    return GetInteractiveSpriteWindowById(mItemIds[static_cast<size_t>(index)]);
}

cInteractiveSpriteWindow* cEmptyTheBootApp::Lighter() const { return GetInteractiveSpriteWindowById(mLighterId); }

bool cEmptyTheBootApp::Init() {
    SetNoPointerWord(1);
    SetSlide(PackPoint(kSlideStartX, 0), PackPoint(0, 0));
    // The result is kept for the return value only; the set-up below runs whatever it is.
    const bool made = cPdaApp::Init();
    SetBackgroundStyle(0);
    HideThenDisableTaskBar();
    AddBgWindow(0, 0, 222, 768, kPicture, kBottomScreen, kPictureLayer);
    // Has to come before CreateSprites, which looks up its pictures in this set through Frame().
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    CreateSprites();
    ClearAllHelp();
    ShowHelpTextWithCallback(kStartHelp, 0, false, true, 2, 2);
    return made;
}

// Null when the frame is not in the set or the sprite cannot be made, so the members filled from
// here are tested before use.
cSprite* cEmptyTheBootApp::MakeSprite(int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown) {
    const sSpriteFrame* image = Frame(frame);
    if (image == nullptr) return nullptr;
    cSprite* sprite =
        SpriteManager().CreateSprite(image, nullptr, nullptr, nullptr, x, y, kSpriteDrawAlways, 0, nullptr, nullptr);
    if (sprite == nullptr) return nullptr;
    SpriteManager().MoveToLayer(*sprite, layer);
    sprite->SetVisible(shown);
    return sprite;
}

void cEmptyTheBootApp::CreateSprites() {
    mOpenPictures[0] = MakeSprite(16, 0, 29, 2, false);
    mOpenPictures[1] = MakeSprite(17, 0, 0, 2, false);
    // The picture goes to the button and is not kept in a member, so DestroySprites does not touch
    // it. The button itself belongs to the app, which deletes it in DeInit or the destructor.
    if (cSprite* picture = MakeSprite(3, 0, 0, 0, true)) {
        mPictureButton = new cButton(kPictureButtonId, this, sWndRect{0, 0, 0, 0}, cButton::kNoSound, kPressSound);
        mPictureButton->SetImage(picture, false);
    }
    mArrow = MakeSprite(0, 148, kArrowStartY, 0, true);
    // Remembers each item's kind for the second loop, so that the glow made there matches the
    // picture made here.
    std::array<int32_t, kItemCount> kinds{};
    for (int32_t i = 0; i < kItemCount; ++i) {
        // Drawn separately for each place, so two items may be of the same kind.
        const int32_t kind = static_cast<int32_t>(Random64B(4));
        kinds[static_cast<size_t>(i)] = kind;
        const sPoint at = kItemPoints[static_cast<size_t>(i)];
        const sSpriteFrame* image = Frame(kItemFrame + 2 * kind);
        if (image != nullptr) {
            mItemIds[static_cast<size_t>(i)] =
                AddInteractiveSpriteWindow(at.x, at.y, kItemWidth, kItemHeight, image, 0, kSpriteDrawAlways);
        }
        if (cInteractiveSpriteWindow* item = Item(i)) {
            // The items lie over each other and a window takes a grab
            // whatever its mode, so only the one being dragged out takes
            // touches.
            item->SetEnabled(0, false);
            if (cSprite* sprite = item->GetSprite()) {
                SpriteManager().MoveToLayer(*sprite, kItemLayer);
                sprite->SetVisible(false);
            }
        }
    }
    for (int32_t i = 0; i < kItemCount; ++i) {
        const sPoint at = kItemPoints[static_cast<size_t>(i)];
        const int32_t kind = kinds[static_cast<size_t>(i)];
        // Same place as the item but on its own layer, and hidden until PulseGlow shows it.
        mGlows[static_cast<size_t>(i)] = MakeSprite(kItemFrame + 1 + 2 * kind, at.x, at.y, kGlowLayer, false);
    }
    mBootFront = MakeSprite(27, 0, 150, 4, true);
    mArm = MakeSprite(14, kArmStartX, kArmY, 0, false);
    if (const sSpriteFrame* image = Frame(13)) {
        // Starts hidden and takes no touches; AllItemsThrown shows it and ArmArrives lets it be
        // dragged.
        mLighterId = AddInteractiveSpriteWindow(kLighterStartX, kLighterY, kLighterWidth, kLighterHeight, image, 0,
                                                kSpriteDrawAlways);
        if (cInteractiveSpriteWindow* lighter = Lighter()) {
            lighter->SetEnabled(0, false);
            if (cSprite* sprite = lighter->GetSprite()) sprite->SetVisible(false);
        }
    }
    // Behaves as a hint with the lighter arrows: shown on the lighter while it waits, hidden while
    // it is held and once it is lit.
    mFlame = MakeSprite(15, kLighterOnArm, kLighterY, 0, false);
    for (int32_t i = 0; i < 3; ++i) mFire[static_cast<size_t>(i)] = MakeSprite(10 + i, 117, 196, 0, false);
    mLighterArrows[0] = MakeSprite(1, 35, 165, 0, false);
    mLighterArrows[1] = MakeSprite(2, 280, 165, 0, false);
}

// Each pointer is cleared after its sprite goes, so the second run, from the destructor after
// DeInit, holds no stale pointers.
void cEmptyTheBootApp::DestroySprites() {
    cSpriteManager& sprites = SpriteManager();
    auto destroy = [&sprites](cSprite*& sprite) {
        sprites.DestroySprite(sprite, false);
        sprite = nullptr;
    };
    for (cSprite*& sprite : mOpenPictures) destroy(sprite);
    for (cSprite*& sprite : mGlows) destroy(sprite);
    for (cSprite*& sprite : mFire) destroy(sprite);
    for (cSprite*& sprite : mLighterArrows) destroy(sprite);
    destroy(mArrow);
    destroy(mBootFront);
    destroy(mArm);
    destroy(mFlame);
}

void cEmptyTheBootApp::DeInit() {
    cPdaApp::DeInit();
    ClearAllHelp();
    // The windows went with the base's; the plain sprites show the set's
    // frames, so they go before it.
    mItemIds = {};
    mLighterId = 0;
    mCarrierId = 0;
    DestroySprites();
    delete mPictureButton;
    mPictureButton = nullptr;
    mSprites.Release();
    // Fired on every DeInit, whether or not the lighter was ever lit. After a full run it follows
    // kBootBurnHandle, which OnLighterCarried fires.
    DumpsterStash::FireHandle(kBootCompletionHandle);
    // The loops are started by UpdateSounds, which no longer runs for a closed app, so they have
    // to be stopped here.
    for (int32_t* voice : {&mVoiceA, &mVoiceB}) {
        if (*voice != kNoVoice) StopSoundEffect(*voice);
        *voice = kNoVoice;
    }
    TaskBar().SetVisible(true);
}

// The order matters: controller input changes the state first, so StepState acts on it in the same
// update, and the sounds are chosen last from the resulting state. A lighter lit by button is thus
// already in kBurning when StepState runs, and gets its fire placed there.
void cEmptyTheBootApp::Update() {
    HandleController();
    cPdaApp::Update();
    StepState();
    UpdateSounds();
}

void cEmptyTheBootApp::StepState() {
    switch (mState) {
        case kClosed: {
            if (mArrow != nullptr) {
                // Climbs 3 per update from 147. After 29 updates it stands at 60, which is still
                // allowed; the next would give 57, so it jumps back to 147.
                const int32_t y = mArrow->y - kArrowClimb;
                mArrow->SetPosition(mArrow->x, y < kArrowTopY ? kArrowStartY : y);
            }
            const cTouchState& touch = TouchState();
            // The finger must still be down: the boot opens during the swipe, not on its release.
            if (touch.DownCount() > 0 && touch.GetMoveLength() >= kOpenSwipeLength && touch.GetDirection().y >= 1 &&
                touch.X() <= kOpenSwipeMaxX) {
                OpenBoot();
            }
            break;
        }
        case kOpening:
            // The first step only swaps the two opening pictures. After a swipe that is one update
            // after OpenBoot; after the stick it is the same update, since the controller is read
            // before this.
            if (mOpeningCounter++ == 0) {
                if (mOpenPictures[0] != nullptr) mOpenPictures[0]->SetVisible(false);
                if (mOpenPictures[1] != nullptr) mOpenPictures[1]->SetVisible(true);
            } else if (TouchState().DownCount() == 0) {
                StartThrowing();
            }
            break;
        // Nothing to step: the drag callbacks and HandleController move this state on through
        // ThrowTopItem.
        case kThrowing:
            break;
        case kArmComing: {
            if (mArm == nullptr) break;
            // The lighter is moved along with the arm, 70 to its right, until the arm would reach
            // x 0 or beyond; ArmArrives then puts it at exactly 0.
            const int32_t x = mArm->x + kArmStep;
            if (x < 0) {
                mArm->SetPosition(x, kArmY);
                if (cInteractiveSpriteWindow* lighter = Lighter()) {
                    lighter->MoveTo(static_cast<int16_t>(x + kLighterOnArm), kLighterY);
                }
            } else {
                ArmArrives();
            }
            break;
        }
        case kLighter: {
            cInteractiveSpriteWindow* lighter = Lighter();
            if (lighter == nullptr) break;
            const sWndPoint at = lighter->SpritePosition();
            // Measured against the position stored by the last step, so this is the distance moved
            // in one update: a slow drag of any total length does not light it. A move of 30
            // across and 40 down counts as 50.
            const float dx = static_cast<float>(at.x - mLighterX);
            const float dy = static_cast<float>(at.y - mLighterY);
            if (std::sqrt(dx * dx + dy * dy) > kFlickLength && TouchState().GetDirection().x >= 1) {
                PlaySoundEffect(kLightSound, 127);
                LightLighter();
                PlaceFire();
            }
            // Runs after the flick test, because it overwrites the stored position the test
            // compares with. It also sees mLit at once and starts the carrying in the same step.
            AfterLighterStep();
            break;
        }
        case kBurning: {
            if (++mFireCounter >= kFireFrames) {
                mFireCounter = 0;
                // The old picture must be hidden before mFireFrame changes, since FireSprite()
                // then gives the next one.
                if (FireSprite() != nullptr) FireSprite()->SetVisible(false);
                mFireFrame = (mFireFrame + 1) % 3;
                if (FireSprite() != nullptr) FireSprite()->SetVisible(true);
            }
            // Repeated every update because the carrier keeps moving the lighter, and the fire is
            // a separate sprite that does not follow by itself.
            PlaceFire();
            ShowLighterArrows(false);
            if (mFlame != nullptr) mFlame->SetVisible(false);
            if (mArm != nullptr) mArm->SetPosition(mArm->x - kArmStep, mArm->y);
            break;
        }
        case kDone:
            // The test keeps a further step from loading the HUD again when another app is already
            // current.
            if (Pda().GetCurrentAppId() == kAppId) Pda().LoadApp(cPda::kHudAppId);
            break;
        default:
            break;
    }
}

// Each loop is started once and its voice kept, so later updates leave it running. The first
// belongs to kDone; the second runs from the moment the lighter is lit.
void cEmptyTheBootApp::UpdateSounds() {
    if (mState == kDone) {
        if (mVoiceA == kNoVoice) mVoiceA = ScriptPlaySound(kBurningSound, kLoopVolume, 2, true, 0, 63);
    } else if (mVoiceA != kNoVoice) {
        StopSoundEffect(mVoiceA);
        mVoiceA = kNoVoice;
    }
    if (mLit != 0) {
        if (mVoiceB == kNoVoice) mVoiceB = ScriptPlaySound(kLitSound, kLoopVolume, 2, true, 0, 63);
    } else if (mVoiceB != kNoVoice) {
        StopSoundEffect(mVoiceB);
        mVoiceB = kNoVoice;
    }
}

void cEmptyTheBootApp::HandleController() {
    if (mState == kLighter) {
        ShowLighterArrows(false);
        const cPlayer* player = PlayerTable().Current();
        // Checked ahead of the controller-in-use test below, so the button lights the lighter in
        // either case. It needs no flick and leads through the same two calls as one.
        if (player != nullptr && (PadOf(*player).State().justPressed & kFirstPadButton) != 0 && Lighter() != nullptr) {
            PlaySoundEffect(kLightSound, 127);
            LightLighter();
            AfterLighterStep();
        }
    }
    if (!cMainPad::IsControllerInUse()) return;
    const float stickY = static_cast<float>(cMainPad::LeftStickY()) / kStickOne;
    if (stickY < -kStickEnd) {
        ShowLighterArrows(false);
        if (mState == kClosed) OpenBoot();
    }
    if (stickY > kStickEnd && mState == kThrowing) {
        if (mItemsLeft == 0) {
            // Raised to one so that ThrowTopItem counts back to zero and goes on to
            // AllItemsThrown.
            mItemsLeft = 1;
            ThrowTopItem();
        } else if (cInteractiveSpriteWindow* item = Item(mItemsLeft - 1)) {
            // Each update with the stick held moves the item down by 5. From y 113 it reaches 313
            // after 40 updates, which may still move, and the next step gives 318, past the 316
            // that throws it.
            if (item->SpritePosition().y <= kControllerItemLowest) {
                if (cSprite* sprite = item->GetSprite()) SpriteManager().MoveToLayer(*sprite, kControllerItemLayer);
                uint32_t code = cInteractiveSpriteWindow::kDragGrabbed;
                // Called by hand because no finger grabs the item here; the handler ignores the
                // code it is given.
                OnItemGrabbed(&code);
                const int16_t y = static_cast<int16_t>(item->SpritePosition().y + kControllerItemStep);
                item->MoveTo(item->SpritePosition().x, y);
                if (y >= kControllerItemThrown) ThrowTopItem();
            }
        }
        // Undoes the hints the calls above have just shown, the arrow of the grab and the glow of
        // the next item, so neither stays visible while the stick is held.
        HideItemGlows();
        if (mArrow != nullptr) mArrow->SetVisible(false);
    }
}

// Expects kClosed, which both callers check. The items become visible here but take no touches
// until StartThrowing. The counter is reset so that kOpening begins with its picture swap.
void cEmptyTheBootApp::OpenBoot() {
    PlaySoundEffectScaled(kOpenSound, 100, 4, 2, 0, 0);
    mState = kOpening;
    for (int32_t i = 0; i < kItemCount; ++i) {
        if (cInteractiveSpriteWindow* item = Item(i)) {
            if (cSprite* sprite = item->GetSprite()) sprite->SetVisible(true);
        }
    }
    mOpeningCounter = 0;
    if (mOpenPictures[0] != nullptr) mOpenPictures[0]->SetVisible(true);
    if (mPictureButton != nullptr) {
        mPictureButton->SetVisible(false);
        mPictureButton->SetEnabled(0, false);
    }
    if (mArrow != nullptr) mArrow->SetVisible(false);
}

// Makes one item draggable towards the target and ties its three drag events to the handlers. It
// is called for the top item only, which keeps the others from taking the grab.
void cEmptyTheBootApp::MakeItemDrag(int32_t index, int16_t targetX, int16_t targetY) {
    cInteractiveSpriteWindow* item = Item(index);
    if (item == nullptr) return;
    item->SetEnabled(1, false);
    item->SetupSlideToTarget(10, 10, 0, 0, targetX, targetY, nullptr, false, true, kDraggedLayer);
    item->SetTargetTolerance(-100, 0, 100, 0);
    item->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnItemGrabbed);
    item->SetCallback(cInteractiveSpriteWindow::kDragMissed, &OnItemReleased);
    item->SetCallback(cInteractiveSpriteWindow::kDragReachedTarget, &OnItemThrown);
    mItemTarget = {targetX, targetY};
}

void cEmptyTheBootApp::StartThrowing() {
    MakeItemDrag(mItemsLeft - 1, kFirstItemTargetX, kItemTargetY);
    mState = kThrowing;
}

void cEmptyTheBootApp::HideItemGlows() {
    for (cSprite* glow : mGlows) {
        if (glow == nullptr) continue;
        glow->SetVisible(false);
        glow->pulsing = 0;
        glow->phase = 0.0f;
    }
}

void cEmptyTheBootApp::PulseGlow(int32_t index) {
    if (index < 0 || index >= kItemCount) return;
    cSprite* glow = mGlows[static_cast<size_t>(index)];
    // A visible glow is already pulsing and is left alone, so the phase does not start over. To
    // restart one, HideItemGlows has to run first.
    if (glow == nullptr || glow->visible != 0) return;
    glow->SetVisible(true);
    glow->pulsing = 1;
    glow->phase = 1.0f;
}

// Reached from the drag and directly from HandleController. The arrow is placed 175 below the
// item: for one at y 113 that is 288.
void cEmptyTheBootApp::OnItemGrabbed(uint32_t* /*code*/) {
    cEmptyTheBootApp* app = Current();
    if (app == nullptr) return;
    app->HideItemGlows();
    cInteractiveSpriteWindow* item = app->Item(app->mItemsLeft - 1);
    if (app->mArrow == nullptr || item == nullptr) return;
    app->mArrow->SetVisible(true);
    app->mArrow->SetRotation(kArrowThrowAngle);
    app->mArrow->SetPosition(kArrowThrowX,
                             static_cast<int32_t>(static_cast<float>(item->SpritePosition().y) + kArrowBelowItem));
}

void cEmptyTheBootApp::OnItemReleased(uint32_t* /*code*/) {
    cEmptyTheBootApp* app = Current();
    if (app == nullptr) return;
    // The item was let go short of its target, so its glow comes back as a hint; the range test
    // covers a count that has no top item.
    if (app->mItemsLeft >= 1 && app->mItemsLeft <= kItemCount) app->PulseGlow(app->mItemsLeft - 1);
    if (app->mArrow != nullptr) app->mArrow->SetVisible(false);
}

void cEmptyTheBootApp::OnItemThrown(uint32_t* /*code*/) {
    if (cEmptyTheBootApp* app = Current()) app->ThrowTopItem();
}

// Ends the top item's turn, for a finished drag and for the controller alike, then prepares the
// next one or, after the last, moves on to the lighter.
void cEmptyTheBootApp::ThrowTopItem() {
    if (mArrow != nullptr) mArrow->SetVisible(false);
    if (cInteractiveSpriteWindow* item = Item(mItemsLeft - 1)) {
        // Still enabled: the finger that threw it has to let the drag go.
        item->MakeInert();
        // Cleared before the count drops: a late release of this item would otherwise reach
        // OnItemReleased, which would act on the next item as if that had been let go.
        item->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, nullptr);
        item->SetCallback(cInteractiveSpriteWindow::kDragMissed, nullptr);
        item->SetCallback(cInteractiveSpriteWindow::kDragReachedTarget, nullptr);
    }
    HideItemGlows();
    --mItemsLeft;
    // Returns before the code below, which would otherwise work with an index of -1.
    if (mItemsLeft <= 0) {
        AllItemsThrown();
        return;
    }
    const int32_t top = mItemsLeft - 1;
    PulseGlow(top);
    if (cInteractiveSpriteWindow* item = Item(top)) {
        if (cSprite* sprite = item->GetSprite()) SpriteManager().MoveToLayer(*sprite, kTopItemLayer);
    }
    const float rx = static_cast<float>(Random64B(30));
    const float ry = static_cast<float>(Random64B(20));
    // The target varies from item to item, x upwards from 153 and y upwards on the screen from
    // 315. Draws of 10 and 5 give 163 and 310.
    MakeItemDrag(top, static_cast<int16_t>(168.0f - 15.0f + rx), static_cast<int16_t>(315.0f - ry));
}

// The arm and the lighter are made visible together, as kArmComing moves them in as a pair.
void cEmptyTheBootApp::AllItemsThrown() {
    if (cInteractiveSpriteWindow* lighter = Lighter()) {
        if (cSprite* sprite = lighter->GetSprite()) sprite->SetVisible(true);
    }
    if (mArm != nullptr) mArm->SetVisible(true);
    mState = kArmComing;
    for (int32_t i = 0; i < kItemCount; ++i) {
        if (cInteractiveSpriteWindow* item = Item(i)) {
            if (cSprite* sprite = item->GetSprite()) SpriteManager().MoveToLayer(*sprite, kItemLayer);
        }
    }
    ClearAllHelp();
    ShowHelpTextWithCallback(kLighterHelp, 0, false, true, 2, 2);
}

void cEmptyTheBootApp::ShowLighterArrows(bool shown) {
    for (cSprite* arrow : mLighterArrows) {
        if (arrow != nullptr) arrow->SetVisible(shown);
    }
}

// Called once the arm's next step would reach x 0; the caller has already checked that mArm is not
// null.
void cEmptyTheBootApp::ArmArrives() {
    mArm->SetPosition(0, kArmY);
    SpriteManager().MoveToLayer(*mArm, kDraggedLayer);
    cInteractiveSpriteWindow* lighter = Lighter();
    if (lighter != nullptr) {
        lighter->SetupSlideToTarget(0, 0, 0, 0, kLighterTargetX, kLighterTargetY, nullptr, true, false,
                                    kDraggedLayer);
        lighter->SetEnabled(1, false);
        lighter->SetGrabMargins(-50, 100, 100, 100);
        // Pushed back and forth along its line, not only forward.
        lighter->mForwardOnly = 0;
        lighter->SetResetPosition(kLighterOnArm, kLighterY);
        lighter->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnLighterGrabbed);
        lighter->SetCallback(cInteractiveSpriteWindow::kDragMissed, &OnLighterReleased);
        const sWndPoint at = lighter->SpritePosition();
        // The starting point for the flick test. Without it the first step in kLighter would
        // measure from an old position and could take the difference for a flick.
        mLighterX = at.x;
        mLighterY = at.y;
        if (mFlame != nullptr) {
            mFlame->SetPosition(at.x, at.y);
            mFlame->SetVisible(true);
        }
    }
    mState = kLighter;
    ShowLighterArrows(true);
}

void cEmptyTheBootApp::OnLighterGrabbed(uint32_t* /*code*/) {
    cEmptyTheBootApp* app = Current();
    if (app == nullptr) return;
    app->ShowLighterArrows(false);
    if (app->mFlame != nullptr) app->mFlame->SetVisible(false);
}

void cEmptyTheBootApp::OnLighterReleased(uint32_t* /*code*/) {
    cEmptyTheBootApp* app = Current();
    // Once lit, a release must not bring the hints back.
    if (app == nullptr || app->mLit != 0) return;
    app->ShowLighterArrows(true);
    if (app->mFlame != nullptr) app->mFlame->SetVisible(true);
}

// Lights at most once; further calls return at the first line. It does not change mState:
// AfterLighterStep does that when it finds mLit set.
void cEmptyTheBootApp::LightLighter() {
    if (mLit != 0) return;
    ShowLighterArrows(false);
    if (mFlame != nullptr) mFlame->SetVisible(false);
    if (cInteractiveSpriteWindow* lighter = Lighter()) {
        lighter->MakeInert();
        lighter->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, nullptr);
        // The grab and release handlers show or hide the hints, so they are detached once the
        // lighter is lit.
        lighter->SetCallback(cInteractiveSpriteWindow::kDragMissed, nullptr);
    }
    mLit = 1;
    mFireFrame = 0;
    mFireCounter = 0;
    if (FireSprite() != nullptr) FireSprite()->SetVisible(true);
}

void cEmptyTheBootApp::PlaceFire() {
    cInteractiveSpriteWindow* lighter = Lighter();
    if (lighter == nullptr || FireSprite() == nullptr) return;
    const sWndPoint at = lighter->SpritePosition();
    // The sum is cut to whole pixels: a lighter at (70, 130) puts the fire at (120, 193), from
    // 120.75 and 193.
    FireSprite()->SetPosition(static_cast<int32_t>(static_cast<float>(at.x) + kFireOffsetX),
                              static_cast<int32_t>(static_cast<float>(at.y) + kFireOffsetY));
}

// Stores the position the next flick test compares with, then moves on to kBurning if the lighter
// has been lit. The state test lets StartCarrying run only once.
void cEmptyTheBootApp::AfterLighterStep() {
    cInteractiveSpriteWindow* lighter = Lighter();
    if (lighter == nullptr) return;
    const sWndPoint at = lighter->SpritePosition();
    mLighterX = at.x;
    mLighterY = at.y;
    if (mFlame != nullptr) mFlame->SetPosition(at.x, at.y);
    if (mLit == 0 || mState != kLighter) return;
    mState = kBurning;
    ShowLighterArrows(false);
    if (mFlame != nullptr) mFlame->SetVisible(false);
    StartCarrying();
}

// Uses the lighter without a null test, since AfterLighterStep has just checked it.
void cEmptyTheBootApp::StartCarrying() {
    cInteractiveSpriteWindow* lighter = Lighter();
    const sWndPoint at = lighter->SpritePosition();
    // Starts at the lighter's own position, so with a follower offset of zero the lighter does not
    // jump when it is attached. The carrier's own picture is hidden below; it serves only to
    // follow the path.
    mCarrierId = AddAnimateSpriteWindow(at.x, at.y, 10, 10, Frame(14), 0, kCarrierSpeed, 1);
    cAnimateSpriteWindow* carrier = GetAnimateSpriteWindowById(mCarrierId);
    if (carrier == nullptr) return;
    if (cSprite* sprite = carrier->GetSprite()) sprite->SetVisible(false);
    carrier->SetFollower(lighter);
    carrier->SetFollowerOffset(0, 0);
    carrier->AddWaypoint(kCarryEndX, kCarryEndY);
    carrier->SetPathCallback(cAnimateSpriteWindow::kPathFinished, &OnLighterCarried);
    carrier->Start();
}

// The end of the carrier's path: sets kDone, from which the next StepState loads the HUD, and
// fades out the fire and the lighter.
void cEmptyTheBootApp::OnLighterCarried(sPathEvent* /*event*/) {
    cEmptyTheBootApp* app = Current();
    if (app == nullptr) return;
    app->mState = kDone;
    app->mFireCounter = 0;
    auto fadeOut = [](cSprite* sprite) {
        if (sprite == nullptr) return;
        sprite->targetAlpha = 0.0f;
        sprite->alphaFading = 1;
    };
    fadeOut(app->FireSprite());
    if (cInteractiveSpriteWindow* lighter = app->Lighter()) fadeOut(lighter->GetSprite());
    DumpsterStash::FireHandle(kBootBurnHandle);
}

}  // namespace Gui
