// The marker commands: the colours, in-world values and display switches a
// new marker gets on an entity, a pickup and a place, what ConfigureMarker
// changes for each display mode, the pulse and radar-edge switches, and
// race markers carried by a location.

#include "script/runtime/MarkerCommands.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Markers.h"
#include "engine/core/PositionPrimitive.h"
#include "script/runtime/EntityHandle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// Turns world units into 12-bit fixed point, so U(2) is 8192. The cast cuts toward zero, so a
// fraction finer than 1/4096 is lost.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

class MarkerCommandsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
    }

    // Deletes from the head until the list is empty. The loop ends because a deleted primitive
    // takes itself off the list, which moves the head on. It runs before the base teardown, while
    // the entity world still stands.
    void TearDown() override {
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        cEntityWorldTest::TearDown();
    }

    // Hands out a bare pointer that the fixture does not keep. The test wraps it in an Entity
    // handle and never deletes it itself.
    static cTestEntity* MakeEntity(int32_t typeId) {
        auto* entity = new cTestEntity(typeId);
        entity->SetAlive();
        entity->SetPosition({U(4), U(5), 0});
        return entity;
    }

    // The ring's in-world colour code.
    static uint32_t RingValue(const Marker& marker) {
        // The cast is unchecked, so it holds only for a marker whose primitive really is an
        // sMarker3D. The tests here call it on ring markers alone.
        return static_cast<const sMarker3D*>(marker.GetPrimitive())->colour;
    }

    static bool AtEdge(const Marker& marker) {
        return (marker.GetPrimitive()->BlipFlags() & iPosition::kBlipKeepAtEdge) != 0;
    }
};

TEST_F(MarkerCommandsTest, AnEntitysMarkerTakesColour5AndAPickupsColour11) {
    struct sCase {
        int32_t typeId;
        uint8_t colour;
        uint32_t value;
    };
    // The in-world value follows the colour less 5: colour 5 gives 0 and colour 11 gives 6. Types
    // 53 and 47 share the entity colour, type 80 stands for the pickup.
    for (const sCase c : {sCase{53, 5, 0}, sCase{47, 5, 0}, sCase{80, 11, 6}}) {
        const Entity entity(MakeEntity(c.typeId));
        const Marker marker = CreateMarkerOnEntity(entity, kMarkerTypeRing, 1);
        ASSERT_TRUE(marker.IsValid()) << c.typeId;
        EXPECT_EQ(marker.GetPrimitive()->MainColour(), c.colour) << c.typeId;
        EXPECT_EQ(RingValue(marker), c.value) << c.typeId;
        EXPECT_TRUE(marker.GetPrimitive()->Shows3D());
        EXPECT_TRUE(marker.GetPrimitive()->ShowsPointer());
        EXPECT_TRUE(AtEdge(marker)) << "pulse 1";
    }
    EXPECT_FALSE(CreateMarkerOnEntity(Entity(), kMarkerTypeRing, 0).IsValid()) << "no entity, no marker";
}

TEST_F(MarkerCommandsTest, APlacesMarkerTakesColour7AndPulsesOnlyFor1) {
    // Pulse 2 is in the list to tell a test for exactly 1 from a test for any nonzero word.
    for (const int32_t pulse : {0, 1, 2}) {
        const Marker marker = CreateMarkerAtPosition({U(10), U(20), 0}, kMarkerTypeRing, pulse);
        ASSERT_TRUE(marker.IsValid());
        EXPECT_EQ(marker.GetPrimitive()->MainColour(), 7);
        EXPECT_EQ(RingValue(marker), 2u);
        EXPECT_EQ(AtEdge(marker), pulse == 1) << pulse;
    }
}

