/*
 * Runs a hot-wiring mini-game as one of three state machines, chosen by the difficulty of the
 * player's car. Init loads that level's pictures and calls its SetUp method; each Update then
 * advances the timer bar, steps the level's mState and writes the zoom rectangle from mView. The
 * levels share one set of touch helpers (mRing, mWinder, mView), so the Arm methods must set them
 * up again before each new gesture. A level's last state sets mFinished and mHotWired, and
 * RequestClose picks the returning camera from the latter. DeInit puts back the display, touch and
 * replay settings changed along the way.
 */
#include "gui/minigames/HotWiringApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/FollowCarCam2.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Wnd.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/TimeOfDay.h"

namespace Gui {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
// Radians. A twist counts as complete when its value is this close to the limit it was armed with,
// which avoids an exact float comparison.
constexpr float kDone = 0.0001f;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr uint32_t kBottomScreen = 1;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kPlayOnce = 2;
// Layers 2 to 6 show only inside the level's depth shape.
constexpr uint32_t kMaskedLayers = 124;
// The pass of this layer alone writes the depth shape; the passes of the other masked layers just
// set the equal test against it.
constexpr int32_t kMaskLayer = 6;
constexpr int32_t kBarePositions = 8;
constexpr int32_t kHelpVertical = 3;
// Stands until Init replaces it with the level's own layout value.
constexpr int32_t kFirstFitFlags = 1;
// The mini-game camera's track, 10 units (4.12).
constexpr int32_t kCameraTrack = 40960;
// The camera the player gets back on foot, 35 units behind him (4.12).
constexpr int32_t kFollowPedDistance = 0x23000;
// The clock counts 4096 to the hour, so night ends at 28672 and starts at 81920. Night spans
// midnight, which is why UpdateEasy joins the two tests with "or".
constexpr int32_t kNightEnds = 7 * 4096;
constexpr int32_t kNightStarts = 20 * 4096;
constexpr uint16_t kPadButton0 = 1u << 0;
// Two bits, 0x300 together. UpdateMedium compares the masked state with the whole mask, so one
// button alone does nothing.
constexpr uint16_t kPadWireButtons = (1u << 8) | (1u << 9);
// Progress added per frame: a view move takes about 30 frames at this step and about 15 at the
// next one.
constexpr float kTransitionStepEasy = 1.0f / 30.0f;
constexpr float kTransitionStep = 1.0f / 15.0f;
// Slack at the end of a drag: the screwdriver, both wires and the cable count as home when less
// than 3 units remain.
constexpr float kWithin = 3.0f;

// One picture of the easy level. SetUpEasy stores the id made from row i in mEasyWindows[i], so
// the table below must keep the order of the enum; a row out of place would make the states show
// and hide the wrong pictures.
struct sWindowRow {
    int32_t frame;
    int32_t x;
    int32_t y;
    int32_t layer;
    bool shown;
};

// By cHotWiringApp::eEasyWindow.
constexpr std::array<sWindowRow, cHotWiringApp::kEasyWindowCount> kEasyWindows{{
    {5, 540, 646, 3, true},    // screwdriver
    {8, 520, 626, 3, true},    // its highlight
    {6, 715, 582, 5, false},   // dashboard light A
    {7, 715, 582, 5, false},   // dashboard light B
    {10, 819, 572, 6, false},  // ignition glow
    {3, 840, 590, 6, false},   // key, first half
    {2, 840, 590, 6, false},   // key, second half
    {9, 654, 451, 5, false},   // night lights
}};

// The slot is 128 across and 73 up, about 147.35 long, and that length becomes the screwdriver's
// maximum value.
constexpr sPointF kSlotStart{624.0f, 720.0f};
constexpr sPointF kSlotEnd{752.0f, 647.0f};
constexpr sPointF kIgnition{840.0f, 590.0f};
// From the picture's top left corner to its tip. At the slot's start this gives 624 - 84 = 540 and
// 720 - 74 = 646, the same place as the screwdriver's row in kEasyWindows; the highlight sits a
// further 20 up and left, at 520, 626.
constexpr int32_t kScrewdriverTipX = 84;
constexpr int32_t kScrewdriverTipY = 74;
constexpr int32_t kHighlightMargin = 20;

// The depth shapes by level, in the y-up drawing space before the slide.
constexpr std::array<std::array<cGlVtx2dP, 4>, 3> kMaskQuads{{
    {{{667, 322}, {615, 0}, {1024, 370}, {1024, -256}}},
    {{{0, 380}, {0, 0}, {308, 283}, {362, 0}}},
    {{{624, 423}, {580, -256}, {1024, 439}, {1024, -256}}},
}};

// Medium.
constexpr sPointF kMediumHome{96.0f, 676.0f};
// The order is also the order of unscrewing, as mScrewIndex walks this table and mParts together.
constexpr std::array<std::array<int32_t, 2>, cHotWiringApp::kScrews> kScrewPlaces{{
    {89, 533},
    {200, 534},
    {87, 645},
    {199, 638},
}};
constexpr std::array<int32_t, 2> kCoverPlace{59, 505};
constexpr int32_t kScrewSound = 642;
// UpdateParts counts below zero before a part drops. The last screw gets 0 and falls on the first
// call, the cover gets 7 and falls on the eighth, so the cover follows seven frames behind.
constexpr int32_t kCoverDelay = 7;
constexpr int32_t kGravity = 8192;  // 2 pixels a frame a frame, 20.12
// Three full turns in the negative direction, about -18.85 radians.
constexpr float kScrewTurns = -6.0f * kPi;
// Wire 0 is dragged first and has 45 pixels to go to x 159; wire 1 has 64.
constexpr std::array<sPointF, 2> kWireStarts{{{114.0f, 565.0f}, {95.0f, 565.0f}}};
constexpr float kWireEndX = 159.0f;
constexpr int32_t kWireY = 565;

// Hard.
constexpr int32_t kWheelX = 624;
constexpr int32_t kWheelY = 567;
constexpr int32_t kWheelPitch = 105;
constexpr int32_t kWheelRectX = 604;
constexpr int32_t kWheelRectY = 547;
constexpr int32_t kWheelSize = 104;
// Digit d is frame 19 + d on the wheels and 9 + d on the displays, so the ten digit pictures of
// each kind must stay next to each other in the sprite set.
constexpr int32_t kWheelDigitFrame = 19;
constexpr int32_t kDisplayDigitFrame = 9;
constexpr int32_t kWheelLayer = 4;
// A rolling digit stays for 4 frames. The right digit on the wheel to enter first rests 10 frames
// and then runs its normal 4, so it can be hit for 14.
constexpr uint8_t kRollFrames = 4;
constexpr uint8_t kRestFrames = 10;
constexpr int32_t kDigitSound = 324;
constexpr int32_t kWrongSound = 569;
constexpr sPointF kCableStart{860.0f, 690.0f};
constexpr sPointF kCableEnd{895.0f, 640.0f};

// Clamps where a bare cast would wrap, so a far-off slide cannot bring a shape or the timer bar
// back in from the other side.
int16_t ClampShort(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

// --- the nested classes ---

void cHotWiringApp::CableNub::SetGrabState(int32_t state) {
    if (state == kGrabbed) {
        // Holding the nub clears the prompt's shown flag, so the cue fades while it has done its
        // work; letting go sets it again and the cue comes back by way of Fade.
        shown = 0;
        grabbed = 1;
    } else if (state == kLetGo) {
        shown = 1;
        grabbed = 0;
    } else {
        // Any other state starts afresh: level jumps straight to 1, whereas letting go leaves it
        // where it was to fade up.
        level = 1.0f;
        shown = 1;
        grabbed = 0;
    }
}

// The box is relative to the nub's position and half-open, all in whole pixels. With the cable's
// box of 0, 0, 60, 60 and the nub at 860, 690, a touch is inside for x 860 to 919 and y 690 to
// 749.
bool cHotWiringApp::CableNub::Contains(sPointF point) const {
    const auto px = static_cast<int32_t>(point.x);
    const auto py = static_cast<int32_t>(point.y);
    const auto left = static_cast<int32_t>(hitBox[0] + std::trunc(position.x));
    const auto top = static_cast<int32_t>(hitBox[1] + std::trunc(position.y));
    const auto width = static_cast<int32_t>(hitBox[2] - hitBox[0]);
    const auto height = static_cast<int32_t>(hitBox[3] - hitBox[1]);
    return left <= px && px < left + width && top <= py && py < top + height;
}

// --- the frame ---

cHotWiringApp::cHotWiringApp() : cPdaApp(kAppId, kChildCapacity) {
    SetProjectionFlags(kFirstFitFlags);
    // The limits stay open here because the slot has no length yet; SetUpEasy narrows them to the
    // slot.
    mScrewdriver.SetMinimum(-FLT_MAX);
    mScrewdriver.SetMaximum(FLT_MAX);
}

// The statistic goes up once per app object however the game ended, since nothing here looks at
// mHotWired.
cHotWiringApp::~cHotWiringApp() { GameStats().AddVehicleBrokenInto(); }

// Null when another app, or none, is current. The static close callback has no object of its own
// and depends on this lookup.
cHotWiringApp* cHotWiringApp::Current() { return dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp()); }

// Null without a player, on foot, or when what the player is in is not a cVehicle. The car can go
// while the game runs, so callers ask again at each use and must cope with null.
cVehicle* cHotWiringApp::PlayerVehicle() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr ? dynamic_cast<cVehicle*>(player->GetVehicle()) : nullptr;
}

