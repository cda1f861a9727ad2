// The GPS route commands against a double of the radar's route: what each
// command asks of the route and in which order, the HUD's switch thrown only
// on the HUD screen, and the neutral answers while no radar is wired.

#include "script/runtime/GpsRouteCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/ScriptGpsRoute.h"

namespace {

// Stands in for the radar's route. Calls that change the route are written to the log as short
// texts, so a test can compare content and order in one step, and the queries answer from the
// public fields that the test sets.
class cRouteDouble final : public iScriptGpsRoute {
public:
    bool AddTarget(const sFixedVector& position, int32_t labelTextId, uint8_t colour,
                   const sFixedVector&) override {
        // Logged before the refusal below, so a refused target still shows up as asked for. Of the
        // position only x is written.
        log.push_back("add " + std::to_string(position.x) + " " + std::to_string(labelTextId) + " " +
                      std::to_string(colour));
        if (!acceptsTargets) return false;
        ++targets;
        return true;
    }
    int32_t TargetCount() const override { return targets; }
    int32_t CurrentTarget() const override { return current; }
    void SetCurrentTarget(int32_t index) override {
        current = index;
        log.push_back("current " + std::to_string(index));
    }
    void SetDestinationPosition(const sFixedVector& position) override {
        destination = position;
        log.push_back("destination " + std::to_string(position.x));
    }
    sFixedVector DestinationPosition() const override { return destination; }
    // Clear and ClearTargets only write to the log. The targets and current fields stay as they
    // were, and a test that needs others has to set them.
    void Clear() override { log.push_back("clear"); }
    void ClearTargets() override { log.push_back("clear targets"); }
    bool IsActive() const override { return active; }
    bool IsShown() const override { return shown; }
    void Hide() override { log.push_back("hide"); }
    void ToggleOnHud() override { log.push_back("toggle"); }
    void OpenTaxiRequest(const sCallbackHandle& handle) override {
        log.push_back("taxi " + std::to_string(handle.Index()));
    }
    void SetTaxiFare(int32_t fare) override { log.push_back("fare " + std::to_string(fare)); }

    std::vector<std::string> log;
    bool acceptsTargets = true;
    int32_t targets = 0;
    int32_t current = kNoTarget;
    sFixedVector destination{0, 0, 0};
    bool active = false;
    bool shown = false;
};

// A negative appId means that no app is open. OpenApp only records the request and leaves appId
// alone.
class cScreenDouble final : public iCurrentScreen {
public:
    bool HasCurrentApp() const override { return appId >= 0; }
    int32_t GetCurrentAppId() const override { return appId; }
    void OpenApp(int32_t id) override { opened.push_back(id); }

    int32_t appId = -1;
    std::vector<int32_t> opened;
};

// Does nothing with events. It exists because a callback handle needs a receiver's weak proxy.
class cNoReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t) override {}
};

class GpsRouteSeamTest : public ::testing::Test {
protected:
    cRouteDouble mRoute;
    cScreenDouble mScreen;
    // The registrations are declared after the doubles. Members are destroyed in reverse order, so
    // the seams are unwired before the objects they point to go.
    cSeamRegistration<iScriptGpsRoute> mRouteWiring{mRoute};
    cSeamRegistration<iCurrentScreen> mScreenWiring{mScreen};
};

using tLog = std::vector<std::string>;

