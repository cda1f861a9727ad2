/*
 * Runs a workbench where the player buys a can of petrol, pours it into bottles, pushes in a rag
 * and stows the finished molotovs, until the petrol is gone, he can carry no more or he closes the
 * bench. Update drives it: mState picks one step per frame, and touch and controller act on the
 * same windows, whose visibility is itself state, as with the upright and the tilted can. Drops
 * come from a fixed ring and report catches to Pour and spills to AddSpill. Finished molotovs are
 * only counted until DeInit hands them to the player.
 */
#include "gui/minigames/MolotovApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr uint32_t kScreen = Gfx2d::kScreenBottom;
constexpr int32_t kSpritePaletteScreen = 1;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kPourVolume = 30;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kHelpHorizontal = 3;
constexpr int32_t kHelpVertical = 2;
constexpr int32_t kFadeFrames = 20;
constexpr int16_t kScrollUp = -155;
constexpr int16_t kScrollStep = 8;
constexpr int32_t kMoveFrames = 10;
// The hint counts down from 90, but the help text is shown only from 86 on, so four steps (90 to
// 87) pass quietly first.
constexpr int32_t kNoCashHint = 90;
constexpr int32_t kNoCashHelpFrom = 86;
// The background picture and the funnel by bench variant.
constexpr std::array<uint32_t, 3> kBenchPictures{93, 95, 94};
constexpr std::array<int32_t, 3> kFunnelFrames{2, 4, 3};
constexpr uint32_t kPictureLayer = 4;
constexpr int32_t kPictureY = -70;
constexpr int32_t kPictureSize = 512;
// The can's resting place, the rag's on the bench, the bottle's.
constexpr int32_t kCanX = 783;
constexpr int32_t kCanY = 300;
constexpr int32_t kRagX = 835;
constexpr int32_t kRagY = 600;
constexpr int32_t kBottleX = 488;
constexpr int32_t kBottleY = 696;
constexpr int32_t kEmptyBottleX = -38;
constexpr int32_t kEmptyBottleY = 602;
constexpr int32_t kLiquidY = 831;
constexpr int32_t kLiquidRise = 209;
constexpr int32_t kHintArrowX = 750;
constexpr int32_t kHintArrowY = 385;
constexpr int32_t kRagHintX = 470;
constexpr int32_t kRagHintY = 540;
constexpr int32_t kWobble = 15;
constexpr uint16_t kWobbleStep = 2184;
constexpr uint16_t kQuarterTurn = 0x4000;
constexpr uint16_t kHalfTurn = 0x8000;
constexpr int32_t kGrabReach = 20;
constexpr int32_t kGrabBelow = 220;
constexpr int32_t kTiltGrabOffset = -40;
constexpr int32_t kResultFont = 5;
constexpr int32_t kFirstResultY = 352;
constexpr int32_t kSecondResultY = 392;
constexpr int32_t kCashWidth = 1020;
constexpr int32_t kCashScale = 6144;
constexpr int32_t kNoCashText = 1;
constexpr int32_t kOpeningText = 0;
constexpr int32_t kFreeOpeningText = 2;
constexpr int32_t kWorkText = 3;
constexpr int32_t kMadeText = 4;
constexpr int32_t kFullText = 5;
constexpr int32_t kMolotovsText = 6;
constexpr int32_t kFullSecondText = 7;
constexpr int32_t kClosedText = 8;
constexpr uint32_t kCountTextId = 9;
constexpr uint32_t kCountFlashTextId = 10;
// The stick's full push and its rest band, 4.12.
constexpr int32_t kStickPushed = 3604;
constexpr int32_t kStickBand = 614;
constexpr uint16_t kActionBit = 1u << 0;
constexpr uint16_t kCancelBit = 1u << 1;
constexpr uint16_t kEmptyText[] = {0};

// 3t^2 - 2t^3 of t = frame / 10, in 4.12.
int32_t Smoothstep(int32_t frame) {
    // The products need 64 bits: at t = 4096 the first one is 3 * 2^36. Clamping the frame keeps
    // the result within 0 to 4096. Frame 2 gives t = 819 and a result of 425, frame 5 gives 2048
    // and frame 10 gives 4096.
    const int64_t t = static_cast<int64_t>(std::clamp(frame, 0, kMoveFrames)) * 4096 / kMoveFrames;
    return static_cast<int32_t>((3 * t * t * 4096 - 2 * t * t * t) / (int64_t{4096} * 4096));
}

// Thirty steps of 2184 make 65520, just short of where the 16-bit angle wraps, so the swing
// repeats smoothly every 30 frames and stays within 15 either way.
int32_t Wobble(int32_t frame) {
    const auto angle = static_cast<uint16_t>((frame % 30) * kWobbleStep);
    return kWobble * FixedSin(angle) / 4096;
}

int32_t PlayAppSound(int32_t sound, int32_t volume = kFullVolume) {
    return PlaySoundEffectScaled(sound, volume, kSoundPriority, 0, 0, 0);
}

// A missing entry becomes an empty string, so callers can read the text without a null test.
const uint16_t* AppText(uint32_t id) {
    const uint16_t* text = cTextTable::GetEntry(GetAppTextTable(), id);
    return text != nullptr ? text : kEmptyText;
}

}  // namespace

// --- the drops ---

cSprite* cMolotovDrop::Sprite() const {
    // Id 0 stands for no window: such a drop has no sprite, is never visible and is passed over by
    // Step.
    return mOwner != nullptr && mWindowId != 0 ? WindowSprite(mOwner->GetChildById(mWindowId)) : nullptr;
}

bool cMolotovDrop::IsVisible() const {
    const cWnd* window = mOwner != nullptr && mWindowId != 0 ? mOwner->GetChildById(mWindowId) : nullptr;
    return window != nullptr && window->IsVisible();
}

void cMolotovDrop::Show(bool shown) const {
    if (cWnd* window = mOwner != nullptr && mWindowId != 0 ? mOwner->GetChildById(mWindowId) : nullptr) {
        window->SetVisible(shown);
    }
}

// Only the window gets whole pixels. The fraction stays in mX and mY, so that small speeds still
// add up over several steps.
void cMolotovDrop::Place() const {
    if (cWnd* window = mOwner != nullptr && mWindowId != 0 ? mOwner->GetChildById(mWindowId) : nullptr) {
        window->SetPosition(mX >> 12, mY >> 12);
    }
    if (cSprite* sprite = Sprite()) sprite->SetScaleXY(mScale, mScale);
}

// Restarts the drop whatever it was doing. Each flag of the last flight has to be cleared, since a
// leftover mFading or mCaught would send Step down the wrong branch. The point is in whole pixels,
// the speeds in 1/4096 pixel per step, and the drop starts at half size.
void cMolotovDrop::Launch(int32_t x, int32_t y, int32_t speedX, int32_t speedY, int32_t frame) {
    mX = x * 4096;
    mY = y * 4096;
    mSpeedX = speedX;
    mSpeedY = speedY;
    mScale = 2048;
    mFading = 0;
    mSplashing = 0;
    mCaught = 0;
    mSplashCounter = 0;
    if (cSprite* sprite = Sprite()) {
        if (mOwner != nullptr) sprite->SetFrame(mOwner->Frame(frame));
        // An earlier splash shifted the sprite and faded it out; both are put back for the new
        // flight.
        sprite->SetOffset(0, 0);
        sprite->SetAlpha(0.75f);
    }
    Place();
    Show(true);
}

