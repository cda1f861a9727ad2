#pragma once
// The restart offer of a failed mission: for a while the player may start
// the mission again from a fixed point. What exists so far is what the
// mission director configures: the offer's fields and its cancel; the offer's
// states come with the restarter itself.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cMissionTitler;

class cMissionRestarter {
public:
    static constexpr uint32_t kOfferFrames = 330;

    // Writes the offer and starts waiting for its message.
    void Offer(uint32_t missionId, const sFixedVector& point, cMissionTitler* titler);
    // Callbacks cleared, offer withdrawn, its help line and area cleared.
    void Cancel();
    // The titler is going away: an offer that carries it lets go of it.
    void ForgetTitler(const cMissionTitler* titler) {
        if (mTitler == titler) mTitler = nullptr;
    }

    bool IsOffered() const { return mOffered != 0; }
    bool IsAwaitingMessage() const { return mAwaitingMessage; }
    uint32_t MissionId() const { return mMissionId; }
    const sFixedVector& Point() const { return mPoint; }
    uint32_t Countdown() const { return mCountdown; }
    const cMissionTitler* Titler() const { return mTitler; }
    uint32_t Cancels() const { return mCancels; }

private:
    cMissionTitler* mTitler = nullptr;
    uint32_t mCountdown = 0;
    uint32_t mMissionId = 0;
    sFixedVector mPoint{0, 0, 0};
    uint8_t mOffered = 0;
    uint8_t mHelpShown = 0;
    bool mAwaitingMessage = false;
    uint32_t mCancels = 0;
};

// The main script's restarter.
cMissionRestarter& MissionRestarter();
