// The special props: doors and their swing, traffic lights and their
// lamps, race markers, stunt-jump triggers, buoys, security cameras and
// bin bags, and the classes the prop manager makes for their definitions.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/TrafficSignal.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/BinBag.h"
#include "engine/world/BuoyProp.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/Explosions.h"
#include "engine/world/PropManager.h"
#include "engine/world/RaceMarkerProp.h"
#include "engine/world/SecurityCamProp.h"
#include "engine/world/StuntJumpProp.h"
#include "engine/world/TrafficLight.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

using proptest::sClass;

// Compares axis by axis and exactly, so that a failure names the axis; places that allow for
// rounding use EXPECT_NEAR instead.
void ExpectAt(const sFixedVector& got, const sFixedVector& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}

// A vehicle that only counts the jumps it is told to begin, so that a test can tell one trigger
// from two. Drawing does nothing.
class cJumpingVehicle : public cWheeledVehicle {
public:
    cJumpingVehicle() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
    void BeginStuntJump() override { ++jumps; }
    int32_t jumps = 0;
};

// Class 1 a movable crate; 2 a door (smash kind 38); 3 a traffic light
// that topples; 4 a buoy; 5 a camera with 10 health.
std::map<int32_t, sClass> SpecialClasses() {
    // Starts from the default rows and replaces 2 to 5, so class 1 stays as the other prop tests
    // know it.
    std::map<int32_t, sClass> classes = proptest::DefaultClasses();
    sClass door;
    door.smashKind = 38;
    door.health = 100;
    classes[2] = door;
    sClass light;
    light.smashKind = 7;
    light.health = 60;
    light.looseSpeed = -1;
    classes[3] = light;
    sClass buoy;
    buoy.smashKind = 0;
    buoy.health = 100;
    buoy.looseSpeed = -1;
    classes[4] = buoy;
    sClass camera;
    camera.smashKind = 10;
    camera.health = 10;
    // The value that marks a class as immovable.
    camera.mass = -4096;
    classes[5] = camera;
    return classes;
}

// One more than the highest index the tests use, 212, the door.
constexpr int32_t kDefinitions = 213;

// Loads plain boxes for each index and then gives the special ones their classes. The tests make
// props either through the prop manager or directly with new; in both cases the entity lists own
// them, and TearDown clears those lists before the definitions go.
class PropSubclassesTest : public cModelEntityTest {
protected:
    void SetUp() override {
        cModelEntityTest::SetUp();
        std::vector<proptest::sDefinition> definitions = proptest::cScopedPropData::Boxes(kDefinitions);
        for (int32_t d = cTrafficLight::kFirstDefinition; d <= cTrafficLight::kLastDefinition; ++d) {
            definitions[static_cast<size_t>(d)].classIndex = 3;
        }
        definitions[117].classIndex = 4;
        definitions[55].classIndex = 5;
        definitions[212].classIndex = 2;
        mData = std::make_unique<proptest::cScopedPropData>(std::span<const proptest::sDefinition>(definitions),
                                                            SpecialClasses());
        ASSERT_TRUE(mData->loaded);
        PropCollisionList().Clear();
        ResetPropSlots();
        // A fixed traffic mode or an old frame counter would change which lamps show, so both
        // start from a known state.
        ResetTrafficMode();
        SetScriptFrameCounter(0);
    }
    void TearDown() override {
        ResetTrafficMode();
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        // After the entities, which were made from this data, and before the base fixture takes
        // its pools down.
        mData.reset();
        cModelEntityTest::TearDown();
    }

