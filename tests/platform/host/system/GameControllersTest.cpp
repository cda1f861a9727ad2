/*
 * Drives a controller list through connects, readings and disconnects and checks what its clients
 * see: the order of the list, the posts on a notification centre and the calls to a gamepad's
 * value handler. The fixture observes the connect and disconnect posts and logs each as a short
 * text, so a test can compare the whole log at once. Readings go in through Update by controller
 * id, and the handler then hears of the elements that changed. A handler has to be set before the
 * Update whose changes it is to see.
 */
#include "platform/host/system/GameControllers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/system/NotificationCenter.h"

namespace {

class GameControllersTest : public testing::Test {
protected:
    // The observers are added in the body, once the centre and the log exist. The returned
    // observations are kept in members because an observation ends when it is destroyed, and its
    // callback is then no longer called.
    GameControllersTest() {
        mConnected = centre.AddObserver(std::string(cGameControllers::kDidConnect), [this](const sNotification& n) {
            posts.push_back("connect " + Describe(n.object));
        });
        mDisconnected = centre.AddObserver(std::string(cGameControllers::kDidDisconnect),
                                           [this](const sNotification& n) {
                                               posts.push_back("disconnect " + Describe(n.object));
                                           });
    }

    // The shell's id of the controller the notification is about, as the
    // layer's list held it when posted.
    std::string Describe(const void* object) {
        // A post without an object is logged as text, so it shows up as a mismatch in the log
        // instead of a null dereference.
        if (object == nullptr) return "nothing";
        // The pointer carries no type, so the cast relies on these two notifications being posted
        // about a cGameController. The id becomes text during the post, so the log stays readable
        // after the controller has left.
        return std::to_string(static_cast<const cGameController*>(object)->Id());
    }

    std::vector<int64_t> Ids() const {
        std::vector<int64_t> ids;
        for (const auto& controller : controllers.Controllers()) ids.push_back(controller->Id());
        return ids;
    }

    cNotificationCenter centre;
    // Takes the centre by name, so the centre has to be declared before it.
    cGameControllers controllers{centre};
    std::vector<std::string> posts;

private:
    // Declared last, so the observations are destroyed first, while the log and the centre still
    // exist.
    cObservation mConnected;
    cObservation mDisconnected;
};

TEST_F(GameControllersTest, ControllersJoinInConnectionOrderAndLeaveWithANotificationEach) {
    controllers.Connect(7, true);
    controllers.Connect(3, false);
    controllers.Connect(9, true);
    // The repeat asks for an extended profile that the first connection of 3 did not have, so the
    // checks below can tell whether it replaced anything.
    controllers.Connect(3, true);  // already attached
    EXPECT_EQ(Ids(), (std::vector<int64_t>{7, 3, 9}));
    EXPECT_NE(controllers.Find(7)->ExtendedGamepad(), nullptr);
    EXPECT_EQ(controllers.Find(3)->ExtendedGamepad(), nullptr) << "the first connection's profile stands";
    EXPECT_EQ(controllers.Find(7)->PlayerIndex(), cGameController::kPlayerIndexUnset);

    controllers.Disconnect(7);
    // 42 was never attached, so this adds nothing to the log.
    controllers.Disconnect(42);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{3, 9})) << "the later ones move up";
    EXPECT_EQ(controllers.Find(7), nullptr);
    EXPECT_EQ(posts, (std::vector<std::string>{"connect 7", "connect 3", "connect 9", "disconnect 7"}));
}

// One parameter set: change edits a default reading, and changed lists the elements the handler
// must hear of, in order. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct sReadingCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture.
    void (*change)(sGamepadReading&);
    std::vector<eGamepadElement> changed;
};

class GameControllerReadingTest : public GameControllersTest, public testing::WithParamInterface<sReadingCase> {};

