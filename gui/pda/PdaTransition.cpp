/*
 * Picks and plays the change from one PDA app to the next. CreatePdaTransition copies the PDA's
 * state into a request, ChoosePdaTransition turns that into a choice by app ids and modes, and
 * MakePdaTransition builds the matching state machine, whose base constructor asks the current app
 * to close. Update is then called frame by frame and returns false once the change is over. In
 * between, the covering machines wait for the old app to close, bring up the player's two screen
 * fades, create the new app while it cannot be seen and, where the choice says so, lift the cover
 * again.
 */
#include "gui/pda/PdaTransition.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/SoundManager.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/frontend/LoadingApps.h"
#include "gui/minigames/PlayerScreenFade.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kHudId = cPda::kHudAppId;
constexpr int32_t kDeathArrestId = 17;
constexpr int32_t kMapId = 18;
constexpr int32_t kReplayId = 35;
constexpr int32_t kVigilanteId = 51;
constexpr int32_t kSafehouseId = 52;
constexpr int32_t kScratchCardId = 60;

// The deferred player actions on fade A.
constexpr int32_t kCoverFadeA = 9;
constexpr int32_t kUncoverFadeA = 8;
// Used for both fades, in the argument of the deferred action for A and in the direct call for B,
// so that they run for the same length.
constexpr int32_t kCoverFrames = 4;
constexpr int32_t kDeathCoverFrames = 3;
// Lies above the player index, which FadeAArgument shifts to bit 16, and above the frame count in
// the low bits, so the three parts share one word as long as the index stays below 0x8000.
constexpr uint32_t kFirstColourBit = 0x80000000u;

constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

constexpr int32_t kFadeA = 0;
constexpr int32_t kFadeB = 1;

cPlayer* LocalPlayer() { return PlayerTable().Current(); }

// Closed counts also for no app at all.
bool IsCurrentAppClosed() {
    const cPdaApp* app = Pda().GetCurrentApp();
    return app == nullptr || app->IsClosed();
}

// Without a player nothing counts as active, so a transition waiting on the fades moves on instead
// of stalling.
bool AreFadesActive() {
    const cPlayer* player = LocalPlayer();
    return player != nullptr && (player->ScreenFade(kFadeA).IsActive() || player->ScreenFade(kFadeB).IsActive());
}

bool IsFadeBActive() {
    const cPlayer* player = LocalPlayer();
    return player != nullptr && player->ScreenFade(kFadeB).IsActive();
}

// Player index 1 with the 4 cover frames gives 0x00010004; CoverScreen adds the top bit for the
// first colour, giving 0x80010004.
int32_t FadeAArgument() { return (PlayerTable().CurrentIndex() << 16) | kCoverFrames; }

// Fade B now, fade A through the deferred action on the next frame, so both
// arrive together.
void CoverScreen(bool firstColour) {
    uint32_t argument = static_cast<uint32_t>(FadeAArgument());
    if (firstColour) argument |= kFirstColourBit;
    Pda().SetDeferredPlayerAction(kCoverFadeA, static_cast<int32_t>(argument));
    if (cPlayer* player = LocalPlayer()) player->ScreenFade(kFadeB).FadeIn(kCoverFrames, firstColour, false);
}

// Counterpart of CoverScreen with the same split: fade A goes through the deferred action, fade B
// is started directly.
void UncoverScreen() {
    Pda().SetDeferredPlayerAction(kUncoverFadeA, FadeAArgument());
    if (cPlayer* player = LocalPlayer()) player->ScreenFade(kFadeB).FadeOut(kCoverFrames, true, false);
}

void PlaceCurrentApp() {
    if (cPdaApp* app = Pda().GetCurrentApp()) app->SetOffset(0);
}

void SetWorldVisible(bool on) {
    if (cPlayer* player = LocalPlayer()) player->SetWorldVisible(on);
}

// The replay state goes back to idle; its screen byte is a setting and stays.
void ResetReplayKeepingSetting() {
    cReplayMgr& replay = ReplayMgr();
    const uint8_t setting = replay.ScreenFlag();
    replay.Reset();
    replay.SetScreenFlag(setting);
}

// --- the shatter's pieces ---------------------------------------------------

constexpr int32_t kMaxShards = 10;
// Bounds the vertex arrays of every shard and also the scratch buffer in Draw, so a pattern with
// larger shards needs only this raised.
constexpr int32_t kMaxShardVertices = 5;

