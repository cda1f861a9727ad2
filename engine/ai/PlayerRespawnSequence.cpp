#include "engine/ai/PlayerRespawnSequence.h"

namespace {

// Step 2 shows the message this long; steps 5 and 6 wait this long.
constexpr int32_t kMessageTicks = 117;
constexpr int32_t kShortWaitTicks = 20;
constexpr int32_t kTickPerFrame = 2;

}  // namespace

void cPlayerRespawnSequence::Start(int32_t kind, int32_t padIndex) {
    if (IsRunning()) return;
    mStep = 0;
    mTimer = 0;
    mReplayReset = 0;
    mKind = kind;
    mPad = padIndex;
}

// The schedule of the steps; what each step shows and does belongs to the
// PDA, the cameras, the HUD and the player, and joins with them.
bool cPlayerRespawnSequence::Update() {
    if (!IsRunning()) return false;
    mTimer += kTickPerFrame;
    switch (mStep) {
        case 2:
            if (mTimer <= kMessageTicks) return true;
            Advance();
            break;
        case 5:
            if (mTimer <= kShortWaitTicks) return true;
            if (mSkipToHud) {
                mStep = kLastStep;
                mTimer = 0;
            } else {
                Advance();
            }
            break;
        case 6:
            if (mTimer <= kShortWaitTicks) return true;
            Advance();
            break;
        case kLastStep:
            mTimer = -1;
            return false;
        default:
            Advance();
            break;
    }
    return true;
}

void UpdateInVehicleState(cPlayer&) {}

void UpdateCameraTarget(cPlayer&) {}