// Moves the drop one step and returns true only in the step in which the funnel catches it, so
// that a drop adds to the bottle once. A fading drop no longer moves, and a caught one falls on
// until it is less than 16 above the liquid and vanishes. The floor and the left edge are tested
// before the funnel, so a drop past them counts as spilt.
bool cMolotovDrop::Step(const cSprite* funnel, int32_t liquidY) {
    if (!IsVisible()) return false;
    cSprite* sprite = Sprite();
    if (mFading != 0) {
        if (sprite != nullptr) {
            // From the 0.75 set at launch the fade takes about 15 steps, and the scale follows the
            // alpha, so the splash shrinks as it goes. Hiding the window is what ends the flight;
            // StepEnd waits for that.
            const float alpha = sprite->GetAlpha() - 0.05f;
            sprite->SetAlpha(std::max(alpha, 0.0f));
            mScale = static_cast<int16_t>(std::max(alpha, 0.0f) * 4096.0f);
            sprite->SetScaleXY(mScale, mScale);
            if (alpha <= 0.0f) Show(false);
        }
        // The splash picture changes every fifth step, from frame 16 up to 19 at most.
        if (mSplashing != 0 && ++mSplashCounter % 5 == 0 && mSplashFrame < 19 && mOwner != nullptr) {
            ++mSplashFrame;
            if (sprite != nullptr) sprite->SetFrame(mOwner->Frame(mSplashFrame));
        }
        return false;
    }
    mX += mSpeedX;
    mY += mSpeedY;
    // Each step keeps about 99% of the speed, and the fall gains 3604/4096, about 0.88 pixel per
    // step. A drop with no vertical speed has 3604 after one step and 3567 + 3604 = 7171 after
    // two. The position was moved first, so a new speed counts from the next step on.
    mSpeedX = mSpeedX * 4055 / 4096;
    mSpeedY = mSpeedY * 4055 / 4096 + 3604;
    // From 2048 the scale reaches 4093 after five steps and the cap of 4096 on the sixth.
    mScale = static_cast<int16_t>(std::min(mScale + 409, 4096));
    Place();
    const int32_t x = mX >> 12;
    const int32_t y = mY >> 12;
    if (mCaught != 0) {
        if (y > liquidY - 16) Show(false);
        return false;
    }
    if (y > kFloorY || x < kLeftEdge) {
        if (mOwner != nullptr) mOwner->AddSpill(0.2f);
        mSplashFrame = 16;
        if (sprite != nullptr) {
            if (mOwner != nullptr) sprite->SetFrame(mOwner->Frame(mSplashFrame));
            sprite->SetOffset(4, -4);
        }
        mFading = 1;
        mSplashing = 1;
        return false;
    }
    if (funnel != nullptr && mOwner != nullptr) {
        // The funnel's sprite position includes the app's scroll offset and the drop's position
        // does not, so the offset is taken off before the two are compared.
        const int32_t left = funnel->x - mOwner->Offset().x;
        const int32_t top = funnel->y - mOwner->Offset().y;
        if (x >= left && x < left + funnel->GetWidth() && y >= top && y < top + funnel->height) {
            mCaught = 1;
            mSpeedX = 0;
            return true;
        }
    }
    return false;
}

// --- life cycle ---

cMolotovApp::cMolotovApp() : cMiniGameApp(kAppId, 200) {
    SetProjectionFlags(static_cast<int32_t>(kMarginZoom));
    mCashCounter.Init(3, 232, -50, MoneyChangeDisplay::kModeLeftOfFigure);
}

cMolotovApp::~cMolotovApp() { mCashCounter.Release(); }

cMolotovApp* cMolotovApp::Current() { return dynamic_cast<cMolotovApp*>(Pda().GetCurrentApp()); }

// Without a manager the bench counts as a paid one.
bool cMolotovApp::IsFreeMode() const {
    const cMolotovManager* manager = cMolotovManager::Current();
    return manager != nullptr && manager->MiniGameOption() != 0;
}

// The order matters: the text table is loaded before AppText looks anything up, and the sprite set
// before BuildWindows asks Frame for pictures. The count text starts hidden, because
// UpdateCountText keeps the visibility of the window it replaces and there is none yet.
bool cMolotovApp::Init() {
    Gfx2d::BgManager().LoadPalette(kScreen, kBackgroundPalette);
    SpriteManager().LoadPalette(kSpritePaletteScreen, kSpritePalette);
    TaskBar().SetBackButtonVisible(false);
    const bool made = cMiniGameApp::Init();
    LoadAppText(kTextTableName);
    EnterFrame();
    TouchState().SetRequireMovement(false);
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    // A parameter outside the three benches counts as the first: it picks
    // the picture and the funnel.
    const int32_t variant = Param(0);
    mBenchVariant = variant >= 0 && variant <= 2 ? variant : 0;
    const uint16_t* help = AppText(IsFreeMode() ? kFreeOpeningText : kOpeningText);
    ShowHelpText(help, kHelpFrames, true, true, kHelpHorizontal, kHelpVertical);
    BuildWindows();
    int32_t closeX = kCloseX;
    int32_t closeY = kCloseY;
    ScreenToLayout(closeX, closeY);
    CreateQuitButton(closeX, closeY, &OnCloseButton);
    UpdateCountText(kCountTextId);
    return made;
}

void cMolotovApp::DeInit() {
    UnloadAppText();
    for (int32_t* voice : {&mFillVoice, &mPourVoice}) {
        if (*voice != kNoVoice) StopSoundEffect(*voice);
        *voice = kNoVoice;
    }
    // The molotovs are handed over here and not as each one is finished, so those made before an
    // early close are kept too. Whether he had the weapon has to be asked before GiveWeapon
    // changes the answer.
    if (mCount > 0) {
        if (cPlayer* player = PlayerTable().Current()) {
            const bool hadMolotov = player->GetWeaponInventory().HasWeapon(kMolotovWeapon);
            player->GiveWeapon(kMolotovWeapon, mCount, !hadMolotov);
        }
    }
    cMiniGameApp::DeInit();
    TouchState().SetRequireMovement(true);
    ClearCentredText();
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcuts = taskBar.ShortcutBar()) shortcuts->ClearIcons();
    LeaveFrame();
    // With the ids at 0 Window answers null, so a later Show or Place finds nothing instead of
    // looking for an old child.
    mWindows.fill(0);
    for (cMolotovDrop& drop : mDrops) drop.Attach(*this, 0);
    mCashText.Release();
    mSprites.Release();
    SpriteManager().LoadDefaultPalette(kSpritePaletteScreen);
    Gfx2d::BgManager().LoadDefaultPalette(kScreen);
}

// An index outside the loaded set gives null. The pointer leads into mSprites, so it must not be
// used after DeInit releases the set.
const sSpriteFrame* cMolotovApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

cWnd* cMolotovApp::Window(eWindow window) const {
    const uint8_t id = mWindows[window];
    return id != 0 ? GetChildById(id) : nullptr;
}

cSprite* cMolotovApp::SpriteOf(eWindow window) const { return WindowSprite(Window(window)); }