// Id 0 stands for no window and is not looked up, so an id that has not been filled in yet gives
// null.
cWnd* cHotWiringApp::Child(uint8_t id) const { return id != 0 ? GetChildById(id) : nullptr; }

// An index outside the loaded set gives null instead of reading past the table. Before Init has
// loaded the level's set there is nothing valid to return.
const sSpriteFrame* cHotWiringApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

// Makes the window, then sets its layer and visibility on the sprite behind it. Callers keep the
// returned id, not a pointer, and turn it back into a window with Child each time.
uint8_t cHotWiringApp::AddPicture(int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown, int32_t drawType) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, drawType, kScreenWidth, kScreenHeight, 0);
    if (cSprite* sprite = WindowSprite(Child(id))) {
        sprite->SetLayer(layer, true);
        sprite->SetVisible(shown);
    }
    return id;
}

void cHotWiringApp::SetShown(uint8_t id, bool shown) const {
    if (cSprite* sprite = WindowSprite(Child(id))) sprite->SetVisible(shown);
}

void cHotWiringApp::SetWindowAlpha(uint8_t id, float alpha) const {
    if (cSprite* sprite = WindowSprite(Child(id))) sprite->SetAlpha(alpha);
}

void cHotWiringApp::SetRotation(uint8_t id, float radians) const {
    if (cSprite* sprite = WindowSprite(Child(id))) sprite->SetRotation(RadiansToAngle16(radians));
}

void cHotWiringApp::SetFrameOf(uint8_t id, int32_t frame) const {
    if (cSprite* sprite = WindowSprite(Child(id))) sprite->SetFrame(Frame(frame));
}

void cHotWiringApp::PlaySound(int32_t sound, int32_t priority, int32_t offset) {
    PlaySoundEffectScaled(sound, kFullVolume, priority, kPlayOnce, offset, 0);
}

void cHotWiringApp::SoundVehicleAlarm() const {
    if (cVehicle* vehicle = PlayerVehicle()) vehicle->SoundAlarm(true);
}

// Takes ownership of the bar. A non-null mTimerBar is what makes the game timed: Update counts it
// up from 0 and ends the game when it reaches total, given in frames.
void cHotWiringApp::AddTimerBar(std::unique_ptr<MiniGameTimerBar> bar, int32_t layer, int32_t x, int32_t y,
                                int32_t fillX, int32_t fillY, int32_t total) {
    // DrawLayerExtra compares against this, so the bar is drawn with this layer and no other.
    mTimerBarLayer = layer;
    // A set of a single picture gives the bar no back.
    bar->SetFrames(mSprites.Count() > 1 ? Frame(1) : nullptr, Frame(0));
    bar->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    bar->SetFillOffset(static_cast<int16_t>(fillX), static_cast<int16_t>(fillY));
    bar->SetCurrent(0);
    bar->SetTotal(static_cast<uint16_t>(total));
    mTimerBar = std::move(bar);
}

bool cHotWiringApp::Init() {
    SetNoPointerWord(1);
    ReplayMgr().PauseForMiniGame(true);
    // The base result is kept for the return value; the rest of the set-up goes ahead whatever it
    // is.
    const bool made = cPdaApp::Init();
    LoadAppText(kTextTable);
    TaskBar().SetBackButtonVisible(false);
    KeepWorldRunning();
    // A touch counts here without having to move first. The setting is global, and DeInit turns it
    // back on.
    TouchState().SetRequireMovement(false);
    CloseOpenDeal();
    // Disabling the task bar disables its shortcut bar with it.
    PutTaskBarAway();

    mFinished = 0;
    mHotWired = 0;
    const cPlayer* player = PlayerTable().Current();
    const cVehicle* vehicle = PlayerVehicle();
    if (vehicle != nullptr && player != nullptr) {
        // The level comes from the car and the count from the player's own record at that level; a
        // count of 0 means a first try, which is not timed.
        mLevel = GetHotwireDifficulty(*vehicle);
        mHotWireCount = GetHotwireDifficultyCount(player->GetHotWireRecord(), mLevel);
    } else {
        // Without a player or a car there is nothing to rate, so the game is finished from the
        // start with mHotWired at 0.
        mFinished = 1;
    }
    // A player's first car of a level is never timed.
    const bool timed = vehicle != nullptr && !IsHotwireSkipCheck() && mHotWireCount != 0;

    // Drops a bar left from an earlier Init. An untimed level leaves the pointer null, and Update
    // then skips the clock.
    mTimerBar.reset();
    struct sLevelRow {
        const char* spriteSet;
        int32_t helpLayout;
        int32_t closeX;
        int32_t closeY;
        int32_t helpText;
    };
    // Indexed by mLevel - 1, so the rows must stay in the order easy, medium, hard.
    static constexpr std::array<sLevelRow, 3> kLevels{{
        {"SS_HotWire_Easy.bin", 2, 704, 488, 1331},
        {"SS_HotWire_Med.bin", 1, 403, 726, 1333},
        {"SS_HotWire_Hard.bin", 2, 670, 392, 1335},
    }};
    mHelpText = 0;
    if (mLevel >= kEasy && mLevel <= kHard) {
        const sLevelRow& row = kLevels[static_cast<size_t>(mLevel - 1)];
        // Must come before the SetUp calls: AddPicture takes its frames from mSprites, and Frame
        // gives null for an empty set.
        LoadSpriteFrames(mSprites, row.spriteSet, 0);
        mHelpLayout = row.helpLayout;
        SetProjectionFlags(row.helpLayout);
        mHelpText = row.helpText;
        if (mLevel == kEasy) SetUpEasy(timed);
        if (mLevel == kMedium) SetUpMedium(timed);
        if (mLevel == kHard) SetUpHard(timed);
        CreateQuitButton(row.closeX, row.closeY, &OnCloseButton);
    }
    // The help text waits for the first Update; this flag makes it appear once per game.
    mHelpShown = 0;
    mLevelDone = 0;
    return made;
}

