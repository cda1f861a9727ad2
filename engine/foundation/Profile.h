#pragma once
// The frame profile: nested timing scopes over a few frame sections, and the
// count of vertices drawn, for watching where a frame's time goes.

#include <cstdint>

constexpr int32_t kProfileSections = 5;
constexpr int32_t kProfileStackDepth = 32;

struct sFrameProfile {
    uint64_t start[kProfileSections];        // microseconds; 0 while not running
    uint64_t accumulated[kProfileSections];  // microseconds
    uint32_t drawCount;
    uint32_t stack[kProfileStackDepth];
    int32_t depth;
};

// The one profile that the frame loop and the GL interface feed.
sFrameProfile& FrameProfile();

// A pushed section pauses the one below it, so nested scopes measure
// exclusive times.
void ProfilePush(sFrameProfile& profile, int32_t section);
void ProfilePop(sFrameProfile& profile, int32_t section);
void ProfileAddCount(sFrameProfile& profile, uint32_t count);

// Pushes on construction and pops on destruction.
class cProfileScope {
public:
    cProfileScope(sFrameProfile& profile, int32_t section);
    ~cProfileScope();
    cProfileScope(const cProfileScope&) = delete;
    cProfileScope& operator=(const cProfileScope&) = delete;

private:
    sFrameProfile& mProfile;
    int32_t mSection;
};
