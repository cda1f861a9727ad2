/*
 * Runs a body search as a state machine that Update steps once per call, from the tap through the
 * swipe and the turning pictures to the pockets. Init reads the variant and the cash, then
 * MakeWindows and SetUpScreen prepare the controls in that order. Touch callbacks, drags and the
 * pad change the state only from the wait they belong to. mFrameCounter is shared by the hint, the
 * turning and the pointer, so it restarts between them. Pictures are kept as child ids, with 0 for
 * none, while buttons and pockets are raw pointers deleted here.
 */
#include "gui/minigames/SearchingBodiesApp.h"

#include <algorithm>
#include <limits>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/WalletItem.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr const char* kSpriteSetName = "SS_SearchingBody.bin";
constexpr const char* kPaletteName = "BodyScreenPaletteSprites.pal";
constexpr int32_t kSpritePaletteScreen = 1;
// MakeWindows numbers its controls from here: 89 the swipe button, 90 the tap button, 91 to 96 the
// six pockets.
constexpr uint8_t kFirstChildId = 89;
constexpr int16_t kSwipeClickSound = 325;
constexpr int32_t kLoudVolume = 127;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kBodyWindowW = 1024;
constexpr int32_t kBodyWindowH = 768;

// Body variants 0 and 1.
struct sVariant {
    uint32_t background;
    sWndRect tapSpot;
    // In both rows the hint stands 18 left of and 20 above the tap spot (76 - 58 and 488 - 468),
    // so the two have to move together.
    int32_t hintX;
    int32_t hintY;
    int32_t specialFrame;
};
// Init reduces mVariant to 0 or 1, which keeps the index into these two rows in range.
constexpr std::array<sVariant, 2> kVariants{{
    {17, {76, 488, 32, 32}, 58, 468, 16},
    {18, {326, 538, 32, 32}, 308, 518, 17},
}};

constexpr int32_t kBackgroundX = 0;
constexpr int32_t kBackgroundY = 208;
constexpr uint32_t kBackgroundSlot = 5;

constexpr int32_t kTapFrame = 20;
constexpr uint8_t kTapRow = 15;
constexpr int32_t kHintFrame = 21;
constexpr int32_t kHintBlink = 6;
constexpr int32_t kSwipeFrame = 8;
constexpr uint8_t kSwipeRow = 8;
constexpr int32_t kSwipeX = 796;
constexpr int32_t kSwipeY = 251;
constexpr std::array<int32_t, 2> kTurnFramesOf{18, 19};
constexpr int32_t kTurnX = 201;
constexpr int32_t kTurnY = 239;
constexpr int32_t kShadowFrame = 26;
constexpr int32_t kShadowX = 255;
constexpr int32_t kShadowY = 414;
constexpr int32_t kArrowFrame = 0;
constexpr int32_t kArrowX = 176;
constexpr int32_t kArrowY = 337;
constexpr int32_t kArrowStep = 2;
// StepState looks one step ahead, so the arrow runs from 176 down to 130 and then jumps back: from
// 130 the next x is 128, and 128 - 2 falls below this limit.
constexpr int32_t kArrowLeftmost = 128;
constexpr int32_t kPointerFrame = 1;

struct sLining {
    int32_t frame;
    int32_t x;
    int32_t y;
    int32_t layer;
};
constexpr std::array<sLining, 3> kLinings{{{22, 68, 333, 5}, {23, 69, 368, 3}, {24, 70, 394, 1}}};

