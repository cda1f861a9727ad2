/*
 * Sleeps the calling thread for a random time below a shared limit and counts each pause, when
 * built with MVK_STREAMING_JITTER. Otherwise the setter and the pause are empty, so both counters
 * keep their initial 0.
 */
#include "platform/base/StreamingJitter.h"

#include <atomic>

#ifdef MVK_STREAMING_JITTER
#include <random>
#include <thread>

#include "platform/base/Clock.h"
#endif

namespace {

std::atomic<uint32_t> gLimit{0};
std::atomic<uint64_t> gPauses{0};

}  // namespace

#ifdef MVK_STREAMING_JITTER

bool IsStreamingJitterBuilt() { return true; }

void SetStreamingJitter(uint32_t maxMicroseconds) {
    gLimit.store(maxMicroseconds);
    gPauses.store(0);
}

void PauseStreamingThread() {
    const uint32_t limit = gLimit.load(std::memory_order_relaxed);
    if (limit == 0) return;
    // Counted before the draw, which may be 0, so a pause of no length counts too.
    gPauses.fetch_add(1, std::memory_order_relaxed);
    // Each thread its own generator, seeded apart: the pauses are meant to
    // differ from run to run.
    const auto thread = static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // Seeded once per thread, at its first pause under a limit.
    thread_local std::minstd_rand generator(std::random_device{}() ^ thread);
    SleepMicroseconds(std::uniform_int_distribution<uint32_t>(0, limit)(generator));
}

#else

bool IsStreamingJitterBuilt() { return false; }

void SetStreamingJitter(uint32_t /*maxMicroseconds*/) {}

void PauseStreamingThread() {}

#endif

uint32_t StreamingJitter() { return gLimit.load(); }

uint64_t StreamingThreadPauses() { return gPauses.load(); }
