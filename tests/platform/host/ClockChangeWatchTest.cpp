// The watch for significant time changes: the midnight it waits for, and
// quiet while nothing happens. (Setting the system clock is no test's to
// do.)

#include "platform/host/ClockChangeWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The process's time zone while alive.
class cTimeZone {
public:
    explicit cTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) mOld = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~cTimeZone() {
        if (mOld) {
            setenv("TZ", mOld->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    cTimeZone(const cTimeZone&) = delete;
    cTimeZone& operator=(const cTimeZone&) = delete;

private:
    std::optional<std::string> mOld;
};

TEST(ClockChangeWatchTest, TheNextMidnightIsLocalAndFollowsSummerTime) {
    const struct {
        const char* zone;
        std::time_t now;
        std::time_t midnight;
    } cases[] = {
        {"UTC", 1'797'595'200, 1'797'638'400},            // 2026-12-18 12:00 -> 12-19 00:00
        {"UTC", 1'797'638'400, 1'797'724'800},            // at midnight: the next one
        {"Europe/Berlin", 1'774'695'600, 1'774'738'800},  // 03-28 12:00 CET -> 03-29 00:00 CET
        {"Europe/Berlin", 1'774'749'600, 1'774'821'600},  // 03-29 04:00 CEST -> 03-30 00:00 CEST
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.now));
        const cTimeZone zone(c.zone);
        EXPECT_EQ(NextLocalMidnight(c.now), c.midnight);
    }
}

TEST(ClockChangeWatchTest, NothingHappensWhileTheClockRunsOn) {
    std::string error;
    const auto watch = cClockChangeWatch::Start(error);
    ASSERT_NE(watch, nullptr) << error;
    EXPECT_FALSE(watch->Changed());
    EXPECT_FALSE(watch->Changed());
}

}  // namespace