bool cMolotovApp::IsShown(eWindow window) const {
    const cWnd* found = Window(window);
    return found != nullptr && found->IsVisible();
}

// This does more than change the picture: the steps ask IsShown about the can, the pushed rag and
// the finished molotov to decide what happens next, so showing or hiding one of these can move the
// game on.
void cMolotovApp::Show(eWindow window, bool shown) {
    if (cWnd* found = Window(window)) found->SetVisible(shown);
}

void cMolotovApp::Place(eWindow window, int32_t x, int32_t y) {
    if (cWnd* found = Window(window)) found->SetPosition(x, y);
}

sWndPoint cMolotovApp::PositionOf(eWindow window) const {
    const cWnd* found = Window(window);
    return found != nullptr ? sWndPoint{static_cast<int16_t>(found->X()), static_cast<int16_t>(found->Y())}
                            : sWndPoint{};
}

// The id has to be stored before SpriteOf can find the sprite. A layer below 0 leaves the sprite
// on the layer it was created with, as for the hint arrow.
uint8_t cMolotovApp::AddFrameWindow(eWindow window, int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, kDrawAlways, 0, 0, 0);
    mWindows[window] = id;
    if (cSprite* sprite = SpriteOf(window); sprite != nullptr && layer >= 0) SpriteManager().MoveToLayer(*sprite, layer);
    Show(window, shown);
    return id;
}

// Most windows are made once here, many of them hidden, and the later steps just show, hide and
// move them. The count text and the two result texts are made elsewhere.
void cMolotovApp::BuildWindows() {
    const auto v = static_cast<size_t>(mBenchVariant);
    mWindows[kBackground] = AddBgWindow(0, kPictureY, kPictureSize, kPictureSize, kBenchPictures[v], kScreen,
                                        kPictureLayer);
    AddFrameWindow(kHighlightSmall, 8, 490, 246, 2, false);
    AddFrameWindow(kHighlightMedium, 8, 583, 246, 2, false);
    AddFrameWindow(kHighlightLarge, 8, 676, 246, 2, false);
    AddFrameWindow(kFunnel, kFunnelFrames[v], 448, 610, 6, true);
    // The four spill windows need consecutive values in eWindow, as Pour and AddSpill reach them
    // as kSpill0 plus a number. They start shown but fully transparent, so AddSpill can bring them
    // in by alpha alone.
    for (int32_t i = 0; i < 4; ++i) {
        const auto window = static_cast<eWindow>(kSpill0 + i);
        AddFrameWindow(window, 30 + i, 322, 748, 4, true);
        if (cSprite* sprite = SpriteOf(window)) sprite->SetAlpha(0.0f);
    }
    const bool free = IsFreeMode();
    // The price may be written into this local array, so Keep copies it into a member that
    // outlives the call.
    uint16_t digits[24];
    const uint16_t* price = free ? cTextTable::GetEntry(GetMainTextTable(), kFreePriceText)
                                 : MoneyFigureText(kCans[0].price, digits);
    mWindows[kPriceTextWindow] = AddTextWindow(Keep(price, mPriceBuffer), kResultFont, 40, 460,
                                               kDrawAlways, 130, 35, 0, 0);
    if (cSprite* sprite = SpriteOf(kPriceTextWindow)) SpriteManager().MoveToLayer(*sprite, 2);
    Show(kPriceTextWindow, false);
    AddFrameWindow(kLiquid, 23, 450, kLiquidY, 5, true);
    AddFrameWindow(kRagGlow, 11, 819, 589, 2, false);
    AddFrameWindow(kRagOnBench, 10, kRagX, kRagY, 3, true);
    AddFrameWindow(kRagHeld, 12, kRagX, kRagY, 2, false);
    AddFrameWindow(kRagFirstPush, 13, 442, 592, 2, false);
    AddFrameWindow(kRagSecondPush, 14, 442, 592, 2, false);
    AddFrameWindow(kFinishedMolotov, 15, kBottleX, kBottleY, 2, false);
    AddFrameWindow(kCanGlow, 21, kCanX, kCanY, 2, false);
    AddFrameWindow(kCanUpright, 22, kCanX, kCanY, 3, true);
    AddFrameWindow(kCanTilted, 20, kCanX, kCanY, 2, false);
    if (cSprite* sprite = SpriteOf(kCanTilted)) sprite->SetOffset(0, 128);
    AddFrameWindow(kEmptyBottle, 6, kEmptyBottleX, kEmptyBottleY, 3, false);
    AddFrameWindow(kFilledBottle, 5, kBottleX, kBottleY, 3, false);
    AddFrameWindow(kHintArrow, 0, kHintArrowX, kHintArrowY, -1, false);
    AddFrameWindow(kMolotovIcon, 34, 100, 393, 3, false);
    AddFrameWindow(kSpareFrame, 7, 45, 383, 4, false);
    // Hidden is a drop's idle state: Step passes over it until Launch shows it.
    for (cMolotovDrop& drop : mDrops) {
        const uint8_t id = AddSpriteWindow(Frame(25), 0, 0, kDrawAlways, 0, 0, 0);
        drop.Attach(*this, id);
        cSprite* sprite = id != 0 ? WindowSprite(GetChildById(id)) : nullptr;
        if (sprite != nullptr) SpriteManager().MoveToLayer(*sprite, 3 + static_cast<int32_t>(Random64B(2)));
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) window->SetVisible(false);
    }
}

// Copies the text into one of the app's own buffers. Null gives an empty text. The loop stops one
// short of the end, so a 0 from the fill is left as terminator and a longer text is cut.
const uint16_t* cMolotovApp::Keep(const uint16_t* text, tText& into) {
    into.fill(0);
    for (size_t i = 0; text != nullptr && text[i] != 0 && i + 1 < into.size(); ++i) into[i] = text[i];
    return into.data();
}

void cMolotovApp::SetPriceText(const uint16_t* text) {
    if (cWnd* window = Window(kPriceTextWindow)) window->SetText(Keep(text, mPriceBuffer), kResultFont, 0, 130, 2, 0);
}

// In free mode the amount is ignored and a fixed text stands in its place.
void cMolotovApp::ShowPrice(int32_t amount) {
    if (IsFreeMode()) {
        SetPriceText(cTextTable::GetEntry(GetMainTextTable(), kFreePriceText));
        return;
    }
    uint16_t digits[24];
    SetPriceText(MoneyFigureText(amount, digits));
}

// Replaces the window instead of changing its text, so an id of the count text kept from before
// the call is no longer good. The visibility is read before the removal and given to the new
// window; otherwise the count could appear before the bench does. Twelve characters hold the
// longest 32-bit number with its sign and terminator.
void cMolotovApp::UpdateCountText(uint32_t textId) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", mCount);
    uint16_t number[12] = {};
    for (size_t i = 0; digits[i] != '\0'; ++i) number[i] = static_cast<uint8_t>(digits[i]);
    const uint16_t* text = cTextTable::Format(GetAppTextTable(), textId, {sTextArgument::Number(number)});
    const bool shown = IsShown(kCountText);
    if (mWindows[kCountText] != 0) RemoveChildById(mWindows[kCountText]);
    mWindows[kCountText] =
        AddTextWindow(Keep(text != nullptr ? text : number, mCountBuffer), 0, 132, 415, kDrawAlways, 1024, 0, 0, 0);
    if (cSprite* sprite = SpriteOf(kCountText)) {
        SpriteManager().MoveToLayer(*sprite, 3);
        sprite->SetScaleFromFixed(IsPhoneDevice() ? 7168 : 6144);
    }
    Show(kCountText, shown);
}

