#pragma once
// The radar: the world map around the player with icons, either as the
// circular radar in the HUD's top-left corner or as the scrollable map of
// the PDA map screen. It places the player arrow, the other player, north,
// the player's map marks and the GPS destination as sprite windows of the
// app that started it, has the position primitives place their blips, tints
// itself for the wanted state and tutorials, and shows arrows at the screen
// edge when the player has switched the radar off. The map picture (tiles,
// disc, health and armour rings) is drawn in RadarMapDraw.cpp.
//
// One radar lives for the whole run and holds the one GPS route.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/RadarRequests.h"
#include "engine/foundation/FixedMath.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/map/GpsRoute.h"
#include "gui/map/RadarTileTable.h"
#include "script/runtime/MapDestinationRequest.h"

struct cSprite;

namespace Gui {

class cPdaApp;

class cRadar final : public iBlipRadar {
public:
    static constexpr int32_t kIconCount = 129;
    static constexpr int32_t kEdgeArrowLayer = 4;

    // What the radar shows.
    static constexpr int32_t kModeHud = 0;
    static constexpr int32_t kModePdaMap = 1;  // a 480 x 320 pixel view
    static constexpr int32_t kModeSonar = 3;

    // Its width and height on screen.
    static constexpr int32_t kPhoneSize = 150;
    static constexpr int32_t kTabletSize = 118;

    static constexpr int32_t kMaxMarks = 20;
    static constexpr uint32_t kHudCacheSlots = 10;
    static constexpr uint32_t kMapCacheSlots = 101;
    static constexpr uint32_t kNoTexture = 0xFFFF;
    static constexpr int32_t kOutlinePoints = 66;

    // Icons of the radar icon set.
    static constexpr int32_t kIconMark = 34;
    static constexpr int32_t kIconDestination = 35;
    static constexpr int32_t kIconHudDestination = 36;
    static constexpr int32_t kIconTarget = 106;
    static constexpr int32_t kIconNorth = 107;
    static constexpr int32_t kIconPlayer = 108;
    static constexpr int32_t kIconOtherPlayer = 109;
    static constexpr int32_t kIconTaxiDestination = 120;
    static constexpr int32_t kRingFrame = 114;

    // Flash phases (their tints) and modes.
    static constexpr uint8_t kPhaseWhite = 0;
    static constexpr uint8_t kPhaseBlue = 1;
    static constexpr uint8_t kPhaseRed = 2;
    static constexpr uint8_t kPhaseGrey = 3;

    cRadar();
    ~cRadar() override;
    cRadar(const cRadar&) = delete;
    cRadar& operator=(const cRadar&) = delete;

    // --- life cycle ---
    // Game start: the icon set and the tile table.
    void Init();
    // As Init's table step, from bytes (the loader's own step and the tests').
    void LoadTileTable(std::span<const uint8_t> bytes);
    void StartupFromPDA(cPdaApp* owner, int32_t mode, bool tapsEnabled);
    void ShutdownFromPDA();
    // Each frame, from the owner's draw pass.
    void Draw(int32_t frameTime);

    // --- settings ---
    void SetFade(float fade);
    float Fade() const { return mFade; }
    void SetRotation(int32_t angle);
    int32_t Angle() const { return mAngle; }
    void SetFlashMode(int32_t mode, int32_t period);
    void SetInterference(int32_t level);
    // The 16 offsets the interference last drew; the first is always 0.
    std::span<const int8_t, 16> InterferenceOffsets() const { return mJitter; }
    bool IsOn() const { return mRadarOn != 0; }
    void SetOn(bool on) { mRadarOn = on ? 1 : 0; }
    // Taps on the radar's icons; the HUD's pause menu turns them off.
    void SetTapsEnabled(bool on) { mTapsEnabled = on ? 1 : 0; }
    void SetTargetIconsShown(bool on) { mTargetIconsShown = on ? 1 : 0; }
    void SetFullTileRange(bool on) { mFullTileRange = on ? 1 : 0; }
    void SetViewOrigin(int32_t x, int32_t y) {
        mViewOriginX = x;
        mViewOriginY = y;
    }
    int32_t ViewOriginX() const { return mViewOriginX; }
    int32_t ViewOriginY() const { return mViewOriginY; }
    // The game sets mode 0 at start-up and tear-down.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t Mode() const { return mMode; }
    bool IsStarted() const { return mStarted != 0; }
    bool IsDestinationOnMap() const { return mDestinationOnMap != 0; }
    void SetDestinationOnMap(bool on) { mDestinationOnMap = on ? 1 : 0; }
    // The world point the HUD radar centres on.
    const sFixedVector& Centre() const { return mCentre; }
    void SetCentre(const sFixedVector& centre) { mCentre = centre; }

