/*
 * Draws a heart monitor beside an on-screen touch button and runs the arrest that repeated presses
 * end. The PDA's paramedic counter is the shared state: non-zero means an arrest is running, and
 * Update raises it as it goes. Update starts an arrest on request, then moves the trace and its
 * trail; touch, press and pad input all end in Shock, which counts presses and calls EndArrest.
 * Hiding the patient ends an arrest too. The constructor turns the fire control off and TearDown
 * turns it on again.
 */
#include "gui/hud/ParamedicApp.h"

#include <cstdint>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/Palette.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"

namespace Gui {

namespace {

constexpr int32_t kMonitorFrame = 0;
constexpr int32_t kShockFrame = 2;
constexpr int32_t kBaselineFrame = 6;
constexpr int32_t kHeartFrame = 22;
constexpr int32_t kSpikeFrame = 23;
constexpr int32_t kTrailAFirst = 23;
constexpr int32_t kTrailBFirst = 6;
constexpr int32_t kSpriteLayer = 4;
// Drawn whether the game runs or not, as the HUD's other pictures.
constexpr int32_t kLeftOfButton = 52;
constexpr int32_t kAboveButton = 18;
constexpr int32_t kMonitorDx = 21;
constexpr int32_t kMonitorDy = 2;
constexpr int32_t kHeartDx = 4;
constexpr int32_t kHeartDy = 2;
constexpr int32_t kShockDx = 4;
constexpr int32_t kShockDy = -6;
constexpr int32_t kTraceDy = 3;
constexpr int32_t kFirstColumnDx = 36;
constexpr int32_t kColumnSpacing = 16;
constexpr int32_t kColumnStep = 2;
constexpr int32_t kWrapEdgeDx = 4;
constexpr int32_t kWrapJump = 78;
constexpr int32_t kOutOfViewX = -1000;
constexpr int32_t kOutOfViewY = 703;
constexpr uint32_t kBeatRatePeriod = 128;
constexpr uint32_t kBeatRateSplit = 40000;
constexpr int32_t kFlashStep = 10;
constexpr int16_t kArrestFlashBit = 1 << 3;
constexpr int32_t kBeatVolume = 80;
constexpr int32_t kLoudVolume = 127;
constexpr int32_t kStreamedMode2 = 2;
constexpr int32_t kStreamedMode5 = 5;
constexpr int32_t kCentrePan = 64;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRampRow = 13;
constexpr uint16_t kGreenRamp[] = {22517, 15342, 8071, 832, 768, 704, 640, 576, 512};

int32_t MonitorX() { return TouchControlLayer::GetElementButtonX() - kLeftOfButton; }
int32_t MonitorY() { return TouchControlLayer::GetElementButtonY() - kAboveButton; }

void Place(cSprite* sprite, int32_t x, int32_t y) {
    if (sprite != nullptr) sprite->SetPosition(x, y);
}

void Show(cSprite* sprite, bool on) {
    if (sprite != nullptr) sprite->SetVisible(on);
}

// Clearing the pointer lets Place, Show and the other null checks skip the sprite from here on.
void Destroy(cSprite*& sprite) {
    SpriteManager().DestroySprite(sprite, false);
    sprite = nullptr;
}

void PlayOnce(int32_t sound, int32_t volume, int32_t mode) {
    ScriptPlaySound(sound, volume, cParamedicApp::kAlarmPriority, false, mode, kCentrePan);
}

}  // namespace

cParamedicApp::cParamedicApp(uint8_t id, cPdaApp* owner, int32_t width, int32_t height)
    : cHudAdditionalElement(id, owner, MonitorX(), MonitorY(), width, height) {
    ReloadPalette();
    TouchControlLayer::SetControlEnabled(kFireControl, false);
    // Without its pictures (logged by the loader) the monitor still counts
    // taps and runs the arrest.
    LoadSpriteFrames(OwnFrames(), kSpriteSet, 0);
    BuildSprites();
}

cParamedicApp::~cParamedicApp() { TearDown(); }

void cParamedicApp::DeInit() {
    TearDown();
    cHudAdditionalElement::DeInit();
    SpriteManager().LoadDefaultPalette(1);
}

// Runs from both DeInit and the destructor. The flag keeps the second call from enabling the fire
// control again, when other code may have switched it off. The alarm is stopped before the test,
// so one started after DeInit still ends.
void cParamedicApp::TearDown() {
    StopAlarm();
    if (mTornDown != 0) return;
    mTornDown = 1;
    TouchControlLayer::SetControlEnabled(kFireControl, true);
    DestroySprites();
}

// The ramp is written after the load so that the load cannot replace it.
void cParamedicApp::ReloadPalette() {
    SpriteManager().LoadPalette(1, kPalette);
    ApplyPalette();
}

void cParamedicApp::ApplyPalette() const {
    Gfx2d::cPalette* palette = SpriteManager().GetBottomPalette();
    if (palette == nullptr) return;
    uint32_t index = 1;
    // Fills entries 1 to 9 of the row and leaves entry 0 alone.
    for (const uint16_t colour : kGreenRamp) palette->SetEntry(kRampRow, index++, colour);
}

void cParamedicApp::BuildSprites() {
    const int32_t x = X();
    const int32_t y = Y();
    // The sprite manager has no priorities within a layer: among sprites of
    // one texture the newest draws first, so the pieces are made front to
    // back: the trace and its trail over the monitor and the heart (priority
    // 5), and the shock icon (priority 8) behind them.
    for (int32_t c = 0; c < kColumns; ++c) {
        const auto i = static_cast<size_t>(c);
        mColumnX[i] = x + kFirstColumnDx + c * kColumnSpacing;
        mSpikes[i] = MakeOwnSprite(kSpikeFrame, mColumnX[i], y + kTraceDy, kSpriteLayer);
        mBaselines[i] = MakeOwnSprite(kBaselineFrame, mColumnX[i], y + kTraceDy, kSpriteLayer);
        Show(mSpikes[i], false);
    }
    for (int32_t s = 0; s < kTrailSteps; ++s) {
        const auto i = static_cast<size_t>(s);
        mTrailA[i] = MakeOwnSprite(kTrailAFirst + s, kOutOfViewX, kOutOfViewY, kSpriteLayer);
        mTrailB[i] = MakeOwnSprite(kTrailBFirst + s, kOutOfViewX, kOutOfViewY, kSpriteLayer);
    }
    mMonitor = MakeOwnSprite(kMonitorFrame, x + kMonitorDx, y + kMonitorDy, kSpriteLayer);
    mHeart = MakeOwnSprite(kHeartFrame, x + kHeartDx, y + kHeartDy, kSpriteLayer);
    mShockIcon = MakeOwnSprite(kShockFrame, x + kShockDx, y + kShockDy, kSpriteLayer);
}

void cParamedicApp::DestroySprites() {
    for (auto* set : {&mSpikes, &mBaselines}) {
        for (cSprite*& sprite : *set) Destroy(sprite);
    }
    for (auto* set : {&mTrailA, &mTrailB}) {
        for (cSprite*& sprite : *set) Destroy(sprite);
    }
    Destroy(mMonitor);
    Destroy(mHeart);
    Destroy(mShockIcon);
}

const cSprite* cParamedicApp::Spike(int32_t column) const {
    return column >= 0 && column < kColumns ? mSpikes[static_cast<size_t>(column)] : nullptr;
}

const cSprite* cParamedicApp::Baseline(int32_t column) const {
    return column >= 0 && column < kColumns ? mBaselines[static_cast<size_t>(column)] : nullptr;
}

// The rate is the number of column wraps per beat, so 2 is the fastest pulse and 4 the slowest.
// Other values are refused and the old rate stays.
bool cParamedicApp::SetBeatRate(int32_t rate) {
    if (rate < 2 || rate > 4) return false;
    mBeatRate = rate;
    return true;
}

// --- the patient ---

void cParamedicApp::SetPatientState(bool shown) {
    // Acts only on the change from shown to hidden, so repeated calls with false do not raise the
    // arrest-ended event again.
    if (!shown && mShown != 0) EndArrest();
    mShown = shown ? 1 : 0;
}

// While the patient is hidden, a request for an arrest goes straight to EndArrest. During an
// arrest it restarts the counter and the press count but keeps an alarm that still plays, rather
// than starting a second.
void cParamedicApp::SetArrest(bool on) {
    if (!on || mShown == 0) {
        EndArrest();
        return;
    }
    cPda& pda = Pda();
    ::FireEvent(pda.ParamedicArrestStartedEvent(), kFireCall);
    pda.SetParamedicCounter(1);
    mPresses = 0;
    if (mAlarmVoice != kNoVoice && IsSoundEffectPlaying(kAlarmSound, mAlarmVoice)) return;
    const int32_t voice = ScriptPlaySound(kAlarmSound, kAlarmVolume, kAlarmPriority, true, kAlarmMode, kAlarmPan);
    mAlarmVoice = voice < 0 ? kNoVoice : voice;
}

// Raises the ended event even if no arrest is running, so a caller that must not do that tests the
// counter first, as Shock does.
void cParamedicApp::EndArrest() {
    StopAlarm();
    cPda& pda = Pda();
    ::FireEvent(pda.ParamedicArrestEndedEvent(), kFireCall);
    pda.SetParamedicCounter(0);
    mPresses = 0;
}

void cParamedicApp::StopAlarm() {
    if (mAlarmVoice == kNoVoice) return;
    StopSoundEffect(mAlarmVoice);
    mAlarmVoice = kNoVoice;
}

// --- presses ---

void cParamedicApp::Shock() {
    const bool arrest = Pda().ParamedicCounter() != 0;
    if (arrest) PlayOnce(kShockSound, kLoudVolume, kStreamedMode5);
    // Update counts the blink down; presses during it do not lengthen it.
    if (mShockBlink == 0) {
        mShockBlink = kShockBlinkFrames;
        if (mShockIcon != nullptr) mShockIcon->SetBlinking(true);
    }
    // Outside an arrest a press revives no one: counting it would let a
    // tenth press raise the arrest-ended event with no arrest to end.
    if (!arrest) return;
    if (++mPresses < kPressesToRevive) return;
    EndArrest();
}

// Counts a new touch inside the window as it lands and notes it for this frame, so that OnPress
// can skip the same touch. This relies on the hook running before OnPress within the frame; in the
// other order both would count.
void cParamedicApp::OnTouchSlot(const sTouchSlot& slot) {
    if (slot.isDown == 0 || slot.wasDown != 0) return;
    const sWndPoint origin = GetAbsolutePosition();
    const sWndRect rect{origin.x, origin.y, Width(), Height()};
    if (!rect.Contains(slot.latestX, slot.latestY)) return;
    const uint32_t now = FrameCounter();
    if (mHookFrame != now) mHookTouches = 0;
    mHookFrame = now;
    ++mHookTouches;
    Shock();
}

void cParamedicApp::OnPress(GuiEvent& event) {
    cHudAdditionalElement::OnPress(event);
    // Two fingers landing in one frame have already given two shocks and left mHookTouches at 2;
    // each OnPress in that frame uses up one instead of shocking again.
    if (mHookFrame == FrameCounter() && mHookTouches > 0) {
        --mHookTouches;
        return;
    }
    Shock();
}

void cParamedicApp::OnClick(GuiEvent& event) {
    // The touch this click ends counted at its press.
    cHudAdditionalElement::OnClick(event);
}

// --- per frame ---

void cParamedicApp::Update() {
    // A pause freezes the blink, the trace and the arrest counter alike.
    if (Game().IsPaused()) return;
    // Comes before the request below, so a pad press in the update that starts an arrest does not
    // count towards ending it.
    if (const cMainPad* pad = cMainPad::Get(0); pad != nullptr && pad->ControlMap().IsJustPressed(kShockAction)) {
        Shock();
    }
    if (mShockBlink > 0 && --mShockBlink == 0 && mShockIcon != nullptr) mShockIcon->SetBlinking(false);

    cPda& pda = Pda();
    if (pda.IsParamedicRequested()) {
        pda.SetParamedicRequest(false);
        SetArrest(true);
    }
    DriftBeatRate();

    const bool arrest = pda.ParamedicCounter() != 0;
    if (mShown != 0) {
        // mFlash is at full after hiding for long enough, or when an arrest ends in its full
        // phase. The next line lowers it at once, so the sound does not repeat.
        if (mFlash == kFullFlash && !arrest) PlayOnce(kFlashSound, kLoudVolume, kStreamedMode5);
        mFlash = mFlash > kFlashStep ? mFlash - kFlashStep : 0;
        UpdateTrace(arrest);
    } else {
        HideTrace();
        mFlash = mFlash + kFlashStep < kFullFlash ? mFlash + kFlashStep : kFullFlash;
    }
    const int16_t counter = pda.ParamedicCounter();
    // An arrest overrides the fade: bit 3 of the counter holds mFlash at 0 for counts 1 to 7, at
    // full for 8 to 15, at 0 for 16 to 23, and so on.
    if (counter != 0) mFlash = (counter & kArrestFlashBit) != 0 ? kFullFlash : 0;
    UpdateTrail();
    // Held at its top when no HUD ends the arrest, rather than wrapping to
    // a negative count.
    if (counter != 0 && counter < INT16_MAX) pda.SetParamedicCounter(static_cast<int16_t>(counter + 1));
}

// Acts on frames divisible by 128. From 3 the rate goes to 2 or 4; from those it stays or returns
// to 3, so it changes by one at most.
void cParamedicApp::DriftBeatRate() {
    if (FrameCounter() % kBeatRatePeriod != 0) return;
    const uint32_t r = Random16A(0);
    if (mBeatRate == 3) {
        mBeatRate = r <= kBeatRateSplit ? 2 : 4;
    } else if (r > kBeatRateSplit) {
        mBeatRate = 3;
    }
}

// A column moves 2 left per update down to offset 4, then jumps to 82. One wraps every 16 / 2 = 8
// updates, so at rate 3 a beat comes every 24. Pieces are shown only at a wrap, so after HideTrace
// the trace fills in from the right, a column at a time.
void cParamedicApp::UpdateTrace(bool arrest) {
    const uint32_t colour = arrest ? kRed : kWhite;
    const int32_t left = X() + kWrapEdgeDx;
    const int32_t y = Y() + kTraceDy;
    for (int32_t c = 0; c < kColumns; ++c) {
        const auto i = static_cast<size_t>(c);
        for (cSprite* sprite : {mSpikes[i], mBaselines[i]}) {
            if (sprite == nullptr) continue;
            sprite->colour = colour;
            sprite->SetAlpha(1.0f);
        }
        int32_t& x = mColumnX[i];
        if (x - kColumnStep >= left) {
            x -= kColumnStep;
            Place(mSpikes[i], x, y);
            Place(mBaselines[i], x, y);
            continue;
        }
        // The wrapping column jumps instead of stepping, so every column runs
        // a cycle of 80 units and the five stay 16 apart for good.
        x += kWrapJump;
        mPreviousColumn = mCurrentColumn;
        mCurrentColumn = c;
        mTrailStep = 0;
        // The >= matters when the rate drops: a count of 3 reached under rate 4 still restarts
        // under rate 3, where an equality test would run past it.
        mBeatCounter = mBeatCounter + 1 >= mBeatRate ? 0 : mBeatCounter + 1;
        // In an arrest new columns come in flat, while spikes already on the monitor travel on
        // until they wrap.
        const bool beat = !arrest && mBeatCounter == 0;
        if (beat) PlayOnce(kBeatSound, kBeatVolume, kStreamedMode2);
        Place(mSpikes[i], x, y);
        Place(mBaselines[i], x, y);
        Show(mSpikes[i], beat);
        Show(mBaselines[i], !beat);
    }
}

void cParamedicApp::HideTrace() {
    for (int32_t c = 0; c < kColumns; ++c) {
        Show(mSpikes[static_cast<size_t>(c)], false);
        Show(mBaselines[static_cast<size_t>(c)], false);
    }
}

// Moves every piece out of view, then puts back at most four: those for this step and for half a
// trail further on, one of each set per column. It must follow UpdateTrace, which sets mTrailStep
// to 0 at a wrap, so that a new trail begins in the same update.
void cParamedicApp::UpdateTrail() {
    for (auto* set : {&mTrailA, &mTrailB}) {
        for (cSprite* sprite : *set) Place(sprite, kOutOfViewX, kOutOfViewY);
    }
    if (mTrailStep >= kTrailSteps) return;
    // The trail runs behind the column that wrapped last (its beat pieces)
    // and the one before it (its flat pieces), half a trail apart.
    const int32_t y = Y() + kTraceDy;
    const auto s = static_cast<size_t>(mTrailStep);
    const auto t = static_cast<size_t>((mTrailStep + kTrailSteps / 2) % kTrailSteps);
    if (mShown != 0 && mCurrentColumn >= 0) {
        const int32_t x = mColumnX[static_cast<size_t>(mCurrentColumn)] + kColumnStep;
        Place(mTrailA[s], x, y);
        Place(mTrailB[t], x, y);
    }
    if (mShown != 0 && mPreviousColumn >= 0) {
        const int32_t x = mColumnX[static_cast<size_t>(mPreviousColumn)] + kColumnStep;
        Place(mTrailA[t], x, y);
        Place(mTrailB[s], x, y);
    }
    ++mTrailStep;
}

}  // namespace Gui