// Takes back what Init and the SetUp methods changed outside the app: replay pause, touch
// movement, text, task bar, the Pda's masks and zoom, and palettes. These belong to shared objects
// and would otherwise carry over into the next screen.
void cHotWiringApp::DeInit() {
    ReplayMgr().PauseForMiniGame(false);
    mTimerBar.reset();
    TouchState().SetRequireMovement(true);
    ClearHelp();
    UnloadAppText();
    BringTaskBarBack();
    mSprites.Release();
    cPda& pda = Pda();
    // Both masks name layers 2 to 6 during play. Left set, they would keep sending those layers
    // through the extra passes after this app has gone.
    pda.SetDrawPostMask(0);
    pda.SetCustomPassMask(0);
    pda.SetZoomLayers(0, PackPoint(240, 160));
    pda.SetZoomRectangle(false, mZoomRect[0], mZoomRect[1], mZoomRect[2], mZoomRect[3]);
    SpriteManager().LoadDefaultPalette(kBottomScreen);
    Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
    Gfx2d::BgManager().ResetOrderTable();
    cPdaApp::DeInit();
}

void cHotWiringApp::Update() {
    if (mHelpText != 0 && mHelpShown == 0) {
        // Help ids are numbered across the whole game's text, while the loaded table starts at 0,
        // hence the subtraction.
        const uint16_t* text =
            cTextTable::GetEntry(GetAppTextTable(), static_cast<uint32_t>(mHelpText - kFirstHelpText));
        if (text != nullptr) ShowHelpText(text, 0, false, true, mHelpLayout, kHelpVertical);
        // Set even when the entry was not found, so a missing text is not looked up again every
        // frame.
        mHelpShown = 1;
    }
    cPdaApp::Update();

    // The clock moves one step per frame and stops as soon as a level sets mLevelDone, so the
    // frame between winning and reporting the win cannot run out of time.
    if (mLevelDone == 0 && mTimerBar != nullptr) {
        mTimerBar->SetCurrent(static_cast<uint16_t>(mTimerBar->Current() + 1));
        if (mTimerBar->Current() >= mTimerBar->Total()) {
            // Out of time: the car counts as hot-wired, but its alarm goes
            // off. On foot there is no car to sound or stop.
            if (cVehicle* vehicle = PlayerVehicle()) {
                vehicle->SoundAlarm(true);
                vehicle->SetEngineRunning(false);
            }
            mFinished = 1;
            mHotWired = 1;
            ClearHelp();
            // Leaves before the level is stepped, so a last move made in the same frame no longer
            // counts.
            return;
        }
    }
    switch (mLevel) {
        case kEasy: UpdateEasy(); break;
        case kMedium: UpdateMedium(); break;
        case kHard: UpdateHard(); break;
        default: return;
    }
    // Written after the level's step, so a view move made this frame already shows in this frame.
    WriteZoomRectangle();
}

// Static, as the button takes a plain function. The app is found through Current, and the event is
// ignored.
void cHotWiringApp::OnCloseButton(GuiEvent* /*event*/) {
    cHotWiringApp* app = Current();
    if (app == nullptr) return;
    ClearHelp();
    // A game already decided keeps its quit byte as it was.
    if (app->mFinished == 0) app->mQuit = 1;
    app->mFinished = 1;
    // With this cleared RequestClose leaves the camera alone and goes straight to the base class.
    app->mHotWired = 0;
}

// Running out of time sets mHotWired too, so the player gets a new camera then as well as after a
// win. It must be set before the base class closes the app.
void cHotWiringApp::RequestClose() {
    if (mHotWired != 0) {
        if (cPlayer* player = PlayerTable().Current()) {
            // On foot (the car gone under the game) the ordinary camera
            // behind the player comes back instead of one behind a car.
            cVehicle* vehicle = PlayerVehicle();
            cBaseCam* camera = nullptr;
            if (vehicle != nullptr) {
                camera = new cFollowCarCam2(vehicle);
            } else {
                camera = new cFollowPedCam(player, kFollowPedDistance);
            }
            // The new camera is handed over to the player's camera manager; nothing here keeps or
            // deletes it.
            if (camera != nullptr) player->CamManager().SetCamera(player, camera, 1, true);
        }
    }
    cPdaApp::RequestClose();
}

// --- drawing ---

void cHotWiringApp::DrawCustomPass(int32_t layer, const std::array<float, 16>& /*matrix*/) {
    cGlInterface& gl = GetGlInterface();
    // On the mask layer the level's quad goes into the depth buffer alone. Later sprites pass the
    // equal test set at the end just where their depth matches the quad's, which cuts them to its
    // outline.
    if (layer == kMaskLayer && mLevel >= kEasy && mLevel <= kHard) {
        // A copy, because the slide is added to its corners below and the table must stay as it
        // is.
        std::array<cGlVtx2dP, 4> quad = kMaskQuads[static_cast<size_t>(mLevel - 1)];
        const int16_t dx = ClampShort(SlideCurrent().x);
        // The shape has to travel with the screen as it slides in, or the pictures would be cut by
        // an outline that is already in its final place.
        for (cGlVtx2dP& vertex : quad) vertex.x = ClampShort(vertex.x + dx);
        gl.SetDepthTest(true);
        gl.SetAlphaDiscard(false);
        // Colour writes are off while the quad is drawn, so the red set below does not appear on
        // the screen.
        gl.SetColorMask(false);
        gl.SetDepthMask(true);
        // The shape is written whatever the buffer holds.
        gl.SetDepthFunc(GL_ALWAYS);
        gl.SetColorBytes(255, 0, 0, 255);
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad.data(), kBarePositions, 0);
        gl.SetColorMask(true);
        // Depth writes go off again so that the sprites drawn next test against the shape without
        // changing it.
        gl.SetDepthMask(false);
        gl.SetDepthTest(true);
    }
    // Reached for every layer passed in, not just the mask layer, so each masked layer starts with
    // the equal test in force.
    gl.SetDepthFunc(GL_EQUAL);
}

void cHotWiringApp::DrawPost(int32_t /*layer*/) { GetGlInterface().SetDepthFunc(GL_EQUAL); }

// The bar is not a window and does not follow the screen's slide by itself, so the offset is added
// here.
void cHotWiringApp::DrawLayerExtra(int32_t layer) {
    if (layer != mTimerBarLayer || mTimerBar == nullptr) return;
    const sWndPoint slide = SlideCurrent();
    mTimerBar->Draw(ClampShort(slide.x), ClampShort(slide.y));
}

// --- the view transition ---

void cHotWiringApp::StartTransition(const sView& target, float step) {
    // The move starts from mView.current, the last view that settled, not from what is shown at
    // the moment. A call in the middle of a move would therefore jump back to that view first; the
    // states here wait for StepTransition before they start another.
    mView.target = target;
    mView.progress = 0.0f;
    mView.step = step;
    mView.running = 1;
}

// True means the view is at rest, also when no move was started, so a state can simply wait on it.
// Pivot, screen point and scale all change linearly: from scale 1 to 2 the halfway frame shows
// 1.5.
bool cHotWiringApp::StepTransition() {
    if (mView.running == 0) return true;
    // Capped at 1 so the last step cannot overshoot the target.
    mView.progress = std::min(mView.progress + mView.step, 1.0f);
    const float f = mView.progress;
    const sView& a = mView.current;
    const sView& b = mView.target;
    mView.shown.pivot = {a.pivot.x + (b.pivot.x - a.pivot.x) * f, a.pivot.y + (b.pivot.y - a.pivot.y) * f};
    mView.shown.screen = {a.screen.x + (b.screen.x - a.screen.x) * f, a.screen.y + (b.screen.y - a.screen.y) * f};
    mView.shown.scale = a.scale + (b.scale - a.scale) * f;
    if (mView.progress < 1.0f) return false;
    // The target is copied rather than left to the sum above, so rounding does not build up over
    // several moves, and it becomes the starting point of the next one.
    mView.current = mView.target;
    mView.shown = mView.target;
    mView.running = 0;
    return true;
}

