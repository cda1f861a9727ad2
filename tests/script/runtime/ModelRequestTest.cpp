// A script's model request: what it streams and holds, a second request
// for the same model or another one, an index without a record, and the
// record's fields it reads.
#include "script/runtime/ModelRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

namespace {

// Starts from the rig's records and changes only 5 to 8, so the tests that use other indices still
// see the rig's own values.
std::vector<vehicle_record_bytes::sRecordFields> RecordsWithSeats() {
    std::vector<vehicle_record_bytes::sRecordFields> records = cVehicleModelRig::Records();
    records[5].seatCount = 2;
    records[6].seatCount = 9;  // more than a vehicle has: read as 4
    // The seat count stays as the rig sets it, so this record must still read 4 seats beside its
    // category 2.
    records[7].category = 2;
    // A record that exists but names no model, which must behave differently from an index that
    // has no record at all.
    records[8].model = kNoResourceId;
    return records;
}

class ModelRequestTest : public ::testing::Test {
protected:
    // The rig is a member, so it is already built when this runs.
    void SetUp() override {
        SetFrameCounter(1000);
        SeedRandomStreams(0);
    }
    void TearDown() override { SetFrameCounter(0); }

    std::optional<cVehicleModelRig> rig{std::in_place, RecordsWithSeats()};
};

TEST_F(ModelRequestTest, StartsEmptyAndHoldsOneReferenceUntilReleased) {
    ModelRequest request;
    EXPECT_EQ(request.GetIndex(), 0);
    EXPECT_EQ(request.GetResourceId(), kNoResourceId);

    EXPECT_TRUE(request.Request(40));
    EXPECT_EQ(request.GetIndex(), 40);
    EXPECT_EQ(request.GetResourceId(), cVehicleModelRig::ModelId(40));
    EXPECT_FALSE(request.IsLoaded()) << "on its way";
    rig->Flush();
    EXPECT_TRUE(request.IsLoaded());
    EXPECT_EQ(rig->References(40), 2) << "the manager's and the request's";

    // The same model again keeps the one reference.
    EXPECT_TRUE(request.Request(40));
    EXPECT_EQ(rig->References(40), 2);

    request.Release();
    EXPECT_EQ(request.GetIndex(), 0);
    EXPECT_EQ(request.GetResourceId(), kNoResourceId);
    EXPECT_EQ(rig->References(40), 1);
    request.Release();
    EXPECT_EQ(rig->References(40), 1) << "a second release gives back nothing";
}

TEST_F(ModelRequestTest, AnotherModelMovesTheReferenceAcross) {
    ModelRequest request;
    // The count is 1 while only the manager holds a model, so 2 on model 3 proves the request's
    // share before it moves.
    request.Request(3);
    rig->Flush();
    ASSERT_EQ(rig->References(3), 2);
    request.Request(4);
    rig->Flush();
    EXPECT_EQ(rig->References(3), 1);
    EXPECT_EQ(rig->References(4), 2);
    EXPECT_EQ(request.GetIndex(), 4);
}

TEST_F(ModelRequestTest, TheHeldModelSurvivesTheManagersRoomMaking) {
    ModelRequest request;
    request.Request(40);
    rig->Flush();
    // Models 0 to 19 leave out 40, so nothing in this loop asks for the held model again.
    for (int32_t model = 0; model < 20; ++model) rig->MakeResident(model);
    EXPECT_TRUE(VehicleInfoManager().IsModelResident(40));
}

TEST_F(ModelRequestTest, AnIndexWithoutARecordHoldsNothing) {
    ModelRequest request;
    request.Request(40);
    rig->Flush();
    ASSERT_EQ(rig->References(40), 2);
    // The first refusal already gives model 40 back. The other three run with nothing held, so the
    // count of 1 after the loop also shows that a refusal never releases twice.
    for (const int32_t index : {103, -1, 127, 100000}) {
        EXPECT_FALSE(request.Request(index)) << index;
        EXPECT_EQ(request.GetResourceId(), kNoResourceId) << index;
        EXPECT_EQ(request.GetIndex(), 0) << index;
    }
    EXPECT_EQ(rig->References(40), 1) << "what was held went back";
    EXPECT_EQ(request.GetSeatCount(), 4) << "index 0's record";
}

TEST_F(ModelRequestTest, ARecordWithoutAModelHoldsNoReference) {
    ModelRequest request;
    EXPECT_TRUE(request.Request(8));
    EXPECT_EQ(request.GetIndex(), 8);
    EXPECT_EQ(request.GetResourceId(), kNoResourceId);
    EXPECT_FALSE(request.IsLoaded());
}

TEST_F(ModelRequestTest, ReadsTheRecordsCategoryAndSeats) {
    // Record 6 stores 9 seats and reads 4, while 7 and 40 keep the rig's seats. Nothing is flushed
    // here, because both values come from the record and need no loaded model.
    const struct {
        int32_t index;
        int32_t seats;
        int32_t category;
    } cases[] = {{5, 2, 0}, {6, 4, 0}, {7, 4, 2}, {40, 4, 0}};
    for (const auto& c : cases) {
        ModelRequest request;
        request.Request(c.index);
        EXPECT_EQ(request.GetSeatCount(), c.seats) << c.index;
        EXPECT_EQ(request.GetCategory(), c.category) << c.index;
    }
}

TEST_F(ModelRequestTest, GoingOutOfScopeGivesTheReferenceBack) {
    {
        ModelRequest request;
        request.Request(12);
        rig->Flush();
        ASSERT_EQ(rig->References(12), 2);
        // The move leaves the count at 2, so it neither adds a reference nor drops one. Both
        // objects die at the closing brace, and the count of 1 afterwards shows that the emptied
        // one gave nothing back.
        ModelRequest moved = std::move(request);
        EXPECT_EQ(request.GetResourceId(), kNoResourceId);
        EXPECT_EQ(rig->References(12), 2);
    }
    EXPECT_EQ(rig->References(12), 1);
}

}  // namespace
