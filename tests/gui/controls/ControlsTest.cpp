#include <gtest/gtest.h>

#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"

namespace {

// Each state of an action answers only through its own query, on its own
// pad.
TEST(PadControlMapTest, EachStateIsKeptPerPadAndAction) {
    using eState = cPadControlMap::eState;
    using tQuery = bool (cPadControlMap::*)(int32_t) const;
    struct sCase {
        eState state;
        tQuery query;
    };
    const sCase cases[] = {
        {eState::kTriggered, &cPadControlMap::IsTriggered},
        {eState::kJustPressed, &cPadControlMap::IsJustPressed},
        {eState::kJustReleased, &cPadControlMap::IsJustReleased},
        {eState::kHeld, &cPadControlMap::IsHeld},
    };
    EXPECT_EQ(PlayerControlLayout(0), 0);
    EXPECT_EQ(PlayerControlLayout(1), 1);
    EXPECT_EQ(GetPad(1).ControlMap().Layout(), 1);

    cPadControlMap& first = GetPad(0).ControlMap();
    const cPadControlMap& second = GetPad(1).ControlMap();
    for (const sCase& set : cases) {
        first.Set(set.state, kPauseControl, true);
        for (const sCase& asked : cases) {
            EXPECT_EQ((first.*asked.query)(kPauseControl), set.state == asked.state)
                << static_cast<int>(set.state) << " asked " << static_cast<int>(asked.state);
            EXPECT_FALSE((second.*asked.query)(kPauseControl)) << "the other pad";
            EXPECT_FALSE((first.*asked.query)(kPauseControl + 1)) << "the next action";
        }
        first.Set(set.state, kPauseControl, false);
        EXPECT_FALSE((first.*set.query)(kPauseControl));
    }
}

TEST(PadControlMapTest, ActionsOutsideTheTableAreNeverSet) {
    cPadControlMap map(0);
    for (const int32_t action : {-1, 44, 64, 1000}) {
        map.Set(cPadControlMap::eState::kHeld, action, true);
        map.Set(cPadControlMap::eState::kJustPressed, action, true);
        EXPECT_FALSE(map.IsHeld(action)) << action;
        EXPECT_FALSE(map.IsJustPressed(action)) << action;
    }
    EXPECT_EQ(map.PressedEdges(), 0u);
}

TEST(PadControlMapTest, EdgeSummariesShowTheEdgesAndResetClearsEveryStateKeepingTheMode) {
    cPadControlMap map(1);
    EXPECT_EQ(map.PressedEdges(), 0u);
    EXPECT_EQ(map.ReleasedEdges(), 0u);
    EXPECT_EQ(map.LastResetMode(), cPadControlMap::kNoResetMode);

    map.Set(cPadControlMap::eState::kJustPressed, 0, true);
    map.Set(cPadControlMap::eState::kJustPressed, 43, true);
    map.Set(cPadControlMap::eState::kJustReleased, 20, true);
    map.Set(cPadControlMap::eState::kHeld, 26, true);
    map.Set(cPadControlMap::eState::kTriggered, 26, true);
    EXPECT_EQ(map.PressedEdges(), (uint64_t{1} << 43) | 1u);
    EXPECT_EQ(map.ReleasedEdges(), uint64_t{1} << 20);

    map.Reset(3);
    EXPECT_EQ(map.PressedEdges(), 0u);
    EXPECT_EQ(map.ReleasedEdges(), 0u);
    EXPECT_FALSE(map.IsHeld(26));
    EXPECT_FALSE(map.IsTriggered(26));
    EXPECT_EQ(map.LastResetMode(), 3);
}

TEST(PadControlMapTest, SchemesZeroAndOneGiveTheStandardMasksByControllerType) {
    struct sCase {
        int32_t action;
        uint16_t standard;
        uint16_t types4And10;
    };
    // The five actions the controller types 4 and 10 move, and some that
    // stay.
    const sCase cases[] = {
        {12, 0x0100, 0x0200}, {17, 0x2000, 0x0100}, {28, 0x0100, 0x0200}, {35, 0x0008, 0x0004},
        {36, 0x0004, 0x0008}, {0, 0x0001, 0x0001},  {2, 0x2000, 0x2000},  {32, 0xFFFF, 0xFFFF},
        {43, 0x0002, 0x0002},
    };
    GameControllerState& pad = GetGameControllerState();
    for (const int32_t type : {0, 4, 9, 10}) {
        for (const int32_t scheme : {0, 1}) {
            pad.controllerType = type;
            cPadControlMap::Setup(1, scheme);
            const bool moved = type == 4 || type == 10;
            for (const sCase& c : cases) {
                EXPECT_EQ(cPadControlMap::Masks(1)[static_cast<size_t>(c.action)], moved ? c.types4And10 : c.standard)
                    << "type " << type << " scheme " << scheme << " action " << c.action;
            }
        }
    }
    cPadControlMap::Setup(1, 2);
    for (const uint16_t mask : cPadControlMap::Masks(1)) EXPECT_EQ(mask, cPadControlMap::kUnassigned);
    EXPECT_EQ(cPadControlMap::Masks(7)[0], cPadControlMap::kUnassigned) << "no such layout";

    pad.controllerType = 0;
    cPadControlMap::Setup(1, 0);
    EXPECT_EQ(cPadControlMap::Masks(0), cPadControlMap::Masks(1)) << "scheme 0 from the start";
}

TEST(TouchControlLayerTest, TheActionButtonKeepsTheLastDurationAskedFor) {
    const uint32_t before = TouchControlLayer::ActionButtonRequests();
    TouchControlLayer::ShowActionButton(5.0f);
    TouchControlLayer::ShowActionButton(2.5f);
    EXPECT_EQ(TouchControlLayer::ActionButtonRequests(), before + 2);
    EXPECT_FLOAT_EQ(TouchControlLayer::ActionButtonSeconds(), 2.5f);
}

TEST(TouchControlLayerTest, RawPadBitsAddUpUntilCleared) {
    TouchControlLayer::ClearRawPadBits();
    TouchControlLayer::AddRawPadBits(0x001);
    TouchControlLayer::AddRawPadBits(0x400);
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x401u);
    TouchControlLayer::ClearRawPadBits();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0u);
}

TEST(MainPadTest, ClearLatchForgetsHeldButtonsOnly) {
    cMainPad& pad = GetPad(0);
    pad.pressedButtons = 0x0008;
    pad.activeHeld = 0x0108;

    pad.ClearLatch();
    EXPECT_EQ(pad.activeHeld, 0);
    EXPECT_EQ(pad.pressedButtons, 0x0008);

    pad.activeHeld = 0x0001;
    InitPads();
    EXPECT_EQ(pad.activeHeld, 0);
    EXPECT_EQ(pad.pressedButtons, 0);
}

}  // namespace