// A layout point p appears at (p - pivot) * scale + screen. This solves that for the screen's
// corners to find the part of the layout to show. With pivot and screen both 374, 218 and scale 2,
// dx is -374 and dy -218, giving the rectangle 187, 109 to 699, 493: half the screen each way.
void cHotWiringApp::WriteZoomRectangle() {
    const sView& v = mView.shown;
    // A view that was never filled in has scale 0; treating it as 1 avoids dividing by zero.
    const float s = v.scale != 0.0f ? v.scale : 1.0f;
    const float dx = v.screen.x - v.pivot.x * s;
    const float dy = v.screen.y - v.pivot.y * s;
    mZoomRect = {static_cast<int32_t>((0.0f - dx) / s), static_cast<int32_t>((0.0f - dy) / s),
                 static_cast<int32_t>((static_cast<float>(kScreenWidth) - dx) / s),
                 static_cast<int32_t>((static_cast<float>(kScreenHeight) - dy) / s)};
    Pda().SetZoomRectangle(true, mZoomRect[0], mZoomRect[1], mZoomRect[2], mZoomRect[3]);
}

// True in the frame the button goes down, not while it is held. It stands in for finishing the
// screwdriver or cable drag, and for tapping the current wheel, where the digit still has to be
// right.
bool cHotWiringApp::PadButton0Pressed() const {
    const cPlayer* player = PlayerTable().Current();
    const cMainPad* pad = player != nullptr ? cMainPad::Get(player->PadIndex()) : nullptr;
    return pad != nullptr && (pad->State().justPressed & kPadButton0) != 0;
}

// --- easy ---

void cHotWiringApp::SetUpEasy(bool timed) {
    UseMiniGameCamera(kCameraTrack);
    SetSlide(PackPoint(542, 0), PackPoint(0, 0));
    AddBgWindow(609, 398, kScreenWidth, kScreenHeight, 78, kBottomScreen, 6);
    AddBgWindow(606, 390, kScreenWidth, kScreenHeight, 79, kBottomScreen, 1);
    SetHelpTextLine(390);
    Pda().SetDrawPostMask(kMaskedLayers);
    Pda().SetCustomPassMask(kMaskedLayers);
    // Pivot and screen point are equal and the scale is 1, so this view leaves the layout where it
    // is.
    const sView home{{374.0f, 218.0f}, {374.0f, 218.0f}, 1.0f};
    mView.current = home;
    mView.shown = home;
    // Done here as well as in Update, so the zoom already fits the home view before the first
    // step.
    WriteZoomRectangle();

    for (size_t i = 0; i < kEasyWindows.size(); ++i) {
        const sWindowRow& row = kEasyWindows[i];
        mEasyWindows[i] = AddPicture(row.frame, row.x, row.y, row.layer, row.shown);
    }
    if (cSprite* glow = WindowSprite(EasyWindow(kIgnitionGlowWindow))) glow->SetEdgeOffsets(4, 4, -4, -4);

    mScrewdriverSlot.SetLine(kSlotStart, kSlotEnd, 120.0f, 120.0f, 40.0f);
    mScrewdriver.SetRawValue(0.0f);
    mScrewdriver.SetMinimum(0.0f);
    // The length is known once SetLine has run, so this has to follow it.
    mScrewdriver.SetMaximum(mScrewdriverSlot.Length());
    mScrewdriver.SetDamping(0.8f);
    // Clearing first keeps the variable from being attached twice when the level is set up again.
    mScrewdriverSlot.ClearVariables();
    mScrewdriverSlot.AddVariable(&mScrewdriver);
    mScrewdriverPrompt.alphaHidden = 0.0f;
    mScrewdriverPrompt.alphaShown = 1.0f;
    mScrewdriverPrompt.step = 1.0f / 3.0f;
    mScrewdriverPrompt.level = 1.0f;
    // A click every quarter turn.
    mStepSound.Init(557, kFullVolume, 2, kPi / 2.0f);
    mState = kEasyScrewdriver;
    if (timed) {
        AddTimerBar(std::make_unique<MiniGameTimerBar_LeftToRight>(), 5, 700, 720, 14, 13, kEasyTimeLimit);
    }
}

// Prepares one full turn of the key. The value stays between minus one turn and 0: backward twists
// start at 0 and run down to about -6.28, the forward one starts there and runs up to 0. The mode
// and start value must agree, or the twist would begin at its own end.
void cHotWiringApp::ArmTwist(int32_t mode, float value, uint8_t keyWindow) {
    mRing.Reset();
    mRing.ClearVariables();
    mWinder.level = 1.0f;
    mWinder.shown = 1;
    mWinder.SetRawValue(value);
    mWinder.SetMinimum(-kTwoPi);
    mWinder.SetMaximum(0.0f);
    mWinder.SetMode(mode);
    // UpdateEasy turns and fades whichever half of the key is noted here, so the caller must hide
    // the previous one first.
    mTwistWindow = keyWindow;
    SetShown(keyWindow, true);
    SetWindowAlpha(keyWindow, mWinder.Fade());
    mRing.AddVariable(&mWinder);
}

// States run in one direction: screwdriver, view move, twist, twist back, last twist, done. Each
// one arms what the next needs before changing mState, since the next frame uses it without
// checking.
void cHotWiringApp::UpdateEasy() {
    switch (mState) {
        case kEasyScrewdriver: {
            // The slot passes the drag to the variable, and the variable then takes its own step,
            // so the value is read after both.
            mScrewdriverSlot.Update();
            mScrewdriver.Update();
            const sPointF tip = mScrewdriverSlot.GetPointAt(mScrewdriver.GetValue());
            const auto x = static_cast<int32_t>(tip.x - static_cast<float>(kScrewdriverTipX));
            const auto y = static_cast<int32_t>(tip.y - static_cast<float>(kScrewdriverTipY));
            if (cWnd* screwdriver = EasyWindow(kScrewdriverWindow)) screwdriver->SetPosition(x, y);
            if (cWnd* highlight = EasyWindow(kHighlightWindow)) {
                highlight->SetPosition(x - kHighlightMargin, y - kHighlightMargin);
            }
            // The highlight glows while the screwdriver rests and fades while
            // it moves.
            mScrewdriverPrompt.shown = mScrewdriver.IsMoving() ? 0 : 1;
            SetWindowAlpha(mEasyWindows[kHighlightWindow], mScrewdriverPrompt.Fade());
            // On a slot of about 147.35 this passes once the value is above about 144.35.
            if (std::hypot(tip.x - kSlotEnd.x, tip.y - kSlotEnd.y) < kWithin || PadButton0Pressed()) {
                SetShown(mEasyWindows[kScrewdriverWindow], false);
                SetShown(mEasyWindows[kHighlightWindow], false);
                SetShown(mEasyWindows[kLightAWindow], true);
                SetShown(mEasyWindows[kIgnitionGlowWindow], true);
                PlaySound(747, 2);
                // The point 374, 218 is both pivot and screen point, so the view grows around it
                // without sliding.
                StartTransition({{374.0f, 218.0f}, {374.0f, 218.0f}, 2.0f}, kTransitionStepEasy);
                mState = kEasyViewMoving;
            }
            return;
        }
        case kEasyViewMoving:
            // The ring and the key wait until the view has stopped moving.
            if (!StepTransition()) return;
            mRing.Set(kIgnition, 0.0f, 100.0f);
            ArmTwist(cStrokeVariable_OneWay::kBackward, 0.0f, mEasyWindows[kKeyFirstHalfWindow]);
            mState = kEasyFirstTwist;
            return;
        case kEasyFirstTwist:
        case kEasyTwistBack:
        case kEasyLastTwist: {
            mRing.Update();
            const float alpha = mWinder.Fade();
            SetRotation(mTwistWindow, mWinder.GetValue());
            SetWindowAlpha(mTwistWindow, alpha);
            const float value = mWinder.GetValue();
            // The value sits at minus one turn after the first twist, which is also where the
            // forward twist is armed to begin, so nothing jumps when the second picture takes
            // over.
            if (mState == kEasyFirstTwist && std::fabs(value + kTwoPi) < kDone) {
                SetShown(mTwistWindow, false);
                ArmTwist(cStrokeVariable_OneWay::kForward, -kTwoPi, mEasyWindows[kKeySecondHalfWindow]);
                mState = kEasyTwistBack;
            } else if (mState == kEasyTwistBack && std::fabs(value) < kDone) {
                SetShown(mTwistWindow, false);
                ArmTwist(cStrokeVariable_OneWay::kBackward, 0.0f, mEasyWindows[kKeyFirstHalfWindow]);
                mState = kEasyLastTwist;
            } else if (mState == kEasyLastTwist && std::fabs(value + kTwoPi) < kDone) {
                SetShown(mEasyWindows[kKeyFirstHalfWindow], false);
                SetShown(mEasyWindows[kLightAWindow], false);
                SetShown(mEasyWindows[kLightBWindow], false);
                ClearHelp();
                PlaySound(kSuccessSound, 0);
                // Stops the clock now; the win itself is reported by kEasyDone on the next frame.
                mLevelDone = 1;
                const int32_t time = GetTimeOfDay();
                // At 22:00 the clock reads 90112 and the lights show; at noon it reads 49152 and
                // neither test holds.
                if (time < kNightEnds || time >= kNightStarts) SetShown(mEasyWindows[kNightLightsWindow], true);
                mState = kEasyDone;
                // Must leave here: the code below would switch one of the dashboard lights on
                // again.
                return;
            }
            mStepSound.Update(mWinder.GetValue());
            // Eighths of a turn: the dashboard lights take turns.
            const auto eighths = static_cast<int32_t>(mWinder.GetValue() / 0.785398163f);
            SetShown(mEasyWindows[kLightAWindow], eighths % 2 == 0);
            SetShown(mEasyWindows[kLightBWindow], eighths % 2 != 0);
            return;
        }
        case kEasyDone:
            SoundManager().PlayerVehicle().StartHotwire();
            mFinished = 1;
            mHotWired = 1;
            return;
        default: return;
    }
}

