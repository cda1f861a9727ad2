#pragma once
// The e-mail store of the PDA's mail app. What exists so far are the two
// steps the game clock drives, which only count their calls until the mail
// schedule is built, and the mute switch of a mission replay.

#include <cstdint>

class EmailStore {
public:
    // At each new game hour.
    void HourlyStep() { ++mHourlySteps; }
    // At each new game day.
    void DailyStep() { ++mDailySteps; }

    uint32_t HourlySteps() const { return mHourlySteps; }
    uint32_t DailySteps() const { return mDailySteps; }

    // Set while a mission replay runs: no mail arrives then.
    void Mute(bool on) { mMuted = on ? 1 : 0; }
    bool IsMuted() const { return mMuted != 0; }

private:
    uint8_t mMuted = 0;
    uint32_t mHourlySteps = 0;
    uint32_t mDailySteps = 0;
};

// The one e-mail store.
EmailStore& GetEmailStore();