    // --- transforms ---
    // The point in radar pixels (4.12), rotated with the radar; whether it
    // lies on the radar (on the PDA map: in the view). With clamp a point
    // off the HUD radar is put on its rim and counts as on it.
    bool WorldToRadar(const sFixedVector& point, sFixedVector& out, bool clamp) const;
    // HUD modes: from the radar's centre to the screen; PDA map: unchanged.
    void RadarToScreen(sFixedVector& point) const;
    // The map pixel (4.12) of the world point, not rotated; on the PDA map
    // counted from the view's centre.
    void WorldToMapPixel(const sFixedVector& point, sFixedVector& out) const;
    int32_t GetSize() const;
    // The HUD radar's left edge on the 1024-wide design screen.
    int32_t GetHudLeft() const;

    // --- icons ---
    // Shows the sprite at the point's radar position; kPlaced when it is
    // shown. force places it even with the radar switched off.
    uint32_t PlaceIcon(cSprite* sprite, const sFixedVector& point, bool clamp, bool force) override;
    // The arrow at the screen edge toward the point, shown only while the
    // radar is switched off (or taps are on) and the point is out of view.
    void PlaceEdgeArrow(cSprite* sprite, const sFixedVector& point, bool flag) override;
    // Frame of the radar icon set; null outside 0..128.
    const sSpriteFrame* GetIconFrame(int32_t icon) const override;
    cSprite* CreateMarkIcon(int32_t mark);
    // The mark index whose icon the sprite was; -1 when none.
    int32_t RemoveMarkIcon(const cSprite* sprite);
    cSprite* GetMarkIconSprite(int32_t mark) const;
    cSprite* GetPlayerArrowSprite() const;
    cSprite* GetDestinationIconSprite() const;
    uint8_t MarkIconId(int32_t mark) const;

    // --- the GPS route ---
    cGpsRoute& Route() { return mRoute; }
    const cGpsRoute& Route() const { return mRoute; }
    // From the game's shutdown.
    void DeleteDestinationBlip() { mRoute.DeleteDestinationBlip(); }

    // --- flash ---
    void UpdateFlash();
    uint8_t FlashPhase() const { return mFlashPhase; }
    uint8_t FlashMode() const { return mFlashMode; }
    const std::array<int32_t, 3>& Tint() const { return mTint; }

    // --- map drawing (RadarMapDraw.cpp) ---
    void DrawHudRadar();
    void DrawPdaMap();
    void DrawMapTiles(int32_t columns, int32_t rows, int32_t centreX, int32_t centreY, int32_t screenX,
                      int32_t screenY);
    // One tile quad clipped to the HUD radar square at (clipX, clipY).
    void DrawClippedTile(int32_t x, int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t clipX,
                         int32_t clipY, uint16_t texture);
    const cRadarTileTable& TileTable() const { return mTiles; }
    std::span<const uint32_t> TileCache() const { return {mTileCache.get(), mTileCacheSize}; }
    uint32_t OverlayTexture() const { return mOverlayTexture; }
    // The pixel offset the interference gave the last HUD grid.
    int32_t ShakeX() const { return mShakeX; }
    int32_t ShakeY() const { return mShakeY; }
    std::span<const cGlVtx2dP, kOutlinePoints> Outline() const { return mOutline; }

private:
    cSprite* SpriteOf(uint8_t id) const;
    void ShowSprite(uint8_t id, bool shown) const;
    void SetSpriteAlphaOf(uint8_t id, float alpha) const;
    bool RadarHidden() const;
    bool GetEdgeArrowPosition(cSprite& sprite, const sFixedVector& point, bool flag, int32_t& x, int32_t& y) const;
    void CheckIconTap(cSprite& sprite, const sFixedVector& point) const;
    void PlacePlayers();
    void PlaceDestination();
    void StepTint();
    void BuildOutline();
    // Tile drawing helpers.
    void ReleaseTileCache();
    uint16_t BlankTexture();
    uint16_t TileTexture(int32_t column, int32_t row, bool hud);
    void DrawTileQuad(int32_t x, int32_t y, uint16_t texture, bool hud, int32_t clipX, int32_t clipY);
    void DrawOverlay(int32_t x, int32_t y, int32_t clipX, int32_t clipY);
    void DrawFan(int32_t segments, float scale, float centreX, float centreY, bool mirrored);

