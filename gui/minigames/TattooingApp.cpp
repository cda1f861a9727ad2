/*
 * Runs a tattooing game in which the player traces guide gestures and each finished layer is inked
 * onto a body picture. cTattooDesign handles one tattoo: its Update steps through the gestures of
 * a layer, fades that layer's art in, then moves to the next layer until it returns true.
 * cTattooingApp keeps a list of designs with only the current one set up, and its Update plays,
 * grades, shows the verdict and then either goes on to the next design or finishes. A miss raises
 * a gauge and strengthens the messy art, while the share of matched gestures decides the pass. In
 * a series each tattoo also runs against a clock, whose remaining wedge and gauge window are
 * masked through the depth buffer in DrawPost.
 */
#include "gui/minigames/TattooingApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/TattooingGesture.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"

namespace Gui {

namespace {

constexpr uint8_t N = cTattooingGesture::kNoKind;
// Kinds by name.
constexpr uint8_t a = 0, b = 1, c = 2, d = 3, e = 4, f = 5, f2 = 6, g = 7, h = 8, i = 9, k = 11, l = 12, m = 13,
                  n = 14, o = 15, p = 16, q = 17, r = 18, s = 19, t = 20, a2 = 21, a3 = 22, a4 = 23, a5 = 24,
                  a6 = 25, b2 = 26, b3 = 27, d2 = 28, k2 = 29;
constexpr uint8_t X = cTattooDesign::kNoFrame;
constexpr uint16_t kEmptyText[] = {0};

constexpr int32_t kArtX = 372;
constexpr int32_t kArtY = 244;
// The fill hangs at 244 when empty and moves up to 4 when full, so kGaugeRange must stay the
// difference of the two, 240.
constexpr int32_t kGaugeX = 920;
constexpr int32_t kGaugeTop = 4;
constexpr int32_t kGaugeFillY = 244;
constexpr int32_t kGaugeRange = 240;
constexpr int32_t kGuideX = 256;
constexpr int32_t kGuideY = 128;
constexpr uint32_t kFirstBodyPicture = 191;
constexpr uint32_t kBodyCount = 3;
constexpr int32_t kBackgroundLayer = 5;
constexpr int32_t kDrawAlways = 3;
// Added on each inking update: an alpha of 0 reaches 1 in about 25 updates, inside the 31 updates
// that the inking lasts.
constexpr float kInkStep = 0.04f;
constexpr float kMessyStep = 0.25f;
constexpr float kDoneGuideAlpha = 0.16f;
constexpr uint16_t kInkingFrames = 30;

constexpr int32_t kAmbientSound = 808;
constexpr int32_t kMachineSound = 809;
constexpr int32_t kMatchedSound = 570;
constexpr int32_t kMissedSound = 569;
constexpr int32_t kMessySound = 614;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kPan = 64;

constexpr int32_t kResultFont = 5;
constexpr int32_t kResultY = 384;
// The verdict fades in while the countdown is at least this and fades out below it. From 100, in
// steps of 32, it is opaque at 92, starts to fade at 50 and is gone by 43.
constexpr int32_t kResultShowFrames = 51;
constexpr int32_t kAlphaStep = 32;
constexpr int32_t kCountX = 964;
constexpr int32_t kCountY = 45;
constexpr int32_t kMilestoneY = 168;
constexpr int32_t kMilestonePictureX = 500;

// The gauge's window in the layout: only there its frame and fill show.
constexpr int32_t kGaugeMaskLeft = 940;
// Measured downwards from the top of the layout; DrawPost turns it over for GL, where y runs up.
constexpr int32_t kGaugeMaskTop = 91;
constexpr int32_t kGaugeMaskRight = 980;
constexpr int32_t kGaugeMaskBottom = 271;
constexpr int32_t kLayoutHeight = 768;
// Vertices of one fan batch; a long clock is drawn as several fans.
constexpr int32_t kFanBatch = 128;
constexpr int32_t kVertexFormatColour = 5;

// A reward shown at an exact count of finished tattoos, and only while the player's medal level is
// still below medalBelow.
struct sMilestone {
    uint32_t done;
    uint8_t medalBelow;
    uint16_t text;
    int32_t badge;
    int32_t picture;
    uint8_t palette;
};
constexpr std::array<sMilestone, 3> kMilestones{{
    {10, 1, 125, 82, 0, 9},
    {15, 2, 124, 84, 6, 10},
    {20, 3, 123, 83, 2, 9},
}};

// Id 0 stands for "no window" throughout, so the helpers built on this one quietly do nothing for
// a window that was not made.
cWnd* Child(const cContainerWnd& container, uint8_t id) { return id != 0 ? container.GetChildById(id) : nullptr; }

// Null when the window is absent or is not a sprite window, so callers must test the result.
cSprite* SpriteOf(const cContainerWnd& container, uint8_t id) {
    const auto* window = dynamic_cast<const cSpriteWindow*>(Child(container, id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

// Turns a frame number outside the set into null instead of indexing past its end.
const sSpriteFrame* Frame(const cSpriteFrames& set, int32_t frame) {
    return frame >= 0 && frame < set.Count() ? &set.Frames()[static_cast<size_t>(frame)] : nullptr;
}

uint8_t AddSprite(cContainerWnd& container, const sSpriteFrame* frame, int32_t x, int32_t y, int32_t layer,
                  uint8_t palette = 0) {
    const uint8_t id = container.AddSpriteWindow(frame, x, y, kDrawAlways, 0, 0, palette);
    if (cSprite* sprite = SpriteOf(container, id)) SpriteManager().MoveToLayer(*sprite, layer);
    return id;
}

void ShowChild(const cContainerWnd& container, uint8_t id, bool visible) {
    if (cWnd* window = Child(container, id)) window->SetVisible(visible);
}

void SetChildAlpha(const cContainerWnd& container, uint8_t id, float alpha) {
    if (cWnd* window = Child(container, id)) window->SetAlpha(alpha);
}

// A missing sprite reads as 0, so a fade computed from it just starts again at the first step.
float AlphaOf(const cContainerWnd& container, uint8_t id) {
    const cSprite* sprite = SpriteOf(container, id);
    return sprite != nullptr ? sprite->alpha : 0.0f;
}

int32_t PlayLoop(int32_t sound, int32_t volume) {
    return AudioEngine().PlaySound(sound, volume, kSoundPriority, 1, 0, kPan, 0, nullptr);
}

void PlayOnce(int32_t sound) { AudioEngine().PlaySound(sound, 127, kSoundPriority, 0, 0, kPan, 0, nullptr); }

// Resets the caller's variable as well, so a second call does nothing and the "== kNoSound" tests
// let the loop be started again.
void StopVoice(int32_t& voice) {
    if (voice != cTattooDesign::kNoSound && voice >= 0) AudioEngine().StopVoice(voice, true);
    voice = cTattooDesign::kNoSound;
}

// Asks for the texture only if it exists and is not loaded yet, so repeated requests for the same
// body cost nothing.
void RequestBodyPicture(uint32_t body) {
    const uint16_t id = GetBackgroundTextureId(kFirstBodyPicture + body);
    if (id != kNoResourceId && !IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
}

}  // namespace

// Tattoo 5 shows one messy frame for all its layers; tattoo 8 borrows the
// guides of tattoo 7.
const std::array<cTattooDesign::sTattoo, 10> cTattooDesign::kTattoos{{
    {900, "SS_Tattoo1.bin", "SS_TattooGesture1.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{s, N, N, N}, {s, N, N, N}, {q, N, N, N}, {N, N, N, N}}}},
    {1200, "SS_Tattoo2.bin", "SS_TattooGesture2.bin", {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
     {{{o, N, N, N}, {n, N, N, N}, {i, N, N, N}, {k, N, N, N}}}},
    {975, "SS_Tattoo3.bin", "SS_TattooGesture3.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{d, N, N, N}, {d, N, N, N}, {r, N, N, N}, {N, N, N, N}}}},
    {975, "SS_Tattoo4.bin", "SS_TattooGesture4.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{d2, N, N, N}, {d2, N, N, N}, {k2, N, N, N}, {N, N, N, N}}}},
    {900, "SS_Tattoo5.bin", "SS_TattooGesture5.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{c, N, N, N}, {c, N, N, N}, {t, N, N, N}, {N, N, N, N}}}},
    {750, "SS_Tattoo6.bin", "SS_TattooGesture6.bin", {{{0, 1}, {2, 1}, {3, 1}, {X, X}}},
     {{{h, N, N, N}, {h, N, N, N}, {m, N, N, N}, {N, N, N, N}}}},
    {1125, "SS_Tattoo7.bin", "SS_TattooGesture7.bin", {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
     {{{g, N, N, N}, {e, N, N, N}, {l, N, N, N}, {p, N, N, N}}}},
    {1245, "SS_Tattoo8.bin", "SS_TattooGesture8.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{a, a2, a3, N}, {b, b2, b3, N}, {b, b2, b3, N}, {N, N, N, N}}}},
    {1500, "SS_Tattoo9.bin", "SS_TattooGesture8.bin", {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
     {{{a, a3, N, N}, {a, a2, b2, N}, {b, b2, b3, N}, {b, b2, b3, N}}}},
    {1155, "SS_Tattoo10.bin", "SS_TattooGesture10.bin", {{{0, 1}, {2, 3}, {4, 5}, {X, X}}},
     {{{f2, f, N, N}, {f2, f, N, N}, {a4, a5, a6, N}, {N, N, N, N}}}},
}};

// Only stores its settings; windows, sprites and sounds wait for Setup, which lets the app hold
// the whole list of designs while one is loaded. A time limit of 0 means an untimed tattoo.
cTattooDesign::cTattooDesign(cTattooingApp& app, const cSpriteFrames& appSprites, uint32_t tattoo, uint32_t body,
                             uint16_t timeLimit)
    : mTimeLimit(timeLimit), mBody(body), mTattoo(tattoo), mApp(app), mAppSprites(appSprites) {}

cTattooDesign::~cTattooDesign() { Release(); }

// Builds the windows and gestures and starts the first layer. The app must already have loaded its
// own sprites, as the gauge and the jittering picture take their frames from them.
void cTattooDesign::Setup() {
    // With a controller the guides of one layer are spread sideways, 30 apart: the third place
    // then sits at 256 + 60 = 316. Without one they all share x 256.
    mStagger = cMainPad::IsControllerInUse() ? 30 : 0;
    mPhase = 0;
    mBackgroundId = mApp.AddBgWindow(0, 0, 1024, 768, kFirstBodyPicture + mBody, 1, kBackgroundLayer);

    mGaugeFrameId = AddSprite(mApp, Frame(mAppSprites, 5), kGaugeX, kGaugeTop, 4);
    mGaugeFillId = AddSprite(mApp, Frame(mAppSprites, 4), kGaugeX, kGaugeFillY, 4);
    // An untimed tattoo hides the gauge but keeps its windows, so RaiseGauge works the same way in
    // both modes.
    if (mTimeLimit == 0) {
        ShowChild(mApp, mGaugeFrameId, false);
        ShowChild(mApp, mGaugeFillId, false);
    }

    mJitterId = AddSprite(mApp, Frame(mAppSprites, 3), kArtX, kArtY, 1);
    ShowChild(mApp, mJitterId, false);
    mJitterX = static_cast<int16_t>(Random16B(16));
    mJitterY = static_cast<int16_t>(-Random16B(16));
    // A step of zero on both axes would leave the picture standing still, so one is forced.
    if (mJitterX == 0 && mJitterY == 0) mJitterX = 16;

    const sTattoo& tattoo = kTattoos[mTattoo];
    LoadSpriteFrames(mArt, tattoo.artSet, 0);
    LoadSpriteFrames(mGuides, tattoo.guideSet, 0);
    mGestureCount = 0;
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        const auto& art = tattoo.art[static_cast<size_t>(layer)];
        // Layers without art get no windows. For the others the clean and messy pictures lie on
        // the same spot, both hidden until the layer is inked.
        if (art[0] != kNoFrame) {
            mCleanIds[static_cast<size_t>(layer)] = AddSprite(mApp, Frame(mArt, art[0]), kArtX, kArtY, 5);
            mMessyIds[static_cast<size_t>(layer)] = AddSprite(mApp, Frame(mArt, art[1]), kArtX, kArtY, 5);
            ShowChild(mApp, mCleanIds[static_cast<size_t>(layer)], false);
            ShowChild(mApp, mMessyIds[static_cast<size_t>(layer)], false);
            SetChildAlpha(mApp, mMessyIds[static_cast<size_t>(layer)], 0.0f);
        }
        for (int32_t place = 0; place < kPlaces; ++place) {
            const uint8_t kind = tattoo.kinds[static_cast<size_t>(layer)][static_cast<size_t>(place)];
            if (kind == cTattooingGesture::kNoKind) continue;
            const auto x = static_cast<int16_t>(kGuideX + place * static_cast<int32_t>(mStagger));
            // The gesture keeps a pointer to mGuides, so the set has to outlive it; Release drops
            // the gestures before the set.
            mGestures[static_cast<size_t>(layer)][static_cast<size_t>(place)] =
                std::make_unique<cTattooingGesture>(kind, &mApp, &mGuides, x, static_cast<int16_t>(kGuideY));
            ++mGestureCount;
        }
    }
    // Sized so that missing about half the gestures fills the gauge: 7 gestures give 7 / 2 = 3 and
    // a step of 80, 3 gestures give a step of 240. Below two gestures the division would be by
    // zero, so the whole range is used.
    mGaugeStep = static_cast<uint8_t>(mGestureCount >= 2 ? kGaugeRange / (mGestureCount / 2) : kGaugeRange);

    mGesture = 0;
    mLayer = 0;
    mElapsed = 0;
    mStarted = 0;
    // Only the first layer's guides are created here; NextLayer creates the others when their turn
    // comes.
    for (auto& gesture : mGestures[0]) {
        if (gesture != nullptr) gesture->CreateGuide();
    }
    if (mAmbientVoice == kNoSound) mAmbientVoice = PlayLoop(kAmbientSound, 50);
}

// Covers the places from "from" to "to" inclusive and skips empty ones. Pulsing is stopped in
// either case, and alpha matters only when the guides are being shown.
void cTattooDesign::SetGuides(int32_t layer, int32_t from, int32_t to, bool visible, float alpha) const {
    for (int32_t place = from; place <= to; ++place) {
        const cTattooingGesture* gesture = Gesture(layer, place);
        if (gesture == nullptr) continue;
        gesture->SetGuideVisible(visible);
        gesture->SetGuidePulse(false);
        if (visible) gesture->SetGuideAlpha(alpha);
    }
}

// Runs at the start of each design update, also while the picture is hidden, so it is already in
// motion when inking reveals it.
void cTattooDesign::MoveJitter() {
    cSprite* sprite = SpriteOf(mApp, mJitterId);
    if (sprite == nullptr) return;
    const auto outside = [](int32_t x, int32_t y) { return (x >= 1 && x <= 255) || (y >= -255 && y <= -1); };
    if (outside(sprite->offsetX + mJitterX, sprite->offsetY + mJitterY)) {
        // Gives a new step between -96 and 93 in multiples of 3.
        mJitterX = static_cast<int16_t>(3 * Random16B(64) - 96);
        mJitterY = static_cast<int16_t>(3 * Random16B(64) - 96);
        if (mJitterX == 0 && mJitterY == 0) mJitterX = 16;
        const int32_t nx = sprite->offsetX + mJitterX;
        const int32_t ny = sprite->offsetY + mJitterY;
        // An axis whose new step would still land in the tested band is reversed: from offset 0, a
        // step of 40 becomes -40.
        if (nx >= 1 && nx <= 255) mJitterX = static_cast<int16_t>(-mJitterX);
        if (ny >= -255 && ny <= -1) mJitterY = static_cast<int16_t>(-mJitterY);
    }
    sprite->offsetX = static_cast<int16_t>(sprite->offsetX + mJitterX);
    sprite->offsetY = static_cast<int16_t>(sprite->offsetY + mJitterY);
}

// Advances the tattoo by one frame: phase 0 follows the current gesture, phase 1 inks the layer,
// phase 2 moves on. True is returned just once the last layer is inked, and the app then goes to
// grading.
bool cTattooDesign::Update() {
    MoveJitter();
    switch (mPhase) {
        case 0: {
            // The clock waits for the first touch: the app adds elapsed time only after mStarted
            // is set.
            if (mElapsed == 0 && TouchState().DownCount() > 0) mStarted = 1;
            cTattooingGesture* gesture = Gesture(mLayer, mGesture);
            if (gesture == nullptr || !gesture->Update()) return false;
            // Hides the guides finished so far along with the current one. If the layer has
            // another gesture, NextGesture brings them back faintly.
            SetGuides(mLayer, 0, mGesture, false, 0.0f);
            if (gesture->State() == cTattooingGesture::kMatched) {
                PlayOnce(kMatchedSound);
                ++mMatched;
            } else {
                PlayOnce(kMissedSound);
                RaiseGauge();
                // Remembered until the layer is inked, so the messy sound plays once per layer
                // however many gestures in it were missed.
                mMissedInLayer = 1;
            }
            NextGesture();
            return false;
        }
        case 1: {
            const size_t layer = mLayer;
            // The clean art fades to full, the messy art above it only as far as mMessyLimit. With
            // a limit of 0.25 the messy picture stops after seven steps. RaiseGauge only adds to
            // the limit, so a miss in an early layer also shows in later ones.
            SetChildAlpha(mApp, mCleanIds[layer], std::min(AlphaOf(mApp, mCleanIds[layer]) + kInkStep, 1.0f));
            SetChildAlpha(mApp, mMessyIds[layer], std::min(AlphaOf(mApp, mMessyIds[layer]) + kInkStep, mMessyLimit));
            // The test reads the value before the decrement, so a start of 30 gives 31 inking
            // updates.
            if (mInking-- == 0) {
                mPhase = 2;
                StopVoice(mMachineVoice);
                if (mMissedInLayer != 0) {
                    PlaySoundEffect(kMessySound, 127);
                    mMissedInLayer = 0;
                }
            }
            return false;
        }
        default:
            ShowChild(mApp, mJitterId, false);
            mPhase = 0;
            // NextLayer says whether there is more to trace, which is the opposite of what this
            // method reports.
            return !NextLayer();
    }
}

// Called once a gesture has ended, matched or missed. Moves to the next place in the layer or,
// after the last one, starts the inking phase.
void cTattooDesign::NextGesture() {
    // The places of a layer are filled from the front, so the first empty one marks its end.
    if (mGesture + 1 < kPlaces && Gesture(mLayer, mGesture + 1) != nullptr) {
        ++mGesture;
        SetGuides(mLayer, 0, mGesture - 1, true, kDoneGuideAlpha);
        return;
    }
    const size_t layer = mLayer;
    ShowChild(mApp, mCleanIds[layer], true);
    ShowChild(mApp, mMessyIds[layer], true);
    // Setup cleared only the messy picture's alpha; both must start from 0 here, because phase 1
    // adds to whatever alpha it finds.
    SetChildAlpha(mApp, mCleanIds[layer], 0.0f);
    SetChildAlpha(mApp, mMessyIds[layer], 0.0f);
    mPhase = 1;
    mInking = kInkingFrames;
    ShowChild(mApp, mJitterId, true);
    if (mMachineVoice == kNoSound) mMachineVoice = PlayLoop(kMachineSound, 100);
}

// Returns true if another layer was started and false when the tattoo is complete.
bool cTattooDesign::NextLayer() {
    for (auto& gesture : mGestures[mLayer]) {
        if (gesture != nullptr) {
            // The guide window goes; the gesture stays for the tattoo's count.
            if (cWnd* guide = gesture->GuideWindow()) mApp.RemoveChild(guide);
        }
    }
    mGesture = 0;
    // A layer whose first place is empty ends the tattoo, which is how three-layer designs stop
    // before the fourth.
    if (mLayer + 1 < kLayers && Gesture(mLayer + 1, 0) != nullptr) {
        ++mLayer;
        for (auto& gesture : mGestures[mLayer]) {
            if (gesture != nullptr) gesture->CreateGuide();
        }
        return true;
    }
    ShowChild(mApp, mJitterId, false);
    return false;
}

// Moves the fill up by one step for a miss and lets the messy art show a quarter more. With a step
// of 80 the fill goes 244, 164, 84, 4.
void cTattooDesign::RaiseGauge() {
    cWnd* fill = Child(mApp, mGaugeFillId);
    if (fill == nullptr) {
        mMessyLimit = std::min(mMessyLimit + kMessyStep, 1.0f);
        return;
    }
    const int32_t y = fill->Y();
    // Once a step would pass the top, the fill is pinned there and the messy limit no longer
    // rises. Landing exactly on 4 still counts as a normal step.
    if (y - mGaugeStep < kGaugeTop) {
        fill->SetPosition(kGaugeX, kGaugeTop);
        return;
    }
    mMessyLimit = std::min(mMessyLimit + kMessyStep, 1.0f);
    fill->SetPosition(kGaugeX, y - mGaugeStep);
}

// For a time-out during inking: the app stops updating the design while the verdict shows, so
// phase 1 would not get to end the machine sound itself.
void cTattooDesign::StopMachine() {
    ShowChild(mApp, mJitterId, false);
    StopVoice(mMachineVoice);
}

// Reached from NextDesign, DeInit and the destructor, so it may run more than once; ids go back to
// 0 and voices to kNoSound to make later calls do nothing.
void cTattooDesign::Release() {
    StopVoice(mAmbientVoice);
    StopVoice(mMachineVoice);
    const auto remove = [this](uint8_t& id) {
        // The destructor can come after the app's windows have been torn down, so a child is
        // removed only while the child array exists.
        if (id != 0 && mApp.HasChildArray()) mApp.RemoveChildById(id);
        id = 0;
    };
    remove(mBackgroundId);
    for (auto& layer : mGestures) {
        for (auto& gesture : layer) gesture.reset();
    }
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        remove(mCleanIds[static_cast<size_t>(layer)]);
        remove(mMessyIds[static_cast<size_t>(layer)]);
    }
    remove(mJitterId);
    remove(mGaugeFillId);
    remove(mGaugeFrameId);
    // Both sets go last, since the windows and gestures removed above were made from their frames.
    mArt.Release();
    mGuides.Release();
}

cTattooingApp::cTattooingApp() : cMiniGameApp(kAppId, 64) {}

// The designs refer back to this app and its sprites, so they are destroyed while both are still
// whole.
cTattooingApp::~cTattooingApp() {
    for (auto& design : mDesigns) design.reset();
}

bool cTattooingApp::Init() {
    GestureRecogniser().LoadTemplates(kTemplateFile);
    if (cPlayer* player = PlayerTable().Get(0)) player->CamManager().SetLetterbox(0, -1);
    const bool made = cMiniGameApp::Init();
    // Must be loaded before a verdict is shown, as ShowResultText reads from the app's text table.
    LoadAppText(kTextTable);
    EnterFrame();
    // Requested up front so the body pictures can load before a design needs one.
    for (uint32_t body = 0; body < kBodyCount; ++body) RequestBodyPicture(body);

    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    // The two bits are the layers that DrawPost handles, 2 for the clock and 4 for the gauge.
    Pda().SetDrawPostMask((1u << 2) | (1u << 4));

    // Without a task the game runs as a series; with one, a zero third parameter selects the
    // single tattoo.
    mSeries = 1;
    // The third of the starter's parameters.
    if (Task() != nullptr) mSeries = Param(2) != 0 ? 1 : 0;

    const uint32_t helpEntry = mSeries != 0 ? kSeriesHelpText : kSingleHelpText;
    if (const uint16_t* help = cTextTable::GetEntry(GetMissionTextTable(), helpEntry)) {
        ShowHelpText(help, 200, false, true, 3, 2);
    }

    // Needs mSeries and mSprites in place: the first decides the time limits, the second supplies
    // frames for the Setup of the first design.
    CreateDesigns();
    mPass = 0;
    mCountdown = 100;

    if (mSeries != 0) {
        // The frame lies on layer 3 and the coloured fill on layer 2, where DrawPost lays down the
        // pie mask.
        mClockFrameId = AddSprite(*this, Frame(mSprites, 8), kGaugeX, kGaugeTop, 3);
        mClockFillId = AddSprite(*this, Frame(mSprites, 7), kGaugeX, kGaugeTop, 2);
        mBadgeId = AddSprite(*this, TaskBar().GetSharedSpriteFrame(82), 845, 33, 3, 9);
        ShowChild(*this, mBadgeId, false);
        UpdateCountText();
        mQuitButtonId = AddButton(8, 8, Frame(mSprites, 1), nullptr, &OnQuitPressed, 0, 0);
        if (cButton* quit = GetButtonById(mQuitButtonId)) {
            const bool phone = IsPhoneDevice();
            quit->SetSize(phone ? 184 : 123, phone ? 74 : 49);
            if (cSprite* sprite = quit->GetSprite()) {
                const auto scale = static_cast<int16_t>(phone ? 384 : 320);
                sprite->scaleX = scale;
                sprite->scaleY = scale;
                SpriteManager().MoveToLayer(*sprite, 1);
            }
        }
    }
    return made;
}

void cTattooingApp::CreateDesigns() {
    // Two blocks of ten, each a random order of all the tattoos.
    for (int32_t index = 0; index < kDesignCount; ++index) {
        uint32_t tattoo = 0;
        uint32_t body = 0;
        // Integer division finds the block: index 13 gives 10, so only designs 10 to 12 are
        // checked for repeats.
        const int32_t blockStart = index / 10 * 10;
        // Draws again until the tattoo is new to its block. At most nine of the ten are taken at
        // that point, so a free one remains to be found.
        for (;;) {
            tattoo = Random16B(10);
            body = Random16B(kBodyCount);
            // The single game is fixed to the first tattoo on the first body; the later entries
            // are still filled but not played in that mode.
            if (index == 0 && mSeries == 0) tattoo = body = 0;
            bool seen = false;
            for (int32_t other = blockStart; other < index; ++other) {
                seen = seen || mDesigns[static_cast<size_t>(other)]->Tattoo() == tattoo;
            }
            if (!seen) break;
        }
        const uint16_t limit = mSeries != 0 ? cTattooDesign::kTattoos[tattoo].timeLimit : 0;
        mDesigns[static_cast<size_t>(index)] = std::make_unique<cTattooDesign>(*this, mSprites, tattoo, body, limit);
    }
    mCurrent = 0;
    mDesigns[0]->Setup();
}

// The designs are released while the app's windows still exist, then the base class closes down,
// and the shared sprites go only after the windows that use them.
void cTattooingApp::DeInit() {
    GestureRecogniser().UnloadTemplates();
    GestureRecogniser().Stop();
    GestureRecogniser().ReleaseCallbacks(true);
    UnloadAppText();
    for (auto& design : mDesigns) {
        if (design != nullptr) design->Release();
    }
    cMiniGameApp::DeInit();
    mSprites.Release();
    LeaveFrame();
}

// Clearing the id matters beyond tidiness: a nonzero mResultTextId is what tells Update and Draw
// that a verdict is on screen.
void cTattooingApp::RemoveWindow(uint8_t& id) {
    if (id != 0) RemoveChildById(id);
    id = 0;
}

// Puts up the verdict at alpha 0 and leaves the fade to Update. From then on the kPlaying state
// counts down instead of running the design, so the caller also has to set mCountdown.
void cTattooingApp::ShowResultText(uint32_t textId) {
    RemoveWindow(mResultTextId);
    const uint16_t* text = cTextTable::GetEntry(GetAppTextTable(), textId);
    mResultTextId = AddTextWindow(text != nullptr ? text : kEmptyText, kResultFont, 0, kResultY, kDrawAlways, 1024, 0,
                                  0, 0);
    mResultText = static_cast<int32_t>(textId);
    mResultAlpha = 0;
    SetChildAlpha(*this, mResultTextId, 0.0f);
}

void cTattooingApp::UpdateCountText() {
    // Ten digits of a 32-bit count and the terminator fit in twelve. The wide copy below is
    // zero-filled, which ends the string because the loop stops before copying the terminator.
    char digits[12];
    std::snprintf(digits, sizeof(digits), "%u", mTattoosDone);
    uint16_t text[12] = {};
    for (size_t index = 0; digits[index] != '\0'; ++index) text[index] = static_cast<uint8_t>(digits[index]);
    const uint32_t measured = MeasureText(text, 0, kResultFont, 0, 0);
    // MeasureText packs the height in the upper half and the width in the lower. The mask makes
    // the width even so that it halves exactly: 0x00200029 gives 40 by 32, and the text is placed
    // at 944, 29.
    const auto width = static_cast<int32_t>(measured & 0xFFFEu);
    const auto height = static_cast<int32_t>(measured >> 16);
    RemoveWindow(mCountTextId);
    mCountTextId = AddTextWindow(text, kResultFont, kCountX - width / 2, kCountY - height / 2, kDrawAlways, 1024, 0, 0,
                                 0);
    if (cSprite* sprite = SpriteOf(*this, mCountTextId)) SpriteManager().MoveToLayer(*sprite, 3);
}

// Compares for equality, so a milestone is met at its exact count and not at the counts after it.
void cTattooingApp::ShowMilestone() {
    for (const sMilestone& milestone : kMilestones) {
        if (mTattoosDone != milestone.done) continue;
        // A player who already holds this medal level gets no announcement: at 10 tattoos, level 1
        // or higher returns here.
        if (GetActivityMedalLevel(kMilestoneActivity) >= milestone.medalBelow) return;
        const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), milestone.text);
        RemoveWindow(mMilestoneTextId);
        mMilestoneTextId =
            AddTextWindow(text != nullptr ? text : kEmptyText, 0, 0, kMilestoneY, kDrawAlways, 1024, 0, 0, 0);
        mMilestoneText = milestone.text;
        if (cSprite* badge = SpriteOf(*this, mBadgeId)) {
            if (const sSpriteFrame* frame = TaskBar().GetSharedSpriteFrame(milestone.badge)) {
                badge->SetFrame(frame);
            }
        }
        ShowChild(*this, mBadgeId, true);
        RemoveWindow(mMilestonePictureId);
        mMilestonePictureId =
            AddSprite(*this, Frame(mSprites, milestone.picture), kMilestonePictureX, kMilestoneY, 3, milestone.palette);
        return;
    }
}

// Takes away the text and picture only; the badge stays visible with the frame it was last given.
void cTattooingApp::ClearMilestone() {
    RemoveWindow(mMilestoneTextId);
    RemoveWindow(mMilestonePictureId);
    mMilestoneText = -1;
}

// Turns the matched share into one of five texts, 0 being the best. Texts 0 to 2 pass, so half the
// gestures are enough: 4 of 7 is 0.57 and passes with text 2, 3 of 7 is 0.43 and fails with text
// 3.
void cTattooingApp::Grade() {
    RemoveWindow(mResultTextId);
    const cTattooDesign& design = *CurrentDesign();
    const float share = design.GestureCount() != 0
                            ? static_cast<float>(design.MatchedCount()) / static_cast<float>(design.GestureCount())
                            : 0.0f;
    uint32_t text = 4;
    if (share >= 1.0f) {
        text = 0;
    } else if (share >= 0.75f) {
        text = 1;
    } else if (share >= 0.5f) {
        text = 2;
    } else if (share >= 0.25f) {
        text = 3;
    }
    mPass = text <= 2 ? 1 : 0;
    ShowResultText(text);
}

// Runs one frame of the state machine. A finished tattoo goes from kPlaying to kGrading for 30
// frames, then back to kPlaying with the verdict up; after a pass in a series, kNextTattoo and
// kBackToPlaying each take a frame before play resumes.
void cTattooingApp::Update() {
    cPdaApp::Update();
    cTattooDesign& design = *CurrentDesign();
    switch (mAppState) {
        case kPlaying:
            if (mSeries != 0) {
                if (cSprite* fill = SpriteOf(*this, mClockFillId)) {
                    const int32_t half = design.TimeLimit() / 2;
                    uint8_t red = 0;
                    uint8_t green = 255;
                    // The clock stays green for the first half, then turns towards red. With a
                    // limit of 900 and 675 elapsed, share is 0.5 and both red and green come to
                    // 127.
                    if (design.Elapsed() > half && half > 0) {
                        const float share = static_cast<float>(design.Elapsed() - half) / static_cast<float>(half);
                        red = static_cast<uint8_t>(std::clamp(255.0f * share, 0.0f, 255.0f));
                        green = static_cast<uint8_t>(std::clamp(255.0f - 255.0f * share, 0.0f, 255.0f));
                    }
                    // Keeps the alpha in the top byte and writes red to the lowest byte and green
                    // to the next, leaving blue at 0.
                    fill->colour = (fill->colour & 0xFF000000u) | red | uint32_t{green} << 8;
                }
            }
            if (mResultTextId != 0) {
                --mCountdown;
                mResultAlpha = mCountdown >= kResultShowFrames ? std::min(mResultAlpha + kAlphaStep, 255)
                                                               : std::max(mResultAlpha - kAlphaStep, 0);
                SetChildAlpha(*this, mResultTextId, static_cast<float>(mResultAlpha) / 255.0f);
                if (mCountdown == 0) {
                    if (mPass != 0) {
                        ++mTattoosDone;
                        if (mSeries != 0) ShowMilestone();
                    }
                    // Each pass moves mCurrent on by one in step with mTattoosDone, so this bound
                    // keeps NextDesign inside the list. A failed tattoo ends the series.
                    if (mSeries != 0 && mPass != 0 && mTattoosDone < kDesignCount) {
                        NextDesign();
                    } else {
                        Finish();
                    }
                }
            } else {
                if (design.Update()) {
                    mCountdown = 30;
                    mAppState = kGrading;
                    // Uses the grading and verdict time to get the next body picture loaded.
                    if (mSeries != 0 && mCurrent + 1 < kDesignCount) {
                        RequestBodyPicture(mDesigns[mCurrent + 1u]->Body());
                    }
                }
                // The state is tested again because the design may have finished just above; a
                // tattoo completed on its last frame is graded, not timed out.
                if (mSeries != 0 && mAppState == kPlaying) {
                    if (design.HasStarted()) design.AddElapsed();
                    if (design.Elapsed() >= design.TimeLimit()) {
                        design.StopMachine();
                        ShowResultText(kTimeOutText);
                        mCountdown = 100;
                        mPass = 0;
                    }
                }
            }
            break;
        case kNextTattoo:
            mPass = 0;
            mCountdown = 100;
            if (mSeries != 0) UpdateCountText();
            mAppState = kBackToPlaying;
            break;
        case kBackToPlaying:
            mAppState = kPlaying;
            break;
        case kGrading:
            if (--mCountdown == 0) {
                Grade();
                mCountdown = 100;
                mAppState = kPlaying;
            }
            break;
        default:
            break;
    }
    if (GetKeyState(kBackKey) == 2) OnQuit();
}

// The old design is released before the new one is set up, so its windows and looping sounds do
// not overlap. Removing the verdict sets its id to 0, which lets kPlaying run the design again.
void cTattooingApp::NextDesign() {
    mAppState = kNextTattoo;
    RemoveWindow(mResultTextId);
    ClearMilestone();
    mResultText = -1;
    mDesigns[mCurrent]->Release();
    ++mCurrent;
    mDesigns[mCurrent]->Setup();
}

// mPass speaks for the current tattoo only, since kNextTattoo clears it. Quitting partway through
// a later tattoo therefore reports a fail, even after earlier passes.
void cTattooingApp::Finish() { cMiniGameApp::Finish(mPass != 0 ? kResultPass : kResultFail); }

void cTattooingApp::OnQuit() { Finish(); }

// The button callback carries no app pointer, so the running app is looked up and used only if it
// is this game.
void cTattooingApp::OnQuitPressed(GuiEvent* /*event*/) {
    if (auto* app = dynamic_cast<cTattooingApp*>(Pda().GetCurrentApp())) app->OnQuit();
}

// Pass 0 paints an opaque black backdrop; pass 5 adds a translucent one, but only while a verdict
// is shown.
void cTattooingApp::Draw(int32_t pass) {
    const bool resultShown = mResultTextId != 0;
    if (pass != 0 && !(pass == 5 && resultShown)) return;
    // The design space widened to the display's aspect.
    const auto height = static_cast<int32_t>(GetScreenHeight());
    // On a 1920 by 1080 display this is 1365, so extra is 170 and the quad runs from -170 to 1194.
    // A display narrower than the layout gives no extra instead of a negative one.
    const int32_t wide = height > 0 ? static_cast<int32_t>(GetScreenWidth()) * kLayoutHeight / height : 1024;
    const int32_t extra = std::max(0, (wide - 1024) / 2);
    const uint32_t alpha = pass == 0 ? 255u : 180u;
    Pda().DrawBlackQuad(alpha << 24, -extra, 0, 1024 + extra, kLayoutHeight);
}

// Draws the wedge of time still left, from the elapsed angle round to 12 o'clock. Nothing is drawn
// once the time is used up.
void cTattooingApp::DrawPieMask() const {
    const cTattooDesign* design = CurrentDesign();
    if (design == nullptr) return;
    // At least 1, because an untimed design has a limit of 0 and the step below divides by it.
    const int32_t limit = std::max<int32_t>(design->TimeLimit(), 1);
    const int32_t elapsed = std::min<int32_t>(design->Elapsed(), limit);
    // A full turn is 65536, and the division rounds down: a limit of 900 gives 72, which adds up
    // to only 64800. That is why the last vertex is set to the full turn directly.
    const int32_t step = 65536 / limit;
    cGlInterface& gl = GetGlInterface();
    const auto cx = static_cast<int16_t>(kClockX);
    // Converts the clock's centre to GL's upward y. With y up, sine for x and cosine for y start
    // at the top and go clockwise.
    const auto cy = static_cast<int16_t>(kLayoutHeight - kClockY);
    const auto vertex = [&](int32_t frame) {
        // Clockwise from 12 o'clock; the last vertex closes the turn.
        const int32_t angle = frame >= limit ? 65536 : frame * step;
        const double radians = static_cast<double>(angle) * 6.283185307179586 / 65536.0;
        return cGlVtx2dPC{static_cast<int16_t>(cx + std::lround(std::sin(radians) * kClockRadius)),
                          static_cast<int16_t>(cy + std::lround(std::cos(radians) * kClockRadius)), 0, 0, 0, 255};
    };
    // One fan vertex per remaining frame plus one, in batches that share
    // their edge vertex.
    int32_t frame = elapsed;
    while (frame < limit) {
        // A full batch is the centre plus 127 rim points, covering 126 frames; a whole clock of
        // 900 frames takes 8 batches.
        const int32_t last = std::min(limit, frame + kFanBatch - 2);
        const int32_t count = last - frame + 2;
        auto* vertices =
            static_cast<cGlVtx2dPC*>(gl.BeginVertices(count, kVertexFormatColour, 0, GL_TRIANGLE_FAN, nullptr));
        if (vertices == nullptr) return;
        vertices[0] = {cx, cy, 0, 0, 0, 255};
        for (int32_t v = frame; v <= last; ++v) vertices[v - frame + 1] = vertex(v);
        gl.Flush();
        frame = last;
    }
}

// Prepares the depth buffer so that the sprites drawn next show only inside a shape. The shape is
// written as depth alone, with colour off and the test passing everywhere.
void cTattooingApp::DrawPost(int32_t layer) {
    if (layer != 2 && layer != 4) return;
    cGlInterface& gl = GetGlInterface();
    gl.SetDepthTest(true);
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetColorMask(false);
    gl.SetDepthMask(true);
    gl.BindTexture(0, true);
    if (layer == 2) {
        if (mSeries != 0) DrawPieMask();
    } else {
        // Flipped to upward y: 91 becomes 677 and 271 becomes 497.
        const auto top = static_cast<int16_t>(kLayoutHeight - kGaugeMaskTop);
        const auto bottom = static_cast<int16_t>(kLayoutHeight - kGaugeMaskBottom);
        const cGlVtx2dPC quad[4] = {{kGaugeMaskLeft, top, 0, 0, 0, 255},
                                    {kGaugeMaskRight, top, 0, 0, 0, 255},
                                    {kGaugeMaskLeft, bottom, 0, 0, 0, 255},
                                    {kGaugeMaskRight, bottom, 0, 0, 0, 255}};
        gl.DrawQuadTEMP(quad, kVertexFormatColour, 0);
    }
    // Colour comes back and depth writing stops, so the mask stays as written. With GL_EQUAL,
    // later drawing lands only where its depth matches what the buffer holds.
    gl.SetColorMask(true);
    gl.SetDepthMask(false);
    gl.SetDepthFunc(GL_EQUAL);
}

}  // namespace Gui