void cMolotovApp::ShowAppHelp(uint32_t textId) {
    ClearAllHelp();
    ShowHelpText(AppText(textId), kHelpFrames, true, true, kHelpHorizontal, kHelpVertical);
}

void cMolotovApp::UpdateCashText() {
    mCashCounter.Update(true, true);
    mCashText.Update(IsAspectOver180() ? 35 : 0, 10, kCashWidth, kCashScale);
}

// --- the frame ---

void cMolotovApp::Update() {
    // Calls cPdaApp's update and passes over cMiniGameApp's, which would finish the undecided game
    // with a pass in its first frame. The scroll is stepped before the touch is read, because
    // ReadTouch works with the current offset, and the state comes last, so that it sees this
    // frame's input.
    cPdaApp::Update();
    UpdateController();
    StepScroll();
    StepSounds();
    UpdateCashText();
    ReadTouch();
    StepState();
}

// Works off the pending scroll in whatever state the game is, by at most 8 a frame on each axis:
// -155 takes 19 frames of 8 and one of 3.
void cMolotovApp::StepScroll() {
    const auto step = [](int16_t left) { return static_cast<int16_t>(std::clamp<int16_t>(left, -kScrollStep, kScrollStep)); };
    const int16_t dx = step(mScrollX);
    const int16_t dy = step(mScrollY);
    if (dx == 0 && dy == 0) return;
    mScrollX = static_cast<int16_t>(mScrollX - dx);
    mScrollY = static_cast<int16_t>(mScrollY - dy);
    const sWndPoint at = Offset();
    SetOffset(PackPoint(static_cast<int16_t>(at.x + dx), static_cast<int16_t>(at.y + dy)));
    // The close button stays where it is on the screen.
    if (cWnd* close = BackButtonId() != 0 ? GetChildById(BackButtonId()) : nullptr) {
        close->SetPosition(close->X() - dx, close->Y() - dy);
    }
}

// Stopping both sounds here covers every way out of kFill, closing the bench included. Leaving
// kRag rearms the grab sound, which therefore plays once per bottle however often the rag is
// picked up.
void cMolotovApp::StepSounds() {
    if (mState != kFill) {
        for (int32_t* voice : {&mFillVoice, &mPourVoice}) {
            if (*voice != kNoVoice) StopSoundEffect(*voice);
            *voice = kNoVoice;
        }
    }
    if (mState != kRag) mRagSoundPlayed = 0;
}

void cMolotovApp::StepState() {
    switch (mState) {
        case kShop: StepShop(); break;
        case kScroll:
            // Only the amount is set here. StepScroll moves the view over the following frames,
            // while the fade states already run.
            mScrollX = 0;
            mScrollY = kScrollUp;
            NextState();
            break;
        case kFadeToBlack: {
            cPlayer* player = PlayerTable().Current();
            // PressShop started the first fade; once it has reached its full level the opposite
            // one begins. Without a player there is no fade to wait for and the state passes at
            // once.
            if (player == nullptr || player->ScreenFade(0).Level() >= cScreenFade::kFullLevel) {
                if (player != nullptr) player->ScreenFade(0).FadeOut(kFadeFrames, true, false);
                NextState();
            }
            break;
        }
        case kFadeBack: {
            const cPlayer* player = PlayerTable().Current();
            if (player == nullptr || !player->ScreenFade(0).IsActive()) {
                NextState();
                for (const eWindow shown : {kPriceTextWindow, kCountText, kMolotovIcon, kSpareFrame}) Show(shown, true);
                ShowAppHelp(kWorkText);
            }
            break;
        }
        case kBottleIn: StepBottleIn(); break;
        case kFill: StepFill(); break;
        case kRag: StepRag(); break;
        case kStow: StepStow(); break;
        case kEnd: StepEnd(); break;
        default: break;
    }
}

// Goes one up in the enum's order, except that kStow and kEnd lead back to kBottleIn. It is called
// from the shop up to the end of the fades; the later steps set mState by name.
void cMolotovApp::NextState() { mState = mState + 1 == kEnd + 1 || mState == kStow ? kBottleIn : mState + 1; }

void cMolotovApp::StepShop() {
    if (GetGameControllerState().inUse == 0) {
        // Each highlight is lit for 15 of every 30 frames. Free mode blinks the large can, paid
        // mode the other two.
        const bool lit = FrameCounter() % 30 < 15;
        const bool free = IsFreeMode();
        Show(kHighlightSmall, lit && !free);
        Show(kHighlightMedium, lit && !free);
        Show(kHighlightLarge, lit && free);
    }
    if (mHintTimer == 0) return;
    if (mHintTimer <= kNoCashHelpFrom) ShowAppHelp(kNoCashText);
    --mHintTimer;
}

void cMolotovApp::OnPress(GuiEvent& event) {
    cMiniGameApp::OnPress(event);
    if (mState == kShop) PressShop(event.touch.x, event.touch.y);
}

// Serves the finger and the controller alike, and as the controller calls it directly, the state
// is tested here again. The edges count as inside. In paid mode too little money, or no player,
// starts the hint and leaves the shop open; in free mode no money is looked at or taken.
void cMolotovApp::PressShop(int32_t x, int32_t y) {
    if (mState != kShop || y < kShopTop || y > kShopBottom) return;
    const bool free = IsFreeMode();
    int32_t can = -1;
    // Normal mode sells the small and the medium can; the large one is
    // the free can.
    for (int32_t i = free ? 2 : 0; i < (free ? 3 : 2); ++i) {
        const sCan& c = kCans[static_cast<size_t>(i)];
        if (x >= c.left && x <= c.right) can = i;
    }
    if (can < 0) return;
    const sCan& bought = kCans[static_cast<size_t>(can)];
    cPlayer* player = PlayerTable().Current();
    if (!free && (player == nullptr || player->Cash() < bought.price)) {
        PlayAppSound(kNoCashSound);
        mHintTimer = kNoCashHint;
        return;
    }
    mHintTimer = 0;
    PlayAppSound(kBuySound);
    NextState();
    Show(kEmptyBottle, true);
    if (!free && player != nullptr) player->SubtractMoney(bought.price);
    mCanSize = bought.petrol;
    mPetrolLeft = bought.petrol;
    mPrice = bought.price;
    if (player != nullptr) player->ScreenFade(0).FadeIn(kFadeFrames, true, false);
    ClearCentredText();
    for (const eWindow highlight : {kHighlightSmall, kHighlightMedium, kHighlightLarge}) Show(highlight, false);
    ShowPrice(mPrice);
}

// Slides the empty bottle in over ten frames: at frame 5 Smoothstep gives 2048, so x is -38 + 526
// / 2 = 225. The call after the tenth sets up the filling. Pour(false) runs meanwhile, so the can
// goes on losing petrol but no catch counts.
void cMolotovApp::StepBottleIn() {
    Pour(false);
    if (mFrameCounter < kMoveFrames) {
        ++mFrameCounter;
        const int32_t e = Smoothstep(mFrameCounter);
        Place(kEmptyBottle, kEmptyBottleX + (kBottleX - kEmptyBottleX) * e / 4096, kEmptyBottleY);
        return;
    }
    mFrameCounter = 0;
    mRagOnBench = 1;
    Show(kRagOnBench, true);
    if (mHeld == mWindows[kRagHeld] || mHeld == 0) Place(kRagHeld, kRagX, kRagY);
    mCanGlow = IsShown(kCanUpright) ? 1 : 0;
    mState = kFill;
}

