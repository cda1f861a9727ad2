/*
 * Opening a crate sets its angle, counts the opening, and posts the opened event last.
 */
#include "engine/world/Crate.h"

// A comment that names Smash() and Rattle() is not a call.
static const char* const kName = "Rattle()";

void cCrate::Open() {
    Creak();
    mWasOpened = true;
    ++mOpenings;
    // Latch must follow the increment: on the third Open it sees 3 > 2 and puts the angle Creak
    // set back to 0.
    Latch();
    OnLanded();
    Schedule(&cCrate::Settle);
    PostCrateEvent(kCrateEventOpened);
}

void cCrate::Creak() { mAngle = 1; }

void cCrate::Settle() {}

void cCrate::Rattle() {}

void cCrate::Close() { PostCrateEvent(kCrateEventShut); }

void cCrate::Smash() {}

bool cCrate::SubscribeOpened(int32_t handle) { return Subscribe(kCrateEventOpened, handle); }

bool cCrate::SubscribeJammed(int32_t handle) { return Subscribe(kCrateEventJammed, handle); }

int32_t CrateCount() { return 1; }

void ResetCrates() {}