struct sShardVertex {
    int16_t x, y;  // design space, y up
    int16_t u, v;  // the captured frame in 1/2048 of the target's texture
};

struct sShardPoint {
    int16_t x, y;
};

// rest and scattered run in parallel: entry i of both is the same corner, and only the first count
// entries are used.
struct sShard {
    uint8_t count;
    std::array<sShardVertex, kMaxShardVertices> rest;
    std::array<sShardPoint, kMaxShardVertices> scattered;
};

struct sShatterPattern {
    uint8_t count;
    std::array<sShard, kMaxShards> shards;
};

// Nine ways for the screen to break: each a fan of convex shards about an
// impact point that together tile the 1024 x 768 screen, and where each
// shard lies when flung out. The texture coordinates map the whole captured
// frame onto the screen.
constexpr std::array<sShatterPattern, cPdaTransWhiteFade::kShatterPatternCount> kShatterPatterns = {{
#include "gui/pda/ShatterPatterns.inc"
}};

// Shards are thrown past their scattered position, so a coordinate can leave the 16-bit range.
// Saturating keeps such a corner far off screen, for example 40000 becomes 32767, where a plain
// cast would bring it back on the other side.
int16_t ClampToInt16(float value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), long{INT16_MIN}, long{INT16_MAX}));
}

}  // namespace

// A pattern out of range has no shards, so callers that loop over the count, and the bounds check
// in ShatterShardVertices, need no test of their own.
int32_t ShatterShardCount(int32_t pattern) {
    if (pattern < 0 || pattern >= cPdaTransWhiteFade::kShatterPatternCount) return 0;
    return kShatterPatterns[static_cast<size_t>(pattern)].count;
}

// Writes one shard's corners for a moment of the flight and returns how many were written, 0 for a
// bad pattern or shard. Progress 0 gives the shard in its place on the screen, 1 gives it flung
// out.
int32_t ShatterShardVertices(int32_t pattern, int32_t shard, float progress, std::span<sShatterVertex> out) {
    if (shard < 0 || shard >= ShatterShardCount(pattern)) return 0;
    const sShard& piece = kShatterPatterns[static_cast<size_t>(pattern)].shards[static_cast<size_t>(shard)];
    const float p = std::clamp(progress, 0.0f, 1.0f);
    // A quarter sine wave, fast near the resting place and slow at the far end. The factor 1.5
    // carries the shard half as far again as its scattered position: progress 0.5 gives about 1.06
    // and progress 1 gives 1.5, so a corner moving from x 100 to x 300 ends at 400.
    const float spread = 1.5f * std::sin(p * 3.14159f * 0.5f);
    // A buffer shorter than the shard cuts the corners off instead of being overrun.
    const int32_t count = std::min<int32_t>(piece.count, static_cast<int32_t>(out.size()));
    for (int32_t i = 0; i < count; ++i) {
        const sShardVertex& rest = piece.rest[static_cast<size_t>(i)];
        const sShardPoint& flung = piece.scattered[static_cast<size_t>(i)];
        sShatterVertex& vertex = out[static_cast<size_t>(i)];
        vertex.x = ClampToInt16(static_cast<float>(rest.x) + static_cast<float>(flung.x - rest.x) * spread);
        vertex.y = ClampToInt16(static_cast<float>(rest.y) + static_cast<float>(flung.y - rest.y) * spread);
        vertex.u = rest.u;
        vertex.v = rest.v;
    }
    return count;
}

// --- the base ---------------------------------------------------------------

cPdaTransitionBase::cPdaTransitionBase() {
    // Closing starts as soon as the transition is constructed, and the Update methods then only
    // wait for it. An app that is already closing or closed is not asked a second time.
    cPdaApp* app = Pda().GetCurrentApp();
    if (app != nullptr && app->State() != cPdaApp::kClosing && app->State() != cPdaApp::kClosed) app->RequestClose();
}

cPdaTransitionBase::~cPdaTransitionBase() = default;

// --- white fade -------------------------------------------------------------