    // Width and height are passed as signed 16-bit fixed point: 2.5 is 10240 and 4.0 is 16384. The
    // largest size that fits is just under 8 units.
    static cDynDoorProp* MakeDoor(uint8_t hold, bool autoClose) {
        return new cDynDoorProp(0, static_cast<int16_t>(Units(2.5)), static_cast<int16_t>(Units(4.0)), hold, autoClose);
    }
    // Due frames until the door leaves the state (at most limit).
    static int32_t RunWhile(cDynDoorProp& door, uint8_t state, int32_t limit = 400) {
        int32_t frames = 0;
        // The frame in which the door leaves the state is counted too, so a swing of 50 steps
        // gives 51. The limit ends the loop for a door that would stay in its state.
        while (door.GetDoorState() == state && !door.IsDying() && frames < limit) {
            door.Process();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<proptest::cScopedPropData> mData;
};

// These four have type ids of their own but share the dynamic prop's pool and have it as their
// parent.
TEST_F(PropSubclassesTest, TheClassesWithIdsOfTheirOwnAreRegisteredUnderTheDynamicProp) {
    const struct {
        uint32_t id;
        const char* name;
    } entries[] = {{36, "cBinBag"}, {37, "cTrafficLight"}, {38, "cDynDoorProp"}, {39, "cDynRaceMarkerProp"}};
    for (const auto& e : entries) {
        const sProcessClassEntry& entry = GetProcessClassTable()[e.id];
        ASSERT_NE(entry.name, nullptr) << e.id;
        EXPECT_STREQ(entry.name, e.name);
        EXPECT_EQ(entry.poolIndex, kDynPropPool) << e.name;
        ASSERT_NE(entry.parent, nullptr);
        EXPECT_EQ(entry.parent->id, static_cast<uint32_t>(cDynamicProp::kTypeId)) << e.name;
    }
    // Stunt-jump triggers, cameras and buoys answer with the plain prop's id 35, so they must not
    // overwrite the name under it.
    EXPECT_STREQ(GetProcessClassTable()[cDynamicProp::kTypeId].name, "cDynamicProp")
        << "the classes that answer 35 leave the prop's entry alone";
}

TEST_F(PropSubclassesTest, ThePropManagerMakesEachSpecialDefinitionAsItsOwnClass) {
    const struct {
        int32_t definition;
        int32_t typeId;
        // The type id alone cannot tell the classes that answer 35 apart, so each case has its own
        // test. The plain prop is compared by typeid, because a dynamic_cast to the base would
        // accept a subclass too.
        bool (*isClass)(cDynamicProp*);
    } cases[] = {
        {52, 35, [](cDynamicProp* p) { return dynamic_cast<cDynamicPropUSJ*>(p) != nullptr; }},
        {96, 35, [](cDynamicProp* p) { return dynamic_cast<cDynamicPropUSJ*>(p) != nullptr; }},
        {55, 35, [](cDynamicProp* p) { return dynamic_cast<cDynamicPropSecurityCam*>(p) != nullptr; }},
        {62, 39, [](cDynamicProp* p) { return dynamic_cast<cDynRaceMarkerProp*>(p) != nullptr; }},
        {117, 35, [](cDynamicProp* p) { return dynamic_cast<cDynamicPropBuoy*>(p) != nullptr; }},
        {212, 38, [](cDynamicProp* p) { return dynamic_cast<cDynDoorProp*>(p) != nullptr; }},
        {75, 35, [](cDynamicProp* p) { return typeid(*p) == typeid(cDynamicProp); }},
        {0, 35, [](cDynamicProp* p) { return typeid(*p) == typeid(cDynamicProp); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        cDynamicProp* prop = CreatePropByDefinition(c.definition, 0);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->GetTypeId(), c.typeId);
        EXPECT_TRUE(c.isClass(prop));
        EXPECT_EQ(prop->GetPendingLight(), c.definition);
        // The camera's definition replaces the broken model with the value that makes it die once
        // its health is gone.
        if (c.definition == 55) {
            EXPECT_EQ(prop->GetBrokenModel(), cDynamicProp::kDiesAtZeroHealth);
        }
        if (c.definition == 117) {
            EXPECT_EQ(prop->GetMass(), Units(2.0));
        }
        if (auto* door = dynamic_cast<cDynDoorProp*>(prop)) {
            EXPECT_EQ(door->GetWidth(), Units(2.5));
            EXPECT_EQ(door->GetHeight(), Units(4.0));
            // Made by definition, a door gets no auto flag: it stands closed with its counter at
            // the start of the swing.
            EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosed);
            EXPECT_EQ(door->GetMotionCounter(), cDynDoorProp::kSwingStart);
        }
        // Removed at once, so that the props of the cases do not pile up.
        prop->Delete(true);
    }
}

TEST_F(PropSubclassesTest, PlacedDefinitionsSeventyFiveToSeventyEightBecomeTrafficLightsOfTheirOrientation) {
    // 74 and 79 are the neighbours on either side and must stay plain props. Made by bare index,
    // definition 75 is a plain prop as well; only a placement turns it into a light.
    for (uint16_t definition = 74; definition <= 79; ++definition) {
        SCOPED_TRACE(definition);
        sPropPlacement placement;
        placement.definition = definition;
        placement.position = {Units(3), Units(4), 0};
        cDynamicProp* prop = PropManager().CreatePropFromPlacement(placement, 0);
        ASSERT_NE(prop, nullptr);
        const bool light = definition >= 75 && definition <= 78;
        EXPECT_EQ(dynamic_cast<cTrafficLight*>(prop) != nullptr, light);
        EXPECT_EQ(prop->GetTypeId(), light ? 37 : 35);
        // The orientation is the distance from 75, so definition 77 gives 2.
        EXPECT_EQ(prop->GetOrientation(), light ? definition - 75 : 0);
        prop->Delete(true);
    }
}

// --- doors ---

TEST_F(PropSubclassesTest, ADoorStandsClosedAtThePlayerUntilToldAndWithTheAutoFlagStartsOpening) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition({Units(5), Units(-6), Units(1)});
    cDynDoorProp* closed = MakeDoor(0, false);
    EXPECT_EQ(closed->GetTypeId(), 38);
    // A door made directly takes the position of player 0, which is why the player has to be
    // placed before it.
    ExpectAt(closed->GetPosition(), player->GetPosition());
    EXPECT_EQ(closed->GetDoorState(), cDynDoorProp::kClosed);
    EXPECT_EQ(closed->GetMotionCounter(), 100);
    EXPECT_EQ(closed->GetDoorSpeed(), 1);
    for (int i = 0; i < 10; ++i) closed->Process();
    EXPECT_EQ(closed->GetMotionCounter(), 100) << "a closed door does not move";
    cDynDoorProp* opening = MakeDoor(0, true);
    // With the auto flag no call to StartOpening() is needed; the first frame already moves the
    // counter from 100 to 99.
    EXPECT_EQ(opening->GetDoorState(), cDynDoorProp::kOpening);
    opening->Process();
    EXPECT_EQ(opening->GetMotionCounter(), 99);
    // The speed is what a frame takes off the counter: 99 - 5 = 94.
    opening->SetDoorSpeed(5);
    opening->Process();
    EXPECT_EQ(opening->GetMotionCounter(), 94);
}

// One counter runs from 100 down to 0 for a whole swing: from closed to wide open at 50, and on to
// closed again. Turning round therefore means mirroring it, 100 minus its value, which keeps the
// panel at the same angle.
TEST_F(PropSubclassesTest, StartClosingDuringAnOpeningSwingAtEightyContinuesFromTwentyAndTheDoorIsReadyAgain) {
    cDynDoorProp* door = MakeDoor(0, false);
    door->StartOpening(false);
    for (int i = 0; i < 20; ++i) door->Process();
    ASSERT_EQ(door->GetMotionCounter(), 80);
    // 100 - 80 = 20: as far open as before, but now on the closing half.
    door->StartClosing(false);
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosing);
    EXPECT_EQ(door->GetMotionCounter(), 20);
    for (int i = 0; i < 20; ++i) door->Process();
    EXPECT_EQ(door->GetMotionCounter(), 0);
    // Reaching 0 takes 20 frames; it takes one more to leave the closing state and put the counter
    // back to 100.
    door->Process();
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosed);
    EXPECT_EQ(door->GetMotionCounter(), 100) << "ready to open again";
    EXPECT_FALSE(door->IsDying());

    // And the other way: a closing swing turned round by StartOpening.
    door->StartOpening(false);
    // More frames than the 50 needed, to show that the door stops at the middle and waits there.
    for (int i = 0; i < 60; ++i) door->Process();
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kOpen) << "stops open without the auto flag";
    EXPECT_EQ(door->GetMotionCounter(), 50);
    door->StartClosing(false);
    EXPECT_EQ(door->GetMotionCounter(), 50) << "an open door is not mirrored";
    for (int i = 0; i < 10; ++i) door->Process();
    // Ten closing frames brought the counter from 50 to 40, and mirroring gives 100 - 40 = 60.
    door->StartOpening(false);
    EXPECT_EQ(door->GetMotionCounter(), 60);
}

