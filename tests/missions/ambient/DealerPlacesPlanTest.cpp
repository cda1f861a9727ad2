// The sample city's plan holds every place of the dealer network and the
// hidden packages as the code's tables give them: the 81 dealer sites with
// their headings, site 80's car point and the 100 package places.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "missions/ambient/AmbDealer.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/PackageManager.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

// Brings the plan's decimal units to the tables' fixed point, 4096 steps to the unit. Rounding
// makes exact comparison possible: 1.5 gives 6144.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096)); }

class DealerPlacesPlanTest : public ::testing::Test {
protected:
    // Read and parsed once for the whole suite; both tests only look places up in it.
    static void SetUpTestSuite() {
        std::string text, error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, sPlan, &error)) << error;
    }
    static const sCityPlace* Spot(const std::string& name) { return sPlan.Places().Find(eCityPlaceRole::kSpot, name); }
    static inline cCityPlan sPlan;
};

TEST_F(DealerPlacesPlanTest, EveryDealerSiteAndSite80sCarPointStandOnThePlan) {
    for (int32_t site = 0; site < cAmbDealerHandler::kEntryCount; ++site) {
        const sCityPlace* place = Spot("dealer-site-" + std::to_string(site));
        // Fatal, because the place is read through the pointer next. A wrong coordinate below is
        // only recorded, so one run lists every site that differs.
        ASSERT_NE(place, nullptr) << site;
        const sDealerSiteRow& row = DealerSiteRow(site);
        EXPECT_EQ(Fixed(place->x), row.x) << site;
        EXPECT_EQ(Fixed(place->y), row.y) << site;
        EXPECT_EQ(Fixed(place->z), row.z) << site;
        // Headings are compared as they stand, without the fixed-point step.
        EXPECT_EQ(place->degrees, row.heading) << site;
    }
    const sCityPlace* car = Spot("dealer-site-80-car");
    ASSERT_NE(car, nullptr);
    // Only x, y and the heading are compared for the car; its height isn't checked.
    EXPECT_EQ(Fixed(car->x), cAmbDealer::kOwnCarPoint.x);
    EXPECT_EQ(Fixed(car->y), cAmbDealer::kOwnCarPoint.y);
    EXPECT_EQ(car->degrees, cAmbDealer::kOwnCarHeading);
}

TEST_F(DealerPlacesPlanTest, EveryPackageStandsOnThePlanWhereTheTableHasIt) {
    // Walks the table, not the plan: a package missing from the plan fails, while an extra place
    // in the plan goes unnoticed.
    for (int32_t n = 0; n < cPackageManager::kPackageCount; ++n) {
        const sCityPlace* place = Spot("package-" + std::to_string(n));
        ASSERT_NE(place, nullptr) << n;
        const sPackagePlace& package = cPackageManager::Package(n);
        EXPECT_EQ(Fixed(place->x), package.position.x) << n;
        EXPECT_EQ(Fixed(place->y), package.position.y) << n;
        EXPECT_EQ(Fixed(place->z), package.position.z) << n;
        EXPECT_EQ(place->degrees, package.heading) << n;
    }
}

}  // namespace