struct sPocket {
    // MakeWindows builds the item at the built position and SetUpPockets moves it to the placed
    // one. They differ for the wallet alone, built at y 208 and placed at 280.
    int16_t builtX;
    int16_t builtY;
    int16_t placedX;
    int16_t placedY;
    int32_t lining;       // index into kLinings
    int32_t firstLayer;   // before the relayering
    // One above firstLayer in all six rows, which brings the pocket onto a layer that a lining
    // also uses: 5, 3 or 1.
    int32_t finalLayer;
};
constexpr std::array<sPocket, cSearchingBodiesApp::kPocketCount> kPocketPlaces{{
    {92, 278, 92, 278, 1, 4, 5},
    {266, 278, 266, 278, 1, 4, 5},
    {92, 310, 92, 310, 2, 2, 3},
    {266, 310, 266, 310, 2, 2, 3},
    {263, 413, 263, 413, 2, 0, 1},
    {92, 208, 92, 280, 0, 2, 3},
}};
constexpr int16_t kPocketHeight = 140;
constexpr int16_t kPocketWidth = 141;
constexpr int16_t kWalletWidth = 294;
constexpr int16_t kPictureOffsetY = -66;
constexpr uint8_t kSpecialRow = 5;
constexpr uint8_t kWalletRow = 11;
constexpr int32_t kWalletFrame = 6;
constexpr int32_t kWalletOutFrame = 7;

constexpr int32_t kJunkKinds = 9;
constexpr int32_t kJunkPockets = 4;
// Read together with kJunkRows under the same kind: kind 2 takes frame 10 with palette row 1. A
// new kind needs an entry in both tables and a higher kJunkKinds.
constexpr std::array<int32_t, kJunkKinds> kJunkFrames{3, 4, 10, 11, 12, 13, 15, 14, 9};
constexpr std::array<uint8_t, kJunkKinds> kJunkRows{7, 6, 1, 2, 3, 4, 13, 13, 15};

constexpr uint16_t kFirstHelp = 420;
constexpr uint16_t kSecondHelp = 421;
// Far longer than a search lasts, so the first text stays up until StartSearch clears it.
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kHelpLine = 208;
constexpr int32_t kHelpHorizontal = 2;
constexpr int32_t kHelpVertical = 3;

constexpr int32_t kPointerIdle = 36;
constexpr int32_t kPointerBobStep = 2;
constexpr int32_t kPointerBobTop = 20;
constexpr int32_t kPointerRaise = 60;
constexpr float kPocketSpan = 141.75f;

// Shared by every search for the program's run (never reset by a new
// game): once the stick was pushed left, the swipe wait is skipped.
uint8_t gStickLatch = 0;

// The frame record holds the size less one, so a stored 31 stands for 32 pixels.
int32_t FrameWidth(const sSpriteFrame& frame) { return frame.width + 1; }
int32_t FrameHeight(const sSpriteFrame& frame) { return frame.height + 1; }

}  // namespace

cSearchingBodiesApp::cSearchingBodiesApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kRightAligned); }

// Frees what is still left: DeInit and StepPockets null the pointers they delete, and deleting
// null does nothing.
cSearchingBodiesApp::~cSearchingBodiesApp() {
    for (cWalletItem*& pocket : mPockets) {
        delete pocket;
        pocket = nullptr;
    }
    delete mTapButton;
    delete mSwipeButton;
}

// The button callbacks are static and get no app, so they find it through the PDA. The cast gives
// null when a different app is current, and the callbacks then do nothing.
cSearchingBodiesApp* cSearchingBodiesApp::Current() {
    return dynamic_cast<cSearchingBodiesApp*>(Pda().GetCurrentApp());
}

// The result points into mSprites, so it must not be kept past the Release in DeInit. An index
// outside the loaded set gives null.
const sSpriteFrame* cSearchingBodiesApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[index] : nullptr;
}

// Looks the child up afresh at each call instead of keeping a pointer. Null comes back for id 0,
// for an id with no child and for a child that is not a sprite window, so callers have to test it.
cSpriteWindow* cSearchingBodiesApp::Window(uint8_t id) const {
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

cSpriteWindow* cSearchingBodiesApp::Pointer() const { return Window(mPointer); }

// The id is returned even when no window is found under it; later Window calls then give null and
// the picture is skipped.
uint8_t cSearchingBodiesApp::AddPicture(int32_t frame, int32_t x, int32_t y, uint8_t paletteRow, int32_t layer,
                                        bool visible) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, kDrawAlways, kBodyWindowW, kBodyWindowH, paletteRow);
    if (cSpriteWindow* window = Window(id)) {
        if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, layer);
        window->SetVisible(visible);
    }
    return id;
}

