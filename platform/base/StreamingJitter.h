#pragma once
// A test build's streaming threads can be slowed at random: while a limit
// is set, the resource manager's thread and the file-stream thread sleep a
// random while, up to the limit, before each read they make, so a test can
// show that what the game does does not hang on when a read comes in. Only
// a build configured with MVK_STREAMING_JITTER (the sanitized test build's
// default) has it; elsewhere the limit stays 0 and the pause does nothing.

#include <cstdint>

bool IsStreamingJitterBuilt();
// 0 switches it off; any thread.
void SetStreamingJitter(uint32_t maxMicroseconds);
uint32_t StreamingJitter();
// The pauses taken since the limit was last set.
uint64_t StreamingThreadPauses();
// Called by a streaming thread before a read: sleeps a random 0 to limit
// microseconds while a limit is set.
void PauseStreamingThread();

// Sets the limit while alive; off again after.
class cStreamingJitterScope {
public:
    explicit cStreamingJitterScope(uint32_t maxMicroseconds) { SetStreamingJitter(maxMicroseconds); }
    ~cStreamingJitterScope() { SetStreamingJitter(0); }
    cStreamingJitterScope(const cStreamingJitterScope&) = delete;
    cStreamingJitterScope& operator=(const cStreamingJitterScope&) = delete;
};
