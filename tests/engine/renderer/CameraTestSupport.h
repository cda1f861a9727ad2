#pragma once
// What the camera tests share: a small fake world of axis-aligned boxes
// (segment tests, sphere sweeps, a flat ground and an optional road link)
// that records its queries, peds and vehicles to follow, and a fixture that
// installs the world and the camera pool around each test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/ai/PlayerAsSniper.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/FollowCarCam2.h"
#include "engine/renderer/GlInterface.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/StillCam.h"

namespace camera_test {

// Camera tracking on, no collision world, no view, and the GL interface's
// matrices as a fresh interface has them (ApplyViewMatrix loads them).
inline void RestoreCameraGlobals() {
    SetCameraTrackingEnabled(1);
    SetCameraLineOfSightTested(true);
    SetCollisionWorld(nullptr);
    ResetCameraView();
}

// 4.12 from world units.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// 16-bit angle units per radian.
constexpr double kAngleUnits = 65536.0 / (2.0 * std::numbers::pi);

// The signed 16-bit angle of a camera field.
inline int32_t Signed(uint16_t angle) { return static_cast<int16_t>(angle); }

class cFakeWorld : public cCollisionWorld {
public:
    struct sBox {
        sFixedVector min;
        sFixedVector max;
        uint32_t classes;
    };
    struct sQuery {
        enum eKind { kSegment, kSweep } kind;
        sFixedVector start;
        sFixedVector end;
        int32_t radius;
        uint32_t mask;
    };

    void AddBox(const sFixedVector& min, const sFixedVector& max, uint32_t classes = ~0u) {
        boxes.push_back({min, max, classes});
    }

    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t mask) override {
        queries.push_back({sQuery::kSegment, start, end, 0, mask});
        return Cast(query, start, end, 0, mask);
    }

    // The sphere against each box grown by the radius; the normal is the
    // axis of the face the centre enters through.
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                           int32_t radius, uint32_t mask, cCollisionTestPredicate*, bool) override {
        queries.push_back({sQuery::kSweep, start, end, radius, mask});
        return Cast(query, start, end, radius, mask);
    }

    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact out;
        out.point = {position.x, position.y, groundHeight};
        out.surface = static_cast<uint16_t>(groundSurface);
        return out;
    }

    std::vector<sBox> boxes;
    std::vector<sQuery> queries;
    int32_t groundHeight = 0;
    int32_t groundSurface = 0;

private:
    bool Cast(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end, int32_t radius,
              uint32_t mask) {
        query.Clear();
        const double p[3] = {double(start.x), double(start.y), double(start.z)};
        const double d[3] = {double(end.x) - start.x, double(end.y) - start.y,
                             double(end.z) - start.z};
        double best = 2.0;
        int bestAxis = 2;
        double bestSign = 1.0;
        for (const sBox& box : boxes) {
            if ((box.classes & mask) == 0) continue;
            const double lo[3] = {double(box.min.x) - radius, double(box.min.y) - radius,
                                  double(box.min.z) - radius};
            const double hi[3] = {double(box.max.x) + radius, double(box.max.y) + radius,
                                  double(box.max.z) + radius};
            double enter = 0.0, leave = 1.0;
            int axis = -1;
            double sign = 1.0;
            bool miss = false;
            for (int i = 0; i < 3 && !miss; ++i) {
                if (d[i] == 0.0) {
                    miss = p[i] < lo[i] || p[i] > hi[i];
                    continue;
                }
                const double a = (lo[i] - p[i]) / d[i];
                const double b = (hi[i] - p[i]) / d[i];
                const double nearT = std::fmin(a, b);
                if (nearT > enter) {
                    enter = nearT;
                    axis = i;
                    sign = d[i] > 0 ? -1.0 : 1.0;
                }
                leave = std::fmin(leave, std::fmax(a, b));
            }
            if (miss || enter > leave || enter >= best) continue;
            best = enter;
            bestAxis = axis < 0 ? 2 : axis;
            bestSign = axis < 0 ? 1.0 : sign;
        }
        if (best > 1.0) return false;
        // The contact point on the surface: the centre at contact, moved back
        // onto the box by the radius along the normal.
        sShortVector normal{0, 0, 0};
        int16_t* n[3] = {&normal.x, &normal.y, &normal.z};
        *n[bestAxis] = static_cast<int16_t>(bestSign * 4096);
        sFixedVector point{static_cast<int32_t>(p[0] + d[0] * best),
                           static_cast<int32_t>(p[1] + d[1] * best),
                           static_cast<int32_t>(p[2] + d[2] * best)};
        int32_t* c[3] = {&point.x, &point.y, &point.z};
        *c[bestAxis] -= static_cast<int32_t>(bestSign * radius);
        sContact& hit = query.Append();
        hit = sContact{};
        hit.point = point;
        hit.normal = normal;
        return true;
    }
};

// A ped or the player (type 54) standing at a position.
class cFakePed : public cPed {
public:
    explicit cFakePed(int32_t typeId = cPed::kTypeId) : cPed(0, 0), mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}

private:
    int32_t mTypeId;
};

class cFakeVehicle : public cVehicle {
public:
    explicit cFakeVehicle(uint16_t category = 0, int32_t typeId = 40) : cVehicle(1, 0, typeId) {
        SetVehicleCategory(category);
    }
    void Render(const cBaseCam&) override {}
};

class cCameraTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        SetViewSize(1024, 768);
        SetCameraTrackingEnabled(1);
        SetCollisionWorld(&world);
    }

    void TearDown() override {
        // A player's camera goes with the player.
        DestroyPlayers();
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount) << "a camera was not deleted";
        RestoreCameraGlobals();
        cEntityWorldTest::TearDown();
    }

    // Entities are owned by the process lists and deleted with them.
    template <typename T, typename... tArgs>
    T& Make(const sFixedVector& position, tArgs... args) {
        auto* entity = new T(args...);
        entity->SetPosition(position);
        return *entity;
    }

    static void Step(cBaseCam& camera, int32_t frames = 1, const sProcessContext& context = sProcessContext(0)) {
        for (int32_t i = 0; i < frames; ++i) camera.Update(context);
    }

    cFakeWorld world;
};

// The gameplay cameras also read the players' camera settings, the running
// mission, the sniper aim state and the device: all at their defaults (a
// tablet) around each test.
class cGameplayCamTest : public cCameraTest {
protected:
    void SetUp() override {
        cCameraTest::SetUp();
        ResetGameplayState();
    }

    void TearDown() override {
        ResetGameplayState();
        cCameraTest::TearDown();
    }

    void SetMissionRunning(bool running) { mMissions.running = running; }
    // The current mission id.
    void SetPendingMission(uint32_t id) { mMissions.currentMission = id; }

    void ResetGameplayState() {
        // The camera settings live on the players.
        DestroyPlayers();
        PlayerTable().SetCurrentIndex(0);
        // No mission running or pending.
        mMissions.Clear();
        cPlayerAsSniper::SetAimState(0, 0);
        SetDeviceIdiom(eHostIdiom::Pad);
        ResetCarCameraHeadingSnap();
    }

    // A context with only the given bytes set.
    static sProcessContext Context(uint8_t cameraOverride = 0) {
        sProcessContext context(0);
        context.cameraOverride = cameraOverride;
        return context;
    }

    cMissionStateDouble mMissions;
};

}  // namespace camera_test
