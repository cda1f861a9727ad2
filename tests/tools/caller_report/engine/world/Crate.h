#pragma once
// A crate that opens.

#include <cstdint>

enum eCrateEvent : uint8_t {
    kCrateEventOpened = 0,
    kCrateEventShut = 1,
    kCrateEventJammed = 2,
    kCrateEventCount = 3,
};

class cCrate {
public:
    // Called by the opener.
    void Open();
    void Close();
    // Called by a test only.
    int32_t LidAngle() const { return mAngle; }
    // Called only by the crate itself (here and in CrateLock.cpp).
    void Latch();
    // Nothing calls it yet; the allowlist names it.
    void Smash();
    // Called by the script command.
    bool SubscribeOpened(int32_t handle);
    bool SubscribeJammed(int32_t handle);
    // A hook that Open calls and the heavy crate fills in.
    virtual void OnLanded() {}
    // A callback that Open registers.
    void Settle();

private:
    // Used by Open.
    void Creak();
    // Used by nothing.
    void Rattle();

    int32_t mAngle = 0;
    // Written by Open, read by nobody.
    bool mWasOpened = false;
    // Written by Open and read by Latch.
    int32_t mOpenings = 0;
};

// Free functions: one the opener calls, one only a test calls.
int32_t CrateCount();
void ResetCrates();
