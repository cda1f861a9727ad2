#pragma once
// The radar: what position blips use of it so far - the blip sprite frames,
// the two placement calls and the pointers-for-every-blip mode. Projecting
// onto the radar comes with the HUD; until then placement answers a settable
// result and every call is recorded.
//
// It holds the GPS route, and has what the route uses of it: the mode, the
// destination-on-map flag and the transforms from world points to radar,
// screen and map pixels. Until the HUD and the map start it, being started
// is set from outside.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/map/GpsRoute.h"

struct cSprite;

namespace Gui {

class cRadar {
public:
    static constexpr int32_t kBlipFrameCount = 129;
    static constexpr uint32_t kPlaced = 1;
    static constexpr int32_t kPointerLayer = 4;

    struct sPlacement {
        bool pointer;  // PlacePointer rather than PlaceBlip
        cSprite* sprite;
        sFixedVector position;
        bool keepAtEdge;
    };

    // While on, every shown blip also gets its off-screen pointer.
    bool PointersForEveryBlip() const { return mPointersForEveryBlip != 0; }
    void SetPointersForEveryBlip(bool on) { mPointersForEveryBlip = on ? 1 : 0; }

    // The blip sprite set's frame for icon 0..128; null for another icon.
    const sSpriteFrame* GetBlipFrame(int32_t icon) const;
    void SetBlipFrame(int32_t icon, const sSpriteFrame& frame);

    // Shows the sprite at the position's radar point and answers kPlaced;
    // a sprite that is not placed is hidden.
    uint32_t PlaceBlip(cSprite* sprite, const sFixedVector& position, bool keepAtEdge, int32_t unused);
    // Moves the sprite to the pointer layer; hidden while the position is in
    // view, else shown at the view's edge.
    void PlacePointer(cSprite* sprite, const sFixedVector& position, int32_t unused);

    // What PlaceBlip answers, and whether the pointer's position counts as
    // in view.
    void SetPlaceAnswer(uint32_t answer) { mPlaceAnswer = answer; }
    void SetPointerTargetInView(bool inView) { mPointerTargetInView = inView ? 1 : 0; }

    const std::vector<sPlacement>& Placements() const { return mPlacements; }
    void ClearPlacements() { mPlacements.clear(); }

    // The radar's width and height on screen: 150 on a phone, 118 on a
    // tablet.
    static constexpr int32_t kPhoneSize = 150;
    static constexpr int32_t kTabletSize = 118;
    int32_t GetSize() const;
    bool IsOn() const { return mOn != 0; }
    void SetOn(bool on) { mOn = on ? 1 : 0; }
    // 0 (gone) to 1 (shown).
    float Fade() const { return mFade; }
    void SetFade(float fade) { mFade = fade; }

    // What the radar shows; the game sets 0 at start-up and tear-down.
    static constexpr int32_t kModeHud = 0;
    static constexpr int32_t kModePdaMap = 1;  // a 480 x 320 pixel view
    static constexpr int32_t kModeSonar = 3;
    int32_t Mode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }

    // --- the GPS route's view of the radar ---
    cGpsRoute& Route() { return mRoute; }
    const cGpsRoute& Route() const { return mRoute; }
    // From the game's shutdown.
    void DeleteDestinationBlip() { mRoute.DeleteDestinationBlip(); }

    // Between the HUD's or the map's start-up and its shutdown; starting
    // readies the route's drawing.
    bool IsStarted() const { return mStarted != 0; }
    void SetStarted(bool started);
    // Show the destination icon on the PDA map.
    bool IsDestinationOnMap() const { return mDestinationOnMap != 0; }
    void SetDestinationOnMap(bool on) { mDestinationOnMap = on ? 1 : 0; }
    // The world point the HUD radar centres on.
    const sFixedVector& Centre() const { return mCentre; }
    void SetCentre(const sFixedVector& centre) { mCentre = centre; }
    // Map pixel at the top-left of the PDA map view.
    void SetViewOrigin(int32_t x, int32_t y) {
        mViewOriginX = x;
        mViewOriginY = y;
    }

    // The point in radar pixels (4.12), rotated with the radar; whether it
    // lies on the radar (on the PDA map: in the view). With clamp a point
    // off the HUD radar is put on its rim and counts as on it.
    bool WorldToRadar(const sFixedVector& point, sFixedVector& out, bool clamp) const;
    // HUD modes: from the radar's centre to the screen; PDA map: unchanged.
    void RadarToScreen(sFixedVector& point) const;
    // The map pixel (4.12) of the world point, not rotated; on the PDA map
    // counted from the view's centre.
    void WorldToMapPixel(const sFixedVector& point, sFixedVector& out) const;
    // The HUD radar's left edge on the 1024-wide design screen.
    int32_t GetHudLeft() const;

    // Start-up, level tear-down and the tear-down's clearing of the map the
    // radar draws on; counted until the radar draws.
    void Init() { ++mInits; }
    void Reset() { ++mResets; }
    void ClearMapState() { ++mMapStateClears; }
    uint32_t InitCount() const { return mInits; }
    uint32_t ResetCount() const { return mResets; }
    uint32_t MapStateClears() const { return mMapStateClears; }

private:
    std::array<sSpriteFrame, kBlipFrameCount> mBlipFrames{};
    uint8_t mPointersForEveryBlip = 0;
    uint32_t mPlaceAnswer = kPlaced;
    uint8_t mPointerTargetInView = 0;
    std::vector<sPlacement> mPlacements;
    int32_t mMode = kModeHud;
    sFixedVector mCentre{0, 0, 0};
    // (cos, sin, -sin, cos) in 4.12.
    std::array<int32_t, 4> mRotation{kFixedOne, 0, 0, kFixedOne};
    int32_t mViewOriginX = 0;
    int32_t mViewOriginY = 0;
    uint8_t mStarted = 0;
    uint8_t mDestinationOnMap = 0;
    cGpsRoute mRoute;
    uint8_t mOn = 1;
    float mFade = 1.0f;
    uint32_t mInits = 0;
    uint32_t mResets = 0;
    uint32_t mMapStateClears = 0;
};

}  // namespace Gui

// The one radar.
Gui::cRadar& Radar();

// The game's calls on the one radar.
void InitRadar();
void ResetRadar();
void SetRadarMode(int32_t mode);
void ClearRadarMapState();