cPdaTransWhiteFade::cPdaTransWhiteFade(bool fadeIn, bool white, int32_t holdFrames, bool skipCover, bool applySave,
                                       bool waitForHeader, bool shatter)
    : mFadeIn(fadeIn ? 1 : 0),
      mWhite(white ? 1 : 0),
      mApplySave(applySave ? 1 : 0),
      mHoldFrames(holdFrames),
      mWaitForHeader(waitForHeader ? 1 : 0),
      mShatterCounter(shatter ? 0.0f : -1.0f),
      mShatterPattern(static_cast<int32_t>(Random64B(0) % kShatterPatternCount)) {
    // Goes straight to the switch: fade B is set with a length of 0 frames and state 0 is passed
    // over, so neither the old app's closing nor its header is waited for.
    if (skipCover) {
        if (cPlayer* player = LocalPlayer()) player->ScreenFade(kFadeB).FadeIn(0, white, false);
        mState = 1;
    }
}

// Only a shattering fade uses the render target in Update, so only that one gives it up here.
cPdaTransWhiteFade::~cPdaTransWhiteFade() {
    if (IsShattering()) Renderer().Target().Destroy();
}

// State 0 waits for the old app and covers the screen, 1 swaps the apps once the cover is
// complete, 2 holds, and 3 waits for the uncovering or plays the shards. A shattering fade passes
// through the same states but leaves the player's fades alone.
bool cPdaTransWhiteFade::Update() {
    const bool shatter = IsShattering();
    // The old screen is kept in the render target for the pieces.
    if (shatter) Renderer().Target().SetFlags(true, false);
    cPda& pda = Pda();
    switch (mState) {
        case 0: {
            const cPdaApp* app = pda.GetCurrentApp();
            if (!IsCurrentAppClosed()) return true;
            if (mWaitForHeader != 0 && app != nullptr && app->IsHeaderShown()) return true;
            if (!shatter) CoverScreen(mWhite != 0);
            mState = 1;
            return true;
        }
        case 1:
            // The swap has to stay hidden, so either fade still running holds it back. With shards
            // there is no cover to wait for.
            if (!shatter && AreFadesActive()) return true;
            Switch();
            PlaceCurrentApp();
            // Without a fade-in the transition ends here with the cover still up, and the hold
            // frames are never counted.
            if (mFadeIn == 0) return false;
            mState = 2;
            return true;
        case 2:
            // A hold of 5 takes five updates to count down to 0; the sixth starts the uncovering.
            if (mHoldFrames > 0) {
                --mHoldFrames;
                return true;
            }
            if (!shatter) UncoverScreen();
            mState = 3;
            return true;
        case 3:
            if (!shatter) return AreFadesActive();
            // The counter moves only in this state, so through the cover and hold states Draw
            // shows the shards at their starting position.
            mShatterCounter += 1.0f;
            return mShatterCounter <= kShatterEndFrames;
        default:
            return false;
    }
}

// Swaps the apps. The save is applied before the new app is created, so that app starts on the
// applied state.
void cPdaTransWhiteFade::Switch() {
    cPda& pda = Pda();
    if (mApplySave != 0) SaveGameMgr().ApplyToGame();
    // Both ids must be read before anything is unloaded or created, because those calls change
    // which app is current.
    const bool reload =
        pda.GetCurrentAppId() == kSafehouseId && pda.GetNextAppId() == kHudId && pda.IsReloadOnExit();
    if (!reload) {
        pda.CreateApp(true);
        return;
    }
    // Leaving the safehouse after a replay: the real game comes back from
    // the record the replay restored.
    pda.UnloadApp();
    // The old app is unloaded first, then the PDA lets go of what it holds, and only then is the
    // game reset; the new app is created on the reset game.
    pda.ReleaseForReload();
    Game().Reset(-1);
    pda.CreateApp(true);
    ResetReplayKeepingSetting();
    TaskBar().SetWeaponSelectLock(false);
    // Carried over from the replay's kept copy before the record is applied, so that ApplyToGame
    // already finds the value in place.
    cProgressRecord::SetMapReplayValue(cProgressRecord::GetMapReplayValue(ReplayMgr().KeptCopy()));
    SaveGameMgr().ApplyToGame();
}