bool cSearchingBodiesApp::Init() {
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    TaskBar().ShowMailButton(false);

    // Stands when there is no player or no running task, so the screen also works without
    // parameters.
    mCash = kFallbackCash;
    if (const cPlayer* player = PlayerTable().Current(); player != nullptr && player->IsInMiniGameTask()) {
        // A variant other than 0 or 1 plays as 0; a negative cash counts as
        // out of range like one past the million.
        const int32_t variant = Param(0);
        mVariant = variant == 1 ? 1 : 0;
        const int32_t cash = Param(1);
        // 0 and 1000000 are kept, while -1 and 1000001 become 10. The kept 0 matters later:
        // SetUpPockets then marks the wallet as already done.
        mCash = cash >= 0 && cash <= kMaxCash ? cash : kFallbackCash;
    }

    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SpriteManager().LoadPalette(kSpritePaletteScreen, kPaletteName);
    // Has to follow the reading of the variant, whose tap spot it uses, and come before
    // SetUpScreen, which uses both buttons without a null test.
    MakeWindows();
    SetSlide(PackPoint(1024, 0), PackPoint(kSlideX, 0));
    const sVariant& variant = kVariants[static_cast<size_t>(mVariant)];
    AddBgWindow(kBackgroundX, kBackgroundY, kBodyWindowW, kBodyWindowH, variant.background, Gfx2d::kScreenBottom,
                kBackgroundSlot);
    SetUpScreen();
    mFrameCounter = 0;
    mHintShown = 0;
    // The camera's glide away from the player comes with the hand-over's
    // camera; the world view stays as it is meanwhile.
    SetHelpTextLine(kHelpLine);
    ShowHelpTextWithCallback(kFirstHelp, kHelpFrames, true, false, kHelpHorizontal, kHelpVertical);
    // Reports the base's result alone; a sprite set or palette that failed to load does not change
    // it.
    return made;
}

// Creates the objects without adding them as children. The tap button joins in SetUpScreen, the
// swipe button after the tap and the pockets once the body is turned, so until then this class
// alone has to free them.
void cSearchingBodiesApp::MakeWindows() {
    // The rectangle is empty for now; SetUpScreen supplies the picture and the position.
    mSwipeButton = new cButton(kFirstChildId, this, sWndRect{}, kSwipeClickSound, cButton::kNoSound);
    const sWndRect& spot = kVariants[static_cast<size_t>(mVariant)].tapSpot;
    mTapButton = new cButton(kFirstChildId + 1, this, spot, cButton::kNoSound, cButton::kNoSound);
    for (int32_t i = 0; i < kPocketCount; ++i) {
        const sPocket& pocket = kPocketPlaces[static_cast<size_t>(i)];
        mPockets[static_cast<size_t>(i)] = new cWalletItem(static_cast<uint8_t>(kFirstChildId + 2 + i), this,
                                                           pocket.builtX, pocket.builtY, kPocketHeight, kPocketWidth);
    }
}