// --- medium ---

void cHotWiringApp::SetUpMedium(bool timed) {
    // Medium is the mirror of the other two levels: the camera track and the slide both take the
    // opposite sign.
    UseMiniGameCamera(-kCameraTrack);
    SetSlide(PackPoint(-512, 0), PackPoint(0, 0));
    Pda().SetDrawPostMask(kMaskedLayers);
    Pda().SetCustomPassMask(kMaskedLayers);
    const sView home{kMediumHome, kMediumHome, 1.0f};
    mView.current = home;
    mView.shown = home;
    WriteZoomRectangle();

    AddPicture(18, 78, 505, 6, true);  // the column frame
    // Builds one wire from three pictures that move together. Index 1 is hidden when the key has
    // made its first turn; index 2, the loose end, stays hidden until ArmWire shows it. Code
    // further down relies on these indices.
    const auto group = [this](cMultiSprite& wires, const std::array<int32_t, 3>& frames,
                              const std::array<std::array<int32_t, 2>, 3>& offsets, int32_t x, int32_t y) {
        wires.Init(3);
        for (size_t i = 0; i < frames.size(); ++i) {
            wires.Add(Child(AddPicture(frames[i], x, y, 6, i < 2)), offsets[i][0], offsets[i][1]);
        }
        wires.SetPosition(x, y);
    };
    // The same picture as the loose end, placed where that end arrives: 159 - 17 = 142 across. The
    // other wire's hint follows the same sum, 159 - 8 = 151.
    mWireHints[1] = AddPicture(27, 142, 555, 6, false, 3);
    group(mWireGroups[1], {26, 15, 27}, {{{0, 0}, {0, -20}, {-17, -15}}}, 95, 565);
    mWireHints[0] = AddPicture(17, 151, 555, 6, false, 3);
    group(mWireGroups[0], {25, 14, 17}, {{{0, 0}, {1, -20}, {-8, -15}}}, 114, 565);
    AddPicture(9, 81, 520, 6, true);  // the lock face
    for (int32_t i = 0; i < kScrews; ++i) mGauges[static_cast<size_t>(i)] = AddPicture(10 + i, 159, 545, 6, false);
    const uint8_t cover = AddPicture(19, kCoverPlace[0], kCoverPlace[1], 5, true);
    mScrewdriverTip = AddPicture(7, 89, 533, 5, false);
    mKeyWindow = AddPicture(6, 167, 565, 4, false);
    for (const uint8_t id : {mScrewdriverTip, mKeyWindow}) {
        if (cSprite* sprite = WindowSprite(Child(id))) sprite->SetEdgeOffsets(4, 4, -4, -4);
    }
    for (int32_t i = 0; i < kScrews; ++i) {
        const auto& place = kScrewPlaces[static_cast<size_t>(i)];
        mParts[static_cast<size_t>(i)].windowId = AddPicture(20, place[0], place[1], 5, true);
    }
    for (int32_t i = 0; i < kSparks; ++i) {
        mSparks.windows[static_cast<size_t>(i)] = AddPicture(21 + i, 171, 565, 5, false);
    }
    AddBgWindow(-55, 336, kScreenWidth, kScreenHeight, 82, kBottomScreen, 5);
    AddBgWindow(0, 381, kScreenWidth, kScreenHeight, 83, kBottomScreen, 1);
    SetHelpTextLine(381);

    for (int32_t i = 0; i < kParts; ++i) {
        sPart& part = mParts[static_cast<size_t>(i)];
        // The first kScrews parts are the screws and the one after them is the cover. Positions
        // are kept in 20.12, so 89 is stored as 364544.
        const std::array<int32_t, 2>& place = i < kScrews ? kScrewPlaces[static_cast<size_t>(i)] : kCoverPlace;
        if (i == kScrews) part.windowId = cover;
        part.state = sPart::kInPlace;
        part.x = place[0] << 12;
        part.y = place[1] << 12;
        part.xSpeed = 0;
        part.ySpeed = 0;
        part.delay = 0;
        part.sound = kScrewSound;
        part.volume = kFullVolume;
        part.priority = 2;
    }
    // One step against a threshold of 3 moves the sparks on every third call.
    mSparks.step = 1;
    mSparks.threshold = 3;
    mSparks.running = 0;

    // States 0 and 1 both wait for the view to reach a screw. State 0 is for the first, when
    // nothing is falling yet; state 1 also keeps the parts falling.
    mState = 0;
    mScrewIndex = 0;
    const auto& first = kScrewPlaces[0];
    // The screw's own place is the pivot and the home point the screen point, so each screw in
    // turn is brought to the same spot at double size.
    StartTransition({{static_cast<float>(first[0]), static_cast<float>(first[1])}, kMediumHome, 2.0f}, kTransitionStep);
    if (timed) {
        AddTimerBar(std::make_unique<MiniGameTimerBar_LeftToRight>(), 2, 0, 720, 14, 13, kTimeLimit);
    }
}

// Puts two variables on the one ring. mTurn, held between three turns back and 0, turns the screw
// and decides when it is out; mWinder runs backward with no lower limit and turns the
// screwdriver's picture. mScrewIndex must be below kScrews here.
void cHotWiringApp::ArmScrew() {
    const sPart& screw = mParts[static_cast<size_t>(mScrewIndex)];
    mRing.Reset();
    mRing.ClearVariables();
    mRing.Set({static_cast<float>(screw.x >> 12), static_cast<float>(screw.y >> 12)}, 10.0f, 100.0f);
    mTurn.SetRawValue(0.0f);
    mTurn.SetMinimum(kScrewTurns);
    mTurn.SetMaximum(0.0f);
    mRing.AddVariable(&mTurn);
    mWinder.level = 1.0f;
    mWinder.shown = 1;
    mWinder.SetRawValue(0.0f);
    mWinder.SetMinimum(-FLT_MAX);
    mWinder.SetMaximum(0.0f);
    mWinder.SetMode(cStrokeVariable_OneWay::kBackward);
    mRing.AddVariable(&mWinder);
    // The tip is moved onto the screw before it is shown, as it still lies at the previous one.
    if (cWnd* tip = Child(mScrewdriverTip)) {
        if (const cWnd* window = Child(screw.windowId)) tip->SetPosition(window->X(), window->Y());
    }
    SetWindowAlpha(mScrewdriverTip, mWinder.Fade());
    SetShown(mScrewdriverTip, true);
    mStepSound.Init(339, 80, 2, 4.0f);
}

