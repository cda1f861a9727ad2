#include "tests/game/PlayThrough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/core/SaveGameMgr.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "platform/host/HostEvents.h"
#include "missions/main/MissionDirector.h"
#include "platform/host/MediaClock.h"
#include "tests/game/SharedGame.h"

namespace {

constexpr int32_t kTurn = 65536;
constexpr int32_t kEighthTurn = kTurn / 8;
// The driving pilot: how far off the car's heading it steers, how near it
// slows down and when it counts the car as stopped.
constexpr int32_t kSteerDeadBand = 1500;
constexpr int32_t kSlowDownReach = 12 * kFixedOne;
constexpr int64_t kStoppedSpeedSquared = int64_t{kFixedOne / 8} * (kFixedOne / 8);
// The file of save slot 0 in the documents folder.
constexpr const char* kSlotFile = "savegame0";
// A fresh press of the enter key when an attempt has come to nothing.
constexpr int32_t kEnterRetryFrames = 150;

// The heading from one point to another: 0 north, a quarter turn east.
int32_t HeadingBetween(const sFixedVector& from, const sFixedVector& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return static_cast<int32_t>(std::lround(std::atan2(dx, dy) * kTurn / (2.0 * std::numbers::pi)));
}

int32_t Wrapped(int32_t angle) { return static_cast<int16_t>(static_cast<uint16_t>(angle)); }

bool Within(const sFixedVector& at, const sFixedVector& point, int32_t reach) {
    return std::abs(int64_t{at.x} - point.x) <= reach && std::abs(int64_t{at.y} - point.y) <= reach;
}

}  // namespace

cPlayThrough::cPlayThrough()
    : mRun(mNoScript, cScriptedRun::eDrawing::kUndrawn, cScriptedRun::eFirstMission::kStory) {}

bool cPlayThrough::Start(std::string& error) { return mRun.Start(error); }

bool cPlayThrough::StartFromSave(std::span<const uint8_t> save, std::string& error) {
    return mRun.Start(error, [save] {
        std::ofstream file(cSharedGame::Get().Documents() / kSlotFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
    });
}

std::vector<uint8_t> cPlayThrough::SaveWithMissionsDone(std::span<const uint32_t> missions) {
    for (const uint32_t mission : missions) MissionDirector().SetMissionDone(mission);
    if (!SaveGameMgr().SaveGame(0, false)) return {};
    std::ifstream file(cSharedGame::Get().Documents() / kSlotFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void cPlayThrough::Frame() { mRun.RunFrame(); }

void cPlayThrough::Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
}

cPlayer& cPlayThrough::Player() const { return *PlayerTable().Get(0); }

// --- the hands -----------------------------------------------------------------

void cPlayThrough::Hold(eKey key, bool down) {
    const auto index = static_cast<size_t>(key);
    if (mHeld.test(index) == down) return;
    mHeld.set(index, down);
    Shell().WindowEvents().OnKey(key, HostKeyCharacter(key), down);
}

void cPlayThrough::Press(eKey key) {
    Hold(key, true);
    Frame();
    Hold(key, false);
    Frame();
}

void cPlayThrough::LetGo() {
    for (size_t key = 0; key < mHeld.size(); ++key) {
        if (mHeld.test(key)) Hold(static_cast<eKey>(key), false);
    }
}

void cPlayThrough::Touch(int32_t phase, float x, float y) {
    // The view's drawable has one pixel a point.
    const sHostTouch touch{x, y, HostUptime(), 0.0f};
    const eHostTouchPhase hostPhase = phase == cInputScript::kTouchDown   ? eHostTouchPhase::Began
                                      : phase == cInputScript::kTouchMove ? eHostTouchPhase::Moved
                                                                          : eHostTouchPhase::Ended;
    Shell().WindowEvents().OnTouches(hostPhase, {&touch, 1});
}

void cPlayThrough::TouchDown(float x, float y) { Touch(cInputScript::kTouchDown, x, y); }
void cPlayThrough::TouchMove(float x, float y) { Touch(cInputScript::kTouchMove, x, y); }
void cPlayThrough::TouchUp(float x, float y) { Touch(cInputScript::kTouchUp, x, y); }

void cPlayThrough::Drag(float fromX, float fromY, float toX, float toY) {
    constexpr float kStep = 6.0f;
    const float length = std::hypot(toX - fromX, toY - fromY);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / kStep)));
    TouchDown(fromX, fromY);
    Frame();
    for (int32_t step = 1; step <= steps; ++step) {
        const float f = static_cast<float>(step) / static_cast<float>(steps);
        TouchMove(fromX + f * (toX - fromX), fromY + f * (toY - fromY));
        Frame();
    }
    TouchUp(toX, toY);
    Frame();
}

