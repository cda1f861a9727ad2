#pragma once
// The screen transitions: the effect that runs while the PDA changes from
// one app to the next. A transition asks the old app to close, covers or
// animates the screen, builds the new app at its switch point and uncovers
// it again. The PDA owns the one running transition, steps it once a frame
// until its Update answers false, draws it at the end of every draw pass and
// deletes it early when a newer request replaces it.
//
// Covering uses the local player's two screen fades: fade B is started here
// directly, fade A one frame later through the PDA's deferred player action
// (kind 9 covers, kind 8 uncovers), so both reach full cover together.
//
// Transitions use ordinary allocation; the loading screens they make come
// from the GUI heap.

#include <cstdint>
#include <span>

namespace Gui {

class cLoadingAppBase;
class cPda;

// What cPda::GetTransitionKind reports.
enum PdaTransitionKind : int32_t {
    kPdaTransitionNone = 0,
    kPdaTransitionPlain = 1,
    kPdaTransitionWhiteFade = 2,
    kPdaTransitionLoading = 3,
    kPdaTransitionInstant = 4,
    kPdaTransitionHudToPda = 6,
};

// What a return to the HUD does at the loading animation's build step.
enum AppReturnMode : int32_t {
    kAppReturnNone = 0,
    kAppReturnNewGame = 1,
    kAppReturnLoadSlot0 = 2,
    kAppReturnLoadSlot1 = 3,
    kAppReturnReplay = 4,
};

class cPdaTransitionBase {
public:
    // Asks the current app, unless it is closing or closed already, to close.
    cPdaTransitionBase();
    virtual ~cPdaTransitionBase();
    cPdaTransitionBase(const cPdaTransitionBase&) = delete;
    cPdaTransitionBase& operator=(const cPdaTransitionBase&) = delete;

    // At the end of each draw pass, with the pass's layer (6 - pass).
    virtual void Draw(int32_t /*layer*/) {}
    // Once a frame; false when finished (the base finishes at once).
    virtual bool Update() { return false; }
    // While true the PDA counts the app switch as under way.
    virtual bool IsBlocking() const { return true; }
    virtual int32_t GetKind() const { return kPdaTransitionPlain; }
};

// Covers the screen with both fades, switches, holds and uncovers; or, with
// the shatter, captures the old screen and lets it fly back together in
// pieces over the new one.
//
// The white flag selects the fades' first colour byte (255) and a cover of
// the other colour without it.
class cPdaTransWhiteFade final : public cPdaTransitionBase {
public:
    // The shatter is over once its counter passes this.
    static constexpr float kShatterEndFrames = 33.0f;
    // Frames the pieces take to fly back.
    static constexpr float kShatterFlightFrames = 30.0f;
    static constexpr int32_t kShatterPatternCount = 9;

    // skipCover covers fade B at once and starts at the switch.
    cPdaTransWhiteFade(bool fadeIn, bool white, int32_t holdFrames, bool skipCover = false, bool applySave = false,
                       bool waitForHeader = false, bool shatter = false);
    ~cPdaTransWhiteFade() override;

    void Draw(int32_t layer) override;
    bool Update() override;
    int32_t GetKind() const override { return kPdaTransitionWhiteFade; }

    int32_t State() const { return mState; }
    bool IsShattering() const { return mShatterCounter >= 0.0f; }
    float ShatterCounter() const { return mShatterCounter; }
    int32_t ShatterPattern() const { return mShatterPattern; }
    bool FadesIn() const { return mFadeIn != 0; }
    bool IsWhite() const { return mWhite != 0; }

private:
    // The switch: the app is built, and the safehouse's exit reloads the
    // game first when a replay asked for it.
    void Switch();

    int32_t mState = 0;
    uint8_t mFadeIn;
    uint8_t mWhite;
    uint8_t mApplySave;
    int32_t mHoldFrames;
    uint8_t mWaitForHeader;
    // -1 without the shatter, else the frames since the pieces started.
    float mShatterCounter;
    int32_t mShatterPattern = 0;
};

// A vertex of a shatter shard as drawn: design space (y up, 1024 x 768) and
// texture coordinates of the captured frame in 1/2048.
struct sShatterVertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t u = 0;
    int16_t v = 0;
};
// The shards of shatter pattern n; 0 for a pattern outside 0..8.
int32_t ShatterShardCount(int32_t pattern);
// The shard's vertices at progress p (1 flung out to one and a half times
// its scattered place, 0 at rest, with a sine ease between) into out;
// answers how many were written (3 to 5; 0 for a shard that does not exist).
int32_t ShatterShardVertices(int32_t pattern, int32_t shard, float progress, std::span<sShatterVertex> out);

// Covers the screen, puts a loading screen up, builds the new app (starting
// a new game, a saved one or a replay on the way back to the HUD) behind a
// second cover, keeps the loading screen a minimum time and reveals the app.
class cPdaTransLoadingAnimation final : public cPdaTransitionBase {
public:
    static constexpr int32_t kRingScreen = 0;
    static constexpr int32_t kReplayScreen = 1;