// With a hold of 0 the door does not stop at 50. The counter runs from 100 to 0 in the opening
// state, and frame 101 ends it.
TEST_F(PropSubclassesTest, AnAutoDoorWithNoHoldSwingsThroughAndIsRemoved) {
    cDynDoorProp* door = MakeDoor(0, true);
    EXPECT_EQ(RunWhile(*door, cDynDoorProp::kOpening), 101) << "100 steps to closed, then the end";
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kFinished);
    EXPECT_EQ(door->GetHealth(), 0);
    EXPECT_FALSE(door->IsDying());
    // Finishing only sets the health to 0. The next frame finds a door without health and kills
    // it, so removal comes one frame after the end.
    door->Process();
    EXPECT_FALSE(door->IsAlive());
    EXPECT_TRUE(door->IsDying());
}

TEST_F(PropSubclassesTest, AnAutoDoorHoldsOpenForItsHoldCountThenClosesAndGoes) {
    cDynDoorProp* door = MakeDoor(3, true);
    EXPECT_EQ(RunWhile(*door, cDynDoorProp::kOpening), 51) << "50 steps to wide open";
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kOpen);
    // The frame that enters the open state already takes one from the hold count, so 3 becomes 2
    // and two more frames remain.
    EXPECT_EQ(door->GetHoldCount(), 2);
    EXPECT_EQ(RunWhile(*door, cDynDoorProp::kOpen), 2);
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosing);
    EXPECT_EQ(door->GetMotionCounter(), 50);
    EXPECT_EQ(RunWhile(*door, cDynDoorProp::kClosing), 51);
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kFinished);
    door->Process();
    EXPECT_TRUE(door->IsDying());

    // A hold count alone does not make a door close; that takes the auto flag.
    cDynDoorProp* held = MakeDoor(2, false);
    held->StartOpening(false);
    for (int i = 0; i < 100; ++i) held->Process();
    EXPECT_EQ(held->GetDoorState(), cDynDoorProp::kOpen) << "without the auto flag it stays open";
    EXPECT_EQ(held->GetMotionCounter(), 50);
}

