#pragma once
// A ped getting out of a real car (or boat) of a model with door parts and
// door points, in a world of flat ground whose walls and standing entities
// the tests place: the leave-vehicle and roll-out tests run their tasks by
// hand here.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace exit_world {

constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0); }

// Flat ground at height 0 (or water everywhere), with walls that stop a
// sweep passing within their radius and entities that fill a sphere test
// reaching them. It keeps the last sweep's ends.
class cExitWorld : public cCollisionWorld {
public:
    struct sBlocker {
        sFixedVector at;
        cEntity* entity;
    };

    sContact GetGroundAt(const sFixedVector& at, uint32_t) override {
        sContact ground;
        ground.point.z = groundZ;
        ground.normal = {0, 0, normalZ};
        const bool wet = water || (waterWest && at.x < 0);
        ground.surface = wet ? sContact::kSurfaceWater : sContact::kSurfaceSolid;
        return ground;
    }
    bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector& centre, int32_t radius, uint32_t flags,
                                   cCollisionTestPredicate* filter, cCollisionCallBack*) override {
        sphereFlags = flags;
        for (const sBlocker& blocker : entities) {
            if (filter != nullptr && !filter->Accept(*blocker.entity)) continue;
            if (DistanceSquared(centre, blocker.at) < int64_t{radius} * radius) return true;
        }
        return false;
    }
    bool SweepAgainstWorld(sCollisionQuery&, const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           uint32_t flags, cCollisionTestPredicate*, bool) override {
        sweepFlags = flags;
        lastSweepStart = start;
        lastSweepEnd = end;
        for (const sFixedVector& wall : walls) {
            sFixedVector closest{};
            if (ClosestPointOnSegment(wall, start, end, closest) < int64_t{radius} * radius) return true;
        }
        return false;
    }

    int32_t groundZ = 0;
    int16_t normalZ = 4096;
    bool water = false;
    // Water everywhere west of x = 0.
    bool waterWest = false;
    std::vector<sFixedVector> walls;
    std::vector<sBlocker> entities;
    uint32_t sphereFlags = 0;
    uint32_t sweepFlags = 0;
    sFixedVector lastSweepStart{};
    sFixedVector lastSweepEnd{};
};

// A ped that counts the notices that it left a vehicle.
class cExitPed : public cPed {
public:
    cExitPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    void OnExitVehicle(cEntity& vehicle, bool notify) override {
        if (notify) ++leftNotices;
        cPed::OnExitVehicle(vehicle, notify);
    }
    int32_t leftNotices = 0;
};

// A car whose fire the tests light.
class cFlammableCar : public cCar {
public:
    explicit cFlammableCar(int32_t model) : cCar(model) {}
    bool IsOnFire() const override { return onFire || cCar::IsOnFire(); }
    bool onFire = false;
};

// Nodes 1-4 are the doors of seats 0-3.
inline std::vector<uint8_t> DoorsModel() {
    model_test::sModel model;
    model.nodes = {model_test::Node(0, 0, 0), model_test::Node(-4096, 4096, 0, 1), model_test::Node(4096, 4096, 0, 1),
                   model_test::Node(-4096, -2048, 0, 1), model_test::Node(4096, -2048, 0, 1)};
    return model.Bytes();
}

// Seats two units before and behind the middle, half a unit to each side;
// their doors a unit out. A seat's exit offset is 1.5 out and 1.5 back of
// the seat, so the climbs of the four doors start at (-2, 0), (2, 0),
// (-2, -4) and (2, -4), well apart.
constexpr std::array<std::array<int32_t, 2>, 4> kSeats{
    {{Units(-0.5), Units(2)}, {Units(0.5), Units(2)}, {Units(-0.5), Units(-2)}, {Units(0.5), Units(-2)}}};
constexpr std::array<std::array<int32_t, 3>, 4> kDoors{
    {{Units(-1), Units(2), 0}, {Units(1), Units(2), 0}, {Units(-1), Units(-2), 0}, {Units(1), Units(-2), 0}}};
// Half the car's length: 4 units, in 1/256 units.
constexpr int16_t kLengthExtent = 4 * 256;

class cExitWorldTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kCarModel = 10;
    static constexpr int32_t kBoatModel = 11;
    static constexpr int32_t kPoliceModel = 18;
    // Rear doors climbed out of backwards (record flag bit 11).
    static constexpr int32_t kRearDoorModel = 12;
    static constexpr uint32_t kDoorPartsAt = 148;
    static constexpr uint32_t kDoorPointsAt = 220;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mUsedAtStart = AITaskPool().UsedBytes();
        SoundManager().Reset();
        SeedRandomStreams(0);
        std::vector<vehicle_record_bytes::sRecordFields> records = cVehicleModelRig::Records(20);
        records[kBoatModel].category = cVehicle::kCategoryBoat;
        records[kRearDoorModel].flags = 1u << 11;
        for (auto& record : records) {
            for (size_t seat = 0; seat < 4; ++seat) record.seatOffsets[seat] = kSeats[seat];
        }
        mRig.emplace(records, std::vector<uint16_t>{}, DoorsModel());
        ASSERT_TRUE(mRig->IsStarted());
        for (const int32_t model : {kCarModel, kBoatModel, kPoliceModel, kRearDoorModel}) {
            mRig->MakeResident(model);
            uint8_t* bytes = VehicleInfoManager().Record(model)->bytes.data();
            const std::array<int8_t, 4> parts{1, 2, 3, 4};
            std::memcpy(bytes + kDoorPartsAt, parts.data(), parts.size());
            for (size_t seat = 0; seat < 4; ++seat) {
                for (size_t axis = 0; axis < 3; ++axis) {
                    const auto value = static_cast<uint32_t>(kDoors[seat][axis]);
                    std::memcpy(bytes + kDoorPointsAt + 12 * seat + 4 * axis, &value, 4);
                }
            }
        }
        ClearLooseParts();
        SetCollisionWorld(&mWorld);
        // The exits lie on every side of the origin, and an ambient ped
        // stepping into an unloaded sector would be removed.
        for (const int32_t x : {-10, 0, 10}) {
            for (const int32_t y : {-10, 0, 10}) SectorGrid().MakeResident(WorldToSector(Units(x), Units(y)));
        }
    }
    void TearDown() override {
        for (cPed* ped : mPeds) {
            if (cEntity* vehicle = ped->GetVehicle()) {
                if (auto* car = dynamic_cast<cVehicle*>(vehicle)) car->LeaveVehicle(*ped, false, true);
            }
            ped->GetTaskList()->AbortAll();
        }
        for (cPed* ped : mPeds) delete ped;
        mPeds.clear();
        for (cVehicle* vehicle : mVehicles) delete vehicle;
        mVehicles.clear();
        mRecord.reset();
        DestroyPlayers();
        ProcessLists().RunDeferredDeletes();
        SetCollisionWorld(nullptr);
        PedInfo().Drop();
        ClearLooseParts();
        mRig.reset();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
        cEntityWorldTest::TearDown();
    }

    cFlammableCar& MakeCar(int32_t model = kCarModel) {
        auto* car = new cFlammableCar(model);
        EXPECT_NE(car, nullptr);
        mVehicles.push_back(car);
        car->Seats().SetCount(4);
        car->SetPosition({0, 0, 0});
        car->SetHeading(0);
        car->SetCollisionExtents(0, kLengthExtent);
        return *car;
    }
    cBoat& MakeBoat() {
        cBoat* boat = cBoat::Create(kBoatModel);
        EXPECT_NE(boat, nullptr);
        mVehicles.push_back(boat);
        boat->Seats().SetCount(4);
        boat->SetPosition({0, 0, 0});
        boat->SetHeading(0);
        return *boat;
    }
    void Forget(cVehicle& vehicle) { std::erase(mVehicles, &vehicle); }

    cExitPed& MakePed() {
        auto* ped = new cExitPed;
        mPeds.push_back(ped);
        return *ped;
    }
    static void SitIn(cVehicle& vehicle, cPed& ped, int32_t seat) {
        vehicle.Seats().Occupy(&ped, seat);
        vehicle.WarpIntoSeat(ped, seat, 0);
    }
    cExitPed& SeatedPed(cVehicle& vehicle, int32_t seat = 0) {
        cExitPed& ped = MakePed();
        SitIn(vehicle, ped, seat);
        return ped;
    }

    // Ped type 1 has 52 kinds and the police (type 10) one; every kind
    // carries look1 at its entry's byte 25 (the look-1 flag).
    static void LoadPedInfo(uint8_t look1) {
        std::vector<uint8_t> bytes = ped_info_bytes::PedInfoFile({{1, 52}, {kPolicePedType, 1}}, 0);
        for (int32_t kind = 0; kind < static_cast<int32_t>(ped_info_bytes::kKinds); ++kind) {
            record_bytes::Put8(bytes, ped_info_bytes::EntryAt(kind) + 25, look1);
        }
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(bytes, &reason)) << reason;
    }

    // One step with a fresh control record, kept for the test to read.
    sTaskResult Step(iAITask& task, cPed& ped) {
        mRecord.emplace(2);
        sTaskContext context;
        context.ped = &ped;
        context.vehicle = ped.GetVehicle();
        context.task = &task;
        context.root = &task;
        sTaskResult result;
        result.record = &*mRecord;
        task.Process(context, result);
        return result;
    }
    static bool Ended(const sTaskResult& result, uint8_t outcome) {
        return result.finished == 1 && result.remove == 1 && result.outcome == outcome;
    }

    cExitWorld mWorld;
    std::optional<cVehicleModelRig> mRig;
    std::optional<sProcessContext> mRecord;
    std::vector<cPed*> mPeds;
    std::vector<cVehicle*> mVehicles;
    int32_t mUsedAtStart = 0;
};

}  // namespace exit_world
