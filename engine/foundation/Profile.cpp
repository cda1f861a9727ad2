/*
 * Measures exclusive times: a push banks the running section's elapsed time before starting the
 * new one, and a pop banks the popped section and restarts the one beneath. Both work on the
 * caller's profile, which holds the section stack, and cProfileScope pairs them through its
 * lifetime.
 */
#include "engine/foundation/Profile.h"

#include "platform/base/Clock.h"

namespace {

uint64_t NowMicroseconds() {
    const double seconds = GetClockSeconds();
    return seconds > 0.0 ? static_cast<uint64_t>(seconds * 1000000.0) : 0;
}

void StopSection(sFrameProfile& profile, uint32_t section, uint64_t now) {
    profile.accumulated[section] += now - profile.start[section];
    profile.start[section] = 0;
}

bool IsSection(int32_t section) { return section >= 0 && section < kProfileSections; }

}  // namespace

sFrameProfile& FrameProfile() {
    static sFrameProfile profile{};
    return profile;
}

void ProfilePush(sFrameProfile& profile, int32_t section) {
    // An unbalanced scope would index past the stack; drop it instead.
    if (!IsSection(section) || profile.depth >= kProfileStackDepth) {
        return;
    }
    // One clock reading both stops the outer section and starts the inner, so no time falls
    // between them. Section 0 pushed at 100 and section 1 at 130, popped at 150 and 160, give 40
    // to section 0 and 20 to section 1.
    const uint64_t now = NowMicroseconds();
    if (profile.depth > 0) {
        StopSection(profile, profile.stack[profile.depth - 1], now);
    }
    profile.stack[profile.depth++] = static_cast<uint32_t>(section);
    profile.start[section] = now;
}

void ProfilePop(sFrameProfile& profile, int32_t section) {
    if (!IsSection(section) || profile.depth <= 0) {
        return;
    }
    const uint64_t now = NowMicroseconds();
    --profile.depth;
    StopSection(profile, static_cast<uint32_t>(section), now);
    if (profile.depth > 0) {
        profile.start[profile.stack[profile.depth - 1]] = now;
    }
}

void ProfileAddCount(sFrameProfile& profile, uint32_t count) { profile.drawCount += count; }

cProfileScope::cProfileScope(sFrameProfile& profile, int32_t section)
    : mProfile(profile), mSection(section) {
    ProfilePush(mProfile, mSection);
}

cProfileScope::~cProfileScope() { ProfilePop(mProfile, mSection); }