// Steps loosened parts one frame and returns true when none is waiting or falling. Parts still in
// place count as settled, so the result alone does not say that the cover is off.
bool cHotWiringApp::UpdateParts() {
    bool settled = true;
    for (sPart& part : mParts) {
        if (part.state == sPart::kWaiting) {
            if (--part.delay < 0) {
                // A sound of -1 means the part drops silently.
                if (part.sound != -1) PlaySoundEffectScaled(part.sound, part.volume, part.priority, kPlayOnce, 0, 0);
                part.state = sPart::kFalling;
            }
        } else if (part.state == sPart::kFalling) {
            // Position moves before speed grows, so a part started at rest falls 0, 2, 4, 6 pixels
            // on successive calls, 20 in the first five.
            part.x += part.xSpeed;
            part.y += part.ySpeed;
            part.ySpeed += kGravity;
            cWnd* window = Child(part.windowId);
            if (window != nullptr) window->SetPosition(part.x >> 12, part.y >> 12);
            const cSprite* sprite = WindowSprite(window);
            // A part is gone when its top is more than its own height below the screen's bottom
            // edge. Without a sprite the height is taken as 0.
            const int32_t height = sprite != nullptr && sprite->frame != nullptr ? sprite->frame->height + 1 : 0;
            if ((part.y >> 12) > kScreenHeight + height) part.state = sPart::kGone;
        }
        if (part.state == sPart::kWaiting || part.state == sPart::kFalling) settled = false;
    }
    return settled;
}

void cHotWiringApp::StepSparks() {
    sSparks& s = mSparks;
    // The remainder is carried over, so the pace stays right even if the step does not divide the
    // threshold.
    s.accumulated += s.step;
    while (s.accumulated >= s.threshold) {
        s.accumulated -= s.threshold;
        SetShown(s.windows[static_cast<size_t>(s.index)], false);
        if (++s.index == kSparks) {
            s.index = 0;
            ++s.cycles;
        }
        // With running at 0 the index and cycles keep counting but no picture is shown.
        if (s.running != 0) SetShown(s.windows[static_cast<size_t>(s.index)], true);
    }
}

void cHotWiringApp::ArmWire(int32_t wire) {
    // Layout to screen through the wires' view record, which is the home
    // view at scale 1 and so changes nothing.
    const sView& v = mView.current;
    const auto toScreen = [&v](sPointF p) {
        return sPointF{(p.x - v.pivot.x) * v.scale + v.screen.x, (p.y - v.pivot.y) * v.scale + v.screen.y};
    };
    const sPointF start = kWireStarts[static_cast<size_t>(wire)];
    // Both wires use the same slider and nub, one after the other, so the second can be armed only
    // when the first is home.
    mSlider.Init(toScreen(start), toScreen({kWireEndX, start.y}));
    mSlider.SetNub(&mWireNub);
    mSlider.Reset();
    const uint8_t loose = 2;
    cWnd* end = mWireGroups[static_cast<size_t>(wire)].GetWindow(loose);
    if (cSprite* sprite = WindowSprite(end)) {
        sprite->SetVisible(true);
        sprite->SetAlpha(mWireNub.Fade());
    }
}

// Moves one wire with the finger and, once it is home, passes control on: wire 0 arms wire 1, and
// wire 1 starts the sparks.
void cHotWiringApp::StepWire(int32_t wire) {
    cMultiSprite& group = mWireGroups[static_cast<size_t>(wire)];
    const uint8_t hint = mWireHints[static_cast<size_t>(wire)];
    mSlider.Update();
    const float alpha = mWireNub.Fade();
    const sView& v = mView.current;
    // The reverse of the mapping in ArmWire, from the nub's screen place back to the layout.
    group.SetPosition(static_cast<int32_t>((mWireNub.position.x - v.screen.x) / v.scale + v.pivot.x),
                      static_cast<int32_t>((mWireNub.position.y - v.screen.y) / v.scale + v.pivot.y));
    if (cSprite* end = WindowSprite(group.GetWindow(2))) end->SetAlpha(alpha);
    const float glow = mGlow.Step();
    SetShown(hint, mWireNub.grabbed != 0);
    SetWindowAlpha(hint, glow);
    // The first wire has 45 pixels to go, so it is home above 42. Holding both pad buttons ends it
    // at once, and the second wire one frame later.
    if (std::fabs(mSlider.Value() - mSlider.GetMaxValue()) >= kWithin && mPadOverride == 0) return;

    // Puts the wire exactly on its end, as the finger may have stopped up to 3 pixels short.
    group.SetPosition(static_cast<int32_t>(kWireEndX), kWireY);
    if (cSprite* end = WindowSprite(group.GetWindow(2))) end->SetVisible(false);
    SetShown(hint, false);
    if (wire == 0) {
        ArmWire(1);
        mState = kMediumWire2;
        return;
    }
    mSparks.index = 0;
    mSparks.cycles = 0;
    mSparks.accumulated = 0;
    // The first spark is shown by hand because StepSparks shows a picture only when it moves on to
    // the next.
    SetShown(mSparks.windows[0], true);
    mSparks.running = 1;
    PlaySound(782, 2);
    PlaySound(kSuccessSound, 0);
    // The engine catches as the wires touch, before the key is turned.
    if (cVehicle* vehicle = PlayerVehicle()) vehicle->SetEngineRunning(true);
    SoundManager().PlayerVehicle().StartHotwire();
    // The view is already at home, so nothing moves. The transition serves as a pause of about 15
    // frames before the key appears.
    StartTransition({kMediumHome, kMediumHome, 1.0f}, kTransitionStep);
    mState = kMediumSparks;
}

void cHotWiringApp::ArmKey() {
    mLastFullTurns = 0;
    mRing.Reset();
    mRing.ClearVariables();
    // Used if the key has no sprite; it is the same place SetUpMedium gave the window.
    sPointF centre{167.0f, 565.0f};
    if (const cSprite* key = WindowSprite(Child(mKeyWindow))) {
        centre = {static_cast<float>(key->x), static_cast<float>(key->y)};
    }
    mRing.Set(centre, 10.0f, 100.0f);
    mWinder.level = 1.0f;
    mWinder.shown = 1;
    mWinder.SetRawValue(0.0f);
    mWinder.SetMinimum(0.0f);
    // No upper limit: UpdateMedium counts the full turns and decides when there are enough.
    mWinder.SetMaximum(FLT_MAX);
    mWinder.SetMode(cStrokeVariable_OneWay::kForward);
    mRing.AddVariable(&mWinder);
    SetWindowAlpha(mKeyWindow, mWinder.Fade());
    SetShown(mKeyWindow, true);
    mStepSound.Init(837, kFullVolume, 2, 4.0f);
}