TEST_F(MarkerCommandsTest, ConfigureSetsTheDisplayOnlyForModes0To3) {
    struct sCase {
        int32_t mode;
        bool show3D;
        bool pointer;
        bool blip;
    };
    // Mode 0 shows all three displays, 1 drops the in-world shape, 2 keeps nothing but that shape,
    // and 3 hides everything. A new marker per round keeps one mode's switches out of the next.
    for (const sCase c : {sCase{0, true, true, true}, sCase{1, false, true, true}, sCase{2, true, false, false},
                          sCase{3, false, false, false}}) {
        Marker marker = CreateMarkerAtPosition({0, 0, 0}, kMarkerTypeRing, 0);
        // Base 8 with variant 1 gives colour 8 + 1 = 9 and in-world value 8 - 5 + 1 = 4.
        ConfigureMarker(marker, 8, c.mode, U(2), 1);
        const iPosition& primitive = *marker.GetPrimitive();
        EXPECT_EQ(primitive.MainColour(), 9) << c.mode;
        EXPECT_EQ(RingValue(marker), 4u) << "base - 5, plus 1 for the variant";
        EXPECT_EQ(primitive.Scale(), U(2));
        EXPECT_EQ(primitive.Shows3D(), c.show3D) << c.mode;
        EXPECT_EQ(primitive.ShowsPointer(), c.pointer) << c.mode;
        EXPECT_EQ(primitive.IsBlipShown(), c.blip) << c.mode;
    }

    // Mode 4 changes colour, value and scale but leaves every display
    // switch as it was (a new marker shows all three).
    Marker marker = CreateMarkerAtPosition({0, 0, 0}, kMarkerTypeRing, 0);
    // Variant 0 adds nothing, so base 10 stays colour 10 and its in-world value is 10 - 5 = 5.
    ConfigureMarker(marker, 10, 4, U(3), 0);
    const iPosition& primitive = *marker.GetPrimitive();
    EXPECT_EQ(primitive.MainColour(), 10);
    EXPECT_EQ(RingValue(marker), 5u);
    EXPECT_EQ(primitive.Scale(), U(3));
    EXPECT_TRUE(primitive.Shows3D());
    EXPECT_TRUE(primitive.ShowsPointer());
    EXPECT_TRUE(primitive.IsBlipShown());
}

TEST_F(MarkerCommandsTest, PulseRadarEdgeAndIconSwitches) {
    Marker marker = CreateMarkerAtPosition({0, 0, 0}, kMarkerTypeBlip, 0);
    ASSERT_TRUE(marker.IsValid());
    EXPECT_FALSE(AtEdge(marker));
    SetMarkerPulse(marker, 1);
    EXPECT_TRUE(AtEdge(marker));
    SetMarkerPulse(marker, 2);
    EXPECT_FALSE(AtEdge(marker)) << "only 1 switches it on";
    // The radar-edge switch works on the same flag bit as the pulse, so whichever is called last
    // decides what AtEdge reads.
    marker.SetShowOnRadarEdge(true);
    EXPECT_TRUE(AtEdge(marker));
    marker.SetShowOnRadarEdge(false);
    EXPECT_FALSE(AtEdge(marker));

    // The scale is moved away from 1.0 first, so that the check below can see the icon call put it
    // back.
    marker.SetScale(U(2));
    marker.ShowBlipIcon(40);
    EXPECT_EQ(marker.GetPrimitive()->MainIcon(), 40);
    EXPECT_EQ(marker.GetPrimitive()->Scale(), U(1)) << "an icon is drawn at scale 1.0";
}

TEST_F(MarkerCommandsTest, ARaceMarkerIsKind2AndMayBeCarriedByALocation) {
    const Marker free = CreateRaceMarker({U(1), U(2), 0});
    ASSERT_TRUE(free.IsValid());
    EXPECT_EQ(free.Kind(), kMarkerTypeRace);

    // A marker is passed where the command takes a location. The checks cover that the new marker
    // exists and has the race kind, not that it moves with its carrier.
    Marker carrier = CreateMarkerAtPosition({U(50), U(60), 0}, kMarkerTypePoint, 0);
    const Marker attached = CreateRaceMarkerAttached({U(1), U(2), 0}, carrier);
    ASSERT_TRUE(attached.IsValid());
    EXPECT_EQ(attached.Kind(), kMarkerTypeRace);
    EXPECT_TRUE(CreateRaceMarkerAttached({U(1), U(2), 0}, Location()).IsValid()) << "an empty one leaves it free";
}

}  // namespace