TEST_P(GameControllerReadingTest, EveryChangedElementReachesTheHandlerOnceInDeclaredOrder) {
    controllers.Connect(1, true);
    const std::shared_ptr<cExtendedGamepad> gamepad = controllers.Find(1)->ExtendedGamepad();
    std::vector<eGamepadElement> seen;
    gamepad->SetValueChangedHandler([&](const std::shared_ptr<cExtendedGamepad>& pad,
                                        const std::shared_ptr<const cControllerElement>& element) {
        EXPECT_EQ(pad, gamepad);
        // Addresses are compared, not values, so a copy of the element would fail here.
        EXPECT_EQ(element.get(), &pad->Element(element->Kind())) << "the gamepad's own element";
        seen.push_back(element->Kind());
    });

    // A default reading matches a newly connected gamepad, which is why the case that edits
    // nothing expects no calls.
    sGamepadReading reading;
    GetParam().change(reading);
    controllers.Update(1, reading);
    EXPECT_EQ(seen, GetParam().changed);
    seen.clear();
    // The same values again, still away from rest: a change is judged against the last reading,
    // not against the default one.
    controllers.Update(1, reading);
    EXPECT_TRUE(seen.empty()) << "an unchanged reading calls nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Readings, GameControllerReadingTest,
    testing::Values(sReadingCase{"Nothing", [](sGamepadReading&) {}, {}},
                    sReadingCase{"OneStickAxis", [](sGamepadReading& r) { r.leftStickY = 0.5f; },
                                 {eGamepadElement::LeftThumbstick}},
                    sReadingCase{"PadBothAxesAtOnce",
                                 [](sGamepadReading& r) {
                                     // Both axes belong to one element, so two changed numbers
                                     // give one call.
                                     r.dPadX = -1.0f;
                                     r.dPadY = 1.0f;
                                 },
                                 {eGamepadElement::DirectionPad}},
                    sReadingCase{"ManyElements",
                                 [](sGamepadReading& r) {
                                     // The fields are set in another order than the one expected:
                                     // the stick button is set first and reported last.
                                     r.rightStickButton = 1.0f;
                                     r.buttonX = 0.25f;
                                     r.rightStickX = -0.75f;
                                     // Even a hundredth counts as a change; no dead zone is
                                     // applied.
                                     r.leftTrigger = 0.01f;
                                 },
                                 {eGamepadElement::RightThumbstick, eGamepadElement::ButtonX,
                                  eGamepadElement::LeftTrigger, eGamepadElement::RightThumbstickButton}}),
    [](const testing::TestParamInfo<sReadingCase>& info) { return info.param.name; });

TEST_F(GameControllersTest, ElementsKeepTheReadingsValuesAndOutliveTheControllersDeparture) {
    controllers.Connect(1, true);
    sGamepadReading reading;
    reading.leftStickX = -0.5f;
    reading.leftStickY = 0.25f;
    reading.rightShoulder = 0.75f;
    std::shared_ptr<const cControllerElement> kept;
    controllers.Find(1)->ExtendedGamepad()->SetValueChangedHandler(
        [&](const std::shared_ptr<cExtendedGamepad>&, const std::shared_ptr<const cControllerElement>& element) {
            // The reading changes the right shoulder too, so the handler has to pick out the
            // stick.
            if (element->Kind() == eGamepadElement::LeftThumbstick) kept = element;
        });
    controllers.Update(1, reading);
    const std::shared_ptr<cExtendedGamepad> gamepad = controllers.Find(1)->ExtendedGamepad();
    EXPECT_EQ(gamepad->RightShoulder().Value(), 0.75f);
    EXPECT_EQ(gamepad->ButtonA().Value(), 0.0f);

    controllers.Disconnect(1);
    // Stops the test here if the handler never saw the stick, since the next lines dereference it.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->XAxis(), -0.5f);
    EXPECT_EQ(kept->YAxis(), 0.25f);
}

TEST_F(GameControllersTest, OnlyTheLastHandlerRunsAndReadingsForOthersChangeNothing) {
    controllers.Connect(1, true);
    controllers.Connect(2, false);
    int first = 0;
    int second = 0;
    const std::shared_ptr<cExtendedGamepad> gamepad = controllers.Find(1)->ExtendedGamepad();
    gamepad->SetValueChangedHandler([&](const auto&, const auto&) { ++first; });
    // Replaces the first handler instead of joining it.
    gamepad->SetValueChangedHandler([&](const auto&, const auto&) { ++second; });
    sGamepadReading reading;
    reading.buttonA = 1.0f;
    controllers.Update(1, reading);
    // This reading and the next would raise second above 1 if they reached the gamepad of
    // controller 1.
    controllers.Update(2, reading);  // no extended profile
    controllers.Update(5, reading);  // not attached
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    controllers.Find(1)->SetPlayerIndex(6);
    EXPECT_EQ(controllers.Find(1)->PlayerIndex(), 6) << "kept as given";
}

}  // namespace