void cMolotovApp::StepFill() {
    Show(kCanGlow, mCanGlow != 0 && IsShown(kCanUpright));
    Pour(true);
    // Pour may have ended the game for lack of petrol, and the steps below must not undo that.
    if (mState != kFill) return;
    // The liquid rises with the fill: at 2048 it is lifted by 2048 * 209 / 4096 = 104, to y 727.
    // Pour reads this position back as the height at which caught drops vanish.
    Place(kLiquid, 450, kLiquidY - mFill * kLiquidRise / 4096);
    ++mFrameCounter;
    if (IsFull() && IsShown(kCanTilted)) {
        Show(kHintArrow, true);
        Place(kHintArrow, kHintArrowX + Wobble(mFrameCounter), kHintArrowY);
        if (cSprite* arrow = SpriteOf(kHintArrow)) arrow->SetRotation(kQuarterTurn);
    }
    // A full bottle isn't enough: the can must also stand upright and be out of the player's hand.
    // The filled look then comes from kFilledBottle, so the liquid sinks back and mFill is emptied
    // for the next bottle.
    if (IsFull() && mHeld == 0 && IsShown(kCanUpright)) {
        mCanGlow = 0;
        Show(kCanGlow, false);
        Show(kHintArrow, false);
        Show(kEmptyBottle, false);
        Show(kFilledBottle, true);
        Place(kFilledBottle, kBottleX, kBottleY);
        Place(kLiquid, 450, kLiquidY);
        mFill = 0;
        mFrameCounter = 0;
        mRagOnBench = 1;
        PlayAppSound(kCanSound);
        mState = kRag;
    }
}

// Drops still in the air fall on without a funnel, so none is caught. Pour isn't called, so no
// petrol is lost while the rag is fitted. The step is over once the finished molotov is visible,
// which DragRag or StepControllerRag brings about.
void cMolotovApp::StepRag() {
    Show(kRagGlow, mRagOnBench != 0);
    for (cMolotovDrop& drop : mDrops) drop.Step(nullptr, kLiquidY);
    mFill = std::min(mFill, kMaxFill);
    ++mFrameCounter;
    if (IsShown(kHintArrow)) {
        Place(kHintArrow, kRagHintX, kRagHintY + Wobble(mFrameCounter));
        if (cSprite* arrow = SpriteOf(kHintArrow)) arrow->SetRotation(kHalfTurn);
    }
    if (IsShown(kFinishedMolotov)) FinishMolotov();
}

void cMolotovApp::FinishMolotov() {
    ++mCount;
    UpdateCountText(kCountTextId);
    Show(kHintArrow, false);
    mFrameCounter = 0;
    mHeld = 0;
    mState = kStow;
}

// Carries the molotov off in ten frames while it shrinks to nothing, then puts the windows back
// for the next bottle and decides whether there is one.
void cMolotovApp::StepStow() {
    Pour(false);
    if (mFrameCounter < kMoveFrames) {
        ++mFrameCounter;
        const int32_t e = Smoothstep(mFrameCounter);
        const int32_t x = kBottleX - 526 * e / 4096;
        const int32_t y = kBottleY - 790 * e / 4096;
        for (const eWindow moving : {kFilledBottle, kFinishedMolotov}) {
            Place(moving, x, y);
            if (cSprite* sprite = SpriteOf(moving)) sprite->SetScaleXY(4096 - e, 4096 - e);
        }
        Show(kLiquid, false);
        // The count flashes twice on the way: e is 2048 in frame 5, inside the first range, and
        // 3669 and 3981 in frames 8 and 9, inside the second.
        const bool flash = (e >= 1639 && e <= 2457) || (e >= 3277 && e <= 4095);
        UpdateCountText(flash ? kCountFlashTextId : kCountTextId);
        return;
    }
    Show(kLiquid, true);
    PlayAppSound(kStowSound);
    // The same sprites serve the next bottle, so their scale, now 0, has to go back to full size
    // or they would stay invisible.
    for (const eWindow done : {kFilledBottle, kFinishedMolotov, kRagFirstPush, kRagSecondPush}) {
        Show(done, false);
        if (cSprite* sprite = SpriteOf(done)) sprite->SetScaleXY(4096, 4096);
    }
    UpdateCountText(kCountTextId);
    Place(kLiquid, 450, kLiquidY);
    Place(kEmptyBottle, kEmptyBottleX, kEmptyBottleY);
    Show(kEmptyBottle, true);
    mFrameCounter = 0;
    // The molotovs made haven't been given to the player yet, so they are added to what he holds.
    // With 7 held, 3 made and a limit of 10 the bench ends as full, even with petrol left.
    if (HeldMolotovs() + mCount < MolotovLimit()) {
        mState = mPetrolLeft > 0 ? kBottleIn : kEnd;
    } else {
        mCarryingFull = 1;
        mState = kEnd;
        Show(kLiquid, false);
    }
}

// Takes the ammo of the first slot that holds the weapon; without a player or such a slot it is 0.
int32_t cMolotovApp::HeldMolotovs() const {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return 0;
    const cWeaponInventory& weapons = player->GetWeaponInventory();
    for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
        if (weapons.GetWeaponTypeInSlot(slot) == kMolotovWeapon) return weapons.GetAmmoInSlot(slot);
    }
    return 0;
}

int32_t cMolotovApp::MolotovLimit() const { return GetWeaponInfo(kMolotovWeapon).maxAmmo; }

