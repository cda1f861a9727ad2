// The emergency-service director's candidate rules, the ride's touch
// classes and the accident's car rule, as tables.

#include <gtest/gtest.h>

#include "missions/ambient/AmbAccident.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/TaxiTrip.h"

namespace {

using emerg::sPedCandidate;
using emerg::sVehicleCandidate;

TEST(EmergServiceRulesTest, VehicleCandidatesAsTheScanTestsThem) {
    struct sCase {
        sVehicleCandidate vehicle;
        int32_t wanted;
        bool fare;
        bool criminal;
    };
    const sCase cases[] = {
        {{13, true, 1, 0}, 0, true, false},   // a driven taxi
        {{13, true, 13, 0}, 0, false, false}, // driven by type 13: never a fare
        {{13, false, 1, 0}, 0, false, false}, // parked
        {{12, true, 1, 0}, 0, false, false},  // another model
        {{13, true, 1, 1}, 0, true, true},    // a taxi driven by a criminal's type and variant
        {{4, true, 1, 1}, 0, false, true},    // a criminal at the wheel
        {{4, true, 1, 1}, 1, false, false},   // ... not while the player is wanted
        {{4, true, 1, 2}, 0, false, false},   // another variant
        {{4, true, 2, 1}, 0, false, false},   // another type
        {{4, false, 1, 1}, 0, false, false},  // nobody drives
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.vehicle.model << " driven " << c.vehicle.driven << " type "
                                        << c.vehicle.driverType << " variant " << c.vehicle.driverVariant
                                        << " wanted " << c.wanted);
        EXPECT_EQ(emerg::IsTaxiFareCandidate(c.vehicle), c.fare);
        EXPECT_EQ(emerg::IsDrivingCriminalCandidate(c.vehicle, c.wanted), c.criminal);
    }
}

TEST(EmergServiceRulesTest, PedCandidatesAsTheScanTestsThem) {
    struct sCase {
        sPedCandidate ped;
        int32_t wanted;
        bool paramedic;
        bool criminal;
    };
    const sCase cases[] = {
        {{true, false, 1, 0, true}, 0, true, false},
        {{true, true, 1, 0, true}, 0, false, false},   // in water
        {{true, false, 2, 0, true}, 0, false, false},  // type 2
        {{true, false, 6, 0, true}, 0, false, false},  // type 6
        {{true, false, 3, 0, false}, 0, false, false}, // cannot be brought round
        {{false, false, 1, 0, true}, 0, false, false}, // alive
        {{false, false, 1, 1, true}, 0, false, true},  // a criminal on foot
        {{false, false, 1, 1, true}, 2, false, false}, // ... not while wanted
        {{true, false, 1, 1, true}, 0, true, false},   // a dead one is a body, not a criminal
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dead " << c.ped.dead << " water " << c.ped.inWater << " type "
                                        << c.ped.type << " variant " << c.ped.variant << " wanted " << c.wanted);
        EXPECT_EQ(emerg::IsParamedicCandidate(c.ped), c.paramedic);
        EXPECT_EQ(emerg::IsWalkingCriminalCandidate(c.ped, c.wanted), c.criminal);
    }
}

TEST(EmergServiceRulesTest, TheScansWantSevenFreeRandomVehicleEntries) {
    // The spare count is the free entries less the traffic's four.
    for (const int32_t free : {0, 4, 6, 7, 8, 16}) {
        EXPECT_EQ(emerg::HasVehicleRoom(free - 4), free >= 7) << free << " free";
    }
}

TEST(EmergServiceRulesTest, RideTouchesTapBelow30AndWarpPast45) {
    struct sCase {
        int32_t count;
        bool down;
        eRideTouch touch;
    };
    const sCase cases[] = {
        {1, false, eRideTouch::kTap},   {29, false, eRideTouch::kTap},  {29, true, eRideTouch::kWait},
        {30, false, eRideTouch::kWait}, {45, true, eRideTouch::kWait},  {45, false, eRideTouch::kWait},
        {46, true, eRideTouch::kWarp},  {46, false, eRideTouch::kWarp}, {21, true, eRideTouch::kWait},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(ClassifyRideTouch(c.count, c.down), c.touch) << c.count << " frames, down " << c.down;
    }
}

TEST(EmergServiceRulesTest, AccidentCarsOfModel92OrCategories2And3AreRejected) {
    struct sCase {
        int32_t model;
        int32_t category;
        bool allowed;
    };
    for (const sCase c : {sCase{92, 0, false}, sCase{91, 2, false}, sCase{91, 3, false}, sCase{91, 1, true},
                          sCase{0, 0, true}, sCase{93, 4, true}}) {
        EXPECT_EQ(IsAccidentCarAllowed(c.model, c.category), c.allowed) << c.model << "/" << c.category;
    }
}

}  // namespace