void cPdaTransWhiteFade::Draw(int32_t layer) {
    if (layer != 0 || !IsShattering()) return;
    cGlInterface& gl = GetGlInterface();
    // The gaps between the shards show this black, since nothing else is drawn behind them here.
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    // Falls from 1 to 0 as the counter rises: the shards begin flung out and draw together until
    // they tile the screen at kShatterFlightFrames. Beyond that the value turns negative and the
    // clamp in ShatterShardVertices keeps them at rest.
    const float progress = 1.0f - mShatterCounter / kShatterFlightFrames;
    const auto texture = static_cast<uint16_t>(Renderer().Target().Texture());
    const int32_t matrixMode = gl.GetMatrixMode();
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Maps design space straight to the screen with y up, as the shard tables are written.
    gl.Ortho(0.0f, kDesignWidth, 0.0f, kDesignHeight, -1.0f, 1.0f);
    std::array<sShatterVertex, kMaxShardVertices> scratch{};
    const int32_t shards = ShatterShardCount(mShatterPattern);
    for (int32_t shard = 0; shard < shards; ++shard) {
        const int32_t count = ShatterShardVertices(mShatterPattern, shard, progress, scratch);
        auto* out = static_cast<cGlVtx2dPT*>(gl.BeginVertices(count, 1, texture, GL_TRIANGLE_FAN, nullptr));
        // No room for this shard's vertices: it is left out for this frame and the others are
        // still tried.
        if (out == nullptr) continue;
        for (int32_t i = 0; i < count; ++i) {
            const sShatterVertex& vertex = scratch[static_cast<size_t>(i)];
            out[i] = {vertex.x, vertex.y, vertex.u, vertex.v};
        }
        // One fan per shard: the batch would join the next shard's vertices
        // to this fan.
        gl.Flush();
    }
    // PopMatrix works on the current mode's stack, so projection is selected again before the pop,
    // and only then does the caller's mode come back.
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(matrixMode);
}

// --- loading animation ------------------------------------------------------

cPdaTransLoadingAnimation::cPdaTransLoadingAnimation(int32_t kind, int32_t minimumFrames, int32_t returnMode,
                                                     bool resetInput, bool waitForHeader)
    : mReturnMode(returnMode),
      mMinimumFrames(minimumFrames),
      mResetInput(resetInput ? 1 : 0),
      mScreenKind(kind),
      mOldAppId(Pda().GetCurrentAppId()),
      mWaitForHeader(waitForHeader ? 1 : 0) {}

// The transition owns the loading screen from state 2 to its own end; deleting null is fine if
// none was made.
cPdaTransLoadingAnimation::~cPdaTransLoadingAnimation() { delete mLoadingScreen; }

void cPdaTransLoadingAnimation::Draw(int32_t layer) {
    if (mLoadingScreen != nullptr) mLoadingScreen->Draw(layer);
}

bool cPdaTransLoadingAnimation::Update() {
    const bool running = Step();
    // The loading screen animates on its own.
    if (running && mLoadingScreen != nullptr) mLoadingScreen->StepState();
    return running;
}