// Works in three stages over many frames: it waits until no drop is visible, builds the result
// texts, then updates the overlay until it is done and fires the task's callback. A text window
// that exists marks the second stage as passed, and mBenchDone the third, so the callback fires
// once.
void cMolotovApp::StepEnd() {
    for (cMolotovDrop& drop : mDrops) drop.Step(nullptr, kLiquidY);
    if (mWindows[kFirstResultText] == 0) {
        for (const cMolotovDrop& drop : mDrops) {
            if (drop.IsVisible()) return;
        }
        Show(kEmptyBottle, false);
        for (cMolotovDrop& drop : mDrops) {
            // The drops' ids are cleared along with their windows, so the Step calls above find
            // nothing to move in later frames.
            if (drop.WindowId() != 0) RemoveChildById(drop.WindowId());
            drop.Attach(*this, 0);
        }
        PlayAppSound(kEndSound);
        mHintTimer = 0;
        ClearAllHelp();
        uint16_t second[64] = {};
        const uint16_t* first = nullptr;
        const uint16_t* secondText = nullptr;
        if (mCarryingFull != 0) {
            first = AppText(kFullText);
            secondText = AppText(kFullSecondText);
        } else {
            first = AppText(mClosed != 0 ? kClosedText : kMadeText);
            char digits[12];
            std::snprintf(digits, sizeof digits, "%d ", mCount);
            size_t n = 0;
            for (; digits[n] != '\0'; ++n) second[n] = static_cast<uint8_t>(digits[n]);
            // The word follows the number and its space. The loop leaves the last, zeroed element
            // alone, so a long text is cut but still ends properly.
            for (const uint16_t* c = AppText(kMolotovsText); *c != 0 && n + 1 < std::size(second); ++c) second[n++] = *c;
            secondText = second;
        }
        // The result texts stand where the screen is, wherever it scrolled.
        const int32_t dy = Offset().y;
        // With a scroll offset of -155 the first line is placed at 352 + 155 = 507, which shows at
        // 352 on the screen.
        mWindows[kFirstResultText] = AddTextWindow(Keep(first, mFirstResult), kResultFont, 0, kFirstResultY - dy, kDrawAlways, 1024, 0, 0, 0);
        mWindows[kSecondResultText] =
            AddTextWindow(Keep(secondText, mSecondResult), kResultFont, 0, kSecondResultY - dy, kDrawAlways, 1024, 0, 0, 0);
        mResultOverlay.SetWindows(Window(kFirstResultText), Window(kSecondResultText));
        mResultOverlay.SetLayer(1);
        mResultOverlay.Start();
        return;
    }
    if (mBenchDone != 0) return;
    mResultOverlay.Update();
    if (mResultOverlay.State() != cMiniGameResultTextHelper::kDone) return;
    mBenchDone = 1;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

// --- pouring ---

void cMolotovApp::Pour(bool catching) {
    // One step of pouring, run in kBottleIn, kFill and kStow. The can loses 2 units in each of
    // them whether or not it is tilted, so the petrol is also the game's clock. A catch raises the
    // fill only with `catching` set, which StepFill alone does.
    const cSprite* funnel = SpriteOf(kFunnel);
    const int32_t liquidY = PositionOf(kLiquid).y;
    for (cMolotovDrop& drop : mDrops) {
        if (drop.Step(funnel, liquidY) && catching) mFill = std::min(mFill + kCatchFill, kMaxFill);
    }
    const auto r = static_cast<int32_t>(Random64B(10));
    const auto s = static_cast<int32_t>(Random64B(3));
    // The rate wanders at random, with smaller steps for a larger r: s = 2 and r = 0 add 1024, s =
    // 0 and r = 9 take off 102. The clamp keeps it above 0, so the stream never stops or turns
    // round.
    mPourRate = std::clamp(mPourRate + (s - 1) * 1024 / (r + 1), 204, 4096);

    // The filling sound lasts while the fill keeps changing from step to step; the first step
    // without a change stops it. One argument falls as the bottle fills, to -75 at 2048. A voice
    // number out of range is stored as kNoVoice.
    if (mFill != mLastFill) {
        if (mFillVoice == kNoVoice || !IsSoundEffectPlaying(kFillSound, mFillVoice)) {
            const int32_t voice = PlaySoundEffectScaled(kFillSound, kFullVolume, kSoundPriority, 0,
                                                        -mFill * 150 / 4096, 0);
            mFillVoice = voice >= 0 && voice < kNoVoice ? voice : kNoVoice;
        }
    } else if (mFillVoice != kNoVoice) {
        StopSoundEffect(mFillVoice);
        mFillVoice = kNoVoice;
    }
    mLastFill = mFill;

    if (IsShown(kCanTilted) && mPetrolLeft > 0) LaunchDrops();
    mPetrolLeft = std::max(mPetrolLeft - 2, 0);
    // Shows the price of the petrol still left: a can of 1000 units bought for 60 shows 30 when
    // 500 remain. The test keeps the division from running with a size of 0.
    if (mCanSize > 0) ShowPrice(mPrice * mPetrolLeft / mCanSize);
    // An empty can ends the game here only if the bottle isn't full. A full one still gets its
    // rag, and StepStow then finds the petrol gone.
    if (mPetrolLeft == 0 && !IsFull() && mState == kFill) {
        mState = kEnd;
        mFrameCounter = 0;
        Show(kLiquid, false);
    }
    // The spill windows change at each twenty: going from 39.95 to 40.05 takes the quotient from 1
    // to 2, which hides the second window and shows the third.
    const int32_t before = static_cast<int32_t>(mSpill) / 20;
    mSpill = std::min(mSpill + 0.1f, 99.0f);
    const int32_t after = static_cast<int32_t>(mSpill) / 20;
    if (after != before && after >= 1 && after <= 4) {
        Show(static_cast<eWindow>(kSpill0 + after - 1), false);
        if (after < 4) Show(static_cast<eWindow>(kSpill0 + after), true);
    }
}

// Starts three drops at fixed points relative to the tilted can. At a rate of 2048 speedX is
// -27810, about 6.8 pixels to the left per step, and speedY is 20480, 5 pixels down.
void cMolotovApp::LaunchDrops() {
    const sWndPoint can = PositionOf(kCanTilted);
    static constexpr std::array<std::array<int32_t, 2>, 3> kSpouts{{{7, 128}, {7, 131}, {1, 134}}};
    for (const auto& spout : kSpouts) {
        const int32_t speedX = (mPourRate * -2781 / 2048) * 10;
        const int32_t speedY = mPourRate * 10;
        const int32_t frame = 25 + static_cast<int32_t>(Random64B(2));
        mDrops[mNextDrop].Launch(can.x + spout[0], can.y + spout[1], speedX, speedY, frame);
        // The ring comes round to the drop launched longest ago; if that one is still in flight,
        // Launch restarts it at the can.
        mNextDrop = static_cast<uint8_t>((mNextDrop + 1) % kDropCount);
    }
    if (mPourVoice == kNoVoice || !IsSoundEffectPlaying(kPourSound, mPourVoice)) {
        const int32_t voice = PlayAppSound(kPourSound, kPourVolume);
        mPourVoice = voice >= 0 && voice < kNoVoice ? voice : kNoVoice;
    }
}

// Turns the spill into alphas. Below 25 the first sprite has spill / 25, so 10 gives 0.4. In the
// ten units after 25, 50 and 75 one sprite fades out as the next fades in: at 30 the first two
// have 0.5 each.
void cMolotovApp::AddSpill(float amount) {
    const float before = mSpill;
    mSpill = std::min(mSpill + amount, 100.0f);
    // Crossing a quarter hands the alpha over to the next spill sprite.
    for (int32_t quarter = 1; quarter <= 3; ++quarter) {
        const float low = 25.0f * static_cast<float>(quarter);
        // It is the old value that is held against the upper end, so the call that steps past it
        // still runs and leaves the share at a full 1.
        if (before < low + 10.0f && mSpill >= low) {
            const float share = std::clamp((mSpill - low) / 10.0f, 0.0f, 1.0f);
            if (cSprite* from = SpriteOf(static_cast<eWindow>(kSpill0 + quarter - 1))) from->SetAlpha(1.0f - share);
            if (cSprite* to = SpriteOf(static_cast<eWindow>(kSpill0 + quarter))) to->SetAlpha(share);
        }
    }
    if (before < 25.0f) {
        if (cSprite* first = SpriteOf(kSpill0)) first->SetAlpha(std::min(mSpill / 25.0f, 1.0f));
    }
}

// --- touches ---

void cMolotovApp::ReadTouch() {
    // Compares the finger count with mTouchActive to tell the start, the course and the end of a
    // touch, and takes the scroll offset off each position. The rag is dragged from here; the can
    // is moved in OnDrag, which relies on the last touch position stored at the end.
    const cTouchState& touch = TouchState();
    const sWndPoint at = Offset();
    // The newest finger: a touch that begins while the last one's slot is
    // still being freed lands in another slot.
    const sTouchSlot* newest = touch.GetLatestTouch();
    const int32_t x = (newest != nullptr ? newest->latestX : touch.X()) - at.x;
    const int32_t y = (newest != nullptr ? newest->latestY : touch.Y()) - at.y;
    const bool down = touch.DownCount() > 0;
    if (down && mTouchActive == 0) {
        mTouchActive = 1;
        mTouchStartX = static_cast<int16_t>(x);
        mTouchStartY = static_cast<int16_t>(y);
        if (mState == kBottleIn || mState == kFill || mState == kStow) GrabCan(x, y);
        if (mState == kRag) {
            const sWndPoint rag = PositionOf(kRagOnBench);
            if (mRagOnBench != 0 && x >= rag.x - 10 && x <= rag.x + 94 && y >= rag.y - 130 && y <= rag.y + 130) {
                mHeld = mWindows[kRagHeld];
                Show(kRagHeld, true);
                Show(kRagOnBench, false);
                Show(kRagGlow, false);
                mRagOnBench = 0;
                Show(kHintArrow, true);
                if (mRagSoundPlayed == 0) PlayAppSound(kRagGrabSound);
                mRagSoundPlayed = 1;
            } else if (IsShown(kRagFirstPush) || IsShown(kRagSecondPush)) {
                // Once the rag is in the bottle a touch anywhere takes hold of it. DragRag
                // measures the push from this point.
                mHeld = mWindows[IsShown(kRagFirstPush) ? kRagFirstPush : kRagSecondPush];
                mRagTop = static_cast<int16_t>(y);
            }
        }
    } else if (!down && mTouchActive != 0) {
        mTouchActive = 0;
        if (mState == kFill && mHeld == mWindows[kCanUpright] && mHeld != 0) Place(kCanUpright, kCanX, kCanY);
        // A rag let go outside the bottle goes back to the bench; DropRag has already emptied
        // mHeld for one that got there. A tilted can is left where it is and goes on pouring. The
        // tests against 0 keep an empty hand from matching a window that was never made.
        if ((mState == kBottleIn || mState == kRag || mState == kStow) && mHeld == mWindows[kRagHeld] && mHeld != 0) {
            ReturnRag();
        }
        mHeld = 0;
    } else if (down && mState == kRag && mHeld != 0) {
        DragRag(x, y);
    }
    mLastTouchX = static_cast<int16_t>(x);
    mLastTouchY = static_cast<int16_t>(y);
}

// The box reaches 20 beyond the can to the left, right and top, and 220 down from its top edge.
// Touching the upright can swaps it for the tilted one at the same place, so pouring starts with
// the grab itself.
void cMolotovApp::GrabCan(int32_t x, int32_t y) {
    const eWindow can = IsShown(kCanUpright) ? kCanUpright : kCanTilted;
    const cSprite* sprite = SpriteOf(can);
    const sWndPoint at = PositionOf(can);
    const int32_t width = sprite != nullptr ? sprite->GetWidth() : 0;
    if (x < at.x - kGrabReach || x > at.x + width + kGrabReach || y < at.y - kGrabReach || y > at.y + kGrabBelow) {
        return;
    }
    mGrabX = at.x;
    mGrabY = at.y;
    mGrabOffsetX = 0;
    mGrabOffsetY = 0;
    if (can == kCanUpright) {
        Show(kCanUpright, false);
        Show(kCanTilted, true);
        Place(kCanTilted, at.x, at.y);
        mGrabOffsetX = kTiltGrabOffset;
        mLastFill = 0;
        PlayAppSound(kCanSound);
        mHeld = mWindows[kCanTilted];
    } else {
        mHeld = mWindows[kCanTilted];
    }
    Show(kCanGlow, false);
}

void cMolotovApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    if ((mState != kBottleIn && mState != kFill && mState != kStow) || mHeld == 0) return;
    // The can follows the finger's travel since the grab, so it doesn't jump to the touched point.
    // The limits apply to x before the grab offset is added.
    int32_t x = std::clamp(mGrabX + (mLastTouchX - mTouchStartX), 300, 960);
    int32_t y = std::max(mGrabY + (mLastTouchY - mTouchStartY), 100);
    if (y + mGrabOffsetY > 350) y = 350;
    if (mHeld == mWindows[kCanUpright]) {
        if (!(mFill > 0 && x > 772 && y < 311)) {
            // Put down before the bottle is full, it tilts again.
            Show(kCanUpright, false);
            Show(kCanTilted, true);
            mGrabOffsetX = 0;
            mHeld = mWindows[kCanTilted];
        }
    } else if (mHeld == mWindows[kCanTilted] && IsFull() && x > 678 && y <= 304) {
        // The can is back near its rest with the bottle full. Taken from 783, 300, that allows a
        // travel of at most 104 to the left and 4 down. Setting it upright and emptying mHeld is
        // what StepFill waits for.
        SetCanUpright();
        mHeld = 0;
        return;
    }
    if (cWnd* held = GetChildById(mHeld)) held->SetPosition(x + mGrabOffsetX, y + mGrabOffsetY);
}