TEST_F(PropSubclassesTest, TheDoorIsFullyOpenFromSeventyFiveDownToTwentyFiveAndSwingsAboutItsHinge) {
    const struct {
        uint8_t counter;
        int32_t fraction;
    } cases[] = {{100, 0}, {90, 1638}, {75, 4096}, {50, 4096}, {25, 4096}, {10, 1638}, {0, 0}, {255, 0}};
    // Full is 4096, reached over the first 25 counts: at 90 it is 10 / 25 of that, 1638. The far
    // end mirrors this, so 10 gives the same, and 255, outside the swing, counts as closed.
    for (const auto& c : cases) {
        EXPECT_EQ(cDynDoorProp::OpeningFraction(c.counter), c.fraction) << int{c.counter};
    }
    cDynDoorProp* door = MakeDoor(0, false);
    door->SetPosition({Units(10), Units(20), 0});
    // The door keeps its swing counter in the settle delay, so setting the delay puts the panel
    // straight at an angle without running any frames.
    door->SetSettleDelay(100);
    std::array<sFixedVector, 4> closed = door->PanelCorners();
    // The position is the middle of the closed panel: with a width of 2.5 at x = 10 it reaches
    // from 8.75 to 11.25.
    EXPECT_NEAR(closed[0].x, Units(8.75), 2);
    EXPECT_NEAR(closed[1].x, Units(11.25), 2);
    EXPECT_NEAR(closed[1].y, Units(20), 2);
    EXPECT_NEAR(closed[3].z, Units(4), 2);
    door->SetSettleDelay(50);
    std::array<sFixedVector, 4> open = door->PanelCorners();
    // Corner 0 lies on the hinge and does not move. Corner 1 goes from (11.25, 20) to (8.75,
    // 22.5).
    ExpectAt(open[0], closed[0]);
    EXPECT_NEAR(open[1].x, Units(8.75), 8) << "a quarter turn";
    EXPECT_NEAR(open[1].y, Units(22.5), 8);
}

// A door that is not moving must still notice lost health; one frame is enough.
TEST_F(PropSubclassesTest, ADoorThatLostItsHealthIsKilledAndRemoved) {
    cDynDoorProp* door = MakeDoor(0, false);
    door->SetHealth(0);
    door->Process();
    EXPECT_FALSE(door->IsAlive());
    EXPECT_TRUE(door->IsDying());
}

// --- traffic lights ---

class TrafficLightTest : public PropSubclassesTest {
protected:
    cTrafficLight* MakeLight(int32_t orientation) {
        // Made directly as a traffic light, so the definition's class and shape have to be applied
        // in a separate step, which the manager otherwise does. The position follows, as the lamps
        // are placed relative to it.
        auto* light = new cTrafficLight(75 + orientation, 0, -1, cDynamicProp::kNoSoundKind, 0);
        PropManager().SetupPropFromDefinition(*light, 75 + orientation);
        light->SetPosition({Units(100), Units(200), Units(1)});
        return light;
    }
    // Returns how many entries were filled. Entries past that number keep what an earlier call
    // left there, because the tests reuse the array.
    static int32_t Lamps(const cTrafficLight& light, std::array<sTrafficLamp, cTrafficLight::kMaxLamps>& out) {
        return light.GetLamps(out);
    }
};

// The alpha is in the top byte and the red in the lowest; the green lamp has its colour one byte
// higher.
constexpr uint32_t kRedLamp = 0xB40000F8;
constexpr uint32_t kGreenLamp = 0xB400F800;

TEST_F(TrafficLightTest, EachOrientationShowsItsLampsAtTheirPlaces) {
    std::array<sTrafficLamp, cTrafficLight::kMaxLamps> lamps{};
    // One lamp for orientation 0 and one more for each step up to 3.
    const int32_t counts[] = {1, 2, 3, 4};
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        cTrafficLight* light = MakeLight(orientation);
        EXPECT_EQ(light->GetOrientation(), orientation);
        EXPECT_EQ(Lamps(*light, lamps), counts[orientation]) << orientation;
        light->Delete(true);
    }
    // Side 0, position 0 of a light facing along y: (-0.43, 7.05) and the
    // red lamp's height, worked at 1/2048 of a unit.
    SetTrafficMode(0);
    cTrafficLight* light = MakeLight(0);
    // The offsets checked next are even numbers, because a place worked at 1/2048 is doubled to
    // reach 1/4096: 0.43 becomes 881, then 1762.
    ASSERT_EQ(Lamps(*light, lamps), 1);
    ExpectAt(lamps[0].corner, {Units(100) - 1762, Units(200) + 28884, Units(1) + 42290});
    EXPECT_EQ(lamps[0].colour, kRedLamp);
}