// State 1 covers the old app, 2 swaps it for a loading screen, uncovers that and covers it again
// when done, 3 closes it and builds the next app, 4 waits for the minimum time and the resources,
// and 5 waits for the last uncovering. Return modes that restart the game finish in state 3.
bool cPdaTransLoadingAnimation::Step() {
    cPda& pda = Pda();
    switch (mState) {
        case 1: {
            const cPdaApp* app = pda.GetCurrentApp();
            // With the header wait, the old app's header being gone is enough and the app itself
            // may still be open; state 2 then waits for the rest of its closing.
            if (mWaitForHeader == 0) {
                if (!IsCurrentAppClosed()) return true;
            } else if (app != nullptr && app->IsHeaderShown()) {
                return true;
            }
            CoverScreen(true);
            SetWorldVisible(false);
            mState = 2;
            return true;
        }
        case 2: {
            const cPdaApp* app = pda.GetCurrentApp();
            // Only the app that was current when the transition was made holds things up; a closed
            // one or one with another id does not.
            const bool oldAppUp = app != nullptr && !app->IsClosed() && pda.GetCurrentAppId() == mOldAppId;
            // The null test makes this block run once; later frames of state 2 only drive the
            // screen it created.
            if (!AreFadesActive() && !oldAppUp && mLoadingScreen == nullptr) {
                if (app != nullptr) pda.UnloadApp();
                if (mScreenKind == kReplayScreen) {
                    mLoadingScreen = new cLoadingAppReplay();
                } else {
                    mLoadingScreen = new cLoadingAppRing();
                }
                pda.HideClock();
                if (mLoadingScreen == nullptr) {
                    // Without a loading screen the cover stays up while the
                    // next app is built, as if the screen were done.
                    Trace("pda loading transition: no GUI memory for loading screen %d, going on without it",
                          mScreenKind);
                    mState = 3;
                    return true;
                }
                mLoadingScreen->Init();
                // Lifts the cover so that the loading screen can be seen. It is put back once the
                // screen reports that it is done.
                FadeOutPlayerScreenFade(false, kCoverFrames);
                if (cPlayer* player = LocalPlayer()) player->ScreenFade(kFadeB).FadeOut(kCoverFrames, true, false);
            }
            if (mLoadingScreen != nullptr && mLoadingScreen->IsReady()) {
                mLoadingScreen->Update();
                if (mLoadingScreen->IsDone()) {
                    CoverScreen(true);
                    mState = 3;
                }
            }
            return true;
        }
        case 3: {
            // The screen is closed only behind the finished cover, and the state tests keep the
            // request from being repeated while it closes.
            if (mLoadingScreen != nullptr && !IsFadeBActive() && mLoadingScreen->State() != cPdaApp::kClosing &&
                !mLoadingScreen->IsClosed()) {
                mLoadingScreen->RequestClose();
            }
            if (mLoadingScreen != nullptr && !mLoadingScreen->IsClosed()) return true;
            if (mLoadingScreen != nullptr) mLoadingScreen->DeInit();
            // The return modes restart the game. A replay is begun before the reset, and the PDA
            // lets go of its data before it too; the next app is then created on the fresh game.
            if (mReturnMode != kAppReturnNone) {
                if (mReturnMode == kAppReturnReplay) ReplayMgr().BeginReplay();
                pda.ReleaseForReload();
                Game().Reset(-1);
            }
            pda.CreateAppNow(false, mResetInput != 0);
            PlaceCurrentApp();
            switch (mReturnMode) {
                case kAppReturnNone:
                    mState = 4;
                    return true;
                case kAppReturnNewGame:
                    SaveGameMgr().ResetToNewGame(true);
                    TaskBar().AddUnreadMail(0);
                    break;
                case kAppReturnLoadSlot0:
                    SaveGameMgr().AutoLoad(0);
                    break;
                case kAppReturnLoadSlot1:
                    SaveGameMgr().AutoLoad(1);
                    break;
                // A replay lands here: it was begun before the reset and needs no save loaded.
                default:
                    break;
            }
            // States 4 and 5 are skipped, so the cover put up in state 2 is not lifted here.
            Finish();
            return false;
        }
        case 4:
            // With 5 frames and nothing queued, five updates count down and the sixth uncovers.
            // While resources are still loading the count stops at 1, so the new app is not
            // revealed half loaded.
            if (mMinimumFrames > 0) {
                // The last frame waits for everything queued to be read.
                if (mMinimumFrames > 1 || !ResourceManager().IsBusy()) --mMinimumFrames;
                return true;
            }
            // The loading screen is still asked here, after its DeInit, which is why it is deleted
            // only with the transition. If it holds the cover, state 5 finds no new fade started
            // and ends.
            if (mLoadingScreen == nullptr || !mLoadingScreen->HoldsCoverAfterLoading()) UncoverScreen();
            mState = 5;
            return true;
        case 5:
            if (IsFadeBActive()) return true;
            // Leaving the map for the HUD drops small screen mode only after the uncovering has
            // run out.
            if (pda.GetCurrentAppId() == kHudId && pda.PreviousAppId() == kMapId) pda.SetSmallScreenMode(false);
            Finish();
            return false;
        default:
            return false;
    }
}

// Undoes the hiding of the world from state 1. State 0 has no case in Step, so a further Update
// reports the end and does nothing.
void cPdaTransLoadingAnimation::Finish() {
    SetWorldVisible(true);
    mState = 0;
}

// --- to death and arrest ----------------------------------------------------

bool cPdaTransToDeathArrest::Update() {
    // Only fade B is used, and only its end is waited for, before the new app is created behind
    // it.
    if (mState == 0) {
        if (!IsCurrentAppClosed()) return true;
        if (cPlayer* player = LocalPlayer()) player->ScreenFade(kFadeB).FadeIn(kDeathCoverFrames, true, false);
        mState = 1;
        return true;
    }
    if (IsFadeBActive()) return true;
    // The death and arrest screen lifts the cover itself.
    Pda().CreateApp(true);
    return false;
}