// Both windows go home, whichever is shown, so the next grab starts from the resting place.
void cMolotovApp::SetCanUpright() {
    Show(kCanTilted, false);
    Show(kCanUpright, true);
    Place(kCanUpright, kCanX, kCanY);
    Place(kCanTilted, kCanX, kCanY);
}

void cMolotovApp::DragRag(int32_t x, int32_t y) {
    if (mHeld == mWindows[kRagHeld]) {
        const int32_t rx = std::clamp(x, 100, 960);
        const int32_t ry = std::clamp(y, 100, 668);
        Place(kRagHeld, rx, ry);
        // The rag drops in as soon as it enters the bottle's box, without the finger being lifted.
        if (rx >= kBottleLeft && rx <= kBottleRight && ry >= kBottleTop && ry <= kBottleBottom) DropRag();
        return;
    }
    // The start of a push follows the finger upwards, so the way down is measured from the highest
    // point reached: after a move from 500 up to 460 it counts from 460. Too much sideways travel
    // keeps the push from counting.
    mRagTop = static_cast<int16_t>(std::min<int32_t>(mRagTop, y));
    if (y - mRagTop < kPushDown || std::abs(x - mTouchStartX) > kPushSideways) return;
    PlayAppSound(kRagSound);
    if (mHeld == mWindows[kRagFirstPush]) {
        Show(kRagFirstPush, false);
        Show(kRagSecondPush, true);
        mHeld = mWindows[kRagSecondPush];
    } else if (mHeld == mWindows[kRagSecondPush]) {
        Show(kRagSecondPush, false);
        Show(kFinishedMolotov, true);
        mHeld = 0;
    }
    // The second push needs its full travel again from here, though the finger may stay down.
    mRagTop = static_cast<int16_t>(y);
    mTouchStartX = static_cast<int16_t>(x);
}

