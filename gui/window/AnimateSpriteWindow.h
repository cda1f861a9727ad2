#pragma once
// A sprite window that travels by itself: it moves its sprite at a fixed
// speed through up to five waypoints (relative to the parent) and reports
// the start, each waypoint reached and the end of the path to the owner's
// path handlers. Another window may follow it at an offset.

#include <array>
#include <cstdint>

#include "gui/window/SpriteWindow.h"

namespace Gui {

// Path handlers get it by pointer; they must not keep it.
struct sPathEvent {
    uint32_t code;
    uint8_t id;
};
using PathCallback = void (*)(sPathEvent* event);

class cAnimateSpriteWindow : public cSpriteWindow {
public:
    static constexpr uint32_t kMaxWaypoints = 5;
    // The path event codes, which are also the handler indexes.
    static constexpr uint32_t kPathStarted = 0;
    static constexpr uint32_t kPathWaypointReached = 2;
    static constexpr uint32_t kPathFinished = 4;
    static constexpr uint32_t kPathCallbackCount = 5;

    // speed: pixels per update, 4.12.
    cAnimateSpriteWindow(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h, int16_t speed,
                         cSprite* sprite);

    // One step along the path.
    void Update() override;

    // Appends; false (nothing stored) once five are held.
    bool AddWaypoint(int16_t x, int16_t y);
    // Indexes outside 0..4 are ignored.
    void SetPathCallback(uint32_t index, PathCallback callback);
    void SetFollower(cWnd* follower) { mFollower = follower; }
    // The follower's distance from the sprite's screen position now.
    void SetFollowerOffset(int16_t x, int16_t y);
    // Reports the start. A path without waypoints reports its end at once
    // too; a path already run goes again from its first waypoint.
    void Start();

    bool IsRunning() const { return mRunning != 0; }
    uint32_t WaypointCount() const { return mWaypointCount; }
    uint32_t CurrentWaypoint() const { return mCurrentWaypoint; }

private:
    void Report(uint32_t code);
    void PlaceFollower(int32_t x, int32_t y);
    // The update that follows the one reaching a waypoint: snaps there and
    // reports it.
    void Arrive();
    void Advance();

    std::array<PathCallback, kPathCallbackCount> mPathCallbacks{};
    uint8_t mPathId;
    uint8_t mRunning = 0;
    uint8_t mArrived = 0;
    cWnd* mFollower = nullptr;
    int16_t mFollowerOffsetX = 0;
    int16_t mFollowerOffsetY = 0;
    std::array<sWndPoint, kMaxWaypoints> mWaypoints{};
    uint8_t mWaypointCount = 0;
    uint8_t mCurrentWaypoint = 0;
    int32_t mPosX;
    int32_t mPosY;
    int16_t mSpeed;
    int32_t mVelX = 0;
    int32_t mVelY = 0;
};

}  // namespace Gui