    uint8_t mInterference = 0;
    std::array<int8_t, 16> mJitter{};
    sFixedVector mCentre{0, 0, 0};
    // (cos, sin, -sin, cos) in 4.12.
    std::array<int32_t, 4> mRotation{kFixedOne, 0, 0, kFixedOne};
    int32_t mAngle = 0;
    uint8_t mPlayerArrowId = 0;
    uint8_t mOtherPlayerIconId = 0;
    uint8_t mOtherPlayerEdgeId = 0;
    uint8_t mOtherPlayerShown = 1;
    uint8_t mNorthIconId = 0;
    uint8_t mNorthEdgeId = 0;
    std::array<uint8_t, kMaxMarks> mMarkIconIds{};
    uint8_t mDestinationIconId = 0;
    uint8_t mDestinationEdgeId = 0;
    uint8_t mRingId = 0;
    int32_t mViewOriginX = 0;
    int32_t mViewOriginY = 0;
    uint8_t mStarted = 0;
    int32_t mMode = kModeHud;
    uint8_t mRadarOn = 1;
    uint8_t mIconsEnabled = 1;
    uint8_t mTargetIconsShown = 1;
    cGpsRoute mRoute;
    uint8_t mDestinationOnMap = 0;
    uint8_t mTapsEnabled = 0;
    std::array<int32_t, 3> mTint{255, 255, 255};
    uint8_t mFlashPhase = 0;
    uint8_t mFlashCountdown = 0;
    uint8_t mFlashPeriod = 20;
    uint8_t mFlashMode = 0;
    uint8_t mFlashRequest = 0;
    uint8_t mFlashDefaultPeriod = 20;
    uint8_t mFlashCount = 0;
    uint8_t mRotateWithView = 0;
    cRadarTileTable mTiles;
    std::unique_ptr<uint32_t[]> mTileCache;
    uint32_t mTileCacheSize = 0;
    uint32_t mOverlayTexture = kNoTexture;
    cPdaApp* mOwner = nullptr;
    uint8_t mFullTileRange = 0;
    float mFade = 1.0f;
    // Stands in for an icon until the always-loaded set is there, so icons
    // can be made (and placed) before it loads.
    sSpriteFrame mBlankIcon{};
    std::array<cGlVtx2dP, kOutlinePoints> mOutline{};
    uint8_t mOutlineRebuilt = 0;
    int32_t mShakeX = 0;
    int32_t mShakeY = 0;
};

}  // namespace Gui

// The one radar.
Gui::cRadar& Radar();

// The game's calls on the one radar: start-up, the tear-down's shutdown and
// its setting of mode 0 (the map state cleared).
void InitRadar();
void ResetRadar();
void ClearRadarMapState();

// The one radar as the game runs it.
class cGameRadarAnswers final : public iGameRadar {
public:
    void Init() override { InitRadar(); }
    void Reset() override { ResetRadar(); }
    void ClearMapState() override { ClearRadarMapState(); }
    void ClearRoute() override { Radar().Route().Clear(); }
    void DeleteDestinationBlip() override { Radar().DeleteDestinationBlip(); }
    bool IsStarted() override { return Radar().IsStarted(); }
    void RenderRoute() override { Radar().Route().Render(); }
};

// The radar route's destination request as the scripts' probe reads it.
class cMapDestinationRequestAnswers final : public iMapDestinationRequest {
public:
    const sCallbackHandle* Handle() const override { return &Radar().Route().DestinationRequestHandle(); }
    bool IsOpen() const override { return Radar().Route().IsTaxiRequestOpen(); }
};