// Emptying mHeld keeps the release of the finger from calling ReturnRag, and means the first push
// needs a new touch. The finished molotov is put back at the bottle, as the last stowing moved it
// away.
void cMolotovApp::DropRag() {
    PlayAppSound(kRagSound);
    Show(kRagHeld, false);
    Place(kRagHeld, kRagX, kRagY);
    Show(kRagFirstPush, true);
    Place(kFinishedMolotov, kBottleX, kBottleY);
    mHeld = 0;
}

// Undoes the grab in full. Setting mRagOnBench matters most, since ReadTouch won't pick the rag up
// again without it.
void cMolotovApp::ReturnRag() {
    Show(kRagHeld, false);
    Place(kRagHeld, kRagX, kRagY);
    Show(kRagOnBench, true);
    Show(kRagGlow, true);
    mRagOnBench = 1;
    Show(kHintArrow, false);
}

// --- the close button and the controller ---

void cMolotovApp::OnCloseButton(GuiEvent* /*event*/) {
    // The handler gets no app, so it looks up the current one, and does nothing if another screen
    // is in its place.
    if (cMolotovApp* app = Current()) app->CloseBench();
}

// Goes straight to the end from whatever state the bench is in. No new drops start, as StepEnd
// doesn't call Pour, but those in the air are let finish before the result shows. Molotovs already
// counted are kept.
void cMolotovApp::CloseBench() {
    mClosed = 1;
    mState = kEnd;
    mFrameCounter = 0;
    Show(kLiquid, false);
    mHeld = 0;
    if (IsShown(kCanTilted)) {
        SetCanUpright();
        PlayAppSound(kCanSound);
    }
    Show(kHintArrow, false);
}

void cMolotovApp::UpdateController() {
    if (GetGameControllerState().inUse == 0) return;
    const cMainPad* pad = cMainPad::Get(0);
    const uint16_t pressed = pad != nullptr ? pad->State().justPressed : 0;
    if ((pressed & kCancelBit) != 0 && mState != kEnd) {
        CloseBench();
        return;
    }
    if (mState == kFill) StepControllerCan(pressed);
    if (mState == kRag) StepControllerRag();
    if (mState != kShop) return;
    const int32_t stick = cMainPad::LeftStickX();
    // The stick has to return to within 614, about 0.15 of its travel, before another push beyond
    // 3604, about 0.88, counts. Holding it over therefore moves the choice by one can and not by
    // one each frame.
    if (std::abs(stick) <= kStickBand) mStickBack = 1;
    if (!IsFreeMode() && mStickBack != 0 && std::abs(stick) > kStickPushed) {
        mSelectedCan = std::clamp(mSelectedCan + (stick > 0 ? 1 : -1), 0, 2);
        mStickBack = 0;
        ShowPrice(kCans[static_cast<size_t>(mSelectedCan)].price);
    }
    if (IsFreeMode()) mSelectedCan = 2;
    // Buys by the same path as a finger, with a point worked out from the choice: can 1 lies 93 to
    // the right of can 0, the same spacing as the highlights.
    if ((pressed & kActionBit) != 0) PressShop(kCans[0].left + 93 * mSelectedCan, kShopTop);
}

// The cursor carries the can: away from its rest it tilts and pours; with
// the bottle full the action button sets it back.
void cMolotovApp::StepControllerCan(uint16_t pressed) {
    // The rag step leaves another value in mCursorState, so the cursor starts again from the can's
    // rest when the next bottle is filled.
    if (mCursorState != kFill) {
        mCursorState = kFill;
        mCursorX = kCanX;
        mCursorY = kCanY;
    }
    // A full push of 4096 moves the cursor by 10 a step.
    mCursorX = static_cast<int16_t>(std::clamp(mCursorX + 10 * cMainPad::LeftStickX() / 4096, 300, 960));
    mCursorY = static_cast<int16_t>(std::clamp(mCursorY + 10 * cMainPad::LeftStickY() / 4096, 100, 350));
    if (IsFull() && (pressed & kActionBit) != 0) {
        SetCanUpright();
        mCursorX = kCanX;
        mCursorY = kCanY;
        mControllerHolds = 0;
        return;
    }
    const bool resting = mCursorX > 772 && mCursorY < 311;
    // Tilting requires a bottle that isn't full; otherwise a can just set back would tip again at
    // the next move of the stick.
    if (!resting && IsShown(kCanUpright) && !IsFull()) {
        Show(kCanUpright, false);
        Show(kCanTilted, true);
    }
    if (IsShown(kCanTilted)) {
        mControllerHolds = 1;
        Place(kCanTilted, mCursorX, mCursorY);
    }
}

// The cursor carries the rag into the bottle; then, once the stick has
// moved, a firm push down finishes the molotov.
void cMolotovApp::StepControllerRag() {
    if (mCursorState != kRag) {
        mCursorState = kRag;
        mCursorX = kRagX;
        mCursorY = kRagY;
        mStickMoved = 0;
    }
    const int32_t stickX = cMainPad::LeftStickX();
    const int32_t stickY = cMainPad::LeftStickY();
    if (!IsShown(kRagFirstPush) && !IsShown(kRagSecondPush)) {
        mCursorX = static_cast<int16_t>(std::clamp(mCursorX + 10 * stickX / 4096, 300, 700));
        mCursorY = static_cast<int16_t>(std::clamp(mCursorY + 10 * stickY / 4096, 230, 660));
        if (mCursorX == kRagX && mCursorY == kRagY) return;
        Show(kRagHeld, true);
        Show(kRagOnBench, false);
        Show(kRagGlow, false);
        mRagOnBench = 0;
        Place(kRagHeld, mCursorX, mCursorY);
        if (mCursorX >= 328 && mCursorX <= 508 && mCursorY >= 548 && mCursorY <= 668) DropRag();
        return;
    }
    // While a finger holds the rag, the stick leaves it alone.
    if (mHeld != 0) return;
    if (std::abs(stickX) > kStickBand || std::abs(stickY) > kStickBand) mStickMoved = 1;
    // One firm push does the work of a finger's two. Showing the finished molotov is the sign
    // StepRag waits for.
    if (mStickMoved != 0 && stickY > kStickPushed) {
        Show(kRagFirstPush, false);
        Show(kRagSecondPush, false);
        Show(kFinishedMolotov, true);
    }
}

// --- drawing ---

void cMolotovApp::Draw(int32_t pass) {
    mResultOverlay.Draw(pass, Offset().x, Offset().y);
    const int32_t height = std::max<int32_t>(static_cast<int32_t>(GetScreenHeight()), 1);
    // Works out how far a wide screen reaches beyond 1024 on each side when its height counts as
    // 768: 1920 by 1080 gives 1365 and so 170 a side, while 4:3 or narrower gives 0. The height is
    // taken as at least 1, so the division can't fail.
    const int32_t wide = static_cast<int32_t>(GetScreenWidth()) * 768 / height;
    const int32_t extra = std::max((wide - 1024) / 2, 0);
    if (pass == 0) Pda().DrawBlackQuad(0xFF000000u, -extra, 0, 1024 + extra, 768);
    if (pass == 5) {
        // The two bars of 96 leave the middle 576 of the 768 uncovered.
        Pda().DrawBlackQuad(0xFF000000u, -extra, 0, 1024 + extra, 96);
        Pda().DrawBlackQuad(0xFF000000u, -extra, 672, 1024 + extra, 768);
    }
}

}  // namespace Gui