// --- instant ----------------------------------------------------------------

bool cInstantNoFadeTransition::Update() {
    // State 1 swaps the apps without any cover as soon as the old one is closed. After the
    // vigilante app, state 5 keeps the transition running for a fixed number of frames and then
    // until the resources are read.
    cPda& pda = Pda();
    if (mState == 1) {
        if (!IsCurrentAppClosed()) return true;
        pda.CreateApp(true);
        if (pda.PreviousAppId() == kVigilanteId) {
            mCounter = kVigilanteSettleFrames;
            mState = 5;
            return true;
        }
        mState = 0;
        return false;
    }
    if (mState == 5) {
        if (mCounter > 0) {
            --mCounter;
            return true;
        }
        if (ResourceManager().IsBusy()) return true;
    }
    mState = 0;
    return false;
}

// --- HUD to PDA -------------------------------------------------------------

bool cPdaTransHudToPDA::Update() {
    // State 1 slides the old app away, and the state after it waits until the app is closed and
    // creates the next one.
    cPda& pda = Pda();
    if (mState == 1) {
        cPdaApp* app = pda.GetCurrentApp();
        if (app != nullptr && pda.GetCurrentAppId() != kScratchCardId) {
            // A tenth of 4096 per frame, scaled by 3/16 so that 4096 stands for the full height of
            // 768. Counter 1 gives 409 and, floored from -76.69, an offset of -77; counter 10
            // gives 4096 and -768.
            const auto d = static_cast<int32_t>(static_cast<float>(mCounter) * 409.6f);
            const auto y = static_cast<int16_t>(std::floor(static_cast<float>(-3 * d) / 16.0f));
            app->SetOffset(cPdaApp::PackPoint(0, y));
        }
        // Tested after the offset is set and before the increment, so the step with the counter at
        // kSlideFrames is still shown.
        if (mCounter > kSlideFrames - 1) mState = 2;
        ++mCounter;
        return true;
    }
    if (!IsCurrentAppClosed()) return true;
    pda.CreateApp(true);
    mState = 2;
    mCounter = 0;
    return false;
}

// --- the selection ----------------------------------------------------------

