#pragma once
// The radar: what position blips use of it so far - the blip sprite frames,
// the two placement calls and the pointers-for-every-blip mode. Projecting
// onto the radar comes with the HUD; until then placement answers a settable
// result and every call is recorded.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"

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
    int32_t Mode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }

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
    int32_t mMode = 0;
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