    cPdaTransLoadingAnimation(int32_t kind, int32_t minimumFrames, int32_t returnMode, bool resetInput,
                              bool waitForHeader);
    ~cPdaTransLoadingAnimation() override;

    // The loading screen's own draw.
    void Draw(int32_t layer) override;
    bool Update() override;
    bool IsBlocking() const override { return mState != 0; }
    int32_t GetKind() const override { return kPdaTransitionLoading; }

    int32_t State() const { return mState; }
    int32_t MinimumFrames() const { return mMinimumFrames; }
    int32_t ReturnMode() const { return mReturnMode; }
    int32_t OldAppId() const { return mOldAppId; }
    // Null until the cover is complete and after it could not be made.
    cLoadingAppBase* LoadingScreen() const { return mLoadingScreen; }

private:
    bool Step();
    void Finish();

    int32_t mState = 1;
    cLoadingAppBase* mLoadingScreen = nullptr;
    int32_t mReturnMode;
    int32_t mMinimumFrames;
    int32_t mResetInput;
    int32_t mScreenKind;
    int32_t mOldAppId;
    uint8_t mWaitForHeader;
};

// Covers the screen over three frames and builds the death and arrest
// screen, which uncovers it itself.
class cPdaTransToDeathArrest final : public cPdaTransitionBase {
public:
    bool Update() override;
    int32_t State() const { return mState; }

private:
    uint8_t mState = 0;
};

// Switches without any effect; after the vigilante screen it waits a few
// frames and for the resource manager.
class cInstantNoFadeTransition final : public cPdaTransitionBase {
public:
    static constexpr int32_t kVigilanteSettleFrames = 5;

    bool Update() override;
    bool IsBlocking() const override { return mState != 0; }
    int32_t GetKind() const override { return kPdaTransitionInstant; }
    int32_t State() const { return mState; }

private:
    int32_t mCounter = 0;
    int32_t mState = 1;
};

// Slides the old app up off the screen over ten frames, then switches.
class cPdaTransHudToPDA final : public cPdaTransitionBase {
public:
    static constexpr int32_t kSlideFrames = 10;

    bool Update() override;
    bool IsBlocking() const override { return mState != 0; }
    int32_t GetKind() const override { return kPdaTransitionHudToPda; }
    int32_t State() const { return mState; }
    // The app switch makes only the straight slide up, variant 0.
    int32_t Variant() const { return mVariant; }

private:
    int32_t mState = 1;
    int32_t mCounter = 0;
    int32_t mVariant = 0;
};

// The transition a request picks and the side effects it has on the PDA,
// worked out from the request and the PDA's state without touching either.
struct sPdaTransitionRequest {
    int32_t newId = 0;
    // The current app's id; -1 without one.
    int32_t oldId = -1;
    // The app unloaded before the current one.
    int32_t previousAppId = 0;
    int32_t mode = kAppReturnNone;
    int32_t memoryModel = 0;
    bool smallScreen = false;
    bool whiteFadeRequest = false;
    int32_t hudElementMode = 0;
    bool deathScreenShown = false;
};

struct sPdaTransitionChoice {
    enum Type : int32_t {
        kNone,  // no transition: only the request's bookkeeping
        kWhiteFade,
        kLoading,
        kDeathArrest,
        kInstant,
        kHudToPda,
    };
    Type type = kNone;

    // The white fade's arguments.
    bool fadeIn = false;
    bool white = false;
    int32_t holdFrames = 0;
    bool applySave = false;
    bool shatter = false;
    // Both fades.
    bool waitForHeader = false;
    // The loading animation's.
    int32_t screenKind = 0;
    int32_t minimumFrames = 0;
    int32_t returnMode = 0;
    bool resetInput = false;

    // Side effects, in the order they are applied.
    bool smallScreenOffFirst = false;
    bool pauseGame = false;
    bool setShortcutFlag = false;
    bool setCapturedFrame = false;
    bool smallScreenOn = false;
    bool clearWhiteFadeRequest = false;
    bool clearBackDepth = false;
    bool startExitCountdown = false;
    bool restorePlayerControl = false;

    friend bool operator==(const sPdaTransitionChoice&, const sPdaTransitionChoice&) = default;
};

sPdaTransitionChoice ChoosePdaTransition(const sPdaTransitionRequest& request);
// A new transition for the choice; null for kNone.
cPdaTransitionBase* MakePdaTransition(const sPdaTransitionChoice& choice);

// LoadApp's step: the request read off the PDA (its current app, previous
// id, memory model, small-screen mode, white-fade request and HUD element
// mode, and the local player's death-screen byte), the side effects applied
// to it, and the new transition (null for the ids that switch without one).
// The caller owns the result.
cPdaTransitionBase* CreatePdaTransition(cPda& pda, int32_t newId, int32_t mode);

}  // namespace Gui