TEST_F(TrafficLightTest, LampsFollowThePhaseForTheLightsAxisAndAllShowRedWhenEveryoneStops) {
    std::array<sTrafficLamp, cTrafficLight::kMaxLamps> lamps{};
    // Orientation 2: two kind-2 lamps and one kind-1 lamp. The light's right
    // axis is x (axis 1): phase 0 stops it, phase 1 lets it go.
    cTrafficLight* light = MakeLight(2);
    SetTrafficMode(0);
    ASSERT_EQ(Lamps(*light, lamps), 3);
    EXPECT_EQ(lamps[0].colour, kRedLamp);
    EXPECT_EQ(lamps[1].colour, kRedLamp);
    EXPECT_EQ(lamps[2].colour, kGreenLamp);
    // The red lamp's offset in the test above is 42290, so the green one hangs 4096, exactly one
    // unit, lower.
    EXPECT_EQ(lamps[2].corner.z - light->GetPosition().z, 38194) << "the green lamp's height";
    SetTrafficMode(1);
    // The number of lamps stays the same when the phase changes; only colour and height do.
    ASSERT_EQ(Lamps(*light, lamps), 3);
    EXPECT_EQ(lamps[0].colour, kGreenLamp);
    EXPECT_EQ(lamps[2].colour, kRedLamp);
    // A set mode overrides the frame counter. With it gone the phase follows the counter, and 400
    // falls into the stretch in which everyone stops.
    ResetTrafficMode();
    SetScriptFrameCounter(400);
    ASSERT_EQ(GetTrafficPhase(), kTrafficPhaseAllStop);
    ASSERT_EQ(Lamps(*light, lamps), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lamps[static_cast<size_t>(i)].colour, kRedLamp);
}

// Three separate reasons to show nothing, each on a light of its own. Orientation 3 is used
// because it has the most lamps.
TEST_F(TrafficLightTest, AKnockedOverMovingOrSmashedLightShowsNoLamps) {
    std::array<sTrafficLamp, cTrafficLight::kMaxLamps> lamps{};
    cTrafficLight* knocked = MakeLight(3);
    knocked->ApplyForce(knocked->GetPosition(), {Units(1), 0, 0}, cPhysical::kForceOwn, nullptr);
    ASSERT_TRUE(knocked->IsKnockedLoose());
    EXPECT_EQ(Lamps(*knocked, lamps), 0);
    cTrafficLight* awake = MakeLight(3);
    awake->SetPhysicsState(cDynamicProp::kSimulated);
    EXPECT_EQ(Lamps(*awake, lamps), 0);
    cTrafficLight* smashed = MakeLight(3);
    smashed->Smash(smashed->GetPosition(), {kFixedOne, 0, 0}, 0, cPhysical::kForceOwn, nullptr, false);
    ASSERT_TRUE(smashed->IsSmashed());
    // Put back to sleep so that being awake cannot be what hides the lamps; only the smashed state
    // is left as the reason.
    smashed->SetPhysicsState(cDynamicProp::kAsleep);
    EXPECT_EQ(Lamps(*smashed, lamps), 0);
}

// --- race markers ---

TEST_F(PropSubclassesTest, ACollectedRaceMarkerFadesAndGoesAfterThirtyDueFrames) {
    auto* marker = new cDynRaceMarkerProp(0);
    EXPECT_EQ(marker->GetTypeId(), 39);
    EXPECT_EQ(marker->GetHealth(), 127);
    EXPECT_EQ(marker->GetSettleDelay(), 254);
    EXPECT_EQ(marker->Alpha(), 0x7B000000u) << "alpha 123";
    // More frames than the thirty of the fade, to show that nothing counts down until the marker
    // is collected.
    for (int i = 0; i < 40; ++i) marker->Process();
    EXPECT_FALSE(marker->IsDying()) << "an active marker stays";
    marker->RemoveQuietly(false);
    EXPECT_TRUE(marker->IsCollected());
    // One frame short of the end: the marker is almost gone, with alpha 8, but still there. The
    // thirtieth frame removes it.
    for (int i = 0; i < 29; ++i) marker->Process();
    EXPECT_FALSE(marker->IsDying());
    EXPECT_EQ(marker->Alpha(), 0x08000000u);
    marker->Process();
    EXPECT_TRUE(marker->IsDying());

    auto* gone = new cDynRaceMarkerProp(0);
    cWeakRef ref;
    // The weak reference tells of the removal without touching the pointer, which must not be used
    // once the marker is destroyed.
    ref.Assign(gone);
    gone->RemoveQuietly(true);
    EXPECT_EQ(ref.Get<cEntity>(), nullptr) << "destroyed at once";
}

// The script reference holds back the removal, so the end comes in two steps: the fade takes the
// marker out of the process lists and out of the world's ownership, and giving back the last
// reference marks it as dying.
TEST_F(PropSubclassesTest, ACollectedMarkerAScriptHoldsGoesWithItsLastHandleOnceItHasVanished) {
    auto* marker = new cDynRaceMarkerProp(0);
    cWeakRef ref;
    ref.Assign(marker);
    marker->AddScriptRef();
    marker->SetWorldOwned(true);
    marker->RemoveQuietly(false);
    for (int i = 0; i < 30; ++i) marker->Process();
    EXPECT_FALSE(marker->IsListed()) << "vanished: out of the process lists";
    EXPECT_FALSE(marker->IsDying()) << "kept while the script holds it";
    EXPECT_FALSE(marker->IsWorldOwned());

    marker->ReleaseScriptRef();
    EXPECT_TRUE(marker->IsDying()) << "not left behind in the pool";
    // Dying only queues the marker; the flush does the deleting, after which the weak reference
    // reads null.
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(ref.Get<cEntity>(), nullptr);
}

