#pragma once
// The one app task through which scripts open the touch mini-games; it
// reports pass, quit or fail to a script callback.

#include <array>
#include <cstdint>
#include <span>

#include "engine/ai/AppTask.h"
#include "engine/foundation/EventWord.h"

class cPed;

class cGenericPlayerMiniGameTask : public iAppTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 56};
    // Where the player must be for the game.
    static constexpr int32_t kAnyState = 0;
    static constexpr int32_t kOnFoot = 1;
    static constexpr int32_t kInVehicle = 2;
    static constexpr int32_t kParamCount = 4;

    // 1 pass, 2 quit, 0 fail; the screen writes it.
    static constexpr int32_t kResultFail = 0;
    static constexpr int32_t kResultPass = 1;
    static constexpr int32_t kResultQuit = 2;

    explicit cGenericPlayerMiniGameTask(int32_t appId, int32_t requiredState = kAnyState,
                                        const sCallbackHandle& callback = {}, bool oneShot = true,
                                        const std::array<int32_t, kParamCount>& params = {});
    // Lets go of the callback's receiver.
    ~cGenericPlayerMiniGameTask() override = default;

    void Process(sTaskContext& context, sTaskResult& result) override;
    // The callback fires (unless the screen's end fired a one-shot handle
    // already); the app is left to the destructor's close.
    void OnDelete() override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool CanRun(const sTaskContext& context) const override;
    bool OnAppResult(int32_t result, sTaskContext& context) override;
    void Cancel() override;
    void CloseApp() override;

    // The script hears that the game ended, unless its receiver is gone; a
    // one-shot handle is emptied afterwards, so it is heard once.
    void FireCallback();
    // The game's screen has decided: the result is written and the script
    // hears of it while the screen and this task are still up, so the
    // result queries (quit, pass, done) answer the script's callback. Heard
    // only at the deletion, the PDA would be back on the HUD and every
    // query false: a quit game would read as a pass.
    void OnScreenEnded(int32_t result) {
        SetResult(result);
        FireCallback();
    }

    // A screen that ends without telling the script (the stash's close
    // button) lets go of the handle, so the deletion says nothing either.
    void DropCallback() { mCallback = sCallbackHandle{}; }

    int32_t RequiredState() const { return mRequiredState; }
    bool IsOneShot() const { return mOneShot != 0; }
    bool HasCallback() const { return mCallback.receiver.Proxy() != &gNullWeakProxy; }
    // index 0-3; 0 outside.
    int32_t Param(int32_t index) const;
    int32_t Result() const { return mResult; }
    void SetResult(int32_t result) { mResult = result; }
    // The screen keeps itself up when it ends (it fires its own callback).
    bool StaysInApp() const { return mStayInApp != 0; }
    void SetStayInApp(bool on) { mStayInApp = on ? 1 : 0; }
    // A cIdle of the kind keeps the player busy while the app is open.
    void SetIdleDuringApp(uint16_t kind) {
        mIdleDuringApp = 1;
        mIdleKind = kind;
    }
    // The same, standing and turned to the heading (16-bit angle).
    void SetIdleFacing(int16_t heading) {
        mIdleDuringApp = 1;
        mIdleFacing = 1;
        mIdleHeading = heading;
    }
    bool IdlesFacing() const { return mIdleFacing != 0; }
    int16_t IdleHeading() const { return mIdleHeading; }
    // Cleared, an aborted game leaves the PDA on its screen.
    void SetReturnToHudOnAbort(bool on) { SetReturnToHud(on); }
    // The script's handle; empty once a one-shot handle has fired.
    const sCallbackHandle& Callback() const { return mCallback; }

private:
    int32_t mRequiredState;
    sCallbackHandle mCallback;
    uint8_t mOneShot;
    std::array<int32_t, kParamCount> mParams;
    uint8_t mStayInApp = 0;
    uint8_t mIdleDuringApp = 0;
    uint16_t mIdleKind = 0;
    uint8_t mIdleFacing = 0;
    int16_t mIdleHeading = 0;
    int32_t mResult = kResultPass;
};
static_assert(sizeof(cGenericPlayerMiniGameTask) <= iAITask::kMaxTaskBytes);

// The mini-games that scripts start: their app ids, where the player must
// be, how many game parameters they take and whether their callback fires
// once.
struct sMiniGameKind {
    int32_t appId;
    int32_t requiredState;
    int32_t paramCount;
    bool oneShot;
};
inline constexpr int32_t kMiniGameKindCount = 23;
extern const std::array<sMiniGameKind, kMiniGameKindCount> kMiniGameKinds;
// null for an app id that is no script mini-game.
const sMiniGameKind* FindMiniGameKind(int32_t appId);
// A script's start of the mini-game of that app: the task with the kind's
// required state and callback rule and the first parameters given, into
// the player's primary slot in place of what runs there. heading is where
// the dumpster stash's player stands facing while its screen is open; the
// bomb planting stays on its screen at the end and the sinking car's abort
// keeps the PDA where it is. False (nothing given, nothing left allocated)
// for an app id of no mini-game, no room for the task, or a refusal.
bool StartPlayerMiniGame(cPed& player, int32_t appId, const sCallbackHandle& callback,
                         std::span<const int32_t> params, int16_t heading = 0);