int32_t cPlayThrough::CircleSteps(float turns) {
    constexpr float kStepRadians = 0.25f;
    return std::max(1, static_cast<int32_t>(std::ceil(std::fabs(turns) * kFullTurnRadians / kStepRadians)));
}

void cPlayThrough::Tap(float x, float y) {
    TouchDown(x, y);
    Frames(2);
    TouchUp(x, y);
    Frame();
}

// --- the moves -----------------------------------------------------------------

void cPlayThrough::KeysTowards(int32_t heading) {
    // The direction keys give eight ways, up the screen first, a quarter
    // turn clockwise being the right key.
    const cBaseCam* camera = GetPlayerCamera(0);
    const int32_t direction = Wrapped(heading - (camera != nullptr ? camera->GetHeading() : 0));
    const int32_t sector = ((direction + kTurn + kEighthTurn / 2) / kEighthTurn) % 8;
    const bool up = sector == 7 || sector == 0 || sector == 1;
    const bool right = sector >= 1 && sector <= 3;
    const bool down = sector >= 3 && sector <= 5;
    const bool left = sector >= 5 && sector <= 7;
    Hold(kKeyUp, up);
    Hold(kKeyRight, right);
    Hold(kKeyDown, down);
    Hold(kKeyLeft, left);
}

bool cPlayThrough::WalkTo(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
    bool arrived = false;
    for (int32_t i = 0; i < frameLimit && !arrived; ++i) {
        const sFixedVector at = Player().GetPosition();
        arrived = Within(at, point, reach);
        if (!arrived) {
            KeysTowards(HeadingBetween(at, point));
            Frame();
        }
    }
    LetGo();
    return arrived;
}

bool cPlayThrough::GetIn(int32_t frameLimit) {
    for (int32_t i = 0; i < frameLimit && Player().GetVehicle() == nullptr; ++i) {
        if (i % kEnterRetryFrames == 0) {
            Hold(kKeyEnter, true);
            Frame();
            Hold(kKeyEnter, false);
        }
        Frame();
    }
    return Player().GetVehicle() != nullptr;
}

bool cPlayThrough::GetOut(int32_t frameLimit) {
    for (int32_t i = 0; i < frameLimit && Player().GetVehicle() != nullptr; ++i) {
        if (i % kEnterRetryFrames == 0) {
            Hold(kKeyEnter, true);
            Frame();
            Hold(kKeyEnter, false);
        }
        Frame();
    }
    return Player().GetVehicle() == nullptr;
}

void cPlayThrough::PutVehicleAt(cVehicle& vehicle, const sFixedVector& point, int32_t heading) {
    constexpr int32_t kProbeLift = 2 * kFixedOne;
    constexpr int32_t kStreamingFrames = 300;
    vehicle.SetPosition({point.x, point.y, point.z + kProbeLift});
    vehicle.SetHeading(heading * kTurn / 360);
    vehicle.StopMoving();
    // The world there streams in around the player as it would on the way.
    Until(kStreamingFrames, [&point] { return SectorGrid().IsSectorLoadedAt(point.x, point.y); });
    const sContact ground = CollisionWorld().GetGroundAt({point.x, point.y, point.z + kProbeLift}, 0);
    vehicle.SetPosition({point.x, point.y, ground.point.z});
    vehicle.SetHeading(heading * kTurn / 360);
    vehicle.StopMoving();
}

bool cPlayThrough::DriveTo(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
    bool stopped = false;
    for (int32_t i = 0; i < frameLimit && !stopped; ++i) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(Player().GetVehicle());
        if (vehicle == nullptr) break;
        const sFixedVector at = vehicle->GetPosition();
        const bool there = Within(at, point, reach);
        const bool still = vehicle->GetSpeedSquared() <= kStoppedSpeedSquared;
        stopped = there && still;
        if (stopped) break;
        const int32_t error = Wrapped(HeadingBetween(at, point) - vehicle->GetHeading());
        Hold(kKeySteerLeft, !there && error < -kSteerDeadBand);
        Hold(kKeySteerRight, !there && error > kSteerDeadBand);
        const bool near = Within(at, point, kSlowDownReach);
        // Full on far off, a crawl near, the brake once there.
        Hold(kKeyDrive, !there && (!near || still));
        Hold(kKeyBrake, there);
        Frame();
    }
    LetGo();
    return stopped;
}