// Goes from screw to screw through states 0 or 1 and kMediumUnscrewing, then view out, parts gone,
// two wires, sparks, key, done. Parts must be stepped in every state in which something can still
// be falling, and sparks until the key state ends them.
void cHotWiringApp::UpdateMedium() {
    const cPlayer* player = PlayerTable().Current();
    const cMainPad* pad = player != nullptr ? cMainPad::Get(player->PadIndex()) : nullptr;
    mPadOverride = pad != nullptr && (pad->State().activeHeld & kPadWireButtons) == kPadWireButtons ? 1 : 0;

    switch (mState) {
        case 0:
        case 1: {
            if (mState == 1) UpdateParts();
            if (!StepTransition()) return;
            ArmScrew();
            mState = kMediumUnscrewing;
            return;
        }
        case kMediumUnscrewing: {
            mRing.Update();
            const float alpha = mWinder.Fade();
            SetRotation(mScrewdriverTip, mWinder.GetValue());
            SetWindowAlpha(mScrewdriverTip, alpha);
            sPart& screw = mParts[static_cast<size_t>(mScrewIndex)];
            SetRotation(screw.windowId, mTurn.GetValue());
            if (std::fabs(mTurn.GetValue() - kScrewTurns) < kDone) {
                SetShown(mScrewdriverTip, false);
                // Released with no delay, so the UpdateParts call at the end of this state already
                // starts its fall in the same frame.
                screw.state = sPart::kWaiting;
                screw.delay = 0;
                screw.xSpeed = 0;
                screw.ySpeed = 0;
                ++mScrewIndex;
                if (mScrewIndex == kScrews) {
                    // The cover is let go together with the last screw and follows after its own
                    // delay.
                    sPart& cover = mParts[kScrews];
                    cover.state = sPart::kWaiting;
                    cover.delay = kCoverDelay;
                    cover.xSpeed = 0;
                    cover.ySpeed = 0;
                    StartTransition({kMediumHome, kMediumHome, 1.0f}, kTransitionStep);
                    mState = kMediumMoveOut;
                } else {
                    const auto& next = kScrewPlaces[static_cast<size_t>(mScrewIndex)];
                    StartTransition(
                        {{static_cast<float>(next[0]), static_cast<float>(next[1])}, kMediumHome, 2.0f},
                        kTransitionStep);
                    mState = 1;
                }
            } else {
                mStepSound.Update(mTurn.GetValue());
            }
            UpdateParts();
            return;
        }
        case kMediumMoveOut:
            UpdateParts();
            if (StepTransition()) mState = kMediumWait;
            return;
        case kMediumWait:
            // The wires lie behind the cover, so they cannot be taken until every part has left
            // the screen.
            if (!UpdateParts()) return;
            ArmWire(0);
            mState = kMediumWire1;
            return;
        case kMediumWire1: StepWire(0); return;
        case kMediumWire2: StepWire(1); return;
        case kMediumSparks:
            StepSparks();
            if (!StepTransition()) return;
            ArmKey();
            mState = kMediumKey;
            return;
        case kMediumKey: {
            StepSparks();
            // StepSparks adds at most one cycle per call, and the short pause before this state is
            // over well before the sixth, so the exact comparison is not jumped over. Testing
            // running makes the hiding happen once.
            if (mSparks.cycles == 6 && mSparks.running != 0) {
                for (const uint8_t spark : mSparks.windows) SetShown(spark, false);
                mSparks.running = 0;
            }
            mRing.Update();
            const float alpha = mWinder.Fade();
            SetRotation(mKeyWindow, mWinder.GetValue());
            SetWindowAlpha(mKeyWindow, alpha);
            const float value = mWinder.GetValue();
            // Full turns, rounded down: a value of 7.0 is one turn, 12.6 is two.
            const int32_t turns = value > 0.0f ? static_cast<int32_t>(std::floor(value / kTwoPi)) : 0;
            mStepSound.Update(value);
            // Nothing below needs doing until another full turn is complete.
            if (turns <= mLastFullTurns) return;
            mLastFullTurns = turns;
            for (cMultiSprite& wire : mWireGroups) {
                if (cSprite* bare = WindowSprite(wire.GetWindow(1))) bare->SetVisible(false);
            }
            // One gauge at a time: after three turns the third shows and the first two are hidden.
            for (int32_t k = 0; k < kScrews; ++k) SetShown(mGauges[static_cast<size_t>(k)], turns == k + 1);
            // The key needs as many full turns as there are screws. A fast spin may pass the
            // number between two frames, hence at least and not equal.
            if (turns >= kScrews) {
                SetShown(mKeyWindow, false);
                mLevelDone = 1;
                mState = kMediumDone;
            }
            return;
        }
        case kMediumDone:
            mFinished = 1;
            mHotWired = 1;
            return;
        default: return;
    }
}

// --- hard ---

void cHotWiringApp::SetUpHard(bool timed) {
    UseMiniGameCamera(kCameraTrack);
    SetSlide(PackPoint(512, 0), PackPoint(0, 0));
    Pda().SetDrawPostMask(kMaskedLayers);
    Pda().SetCustomPassMask(kMaskedLayers);
    const sView home{kMediumHome, kMediumHome, 1.0f};
    mView.current = home;
    mView.shown = home;
    WriteZoomRectangle();
    AddBgWindow(581, 320, kScreenWidth, kScreenWidth, 80, kBottomScreen, 6);
    AddBgWindow(581, 320, kScreenWidth, kScreenWidth, 81, kBottomScreen, 1);

    for (int32_t i = 0; i < kWheels; ++i) {
        // Each wheel is a digit and a glow 20 pixels up and left of it, inside a touch square of
        // 104. The pitch of 105 leaves one pixel between neighbours, so a touch belongs to one
        // wheel at most.
        DigitButton& wheel = mWheelButtons[static_cast<size_t>(i)];
        const int32_t x = kWheelX + kWheelPitch * i;
        wheel.picture.Init(2);
        wheel.picture.Add(Child(AddPicture(kWheelDigitFrame, x, kWheelY, kWheelLayer, true)), 0, 0);
        wheel.picture.Add(Child(AddPicture(2, x - 20, kWheelY - 20, kWheelLayer, true)), -20, -20);
        wheel.picture.SetPosition(x, kWheelY);
        wheel.picture.SetLayer(kWheelLayer);
        // Hidden until ClearEntry lights the first wheel at the end of the reveal.
        if (cSprite* glow = WindowSprite(wheel.picture.GetWindow(DigitButton::kGlow))) glow->SetVisible(false);
        // Half bright means not entered yet; UpdateHard raises it to full when the digit is right.
        if (cSprite* digit = WindowSprite(wheel.picture.GetWindow(DigitButton::kDigit))) digit->SetAlpha(0.5f);
        wheel.SetRect(kWheelRectX + kWheelPitch * i, kWheelRectY, kWheelSize, kWheelSize);
    }
    // The draws alternate: a code digit, then that wheel's digit and timer.
    for (int32_t i = 0; i < kWheels; ++i) {
        mCode[static_cast<size_t>(i)] = static_cast<uint8_t>(Random16B(10));
        RerollWheel(i);
    }
    for (int32_t i = 0; i < kWheels; ++i) mProgress[static_cast<size_t>(i)] = AddPicture(4 + i, 650, 400, 5, false);
    // The picture behind the progress lights, shown from the start and one layer further back than
    // they are.
    mProgress[kWheels] = AddPicture(8, 650, 400, 6, true);
    for (int32_t i = 0; i < kWheels; ++i) {
        mDisplays[static_cast<size_t>(i)] = AddPicture(kDisplayDigitFrame, 650 + 29 * i, 680, 5, false);
    }

    mCableGroup.Init(2);
    mCableGroup.Add(Child(AddPicture(29, 860, 690, 5, true)), 0, 0);
    // The offsets repeat the window's own place, 860 - 8 = 852 and 690 - 13 = 677, so the group
    // does not shift when it is first positioned.
    mCableGroup.Add(Child(AddPicture(3, 852, 677, 5, true)), -8, -13);
    mCableGroup.SetLayer(5);
    mCable.Init(kCableStart, kCableEnd);
    // The nub's touch area is the 60 x 60 square right of and below it.
    mCableNub.hitBox = {0.0f, 0.0f, 60.0f, 60.0f};
    mCable.SetNub(&mCableNub);
    mCable.Reset();
    if (cSprite* end = WindowSprite(mCableGroup.GetWindow(1))) end->SetAlpha(mCableNub.Fade());
    mCableGroup.SetPosition(static_cast<int32_t>(kCableStart.x), static_cast<int32_t>(kCableStart.y));
    mCableOut = AddPicture(30, 925, 650, 5, false);
    if (timed) {
        AddTimerBar(std::make_unique<MiniGameTimerBar_BottomToTop>(), 4, 980, 390, 4, 7, kTimeLimit);
    }
    mState = kHardCable;
    mEntryIndex = 0;
    SetHelpTextLine(320);
}

// Shows the wheel's current digit, so 7 is frame 26. A negative alpha leaves the brightness as it
// is, which StepWheels uses while rolling.
void cHotWiringApp::ShowWheelDigit(int32_t i, float alpha) {
    const DigitButton& wheel = mWheelButtons[static_cast<size_t>(i)];
    if (cSprite* digit = WindowSprite(wheel.picture.GetWindow(DigitButton::kDigit))) {
        digit->SetFrame(Frame(kWheelDigitFrame + mWheelDigit[static_cast<size_t>(i)]));
        if (alpha >= 0.0f) digit->SetAlpha(alpha);
    }
}

