// How a ped's contact with another entity lands in its contact summary and
// its velocity.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/ContactSummary.h"
#include "engine/peds/Ped.h"
#include "engine/world/Contact.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Physical.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A rigid body answering any type id: vehicles, rigid props, bin bags.
class cTestBody : public cPhysical {
public:
    explicit cTestBody(int32_t typeId) : cPhysical(3, 0), mTypeId(typeId) {}
    // ResolveContact's outcome depends on this id: with the same motion and normal, 34 pushes the
    // ped back while 36 and 53 leave its velocity alone.
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}

private:
    int32_t mTypeId;
};

using ContactSummaryTest = cEntityWorldTest;

// 1.0 in the normals' scale, so a component of 2868 is about 0.7.
constexpr int16_t kOne = 4096;
// The ped faces +y (the identity matrix's forward row).
constexpr sShortVector kFromAhead{0, -kOne, 0};
constexpr sShortVector kFromBehind{0, kOne, 0};
// Normals point from the other entity towards the ped, so a body underfoot gives +z.
constexpr sShortVector kFromBelow{0, 0, kOne};

// Depth defaults to 0, which keeps penetration out of the tests that only look at summary flags. A
// null other is allowed and stands for a contact without an entity.
sContact ContactWith(cEntity* other, const sShortVector& normal, int32_t depth = 0) {
    sContact contact;
    contact.other.Assign(other);
    contact.normal = normal;
    contact.depth = depth;
    return contact;
}

// The limit is exclusive: 1.49 still counts as a touch, 1.5 does not. Neither side of it sets hit
// here.
TEST_F(ContactSummaryTest, SlowVehiclesAreOnlyTouched) {
    const struct {
        double speed;
        bool touched;
    } cases[] = {{0.0, true}, {1.49, true}, {1.5, false}, {8.0, false}};
    for (const auto& c : cases) {
        cTestPed ped;
        cTestBody car(45);
        car.SetVelocity({Units(c.speed), 0, 0});
        sContactSummary summary;
        ResolveContact(summary, ped, ContactWith(&car, {kOne, 0, 0}));
        EXPECT_EQ(summary.touchedVehicle, c.touched ? 1 : 0) << c.speed;
        EXPECT_EQ(summary.hit, 0);
    }
}

