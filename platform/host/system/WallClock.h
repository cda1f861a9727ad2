#pragma once
// The wall clock: the calendar time the library stamps on what it keeps
// (when a token was refreshed, when it runs out). Unlike the main queue's
// time, it may jump when the user sets the date. cManualWallClock is the test
// double. Any thread.

#include <atomic>
#include <chrono>

class iWallClock {
public:
    virtual ~iWallClock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC, with their fraction.
    virtual double UnixSeconds() const = 0;
};

class cSystemWallClock final : public iWallClock {
public:
    double UnixSeconds() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
};

class cManualWallClock final : public iWallClock {
public:
    explicit cManualWallClock(double unixSeconds = 1'700'000'000.0) : mSeconds(unixSeconds) {}

    double UnixSeconds() const override { return mSeconds.load(); }
    void Set(double unixSeconds) { mSeconds = unixSeconds; }
    void Advance(double seconds) { mSeconds = mSeconds.load() + seconds; }

private:
    std::atomic<double> mSeconds;
};
