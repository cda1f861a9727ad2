#pragma once
// The e-mail store of the PDA's mail app. What exists so far are the two
// steps the game clock drives, which only count their calls until the mail
// schedule is built, the mute switch of a mission replay and the order in
// which the mails come.

#include <array>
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

    static constexpr int32_t kOrderCount = 48;
    static constexpr int32_t kShuffleSwaps = 100;
    // 0 to 47, each once; the identity until the first shuffle.
    const std::array<uint8_t, kOrderCount>& Order() const { return mOrder; }
    // 100 swaps of two entries drawn from the game's random stream.
    void ShuffleOrder();
    // Back to the start-up state. The mute belongs to a running replay,
    // which clears it itself, so it is kept.
    void Reset();

private:
    static std::array<uint8_t, kOrderCount> IdentityOrder();

    uint8_t mMuted = 0;
    std::array<uint8_t, kOrderCount> mOrder = IdentityOrder();
    uint32_t mHourlySteps = 0;
    uint32_t mDailySteps = 0;
};

// The one e-mail store.
EmailStore& GetEmailStore();

// The game's calls on the one store: the shuffle at every reset, the reset
// at every level tear-down.
void ShuffleEmailOrder();
void ResetEmailStore();