void cHotWiringApp::RerollWheel(int32_t i) {
    const auto at = static_cast<size_t>(i);
    mWheelDigit[at] = static_cast<uint8_t>(Random16B(10));
    ShowWheelDigit(i, 0.5f);
    // Zero is drawn again because StepWheels counts down before it tests, so a timer starting at 0
    // would miss its change. The differing timers also keep the wheels out of step.
    do {
        mRollTimer[at] = static_cast<uint8_t>(Random16B(4));
    } while (mRollTimer[at] == 0);
    mHold[at] = 0;
    mStopped[at] = 0;
}

// Rolls each wheel that has not been stopped. With resting set, the wheel to enter lingers on its
// right digit, while the others keep an even pace; the cable and reveal states pass false, as
// nothing can be entered then.
void cHotWiringApp::StepWheels(bool resting) {
    for (int32_t i = 0; i < kWheels; ++i) {
        const auto at = static_cast<size_t>(i);
        if (mStopped[at] != 0) continue;
        // The hold runs out before the roll timer moves again, so the two add up: 10 + 4 = 14
        // frames on the right digit, and 50 for a full round of ten digits instead of 40.
        if (mHold[at] > 0) {
            --mHold[at];
            continue;
        }
        if (--mRollTimer[at] != 0) continue;
        mWheelDigit[at] = static_cast<uint8_t>((mWheelDigit[at] + 1) % 10);
        ShowWheelDigit(i, -1.0f);
        // The wheel to enter rests on the right digit.
        if (resting && i == mEntryIndex && mWheelDigit[at] == mCode[at]) mHold[at] = kRestFrames;
        mRollTimer[at] = kRollFrames;
    }
}

// Sends the entry back to the first wheel with the same code, since mCode is not drawn again. Used
// without reroll when the reveal ends and with it after a wrong digit.
void cHotWiringApp::ClearEntry(bool reroll) {
    for (int32_t i = 0; i < kWheels; ++i) {
        const auto at = static_cast<size_t>(i);
        DigitButton& wheel = mWheelButtons[at];
        // Wheels already entered stand on their right digits, so they get new ones; the rest just
        // roll on. This must read mStopped before the loop clears it.
        if (reroll && mStopped[at] != 0) RerollWheel(i);
        wheel.cButtonRegion_OnDown::Reset();
        wheel.level = 1.0f;
        wheel.shown = 1;
        if (cSprite* glow = WindowSprite(wheel.picture.GetWindow(DigitButton::kGlow))) glow->SetVisible(i == 0);
        if (cSprite* digit = WindowSprite(wheel.picture.GetWindow(DigitButton::kDigit))) digit->SetFlag4(true);
        SetShown(mProgress[at], false);
        mStopped[at] = 0;
    }
    mEntryIndex = 0;
}

// Fades the glow of the wheel to enter. It runs while the finger is down too, as the states after
// a tap wait on the same prompt.
void cHotWiringApp::StepActiveWheel(int32_t i) {
    DigitButton& wheel = mWheelButtons[static_cast<size_t>(i)];
    const float alpha = wheel.Fade();
    if (cSprite* glow = WindowSprite(wheel.picture.GetWindow(DigitButton::kGlow))) glow->SetAlpha(alpha);
}

// Cable, reveal, then enter and release for each wheel, and done. mEntryIndex grows only while it
// is below the last wheel, so the references taken here stay in range.
void cHotWiringApp::UpdateHard() {
    const int32_t i = mEntryIndex;
    const auto at = static_cast<size_t>(i);
    DigitButton& wheel = mWheelButtons[at];
    switch (mState) {
        case kHardCable: {
            StepWheels(false);
            mCable.Update();
            const float alpha = mCableNub.Fade();
            mCableGroup.SetPosition(static_cast<int32_t>(mCableNub.position.x),
                                    static_cast<int32_t>(mCableNub.position.y));
            if (cSprite* end = WindowSprite(mCableGroup.GetWindow(1))) end->SetAlpha(alpha);
            // The cable's line is about 61 long, so the drag is over at a value above about 58.
            if (std::fabs(mCable.Value() - mCable.GetMaxValue()) >= kWithin && !PadButton0Pressed()) return;
            mCableGroup.SetVisible(false);
            SetShown(mCableOut, true);
            PlaySound(697, 2);
            mRevealed = 0;
            mDisplayRoll = 0;
            for (const uint8_t display : mDisplays) SetShown(display, true);
            mState = kHardReveal;
            return;
        }
        case kHardReveal: {
            StepWheels(false);
            // One digit per frame, shared by every display not yet fixed.
            mDisplayRoll = static_cast<uint8_t>((mDisplayRoll + 1) % 10);
            for (int32_t d = mRevealed; d < kWheels; ++d) {
                SetFrameOf(mDisplays[static_cast<size_t>(d)], kDisplayDigitFrame + mDisplayRoll);
            }
            // The display stops when the roll meets its code digit; the loop above then starts
            // after it and leaves it alone. For a code starting 3, 1 the first stops on the third
            // frame and the second eight frames later. Equal neighbours take a full round of ten.
            if (mDisplayRoll != mCode[mRevealed]) return;
            // The offset falls by one per digit. Entering the digits plays the same sounds again
            // in the same order.
            PlaySound(kDigitSound, 2, -static_cast<int32_t>(mRevealed));
            if (++mRevealed == kWheels) {
                ClearEntry(false);
                mState = kHardEnter;
            }
            return;
        }
        case kHardEnter: {
            // Rolled before the tap is read, so the digit compared is the one shown this frame.
            StepWheels(true);
            const bool fired = wheel.Update();
            StepActiveWheel(i);
            if (!fired && !PadButton0Pressed()) return;
            if (mWheelDigit[at] == mCode[at]) {
                PlaySound(kDigitSound, 2, -i);
                // Freezes the wheel on its digit until ClearEntry releases it.
                mStopped[at] = 1;
                if (cSprite* digit = WindowSprite(wheel.picture.GetWindow(DigitButton::kDigit))) digit->SetAlpha(1.0f);
                SetShown(mProgress[at], true);
                mState = kHardRight;
            } else {
                PlaySound(kWrongSound, 2);
                // A wrong first digit costs only the sound.
                if (i > 0) mState = kHardWrong;
            }
            return;
        }
        case kHardRight:
        case kHardWrong: {
            StepWheels(true);
            // The region has to be kept updated here, or letting go would not be noticed and the
            // state would not end.
            wheel.Update();
            StepActiveWheel(i);
            // Once the finger has left the wheel.
            if (wheel.shown == 0) return;
            if (cSprite* glow = WindowSprite(wheel.picture.GetWindow(DigitButton::kGlow))) glow->SetVisible(false);
            if (mState == kHardWrong) {
                // All earlier digits are lost, and the next tap goes to the first wheel.
                ClearEntry(true);
                mState = kHardEnter;
            } else if (i == kWheels - 1) {
                ClearHelp();
                PlaySound(kSuccessSound, 0);
                // Stops the clock; kHardDone reports the win one frame later.
                mLevelDone = 1;
                mState = kHardDone;
            } else {
                ++mEntryIndex;
                const DigitButton& next = mWheelButtons[static_cast<size_t>(mEntryIndex)];
                // The next wheel's glow comes on just now, after the release, so one long touch
                // cannot enter two digits.
                if (cSprite* glow = WindowSprite(next.picture.GetWindow(DigitButton::kGlow))) glow->SetVisible(true);
                mState = kHardEnter;
            }
            return;
        }
        case kHardDone:
            SoundManager().PlayerVehicle().StartHotwire();
            mFinished = 1;
            mHotWired = 1;
            return;
        default: return;
    }
}

}  // namespace Gui