void cSearchingBodiesApp::SetUpScreen() {
    const sVariant& variant = kVariants[static_cast<size_t>(mVariant)];
    cSpriteManager& sprites = SpriteManager();
    if (const sSpriteFrame* frame = Frame(kTapFrame)) {
        if (cSprite* sprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, 0, 0, kDrawAlways, kTapRow,
                                                   nullptr, nullptr)) {
            sprite->SetEdgeOffsets(0, 0, -4, 0);
            mTapButton->SetImage(sprite, false);
        }
    }
    mTapButton->SetCallback(kGuiEventPress, &OnTapButton);
    AddChild(mTapButton);

    mHint = AddPicture(kHintFrame, variant.hintX, variant.hintY, 0, 0, false);
    if (cSpriteWindow* hint = Window(mHint)) {
        if (cSprite* sprite = hint->GetSprite()) {
            sprite->pulsing = 1;
            sprite->phase = 1.0f;
        }
    }

    if (const sSpriteFrame* frame = Frame(kSwipeFrame)) {
        if (cSprite* sprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, 0, 0, kDrawAlways, kSwipeRow,
                                                   nullptr, nullptr)) {
            mSwipeButton->SetImage(sprite, true);
        }
    }
    mSwipeButton->SetPosition(kSwipeX, kSwipeY);
    mSwipeButton->SetCallback(kGuiEventSwipeLeft, &OnBodySwiped);
    // Stays hidden and outside the child list until StepState handles kTapped.
    mSwipeButton->SetVisible(false);

    // Made hidden in advance, so that turning the body merely switches visibility. StepState shows
    // these two one after the other, and SetUpPockets shows the shadow.
    for (size_t i = 0; i < mTurnPictures.size(); ++i) {
        mTurnPictures[i] = AddPicture(kTurnFramesOf[i], kTurnX, kTurnY, 0, 0, false);
    }
    mShadow = AddPicture(kShadowFrame, kShadowX, kShadowY, 0, 0, false);
}

// The base closes down first, while the buttons and pockets it may have as children still exist;
// after that they are deleted and their pointers cleared.
void cSearchingBodiesApp::DeInit() {
    cMiniGameApp::DeInit();
    mSprites.Release();
    for (cWalletItem*& pocket : mPockets) {
        delete pocket;
        pocket = nullptr;
    }
    delete mTapButton;
    mTapButton = nullptr;
    delete mSwipeButton;
    mSwipeButton = nullptr;
    // Zeroed ids make Window return null, so no later call can look up a child that went with the
    // screen.
    mHint = mArrow = mPointer = mShadow = 0;
    mTurnPictures = {};
    mLinings = {};
    LeaveFrame();
}

void cSearchingBodiesApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    // The limit comes from the drag's touch-down point: the touch's begin
    // goes to the window under the finger, not always to the screen.
    const int32_t limit = event.drag.startX + kSlideX;
    // Clamped before the cast because the sum can leave the 16-bit range: a start of 32767 would
    // give 33315 and is held at 32767. A start of 400 simply gives 948.
    mDragStartLimit = static_cast<int16_t>(
        std::clamp<int32_t>(limit, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    if (mGameState == kWaitSwipe && event.drag.currentX < mDragStartLimit) StartTurning();
}

// Callers check for kWaitSwipe first. The counter still holds the frames spent waiting for the
// tap, and without the reset the first turning picture could end in its first step.
void cSearchingBodiesApp::StartTurning() {
    PlaySoundEffect(kTurnSound, kLoudVolume);
    mGameState = kTurning;
    mFrameCounter = 0;
}

void cSearchingBodiesApp::OnTapButton(GuiEvent* /*event*/) {
    cSearchingBodiesApp* app = Current();
    // The state test drops further presses, so the sound and the help text change happen once.
    if (app != nullptr && app->mGameState == kWaitTap) app->StartSearch();
}

void cSearchingBodiesApp::OnBodySwiped(GuiEvent* /*event*/) {
    cSearchingBodiesApp* app = Current();
    // The swipe event, OnDrag and the stick all lead to StartTurning under this same test;
    // whichever comes first moves the state on and the others are ignored.
    if (app != nullptr && app->mGameState == kWaitSwipe) app->StartTurning();
}

// Changes state, sound and help text but no windows; the next StepState swaps the buttons when it
// finds kTapped.
void cSearchingBodiesApp::StartSearch() {
    PlaySoundEffect(kTapSound, kLoudVolume);
    mGameState = kTapped;
    ClearHelp();
    ShowHelpTextWithCallback(kSecondHelp, kHelpFrames, true, false, kHelpHorizontal, kHelpVertical);
}

void cSearchingBodiesApp::Update() {
    // The base's without the frame's pass at the first update: this screen
    // decides by its own flag.
    cPdaApp::Update();
    // Runs before the pad is read, so a button press that starts the search is acted on in the
    // next update.
    StepState();

    // The stick pushed left turns the body over at once, in this search
    // and every later one.
    if (cMainPad::IsControllerInUse() && static_cast<float>(cMainPad::LeftStickX()) / 4096.0f < kStickLatch) {
        gStickLatch = 1;
    }
    // With the latch set, the step that enters kWaitSwipe is followed by this line in the same
    // update, so the wait takes no frame at all. A push made earlier, during the tap wait, counts
    // too.
    if (gStickLatch != 0 && mGameState == kWaitSwipe) StartTurning();
    if (mGameState == kWaitTap && cMainPad::IsControllerInUse()) {
        if (const cPlayer* player = PlayerTable().Current(); player != nullptr && (PadOf(*player).State().justPressed & 1u) != 0) {
            StartSearch();
        }
    }
    // Comes after StepState so that pockets built in this update reach their final layers before
    // it ends.
    Relayer();
}

void cSearchingBodiesApp::StepState() {
    switch (mGameState) {
        case kWaitTap:
            ++mFrameCounter;
            // The hint first appears at count 21 and is set visible again at 24, 30, 36 and so on.
            // Without mHintShown the multiples 6, 12 and 18 would show it too early.
            if (mFrameCounter == kHintDelay || (mHintShown != 0 && mFrameCounter % kHintBlink == 0)) {
                if (cSpriteWindow* hint = Window(mHint)) hint->SetVisible(true);
                mHintShown = 1;
            }
            break;
        case kTapped:
            // This state lasts one step, so the arrow is created and the swipe button added a
            // single time.
            mGameState = kWaitSwipe;
            if (cSpriteWindow* hint = Window(mHint)) hint->SetVisible(false);
            mSwipeButton->SetVisible(true);
            mTapButton->SetVisible(false);
            mArrow = AddPicture(kArrowFrame, kArrowX, kArrowY, 0, 0, true);
            AddChild(mSwipeButton);
            break;
        case kWaitSwipe:
            if (cSpriteWindow* arrow = Window(mArrow)) {
                const int32_t x = arrow->X() - kArrowStep;
                arrow->SetPosition(x - kArrowStep < kArrowLeftmost ? kArrowX : x, arrow->Y());
            }
            break;
        case kTurning: {
            if (mSwipeButton != nullptr && mSwipeButton->IsVisible()) mSwipeButton->SetVisible(false);
            cSpriteWindow* picture = Window(mTurnPictures[static_cast<size_t>(mTurnStep)]);
            if (picture != nullptr) picture->SetVisible(true);
            // Picture 0 is replaced in step 3 and picture 1 is hidden in step 6. mTurnStep is then
            // 2, one past the array, and the change to kPockets keeps it from being used as an
            // index again.
            if (++mFrameCounter >= kTurnFrames) {
                if (picture != nullptr) picture->SetVisible(false);
                mFrameCounter = 0;
                if (++mTurnStep >= static_cast<int32_t>(mTurnPictures.size())) {
                    mGameState = kPockets;
                } else if (cSpriteWindow* next = Window(mTurnPictures[static_cast<size_t>(mTurnStep)])) {
                    next->SetVisible(true);
                }
            }
            break;
        }
        case kPockets:
            StepPockets();
            break;
        default:
            break;
    }
}

// A missing pocket counts as empty, so it cannot hold up the end of the search.
bool cSearchingBodiesApp::AllPocketsGone() const {
    return std::all_of(mPockets.begin(), mPockets.end(),
                       [](const cWalletItem* pocket) { return pocket == nullptr || pocket->IsDone(); });
}

void cSearchingBodiesApp::StepPockets() {
    if (mSwipeButton != nullptr) {
        // Taken out of the child list before the delete, so the list never holds a freed button.
        // The null pointer afterwards makes this run once.
        RemoveChild(mSwipeButton);
        delete mSwipeButton;
        mSwipeButton = nullptr;
    }
    if (mPocketsMade == 0) SetUpPockets();
    // Tested before the pointer is handled, and also in the very step that built the pockets.
    // Moving to kDone stops StepState from coming back here, so the callback fires once.
    if (AllPocketsGone() || mFound != 0) {
        mGameState = kDone;
        mFinishedFlag = 1;
        if (const cPlayer* player = PlayerTable().Current(); player != nullptr && player->IsInMiniGameTask()) {
            if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
        }
        return;
    }

    cSpriteWindow* pointer = Pointer();
    // With a controller the pointer is placed anew after 36 counted frames even while visible,
    // which moves it on once its pocket has been emptied.
    if (cMainPad::IsControllerInUse() && mFrameCounter >= kPointerIdle) PointAtNextPocket();
    // A finger on the screen hides the pointer and restarts the idle count, so it returns 36
    // updates after the last touch.
    if (TouchState().DownCount() != 0) {
        if (pointer != nullptr) pointer->SetVisible(false);
        mFrameCounter = 0;
        mPointerBob = 0;
        return;
    }
    ++mFrameCounter;
    if (pointer == nullptr) return;
    if (pointer->IsVisible()) {
        mPointerBob += kPointerBobStep;
        if (mPointerBob > kPointerBobTop) mPointerBob = 0;
        // The bob runs 0, 2, up to 20 and then back to 0, so the pointer climbs from 60 below its
        // base to 40 below and drops again.
        pointer->SetPosition(pointer->X(), mPointerBaseY - mPointerBob + kPointerRaise);
    } else if (mFrameCounter > kPointerIdle - 1) {
        PointAtNextPocket();
    }
}

// Called once from StepPockets, guarded by mPocketsMade. The linings are made first because the
// pockets' sprites take a lining's sprite as their reference.
void cSearchingBodiesApp::SetUpPockets() {
    for (uint8_t id : {mArrow, mTurnPictures[0], mTurnPictures[1]}) {
        if (cSpriteWindow* window = Window(id)) window->SetVisible(false);
    }
    mPointer = AddPicture(kPointerFrame, 0, 0, 0, 0, false);
    for (size_t i = 0; i < kLinings.size(); ++i) {
        const sLining& lining = kLinings[i];
        mLinings[i] = AddPicture(lining.frame, lining.x, lining.y, 0, lining.layer, true);
    }
    if (cSpriteWindow* shadow = Window(mShadow)) shadow->SetVisible(true);

    // Four different junk kinds: a kind drawn twice gives way to the lowest
    // kind not yet taken.
    std::array<bool, kJunkKinds> taken{};
    std::array<int32_t, kJunkPockets> junk{};
    for (int32_t& kind : junk) {
        // Draws of 5, 5, 0, 0 end as 5, 0, 1, 2. A free kind is always found, since four pockets
        // share nine kinds; the draw itself has to stay within 0 to 8 to index the array.
        kind = static_cast<int32_t>(Random64B(kJunkKinds));
        if (taken[static_cast<size_t>(kind)]) {
            kind = static_cast<int32_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        }
        taken[static_cast<size_t>(kind)] = true;
    }

    cSpriteManager& sprites = SpriteManager();
    for (int32_t i = 0; i < kPocketCount; ++i) {
        const sPocket& place = kPocketPlaces[static_cast<size_t>(i)];
        cWalletItem* pocket = mPockets[static_cast<size_t>(i)];
        if (pocket == nullptr) continue;
        int32_t frame = 0;
        uint8_t row = 0;
        int16_t width = kPocketWidth;
        bool offset = true;
        if (i < kJunkPockets) {
            const auto kind = static_cast<size_t>(junk[static_cast<size_t>(i)]);
            frame = kJunkFrames[kind];
            row = kJunkRows[kind];
            pocket->SetValue(false, 0);
        } else if (i == kSpecialPocket) {
            frame = kVariants[static_cast<size_t>(mVariant)].specialFrame;
            row = kSpecialRow;
            offset = false;
            // Wanted but without money, which is the combination that IsFound reports on and that
            // ends the search.
            pocket->SetValue(true, 0);
        } else {
            frame = kWalletFrame;
            row = kWalletRow;
            width = kWalletWidth;
            pocket->SetValue(true, mCash);
            pocket->SetPulledImage(Frame(kWalletOutFrame));
        }
        cSpriteWindow* lining = Window(mLinings[static_cast<size_t>(place.lining)]);
        cSprite* reference = lining != nullptr ? lining->GetSprite() : nullptr;
        if (const sSpriteFrame* image = Frame(frame)) {
            if (cSprite* sprite = sprites.CreateSprite(image, nullptr, nullptr, nullptr, 0, 0, kDrawAlways, row,
                                                       reference, nullptr)) {
                sprites.MoveToLayer(*sprite, place.firstLayer);
                pocket->SetImage(sprite, false);
            }
        }
        pocket->SetSize(width, kPocketHeight);
        if (offset) pocket->SetSpriteOffset(0, kPictureOffsetY);
        pocket->SetPosition(place.placedX, place.placedY);
        // An empty wallet would carry the same values as the special item, wanted and without
        // money, so it is marked done from the start and also counts as empty in AllPocketsGone.
        if (i == kWalletPocket && mCash == 0) pocket->SetDone();
        AddChild(pocket);
    }
    for (cWalletItem* pocket : mPockets) {
        // Each pocket gets the whole array, itself included, once all of them have been set up.
        if (pocket != nullptr) pocket->SetSiblings(mPockets.data(), kPocketCount);
    }
    mPocketsMade = 1;
}

void cSearchingBodiesApp::Relayer() {
    // The first lining's id stays 0 until SetUpPockets has run, so earlier updates leave here.
    // After one pass mRelayered ends the work.
    if (mRelayered != 0 || mLinings[0] == 0) return;
    cSpriteManager& sprites = SpriteManager();
    for (size_t i = 0; i < kLinings.size(); ++i) {
        cSpriteWindow* lining = Window(mLinings[i]);
        if (lining != nullptr && lining->GetSprite() != nullptr) sprites.MoveToLayer(*lining->GetSprite(), kLinings[i].layer);
    }
    for (int32_t i = 0; i < kPocketCount; ++i) {
        cWalletItem* pocket = mPockets[static_cast<size_t>(i)];
        if (pocket != nullptr && pocket->GetSprite() != nullptr) {
            sprites.MoveToLayer(*pocket->GetSprite(), kPocketPlaces[static_cast<size_t>(i)].finalLayer);
        }
    }
    mRelayered = 1;
}

// Stays on the current pocket while it still holds something, otherwise walks on and wraps after
// the last: with 0 and 1 empty it goes from 0 to 2. Coming round to the start means all are empty,
// and the pointer is left as it was.
void cSearchingBodiesApp::PointAtNextPocket() {
    const int32_t start = mPointerPocket;
    while (mPockets[static_cast<size_t>(mPointerPocket)] == nullptr || mPockets[static_cast<size_t>(mPointerPocket)]->IsDone()) {
        mPointerPocket = (mPointerPocket + 1) % kPocketCount;
        if (mPointerPocket == start) return;
    }
    cSpriteWindow* pointer = Pointer();
    const sSpriteFrame* frame = Frame(kPointerFrame);
    if (pointer == nullptr || frame == nullptr) return;
    const cWalletItem& pocket = *mPockets[static_cast<size_t>(mPointerPocket)];
    mPointerBaseY = pocket.Y() - FrameHeight(*frame);
    // Centres the pointer over the pocket: at x 92 with a frame 40 wide, 92 + (141.75 - 40) / 2
    // gives 142.875, cut to 142.
    const auto x = static_cast<int32_t>(static_cast<float>(pocket.X()) +
                                        (kPocketSpan - static_cast<float>(FrameWidth(*frame))) / 2.0f);
    pointer->SetPosition(x, mPointerBaseY + kPointerRaise);
    pointer->SetVisible(true);
    mFrameCounter = 0;
}

}  // namespace Gui