namespace {

bool IsIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
bool IsBetween(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// Writes only the fields of this kind of transition, so flags a caller has set on the choice stay
// as they are.
void WhiteFade(sPdaTransitionChoice& c, bool fadeIn, bool white, int32_t hold, bool applySave = false,
               bool waitForHeader = false, bool shatter = false) {
    c.type = sPdaTransitionChoice::kWhiteFade;
    c.fadeIn = fadeIn;
    c.white = white;
    c.holdFrames = hold;
    c.applySave = applySave;
    c.waitForHeader = waitForHeader;
    c.shatter = shatter;
}

void Loading(sPdaTransitionChoice& c, int32_t kind, int32_t minimumFrames, int32_t mode, bool resetInput,
             bool waitForHeader) {
    c.type = sPdaTransitionChoice::kLoading;
    c.screenKind = kind;
    c.minimumFrames = minimumFrames;
    c.returnMode = mode;
    c.resetInput = resetInput;
    c.waitForHeader = waitForHeader;
}

void Instant(sPdaTransitionChoice& c) { c.type = sPdaTransitionChoice::kInstant; }

// The gaps at 17, 30 to 32, 35, 39 and 40 have branches of their own in ChooseAway; an id added
// here is taken before any of them.
bool IsPlainMenu(int32_t id) {
    return id == 0 || IsBetween(id, 1, 15) || IsBetween(id, 18, 29) || id == 33 || id == 34 ||
           IsBetween(id, 36, 38) || id == 41 || id == 42;
}

bool IsInstantTarget(int32_t id) {
    return id == 51 || IsBetween(id, 56, 58) || IsBetween(id, 62, 66) || IsBetween(id, 68, 71) ||
           IsBetween(id, 73, 78) || IsIn(id, {80, 82, 84, 85, 87, 88});
}

// Narrower than IsInstantTarget: 51, 66, 70, 73, 78 and 84 open instantly but are left to the
// later tests on the way back.
bool IsInstantReturn(int32_t oldId) {
    return IsBetween(oldId, 56, 58) || IsBetween(oldId, 62, 65) || IsIn(oldId, {68, 69, 71}) ||
           IsBetween(oldId, 74, 77) || IsIn(oldId, {80, 82, 85, 87, 88});
}

// The first matching branch wins, so the order matters where id sets could overlap.
void ChooseAway(const sPdaTransitionRequest& r, sPdaTransitionChoice& c) {
    const int32_t id = r.newId;
    if (IsPlainMenu(id)) {
        // With the menu memory model a fade is enough, held back until the old app's header is
        // gone; otherwise a loading screen covers the change.
        if (r.memoryModel == cPda::kMenuModel) {
            WhiteFade(c, true, true, 0, false, true);
        } else {
            Loading(c, cPdaTransLoadingAnimation::kRingScreen, 5, r.mode, true, false);
        }
    } else if (id == kDeathArrestId) {
        c.type = sPdaTransitionChoice::kDeathArrest;
    } else if (id == 30 || id == 31) {
        WhiteFade(c, true, true, 0);
        c.pauseGame = true;
        c.setShortcutFlag = id == 31 && r.oldId == 41;
    } else if (id == 32) {
        if (r.oldId == 54 || r.oldId == 55) {
            Loading(c, cPdaTransLoadingAnimation::kRingScreen, 15, r.mode, true, false);
            c.setCapturedFrame = true;
        } else {
            WhiteFade(c, true, true, 15);
        }
        c.smallScreenOn = true;
    } else if (id == kReplayId) {
        // The save is applied on the way into the replay app, except when coming from the
        // safehouse.
        WhiteFade(c, true, true, 5, r.oldId != kSafehouseId);
    } else if (id == 39 || id == 40) {
        c.type = sPdaTransitionChoice::kNone;
    } else if (id == 43) {
        Instant(c);
        c.smallScreenOffFirst = true;
    } else if (IsInstantTarget(id)) {
        Instant(c);
    } else if (id == 52 || id == 53) {
        WhiteFade(c, true, true, 5);
    } else if (id == 54 || id == 55) {
        // The same number serves as minimum loading time or as hold: id 55 stays covered for at
        // least 25 frames in both cases.
        const int32_t hold = id == 55 ? 25 : 15;
        if (r.smallScreen) {
            Loading(c, cPdaTransLoadingAnimation::kRingScreen, hold, r.mode, true, false);
        } else {
            WhiteFade(c, true, true, hold);
        }
    } else if (IsIn(id, {60, 61, 67, 72, 79, 81, 83, 86})) {
        WhiteFade(c, true, true, 0);
    } else {
        // 44 to 50, 59 and every id outside the table: a cover of the other
        // colour.
        WhiteFade(c, true, false, 0);
    }
}

// Decides in three stages: a return mode that restarts the game comes first, then the cases
// outside the menu memory model, then those within it. In each stage the first match wins.
void ChooseBackToHud(const sPdaTransitionRequest& r, sPdaTransitionChoice& c) {
    c.restorePlayerControl = true;
    const int32_t old = r.oldId;
    if (r.mode != kAppReturnNone) {
        if (r.mode == kAppReturnReplay && old == kReplayId) {
            Loading(c, cPdaTransLoadingAnimation::kReplayScreen, 2, kAppReturnReplay, true, false);
        } else {
            c.clearBackDepth = true;
            Loading(c, cPdaTransLoadingAnimation::kRingScreen, 5, r.mode, true, false);
            c.startExitCountdown = true;
        }
        return;
    }
    if (r.memoryModel != cPda::kMenuModel) {
        if (old == kDeathArrestId) {
            // The colour has no effect here, because a shattering fade never raises the cover.
            WhiteFade(c, !r.deathScreenShown, false, 0, false, false, true);
        } else if (IsInstantReturn(old)) {
            Instant(c);
        } else if (old == 61) {
            WhiteFade(c, true, true, 5);
        } else if (r.whiteFadeRequest) {
            // The cover is left up, and the request is used up so that it does not affect the next
            // change as well.
            WhiteFade(c, false, true, 0);
            c.clearWhiteFadeRequest = true;
        } else if (r.hudElementMode != 0 || old == kHudId) {
            Instant(c);
        } else {
            c.type = sPdaTransitionChoice::kHudToPda;
        }
        return;
    }
    if (old == 30 || old == 31) {
        WhiteFade(c, false, true, 0);
    } else if (old == kSafehouseId || old == 55 || (old == 32 && (r.previousAppId == 54 || r.previousAppId == 55))) {
        // A pending request turns the fade-in off, and the 5 hold frames then play no part.
        WhiteFade(c, !r.whiteFadeRequest, true, 5);
        c.clearWhiteFadeRequest = r.whiteFadeRequest;
    } else if (IsIn(old, {43, 72, 79, 83})) {
        WhiteFade(c, true, true, 5);
    } else if (old == kVigilanteId) {
        Instant(c);
    } else if (old == kReplayId) {
        Loading(c, cPdaTransLoadingAnimation::kReplayScreen, 5, kAppReturnNone, true, false);
    } else if (r.whiteFadeRequest) {
        Loading(c, cPdaTransLoadingAnimation::kRingScreen, 5, kAppReturnNone, false, false);
        c.clearWhiteFadeRequest = true;
    } else {
        Loading(c, cPdaTransLoadingAnimation::kRingScreen, 5, kAppReturnNone, true, true);
    }
}

}  // namespace

// Depends on nothing but the request and changes nothing else; the side effects a choice asks for
// are carried out by CreatePdaTransition.
sPdaTransitionChoice ChoosePdaTransition(const sPdaTransitionRequest& request) {
    sPdaTransitionChoice choice;
    if (request.newId == kHudId) {
        ChooseBackToHud(request, choice);
    } else {
        ChooseAway(request, choice);
    }
    return choice;
}

// The caller owns the result and must accept null, which is what ids 39 and 40 lead to. Building
// is not neutral: the base constructor already asks the current app to close.
cPdaTransitionBase* MakePdaTransition(const sPdaTransitionChoice& c) {
    switch (c.type) {
        case sPdaTransitionChoice::kWhiteFade:
            return new cPdaTransWhiteFade(c.fadeIn, c.white, c.holdFrames, false, c.applySave, c.waitForHeader,
                                          c.shatter);
        case sPdaTransitionChoice::kLoading:
            return new cPdaTransLoadingAnimation(c.screenKind, c.minimumFrames, c.returnMode, c.resetInput,
                                                 c.waitForHeader);
        case sPdaTransitionChoice::kDeathArrest:
            return new cPdaTransToDeathArrest();
        case sPdaTransitionChoice::kInstant:
            return new cInstantNoFadeTransition();
        case sPdaTransitionChoice::kHudToPda:
            return new cPdaTransHudToPDA();
        case sPdaTransitionChoice::kNone:
        default:
            return nullptr;
    }
}

cPdaTransitionBase* CreatePdaTransition(cPda& pda, int32_t newId, int32_t mode) {
    // The whole state is read before any flag is touched, since some of the steps below clear the
    // very values the choice rests on, such as the white fade request.
    sPdaTransitionRequest request;
    request.newId = newId;
    request.oldId = pda.GetCurrentAppId();
    request.previousAppId = pda.PreviousAppId();
    request.mode = mode;
    request.memoryModel = pda.MemoryModel();
    request.smallScreen = pda.IsSmallScreenMode();
    request.whiteFadeRequest = pda.IsWhiteFadeRequested();
    request.hudElementMode = pda.HudElementMode();
    const cPlayer* player = LocalPlayer();
    request.deathScreenShown = player != nullptr && player->IsDeathScreenShown();
    const sPdaTransitionChoice choice = ChoosePdaTransition(request);

    // These steps come before the transition is built, so the old app is asked to close with them
    // already in effect; small screen mode is switched on only afterwards.
    if (choice.smallScreenOffFirst) pda.SetSmallScreenMode(false);
    if (choice.pauseGame) Game().SetPaused(true, true);
    if (choice.setShortcutFlag) TaskBar().SetShortcutFlag(true);
    if (choice.setCapturedFrame) pda.SetCapturedFrameShown(true);
    if (choice.clearWhiteFadeRequest) pda.SetWhiteFadeRequest(false);
    if (choice.clearBackDepth) TaskBar().ClearBackDepth();
    if (choice.restorePlayerControl) pda.SetRestorePlayerControl(true);
    cPdaTransitionBase* transition = MakePdaTransition(choice);
    if (choice.smallScreenOn) pda.SetSmallScreenMode(true);
    if (choice.startExitCountdown) SoundManager().RestartPdaExitCountdown();
    return transition;
}

}  // namespace Gui
