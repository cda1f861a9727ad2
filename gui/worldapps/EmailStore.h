#pragma once
// The e-mail store of the PDA's mail app. What exists so far are the two
// steps the game clock drives; they only count their calls until the
// mail schedule is built.

#include <cstdint>

class EmailStore {
public:
    // At each new game hour.
    void HourlyStep() { ++mHourlySteps; }
    // At each new game day.
    void DailyStep() { ++mDailySteps; }

    uint32_t HourlySteps() const { return mHourlySteps; }
    uint32_t DailySteps() const { return mDailySteps; }

private:
    uint32_t mHourlySteps = 0;
    uint32_t mDailySteps = 0;
};

// The one e-mail store.
EmailStore& GetEmailStore();