TEST_F(PropSubclassesTest, ACollectedMarkersRingFreezesAtItsSmallest) {
    auto* marker = new cDynRaceMarkerProp(0);
    marker->SetPosition({Units(1), Units(2), Units(3)});
    auto sprites = marker->Sprites(0);
    // The first sprite is centred four units above the marker's own height of 3.
    EXPECT_EQ(sprites[0].centre.z, Units(7));
    EXPECT_EQ(sprites[0].colour, 0x7BF8F8F8u);
    EXPECT_EQ(sprites[1].halfSize, Units(4.75) / 2);
    // At step 0 the width is 2 - 24/32 = 1.25, and the sprite stores half of it, 0.625.
    EXPECT_EQ(sprites[2].halfSize, (Units(2) - 24 * kFixedOne / 32) / 2);
    sprites = marker->Sprites(10);
    // Ten steps of 8 take 80 off 248 and leave 168, which is A8 in the third byte.
    EXPECT_EQ(sprites[0].colour, 0x7BA8F8F8u) << "the blue falls by 8 a pulse step";
    marker->RemoveQuietly(false);
    // After collection steps 23 and 5 give the same width, 2 - 1/32, so the step no longer matters
    // for this sprite.
    sprites = marker->Sprites(23);
    EXPECT_EQ(sprites[2].halfSize, (Units(2) - kFixedOne / 32) / 2);
    sprites = marker->Sprites(5);
    EXPECT_EQ(sprites[2].halfSize, (Units(2) - kFixedOne / 32) / 2) << "frozen";
}

// --- stunt-jump triggers ---

class StuntJumpTest : public PropSubclassesTest {
protected:
    void SetUp() override {
        PropSubclassesTest::SetUp();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mVehicle = new cJumpingVehicle();
        // Only the vehicle that player 0 sits in can trigger a jump, so the fixture seats the
        // player in the counting vehicle.
        mPlayer->SetVehicle(mVehicle, false);
        // A ramp at the origin facing along y.
        mJump = new cDynamicPropUSJ(-1, 0, 52, 0);
    }
    void TearDown() override {
        // The player lets go of the vehicle before the base fixture destroys players and entities.
        mPlayer->SetVehicle(nullptr, false);
        PropSubclassesTest::TearDown();
    }
    // Crossing at speed units a second, degrees off the axis, height up.
    bool Cross(double speed, double degrees, double height, double sideways = 0) {
        const double radians = degrees * 3.14159265358979 / 180;
        mVehicle->SetPosition({Units(sideways), Units(1), Units(height)});
        // The axis of the ramp is y, so the cosine part goes there: 25 units a second at 65
        // degrees is only 10.6 along the axis.
        mVehicle->SetVelocity({Units(speed * std::sin(radians)), Units(speed * std::cos(radians)), 0});
        // True means that the contact is accepted like any other body's; false lets the vehicle
        // pass through.
        return mJump->AcceptsBodyContact(*mVehicle, sContact{});
    }

    cPlayer* mPlayer = nullptr;
    cJumpingVehicle* mVehicle = nullptr;
    cDynamicPropUSJ* mJump = nullptr;
};

TEST_F(StuntJumpTest, TooSlowTooFarOffTheAxisOrAtTheWrongHeightDoesNotTrigger) {
    const struct {
        double speed, degrees, height, sideways;
    } misses[] = {
        {9.0, 0, 2, 0},     // not faster than 9.0 along the axis
        {-9.0, 0, 2, 0},    // either way
        {25.0, 65, 2, 0},   // 10.6 along the axis, but 65 degrees off
        {25.0, 180 - 65, 2, 0},
        {20.0, 0, 0.3, 0},  // below 0.5
        {20.0, 0, 11, 0},   // above 10.5
        {20.0, 0, 2, 10.5}, // 10.0 or more sideways
    };
    // One ramp serves all the rows, since a miss leaves it untriggered. Each row breaks one
    // condition and keeps the others.
    for (const auto& m : misses) {
        SCOPED_TRACE(testing::Message() << m.speed << " at " << m.degrees << ", height " << m.height);
        EXPECT_TRUE(Cross(m.speed, m.degrees, m.height, m.sideways)) << "the contact is accepted";
        EXPECT_FALSE(mJump->IsTriggered());
    }
    EXPECT_EQ(mVehicle->jumps, 0);
}