TEST_F(ContactSummaryTest, PropsMetFromTheSideHeadOnOrBehind) {
    // A prop fixed for good (a lamp post) has no weight to be light by.
    constexpr bool kFixed = true;
    const struct {
        const char* name;
        int32_t mass;  // 0: a prop that is not a rigid body yet
        bool fixed;
        double halfSize;
        sShortVector normal;
        bool sideHit;
        bool wallNormal;
        bool veryHard;
    } cases[] = {
        {"light prop ahead", 0, false, 0.5, kFromAhead, true, true, false},
        {"light rigid prop ahead", 9829, false, 0.5, kFromAhead, true, true, false},
        {"heavy prop ahead", 9830, false, 0.5, kFromAhead, false, true, false},
        {"fixed prop ahead", 0, kFixed, 0.15, kFromAhead, false, true, false},
        {"light prop beside", 0, false, 0.5, {kOne, 0, 0}, false, true, false},
        {"prop behind", 0, false, 0.5, kFromBehind, false, false, false},
        {"large prop ahead", Units(10.0), false, 2.5, kFromAhead, false, true, true},
        {"large prop behind", Units(10.0), false, 2.5, kFromBehind, false, false, false},
        {"no normal", 0, false, 2.5, {0, 0, 0}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed ped;
        cTestBody rigid(35);
        auto* loose = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
        if (c.fixed) loose->MakePropImmovable();
        cSimpleMover* prop = loose;
        // Mass 0 in the table keeps the loose prop; any other value switches to the rigid body,
        // the only one given a mass.
        if (c.mass != 0) {
            rigid.SetMass(c.mass);
            prop = &rigid;
        }
        prop->SetHalfExtents({Units(c.halfSize), Units(0.5), Units(0.5)});
        sContactSummary summary;
        ResolveContact(summary, ped, ContactWith(prop, c.normal));
        EXPECT_EQ(summary.sideHit, c.sideHit ? 1 : 0);
        EXPECT_EQ(summary.veryHardHit, c.veryHard ? 1 : 0);
        const bool stored = summary.wallNormal.x != 0 || summary.wallNormal.y != 0 || summary.wallNormal.z != 0;
        EXPECT_EQ(stored, c.wallNormal);
        if (stored) {
            EXPECT_EQ(summary.wallNormal.x, c.normal.x);
            EXPECT_EQ(summary.wallNormal.y, c.normal.y);
        }
        // Frees loose and not prop, since prop may point at the rigid body on the stack.
        delete loose;
    }
}

// A body whose mass was taken away moves no more than a fixed one.
TEST_F(ContactSummaryTest, AMasslessPropIsNoLightProp) {
    cTestPed ped;
    cTestBody massless(35);
    // Unlike the table's mass 0 above, this is a rigid body whose mass really is zero.
    massless.SetMass(0);
    sContactSummary summary;
    ResolveContact(summary, ped, ContactWith(&massless, kFromAhead));
    EXPECT_EQ(summary.sideHit, 0);
    EXPECT_EQ(summary.wallNormal.y, kFromAhead.y) << "still met";
}

// The normal's z decides whether the ped stands: 2867 is too steep, 2868 is enough. Types 36 and
// 53 don't count even with a straight upward normal.
TEST_F(ContactSummaryTest, StandingOnABodyButNotOnABinBagOrAPed) {
    const struct {
        int32_t typeId;
        sShortVector normal;
        bool standing;
    } cases[] = {
        {34, kFromBelow, true},          {45, kFromBelow, true},           {37, kFromBelow, true},
        {34, {0, 2000, 2867}, false},    {34, {0, 1000, 2868}, true},      {36, kFromBelow, false},
        {53, kFromBelow, false},
    };
    for (const auto& c : cases) {
        cTestPed ped;
        cTestBody other(c.typeId);
        sContactSummary summary;
        ResolveContact(summary, ped, ContactWith(&other, c.normal));
        EXPECT_EQ(summary.standingOnEntity, c.standing ? 1 : 0) << c.typeId << " z " << c.normal.z;
    }
    cTestPed ped;
    sContactSummary summary;
    ResolveContact(summary, ped, ContactWith(nullptr, kFromBelow));
    EXPECT_EQ(summary.standingOnEntity, 0) << "no other entity";
}

TEST_F(ContactSummaryTest, MovingIntoABodyPushesThePedBackOut) {
    // The normal points from the body at the ped (+x); depth 0.25.
    const int32_t depth = Units(0.25);
    // Worked in 4096ths, the first case is -8192 + 1024 + 8272 = 1104, so the ped leaves the body.
    // In the second the closing speed is halved: -8192 + 1024 + 4136 = -3032, slower than the
    // body's own -4096, so the two still part. Without a closing speed not even the depth is
    // added.
    const struct {
        const char* name;
        int32_t typeId;
        double pedSpeed;  // along x
        double bodySpeed;
        int32_t expected;
    } cases[] = {
        // -2.0 + 0.25 + 2.0 x 0x1028 / 0x1000
        {"into a resting body", 34, -2.0, 0.0, Units(-2.0) + depth + 8272},
        // The closing speed is relative: -1.0.
        {"into a body moving away", 34, -2.0, -1.0, Units(-2.0) + depth + 4136},
        {"moving away", 34, 1.0, 0.0, Units(1.0)},
        {"resting against it", 34, 0.0, 0.0, 0},
        {"into a slow vehicle", 45, -2.0, 0.0, Units(-2.0) + depth + 8272},
        {"into a bin bag", 36, -2.0, 0.0, Units(-2.0)},
        {"into a ped", 53, -2.0, 0.0, Units(-2.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed ped;
        // The sideways 1.0 must come through unchanged, which shows that the push has no part
        // across the normal.
        ped.SetVelocity({Units(c.pedSpeed), Units(1.0), 0});
        cTestBody other(c.typeId);
        other.SetVelocity({Units(c.bodySpeed), 0, 0});
        sContactSummary summary;
        ResolveContact(summary, ped, ContactWith(&other, {kOne, 0, 0}, depth));
        EXPECT_EQ(ped.GetVelocity().x, c.expected);
        EXPECT_EQ(ped.GetVelocity().y, Units(1.0)) << "only along the normal";
    }
}

}  // namespace