// A refused target ends the command after the one call, and onlyAdd ends it after a successful
// add. Otherwise the new target is made current and the destination moves to it.
TEST_F(GpsRouteSeamTest, ATargetBecomesCurrentAndTheDestinationMovesOnlyWhenNotOnlyAdding) {
    struct sCase {
        const char* name;
        bool accepts;
        bool onlyAdd;
        tLog log;
    } const cases[] = {
        {"refused", false, false, {"add 40960 12 9"}},
        {"only added", true, true, {"add 40960 12 9"}},
        // Without a player there is no one to search a route for.
        {"routed", true, false, {"add 40960 12 9", "current 2", "destination 40960"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mRoute.log.clear();
        // With two targets present the new one gets index 2, the count before the add, which is
        // where "current 2" comes from.
        mRoute.targets = 2;
        mRoute.acceptsTargets = c.accepts;
        SetGpsRouteToPoint({40960, 0, 0}, c.onlyAdd, 12, 9);
        EXPECT_EQ(mRoute.log, c.log);
    }
    mRoute.log.clear();
    SetGpsRouteToLocationDefault({4096, 0, 0}, true);
    EXPECT_EQ(mRoute.log, (tLog{"add 4096 77 7"})) << "the map's default label and colour";
}

TEST_F(GpsRouteSeamTest, ClearingDropsOnlyARouteToAScriptTarget) {
    ClearGpsRoute(true);
    EXPECT_EQ(mRoute.log, (tLog{"clear targets"})) << "no current target: the route is not the script's";
    mRoute.log.clear();
    // Index 0 is a real target, so "no target" has to be told by kNoTarget and not by a zero.
    mRoute.current = 0;
    ClearGpsRoute(false);
    EXPECT_EQ(mRoute.log, (tLog{"clear"}));
}

// Off the HUD the route is hidden whatever the other two values are. On the HUD the switch only
// flips, so it may be thrown only when the display differs from the wish. Shown and to be kept
// shown must therefore give an empty log.
TEST_F(GpsRouteSeamTest, TheRouteDisplayIsHiddenOffTheHudAndTheHudsSwitchThrownOnIt) {
    struct sCase {
        int32_t appId;
        bool shown;
        bool keepShown;
        tLog log;
    } const cases[] = {
        {-1, true, true, {"hide"}},
        {18, false, false, {"hide"}},
        {iCurrentScreen::kHudAppId, true, true, {}},
        {iCurrentScreen::kHudAppId, false, true, {"toggle"}},
        {iCurrentScreen::kHudAppId, true, false, {"toggle"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.appId << " shown " << c.shown << " keep " << c.keepShown);
        mRoute.log.clear();
        mScreen.appId = c.appId;
        mRoute.shown = c.shown;
        RefreshGpsRouteDisplay(c.keepShown);
        EXPECT_EQ(mRoute.log, c.log);
    }
}

TEST_F(GpsRouteSeamTest, ChoosingADestinationForgetsTheFareOpensTheRequestAndTheMap) {
    cNoReceiver receiver;
    SelectDestinationOnMap(sCallbackHandle(receiver.WeakProxy(), 5));
    // The old fare is cleared before the request opens. The 5 is the callback handle's index,
    // passed through unchanged.
    EXPECT_EQ(mRoute.log, (tLog{"fare 0", "taxi 5"}));
    EXPECT_EQ(mScreen.opened, (std::vector<int32_t>{iScriptGpsRoute::kMapAppId}));
}

// The two queries have different gates: the destination can be read as soon as the route is shown,
// the target only once the route is active. The flags are switched on one at a time to tell them
// apart.
TEST_F(GpsRouteSeamTest, TheDestinationReadsZerosUnlessTheRouteShowsOrIsActive) {
    mRoute.destination = {100, 200, 300};
    EXPECT_EQ(GetGpsDestination().x, 0);
    EXPECT_EQ(GetGpsTarget().x, 0);
    mRoute.shown = true;
    EXPECT_EQ(GetGpsDestination().y, 200);
    EXPECT_EQ(GetGpsTarget().x, 0) << "shown but not active";
    mRoute.active = true;
    EXPECT_EQ(GetGpsTarget().z, 300);
}

// A plain TEST without the fixture, because the fixture would wire the route. Commands must pass
// quietly and queries return 0 or false.
TEST(GpsRouteUnwiredTest, WithoutTheRadarTargetsAreRefusedAndEverythingReadsZero) {
    // A registration left over from elsewhere would make the checks below meaningless, so the test
    // stops here in that case.
    ASSERT_FALSE(cSeam<iScriptGpsRoute>::IsRegistered());
    SetGpsRouteToPoint({40960, 0, 0}, false, 12, 9);
    ClearGpsRoute(true);
    SetRadarScramble(5);
    EXPECT_FALSE(IsGpsTaxiRequestActive());
    EXPECT_EQ(GetGpsTaxiFare(), 0);
    EXPECT_EQ(GetMapRouteState(), 0);
    EXPECT_EQ(GetSelectedDestination().x, 0);
    EXPECT_EQ(GetGpsDestination().x, 0);
    EXPECT_EQ(GetGpsTarget().x, 0);
}

}  // namespace