TEST_F(StuntJumpTest, PlayerZerosVehicleCrossingAsAJumpTriggersOnceAndThenEverythingPasses) {
    // 20 at 55 degrees is 11.5 along the axis, above 9.0, and the angle is within what is allowed.
    EXPECT_FALSE(Cross(20.0, 55, 2));
    EXPECT_TRUE(mJump->IsTriggered());
    EXPECT_EQ(mVehicle->jumps, 1);
    // This crossing is too slow to trigger a fresh ramp, so the answer shows that a triggered one
    // no longer looks at the conditions.
    EXPECT_FALSE(Cross(5.0, 0, 2)) << "a triggered ramp lets every body pass";
    EXPECT_EQ(mVehicle->jumps, 1);

    auto* other = new cJumpingVehicle();
    // A new ramp, as the fixture's is already triggered and would let anything pass. The speed and
    // height would count as a jump if player 0 sat in the vehicle.
    auto* fresh = new cDynamicPropUSJ(-1, 0, 52, 0);
    other->SetVelocity({0, Units(30), 0});
    other->SetPosition({0, 0, Units(2)});
    EXPECT_TRUE(fresh->AcceptsBodyContact(*other, sContact{})) << "another body is accepted";
    EXPECT_FALSE(fresh->IsTriggered());
    EXPECT_EQ(other->jumps, 0);
}

// --- buoys ---

TEST_F(PropSubclassesTest, ABuoyStartsLooseAndAwakeFloatsQuietlyAndIsPulledTowardItsAnchor) {
    auto* buoy = new cDynamicPropBuoy(-1, 0, 117, 0);
    EXPECT_TRUE(buoy->IsKnockedLoose());
    EXPECT_TRUE(buoy->IsAwake());
    EXPECT_EQ(buoy->GetPhysicsState(), cDynamicProp::kSimulated);
    EXPECT_EQ(buoy->GetMass(), Units(2.0));
    EXPECT_FALSE(buoy->StopsOnWaterSurface());
    EXPECT_EQ(buoy->GetAnchorX(), 0);
    EXPECT_EQ(buoy->GetAnchorY(), 0);
    // A splash would take an element from the explosion pool, so an unchanged number of free ones
    // shows that there was none.
    const int32_t freeExplosions = EntityPool(kExplosionPool).FreeCount();
    buoy->OnEnterWater();
    EXPECT_EQ(EntityPool(kExplosionPool).FreeCount(), freeExplosions) << "no splash";

    // No anchor: toward the origin, by |d| / 100 x d.
    buoy->SetPropClass(4);
    buoy->SetCollisionBox({Units(1), Units(1), Units(1)});
    buoy->ComputeMassProperties();
    // The pull is worked for each axis by itself: 10 / 100 x 10 = 1.0 in x and 20 / 100 x 20 = 4.0
    // in y, each toward the anchor.
    buoy->SetPosition({Units(10), Units(-20), 0});
    // Compared by difference, so that whatever the accumulator held before does not matter.
    const sFixedVector before = buoy->GetForceAccumulator();
    buoy->Process();
    const sFixedVector pulled = buoy->GetForceAccumulator();
    EXPECT_NEAR(pulled.x - before.x, -Units(1.0), 4);
    EXPECT_NEAR(pulled.y - before.y, Units(4.0), 4);

    auto* moored = new cDynamicPropBuoy(-1, 0, 117, 0);
    moored->SetPropClass(4);
    moored->SetCollisionBox({Units(1), Units(1), Units(1)});
    moored->ComputeMassProperties();
    // The anchor is rounded down, not toward zero: 10.7 becomes 10 and -20.2 becomes -21.
    moored->SetAnchor({Units(10.7), Units(-20.2), Units(3)});
    EXPECT_EQ(moored->GetAnchorX(), 10);
    EXPECT_EQ(moored->GetAnchorY(), -21) << "whole units";
    // Exactly on the rounded anchor both distances are 0, so the pull adds nothing at all.
    moored->SetPosition({Units(10), Units(-21), 0});
    const sFixedVector start = moored->GetForceAccumulator();
    moored->Process();
    EXPECT_EQ(moored->GetForceAccumulator().x, start.x);
    EXPECT_EQ(moored->GetForceAccumulator().y, start.y);
    EXPECT_NE(moored->GetWavePhase(), 0) << "the wave moves on";
}

// Ground of one kind at one height everywhere.
class cLevelWorld : public cCollisionWorld {
public:
    cLevelWorld(uint16_t kind, int32_t height) : mKind(kind), mHeight(height) {}
    // Gives the same height and kind wherever it is asked, even above the asking point, so the
    // test alone decides how deep the buoy lies.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, mHeight};
        contact.surface = mKind;
        return contact;
    }

private:
    uint16_t mKind;
    int32_t mHeight;
};

TEST_F(PropSubclassesTest, ABuoyFloatsOnlyWhereItsCornersLieUnderTheWater) {
    const struct {
        const char* what;
        uint16_t kind;
        double height;
        bool lifted;
    } cases[] = {
        {"solid ground above it", sContact::kSurfaceSolid, 1.0, false},
        {"water above it", sContact::kSurfaceWater, 1.0, true},
        {"water far below it, swell and all", sContact::kSurfaceWater, -3.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cLevelWorld world(c.kind, Units(c.height));
        SetCollisionWorld(&world);
        auto* buoy = new cDynamicPropBuoy(-1, 0, 117, 0);
        buoy->SetPropClass(4);
        buoy->SetCollisionBox({Units(1), Units(1), Units(1)});
        buoy->ComputeMassProperties();
        const sFixedVector before = buoy->GetForceAccumulator();
        buoy->Process();
        // Both factors are fixed point at 4096 to the unit, so the product is taken in 64 bits and
        // shifted down by 12. The result is negative, as gravity pulls down.
        const int32_t weight = static_cast<int32_t>(int64_t{cPhysical::kGravity.z} * buoy->GetMass() >> 12);
        const int32_t rise = buoy->GetForceAccumulator().z - before.z;
        if (c.lifted) {
            // Each corner adds at least 12 for one unit of depth, so the four together lift by
            // more than 48 units over the weight.
            EXPECT_GT(rise, weight + Units(4 * 12 * 1.0)) << "four corners, each at least 1.0 under";
        } else {
            EXPECT_NEAR(rise, weight, 2) << "its weight alone";
        }
        // The world is local to this pass of the loop, so the global pointer to it must be cleared
        // before it goes out of scope.
        SetCollisionWorld(nullptr);
        buoy->Delete(true);
    }
}

TEST_F(PropSubclassesTest, ABuoysSpinIsDampedEveryFrame) {
    auto* buoy = new cDynamicPropBuoy(-1, 0, 117, 0);
    buoy->SetPropClass(4);
    buoy->SetAngularVelocity({1024, -2048, 4096});
    // Both dampings happen in this one call. From 4096 the buoy's own leaves 3900 and the prop's
    // about 3713, so the bound of 3901 below has room to spare.
    buoy->ProcessEveryFrame();
    const sFixedVector& w = buoy->GetAngularVelocity();
    // 975/1024 by the buoy, then the prop's own 3900/4096.
    EXPECT_LT(w.z, 4096 * 975 / 1024 + 1);
    EXPECT_GT(w.z, 0);
    EXPECT_LT(std::abs(w.y), 2048 * 975 / 1024 + 1);
}

// --- security cameras and bin bags ---

TEST_F(PropSubclassesTest, ASecurityCameraDiesOutrightUnderItsKillingKindOfHit) {
    auto* camera = new cDynamicPropSecurityCam(-1, 55, 0);
    PropManager().SetupPropFromDefinition(*camera, 55);
    camera->AddCollisionGroups(collision::kDynamicProps);
    camera->AddCollisionFlags(collision::kDynamicProps);
    ASSERT_EQ(camera->GetHealth(), 10);
    // An ordinary hit of 1 takes just that much: 10 becomes 9 and the camera lives.
    sDamageInfo light;
    light.amount = 1;
    light.direction = {kFixedOne, 0, 0};
    light.damageKind = 0;
    camera->OnDamaged(light);
    EXPECT_EQ(camera->GetHealth(), 9);
    EXPECT_TRUE(camera->IsAlive());
    // The same hit with only the weapon type changed. By amount it would leave 8, so a health of 0
    // comes from the kind alone.
    sDamageInfo zap = light;
    zap.weaponType = cDynamicPropSecurityCam::kKillingKind;
    camera->OnDamaged(zap);
    EXPECT_EQ(camera->GetHealth(), 0);
    EXPECT_FALSE(camera->IsAlive()) << "no broken state: it dies";
}

TEST_F(PropSubclassesTest, ARestingBinBagSlowsAndSleepsAndGoesWhenItsDelayRunsOut) {
    auto* bag = new cBinBag(-1, 0, cDynamicProp::kNoSoundKind, 0);
    EXPECT_EQ(bag->GetTypeId(), 36);
    bag->SetPropClass(1);
    bag->SetCollisionBox({Units(1), Units(1), Units(1)});
    bag->SetMass(Units(2));
    bag->ComputeMassProperties();
    bag->SetAwake(true);
    bag->SetVelocity({1500, 1500, 0});
    // SettleStep() slows only a bag that is marked as resting; until then the speed must come out
    // unchanged.
    bag->SettleStep();
    EXPECT_TRUE(bag->IsAwake()) << "not resting: no slowing";
    EXPECT_EQ(bag->GetLinearVelocity().x, 1500);

    // A frame in which the body touched something marks it resting.
    bag->SetDisturbed();
    bag->SetPhysicsState(cDynamicProp::kSimulated);
    // The touch is turned into the resting mark by ProcessEveryFrame(), so the flag has to be set
    // before that call.
    bag->SetTouched(true);
    bag->ProcessEveryFrame();
    // Set again because the frame just run may have changed the speed. The slowing then brings it
    // under the limits for sleep within a single step.
    bag->SetVelocity({1500, -1500, 100});
    bag->SettleStep();
    EXPECT_FALSE(bag->IsAwake()) << "slowed below the sleeping speeds";

    // The delay counts down once for each step of a resting bag: 2 becomes 1 and the bag stays,
    // and the next step removes it.
    bag->SetSettleDelay(2);
    bag->SettleStep();
    EXPECT_FALSE(bag->IsDying());
    bag->SettleStep();
    EXPECT_TRUE(bag->IsDying());
}

}  // namespace
