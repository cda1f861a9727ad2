/*
 * Turns world positions into screen positions for the round HUD radar and the scrolling PDA map,
 * and runs the icons, flash and tint that go with them. StartupFromPDA adds the icons to an owning
 * app as windows and keeps only their ids; SpriteOf looks the sprite up at each use, and
 * ShutdownFromPDA forgets the ids. Each frame, Draw recentres on the player, steps the flash and
 * places the icons, on the radar through WorldToRadar or at the screen edge through the camera.
 * The mode set at startup selects the transform, and icons are placed only while mStarted is set.
 */
#include "gui/map/Radar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/MapPosition.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudOverlay.h"
#include "gui/map/MapApp.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

// World to map pixels: (x + 3540 units) x 0.4 and (2520 units - y) x 0.4,
// the 0.4 kept as 1638/4096.
constexpr int64_t kMapOriginX = 14499840;
constexpr int64_t kMapOriginY = 10321920;
constexpr int64_t kMapScale = 1638;
constexpr int64_t kMapScaleHigh = 0x66600000;  // 1638/4096 in 32 fraction bits
constexpr int32_t kMapViewWidth = 480;
constexpr int32_t kMapViewHeight = 320;
constexpr int32_t kNoRadarButtonX = 70;
constexpr int32_t kRadarTop = 10;
constexpr int32_t kNorthDistance = 819200;  // 200 units
constexpr int32_t kTapReach = 16;
constexpr int32_t kEdgeViewRadius = 2048;
// In 20.12, so about 0.05 units: a nearer point gives no usable direction for an edge arrow.
constexpr int32_t kEdgeLeastDirection = 204;
constexpr int32_t kRingDesignSize = 118;
constexpr uint8_t kMarkLayer = 6;
constexpr uint8_t kPlayerLayer = 5;
constexpr uint8_t kDestinationEdgeLayer = 1;
constexpr uint8_t kTaxiPalette = 7;
constexpr uint8_t kMode6Blinks = 4;
constexpr uint8_t kMode6Period = 5;
constexpr uint8_t kMode6Rest = 60;

// Taxi palettes for mark colours 1..4 (a saved colour past 3 shows as 0).
constexpr uint8_t kTaxiMarkPalettes[4] = {4, 2, 15, 1};

struct sMark {
    sFixedVector position;
    uint32_t colour;
};

// The colour as saved, 0 to 15: a taxi request reads colours 1 to 4, past the
// four of the marker table.
sMark DecodeMark(uint32_t word) { return {UnpackMapPosition(word), MarkerColourBits(word)}; }

// Saved data may claim any count; at most 20 marks are ever used.
int32_t MarkCount() {
    return static_cast<int32_t>(std::min<uint32_t>(cProgressRecord::GetMapEntryCount(), cRadar::kMaxMarks));
}

// During a taxi request colour 3 gives palette 15 and colour 4 gives palette 1. Colour 0 and
// colours above 4 fall through to the plain rule, where a colour outside the marker table becomes
// 0.
uint8_t MarkPalette(uint32_t colour, bool taxi) {
    if (taxi && colour >= 1 && colour <= 4) return kTaxiMarkPalettes[colour - 1];
    return static_cast<uint8_t>(colour < kMarkerColourCount ? colour : 0);
}

bool IsUntappableIcon(uint8_t icon) {
    return icon == cRadar::kIconDestination || icon == cRadar::kIconNorth || icon == cRadar::kIconPlayer ||
           icon == cRadar::kIconTaxiDestination;
}

// Read afresh at each call, so hiding the radar takes effect at the next test. The rotation
// setting is different: StartupFromPDA samples it once.
uint32_t Settings() { return SavedSettingsWord(); }

// The entity that carries the player: his vehicle, else himself.
const cEntity& CarrierOf(const cPlayer& player) {
    const cEntity* vehicle = player.GetVehicle();
    return vehicle != nullptr ? *vehicle : static_cast<const cEntity&>(player);
}

}  // namespace

// The radar is constructed before the game starts, so GetSize, and the device test behind it, must
// already give an answer at that time.
cRadar::cRadar() { BuildOutline(); }

// The radar outlives the game's other singletons at program exit: it frees
// only its own memory then and leaves the resource manager and the sprites,
// which are gone or going, alone.
cRadar::~cRadar() = default;

// Point 0 is the centre and points 1 to 65 run round the rim as the angle falls from 65536 to 0 in
// steps of 1024, the last meeting the first. Coordinates reach ten times the size, which must stay
// within int16_t.
void cRadar::BuildOutline() {
    const int32_t size = GetSize();
    mOutline[0] = {0, 0};
    for (int32_t k = 0; k <= 64; ++k) {
        const int32_t a = 65536 - 1024 * k;
        mOutline[static_cast<size_t>(k) + 1] = {static_cast<int16_t>((FixedSin(a) * size * 10) >> kFixedShift),
                                                static_cast<int16_t>((FixedCos(a) * size * 10) >> kFixedShift)};
    }
}

void cRadar::Init() {
    mStarted = 0;
    const uint16_t id = FixedResourceId(kFixedIdRadarTileTable);
    uint32_t size = 0;
    // The resource manager is asked for only when there is an id, so a missing id goes straight to
    // the blank tiles.
    cResourceManagerThread* manager = id != 0 ? &ResourceManager() : nullptr;
    const std::unique_ptr<uint8_t[]> bytes = manager != nullptr ? manager->LoadResourceData(id, &size) : nullptr;
    if (bytes == nullptr) {
        mTiles.Clear();
        Trace("Radar tile table (resource %u): cannot read it; the radar draws blank tiles", id);
        return;
    }
    // The buffer is freed when Init returns, so the tile table must not keep pointers into it.
    LoadTileTable({bytes.get(), size});
}

void cRadar::LoadTileTable(std::span<const uint8_t> bytes) { mTiles.Load(bytes); }

int32_t cRadar::GetSize() const { return IsPhoneDevice() ? kPhoneSize : kTabletSize; }

int32_t cRadar::GetHudLeft() const {
    // Follows the task bar's radar button, so the radar's centre moves with it. Without the button
    // the fixed x of 70 stands in.
    const cButton* button = Pda().GetTaskBar().RadarButton();
    const int32_t x = button != nullptr ? button->X() : kNoRadarButtonX;
    return x - HalfExtraWidth();
}

// Null means an icon number out of range. A valid number whose frame is not available gives the
// blank icon, so callers still get a frame to build a sprite from.
const sSpriteFrame* cRadar::GetIconFrame(int32_t icon) const {
    if (icon < 0 || icon >= kIconCount) return nullptr;
    const sSpriteFrame* frame = Pda().GetTaskBar().GetSharedSpriteFrame(icon);
    return frame != nullptr ? frame : &mBlankIcon;
}

// --- owner's windows ---

cSprite* cRadar::SpriteOf(uint8_t id) const {
    // Id 0 stands for no window. A missing owner, an id the owner no longer knows and a child of
    // another kind all give null, so callers need only test the result.
    if (mOwner == nullptr || id == 0) return nullptr;
    auto* window = dynamic_cast<cSpriteWindow*>(mOwner->GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

void cRadar::ShowSprite(uint8_t id, bool shown) const {
    if (cSprite* sprite = SpriteOf(id)) sprite->SetVisible(shown);
}

void cRadar::SetSpriteAlphaOf(uint8_t id, float alpha) const {
    if (cSprite* sprite = SpriteOf(id)) sprite->SetAlpha(alpha);
}

cSprite* cRadar::GetMarkIconSprite(int32_t mark) const {
    if (mark < 0 || mark >= kMaxMarks) return nullptr;
    return SpriteOf(mMarkIconIds[static_cast<size_t>(mark)]);
}

cSprite* cRadar::GetPlayerArrowSprite() const { return SpriteOf(mPlayerArrowId); }

cSprite* cRadar::GetDestinationIconSprite() const { return SpriteOf(mDestinationIconId); }

uint8_t cRadar::MarkIconId(int32_t mark) const {
    return mark >= 0 && mark < kMaxMarks ? mMarkIconIds[static_cast<size_t>(mark)] : 0;
}

// The mark must already be in the progress record, since its count is checked and its colour read
// from there. The slot number is the record's index, and Draw relies on that pairing.
cSprite* cRadar::CreateMarkIcon(int32_t mark) {
    if (mOwner == nullptr || mark < 0 || mark >= kMaxMarks || mark >= MarkCount()) return nullptr;
    const uint8_t id = mOwner->AddSpriteWindow(GetIconFrame(kIconMark), 0, 0, 1, 0, 0, 0);
    mMarkIconIds[static_cast<size_t>(mark)] = id;
    cSprite* sprite = SpriteOf(id);
    if (sprite == nullptr) return nullptr;
    sprite->SetLayer(kMarkLayer, true);
    const uint32_t colour = DecodeMark(cProgressRecord::GetMapEntry(static_cast<uint32_t>(mark))).colour;
    sprite->colour = MarkerColourTint(colour);
    return sprite;
}

// Returns the slot that was freed, or -1 if the sprite is no mark. The saved entries are not
// touched here, so the caller must remove the entry of the same index to keep icons and marks
// paired. With ids 7, 9, 12, removing 9 returns 1 and leaves 7, 12, 0.
int32_t cRadar::RemoveMarkIcon(const cSprite* sprite) {
    if (sprite == nullptr || mOwner == nullptr) return -1;
    for (int32_t i = 0; i < kMaxMarks; ++i) {
        const uint8_t id = mMarkIconIds[static_cast<size_t>(i)];
        if (id == 0 || SpriteOf(id) != sprite) continue;
        mOwner->RemoveChildById(id);
        mMarkIconIds[static_cast<size_t>(i)] = 0;
        // The later ids move down; an id moves only into a slot whose
        // successor holds one.
        for (int32_t j = i; j + 1 < kMaxMarks && mMarkIconIds[static_cast<size_t>(j) + 1] != 0; ++j) {
            mMarkIconIds[static_cast<size_t>(j)] = mMarkIconIds[static_cast<size_t>(j) + 1];
            mMarkIconIds[static_cast<size_t>(j) + 1] = 0;
        }
        return i;
    }
    return -1;
}

// --- life cycle ---

void cRadar::StartupFromPDA(cPdaApp* owner, int32_t mode, bool tapsEnabled) {
    mOwner = owner;
    cPlayer* player = PlayerTable().Current();
    // Without a camera the centre keeps its earlier value.
    if (const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex())) mCentre = camera->GetPosition();
    mFullTileRange = 0;
    mTapsEnabled = tapsEnabled ? 1 : 0;
    // Must be set before the WorldToMapPixel calls below, which subtract half the view only in PDA
    // map mode.
    mMode = mode;
    mRotateWithView = (Settings() & savegame::kSettingRadarRotates) != 0 ? 1 : 0;

    mTileCache.reset();
    mTileCacheSize = 0;
    const bool hud = mode == kModeHud || mode == kModeSonar;
    if (mode == kModePdaMap) {
        mTileCacheSize = kMapCacheSlots;
        const sFixedVector at = player != nullptr ? player->GetPosition() : mCentre;
        sFixedVector pixel{};
        // For a player at world (0, 0) the pixel is (1415, 1007); less half the view, the origin
        // becomes (1175, 847) and the player appears in the middle.
        WorldToMapPixel(at, pixel);
        // In this mode the map pixel already counts from the view's centre:
        // the player's pixel less (240, 160).
        mViewOriginX = pixel.x >> kFixedShift;
        mViewOriginY = pixel.y >> kFixedShift;
    } else {
        if (hud) {
            mTileCacheSize = kHudCacheSlots;
            sFixedVector pixel{};
            WorldToMapPixel(mCentre, pixel);
            mViewOriginX = pixel.x >> kFixedShift;
            mViewOriginY = pixel.y >> kFixedShift;
        } else {
            mViewOriginX = mViewOriginY = 0;
        }
        if (mOwner != nullptr) {
            const int32_t half = GetSize() / 2;
            mRingId = mOwner->AddSpriteWindow(Pda().GetTaskBar().GetSharedSpriteFrame(kRingFrame),
                                              GetHudLeft() + half, half + kRadarTop, 3, 0, 0, 0);
            if (cSprite* ring = SpriteOf(mRingId)) {
                ring->SetLayer(kMarkLayer, true);
                // Adding half the divisor rounds to the nearest step. A size of 118 gives 4096,
                // which is scale 1; a size of 100 gives 3471, about 0.85.
                ring->SetScaleFromFixed((GetSize() * kFixedOne + kRingDesignSize / 2) / kRingDesignSize);
            }
        }
    }
    if (mTileCacheSize > 0) {
        mTileCache = std::make_unique<uint32_t[]>(mTileCacheSize);
        // Slots start as kNoTexture because ReleaseTileCache gives back everything that holds
        // another value.
        std::fill_n(mTileCache.get(), mTileCacheSize, kNoTexture);
    }

    if (mOwner != nullptr) {
        mPlayerArrowId = mOwner->AddSpriteWindow(GetIconFrame(kIconPlayer), 0, 0, 1, 0, 0, 0);
        if (cSprite* arrow = SpriteOf(mPlayerArrowId)) arrow->SetLayer(kPlayerLayer, true);
        // The other player, north and the destination each get two windows: one for the radar
        // itself and one for the arrow at the screen edge. SetFade shows at most one of the pair.
        mOtherPlayerIconId = mOwner->AddSpriteWindow(GetIconFrame(kIconOtherPlayer), 0, 0, 1, 0, 0, 0);
        mOtherPlayerEdgeId = mOwner->AddSpriteWindow(GetIconFrame(kIconOtherPlayer), 0, 0, 0, 0, 0, 0);
        ShowSprite(mOtherPlayerIconId, false);
        ShowSprite(mOtherPlayerEdgeId, false);
        mNorthIconId = mOwner->AddSpriteWindow(GetIconFrame(kIconNorth), 0, 0, 1, 0, 0, 0);
        mNorthEdgeId = mOwner->AddSpriteWindow(GetIconFrame(kIconNorth), 0, 0, 0, 0, 0, 0);
        for (uint8_t id : {mNorthIconId, mNorthEdgeId}) {
            if (cSprite* sprite = SpriteOf(id)) sprite->SetLayer(kMarkLayer, true);
        }
    }
    mOtherPlayerShown = 1;

    mRoute.PrepareDrawing();
    // Cleared before the icons are made, so slots past the saved count hold 0 and not an id from
    // an earlier owner.
    mMarkIconIds.fill(0);
    for (int32_t mark = 0; mark < MarkCount(); ++mark) CreateMarkIcon(mark);

    if (mOwner != nullptr) {
        // The destination's frame and palette are settled here, whereas Draw picks the marks'
        // palettes every frame. In HUD mode the HUD frame wins even with a taxi request open, but
        // the icon still takes the taxi palette.
        const bool taxi = mRoute.IsTaxiRequestOpen();
        const int32_t icon = mode == kModeHud ? kIconHudDestination : taxi ? kIconTaxiDestination : kIconDestination;
        mDestinationIconId =
            mOwner->AddSpriteWindow(GetIconFrame(icon), 0, 0, 1, 0, 0, taxi ? kTaxiPalette : uint8_t{0});
        if (cSprite* sprite = SpriteOf(mDestinationIconId)) {
            sprite->SetVisible(false);
            sprite->SetDrawWhenPaused(true);
            sprite->SetLayer(kMarkLayer, true);
        }
        mDestinationEdgeId = mOwner->AddSpriteWindow(GetIconFrame(icon), 0, 0, 0, 0, 0, 0);
        if (cSprite* sprite = SpriteOf(mDestinationEdgeId)) {
            sprite->SetVisible(false);
            sprite->SetDrawWhenPaused(true);
            sprite->SetLayer(kDestinationEdgeLayer, true);
        }
    }

    mStarted = 1;
    mFlashPhase = mFlashCountdown = mFlashMode = mFlashRequest = 0;
    mFlashPeriod = mFlashDefaultPeriod = 20;
    mTint = {255, 255, 255};
    // If the player's input is locked at startup, the owner begins fully transparent.
    if (player != nullptr && player->IsInputLocked() && mOwner != nullptr) mOwner->SetAlpha(0.0f);
}

// Empty slots are skipped, and a call without a cache does nothing but reset the size.
void cRadar::ReleaseTileCache() {
    if (mTileCache != nullptr) {
        for (uint32_t i = 0; i < mTileCacheSize; ++i) {
            if (mTileCache[i] != kNoTexture) ResourceManager().Release(mTileCache[i]);
        }
    }
    mTileCache.reset();
    mTileCacheSize = 0;
}

// May run without a startup, or twice: the guarded part is then skipped and only the owner and ids
// are cleared. The ids have to go, since an old one could match an unrelated window of the next
// owner.
void cRadar::ShutdownFromPDA() {
    if (mStarted != 0) {
        DestroyPositionBlips();
        mStarted = 0;
        ReleaseTileCache();
        mViewOriginX = mViewOriginY = 0;
    }
    // The icons are the owner's windows and go with it.
    mOwner = nullptr;
    mPlayerArrowId = mOtherPlayerIconId = mOtherPlayerEdgeId = 0;
    mNorthIconId = mNorthEdgeId = mDestinationIconId = mDestinationEdgeId = mRingId = 0;
    mMarkIconIds.fill(0);
}

// --- settings ---

bool cRadar::RadarHidden() const { return (Settings() & savegame::kSettingRadarHidden) != 0; }

// The fade goes either to the radar or to the edge arrows. With the radar hidden outside the PDA
// map, a fade of 0.8 gives the radar icons 0 and the arrows 0.8; otherwise the arrows get 0. Ids
// of 0 are passed over by SpriteOf.
void cRadar::SetFade(float fade) {
    float radar = fade;
    float edge = 0.0f;
    if (RadarHidden() && mMode != kModePdaMap) {
        radar = 0.0f;
        edge = fade;
    }
    mFade = radar;
    SetPositionBlipAlpha(radar, edge);
    mRoute.SetAlpha(radar);
    if (mStarted != 0) SetSpriteAlphaOf(mDestinationIconId, radar);
    for (uint8_t id : {mPlayerArrowId, mOtherPlayerIconId, mNorthIconId, mRingId}) SetSpriteAlphaOf(id, radar);
    for (uint8_t id : mMarkIconIds) SetSpriteAlphaOf(id, radar);
    for (uint8_t id : {mOtherPlayerEdgeId, mNorthEdgeId, mDestinationEdgeId}) SetSpriteAlphaOf(id, edge);
}

void cRadar::SetRotation(int32_t angle) {
    if (mRotateWithView != 0) {
        const int32_t c = FixedCos(angle);
        const int32_t s = FixedSin(angle);
        // Stored by columns: elements 0 and 1 multiply x, 2 and 3 multiply y. WorldToRadar and
        // GetEdgeArrowPosition both read it in this order.
        mRotation = {c, s, -s, c};
    } else {
        mRotation = {kFixedOne, 0, 0, kFixedOne};
    }
    mAngle = angle;
}

// Only files a request; UpdateFlash takes it up, at once from modes 0 and 1 and otherwise when the
// running countdown ends. A second request made before that replaces the first.
void cRadar::SetFlashMode(int32_t mode, int32_t period) {
    mFlashRequest = static_cast<uint8_t>(std::clamp(mode, 0, 6));
    mFlashDefaultPeriod = static_cast<uint8_t>(std::clamp(period, 0, 255));
    if (mode == 6) mFlashPhase = kPhaseWhite;
}

void cRadar::SetInterference(int32_t level) {
    // The limit of 127 keeps the offsets within int8_t: the draw is from twice the level, and the
    // level is then subtracted, so the lowest offset is -127.
    mInterference = static_cast<uint8_t>(std::clamp(level, 0, 127));
    // The first offset stays 0. A draw below 0 would answer the stream's
    // raw state, so no interference draws nothing and leaves every offset 0.
    mJitter[0] = 0;
    for (size_t i = 1; i < mJitter.size(); ++i) {
        mJitter[i] = mInterference == 0
                         ? int8_t{0}
                         : static_cast<int8_t>(static_cast<int32_t>(Random64B(2u * mInterference)) - mInterference);
    }
}

// --- transforms ---

bool cRadar::WorldToRadar(const sFixedVector& point, sFixedVector& out, bool clamp) const {
    // The result is 20.12 pixels: from the view's corner on the PDA map, from the radar's centre
    // otherwise. The return value says whether the point is inside; out is filled in either way.
    // The clamp flag counts only off the PDA map, where it pulls far points to the rim and makes
    // the result true.
    const bool map = mMode == kModePdaMap;
    int64_t x = 0;
    int64_t y = 0;
    if (map) {
        x = point.x + kMapOriginX;
        y = ((kMapOriginY - point.y) * kMapScale) >> kFixedShift;
    } else {
        x = int64_t{point.x} - mCentre.x;
        y = -(((int64_t{point.y} - mCentre.y) * kMapScale) >> kFixedShift);
    }
    // Only y has been scaled so far; x gets the same factor here, taken from the high half of a
    // 64-bit product.
    const int64_t h = (x * kMapScaleHigh) >> 32;
    out.x = static_cast<int32_t>((mRotation[0] * h + mRotation[2] * y) >> kFixedShift);
    out.y = static_cast<int32_t>((mRotation[1] * h + mRotation[3] * y) >> kFixedShift);
    out.z = 0;

    if (map) {
        // Going on from the view origin (1175, 847), a point at world (100, 200) has map pixel
        // (1455, 927) and lands at (280, 80): 40 pixels right of the middle and 80 above it.
        out.x -= mViewOriginX * kFixedOne;
        out.y -= mViewOriginY * kFixedOne;
        const int32_t px = out.x >> kFixedShift;
        const int32_t py = out.y >> kFixedShift;
        return px >= 0 && px <= kMapViewWidth && py >= 0 && py <= kMapViewHeight;
    }

    const int64_t radius = GetSize() / 2;
    const int64_t rim = radius * kFixedOne;
    int64_t sum = int64_t{out.x} * out.x + int64_t{out.y} * out.y;
    if (!clamp) return sum <= rim * rim;
    // The cap lies just above the rim's square, so a farther point still tests as outside.
    sum = std::min(sum, (radius * radius + 1) << 24);
    if ((sum >> kFixedShift) > ((rim * rim) >> kFixedShift)) {
        sFixedVector unit{0, 0, 0};
        // With a size of 100 the radius is 50, so a point 300 pixels right and 400 down has the
        // direction (0.6, 0.8) and ends up at (30, 40).
        NormaliseVector2D(unit, out);
        out.x = static_cast<int32_t>(unit.x * radius);
        out.y = static_cast<int32_t>(unit.y * radius);
    }
    return true;
}

void cRadar::RadarToScreen(sFixedVector& point) const {
    // On the PDA map WorldToRadar has already taken the view origin off. In the other modes the
    // centre added here is the same one Draw gives the ring, and the two must stay equal.
    if (mMode == kModePdaMap) return;
    const int32_t half = GetSize() / 2;
    point.x += (GetHudLeft() + half) * kFixedOne;
    point.y += (half + kRadarTop) * kFixedOne;
}

// Gives the pixel on the whole map, with no rotation and no view origin applied, which is why
// startup can derive the view origin from it.
void cRadar::WorldToMapPixel(const sFixedVector& point, sFixedVector& out) const {
    out.x = static_cast<int32_t>(((point.x + kMapOriginX) * kMapScale) >> kFixedShift);
    out.y = static_cast<int32_t>(((kMapOriginY - point.y) * kMapScale) >> kFixedShift);
    out.z = 0;
    if (mMode == kModePdaMap) {
        out.x -= (kMapViewWidth / 2) * kFixedOne;
        out.y -= (kMapViewHeight / 2) * kFixedOne;
    }
}

// --- placing ---

uint32_t cRadar::PlaceIcon(cSprite* sprite, const sFixedVector& point, bool clamp, bool force) {
    // Returns kPlaced or 0. Before startup the sprite is left as it is; after that it is shown or
    // hidden here. The force flag overrides the hidden radar setting but not mIconsEnabled.
    if (mStarted == 0 || sprite == nullptr) return 0;
    if (mIconsEnabled == 0 || (!force && RadarHidden() && mMode != kModePdaMap)) {
        sprite->SetVisible(false);
        return 0;
    }
    sFixedVector out{};
    if (!WorldToRadar(point, out, clamp)) {
        sprite->SetVisible(false);
        return 0;
    }
    RadarToScreen(out);
    sprite->SetPosition(out.x >> kFixedShift, out.y >> kFixedShift);
    sprite->SetVisible(true);
    // Comes after SetPosition because the tap is compared with the sprite's own x and y.
    CheckIconTap(*sprite, point);
    return kPlaced;
}

void cRadar::CheckIconTap(cSprite& sprite, const sFixedVector& point) const {
    // Icons answer taps only once the map tutorial word is 3 or more.
    if (mTapsEnabled == 0 || !Pda().IsInputEnabled() || Pda().MapHintState() <= 2) return;
    const cTouchState& touches = TouchState();
    if (!touches.IsDownOnFirstTap()) return;
    // The reach is a square round the icon: 15 pixels off on either axis still hits, 16 misses.
    if (std::abs(touches.X() - sprite.x) >= kTapReach || std::abs(touches.Y() - sprite.y) >= kTapReach) return;
    // The low byte of the frame's unused field carries the icon number; a sprite without a frame
    // counts as icon 0.
    const uint8_t icon = sprite.frame != nullptr ? static_cast<uint8_t>(sprite.frame->unused & 0xFF) : 0;
    if (IsUntappableIcon(icon)) return;
    // The player arrow and the destination's own icon are never a choice,
    // whatever their frames say.
    if (&sprite == GetPlayerArrowSprite() || &sprite == GetDestinationIconSprite()) return;
    // Taps go nowhere unless the map app is the current one. Overlapping icons within reach are
    // each reported, in the order they are placed.
    if (auto* map = dynamic_cast<cMapApp*>(Pda().GetCurrentApp())) map->SelectIcon(&sprite, point);
}

bool cRadar::GetEdgeArrowPosition(cSprite& sprite, const sFixedVector& point, bool flag, int32_t& x,
                                  int32_t& y) const {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // A point the camera can already see needs no arrow, and the PDA map has none at all.
    if (camera == nullptr || mMode == kModePdaMap || camera->IsSphereInView(point, kEdgeViewRadius)) return false;
    const cEntity* target = camera->GetTarget();
    const sFixedVector& from = target != nullptr ? target->GetPosition() : camera->GetPosition();
    const int64_t dx = int64_t{point.x} - from.x;
    const int64_t dy = -(int64_t{point.y} - from.y);  // screen y grows down
    sFixedVector d{static_cast<int32_t>((mRotation[0] * dx + mRotation[2] * dy) >> kFixedShift),
                   static_cast<int32_t>((mRotation[1] * dx + mRotation[3] * dy) >> kFixedShift), 0};
    // Too short a vector is refused before normalising, since its direction would mean little.
    if (std::abs(int64_t{d.x}) + std::abs(int64_t{d.y}) <= kEdgeLeastDirection) return false;
    sFixedVector unit{};
    NormaliseVector2D(unit, d);
    const float width = sprite.frame != nullptr ? static_cast<float>(sprite.frame->width) : 0.0f;
    const float height = sprite.frame != nullptr ? static_cast<float>(sprite.frame->height) : 0.0f;
    // Goes in as a direction of length 1 and comes back from ProjectToScreen as the screen
    // position, hence the plain conversion to x and y below.
    sScreenPoint at{static_cast<float>(unit.x) / kFixedOne, static_cast<float>(unit.y) / kFixedOne};
    if (!camera->ProjectToScreen({width, height}, at, flag)) return false;
    x = static_cast<int32_t>(at.x);
    y = static_cast<int32_t>(at.y);
    return true;
}

void cRadar::PlaceEdgeArrow(cSprite* sprite, const sFixedVector& point, bool flag) {
    if (mStarted == 0 || sprite == nullptr) return;
    const cPlayer* player = PlayerTable().Current();
    const bool lockedOut = player != nullptr && player->IsInputLocked() && HudOverlay::LockMode() == 0;
    // Edge arrows take over when the radar is hidden, the case in which PlaceIcon hides unforced
    // icons. Enabled taps let the code go on regardless of the setting and the input lock.
    const bool goOn = (mIconsEnabled != 0 && RadarHidden() && !lockedOut) || mTapsEnabled != 0;
    if (!goOn) {
        sprite->SetVisible(false);
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    const bool arrow = GetEdgeArrowPosition(*sprite, point, flag, x, y);
    const cPlayerCamManager* cams = player != nullptr ? &player->CamManager() : nullptr;
    const bool letterboxed =
        cams != nullptr && cams->GetLetterboxAmount() > 0.0f && cams->GetLetterboxDirection() >= 0;
    const uint8_t icon = sprite->frame != nullptr ? static_cast<uint8_t>(sprite->frame->unused & 0xFF) : 0;
    // Letterbox bars, a point in view and any mode but HUD or sonar all hide the arrow. Target
    // icons also need mTargetIconsShown.
    if (letterboxed || !arrow || (mMode != kModeHud && mMode != kModeSonar) ||
        (icon == kIconTarget && mTargetIconsShown == 0)) {
        sprite->SetVisible(false);
    } else {
        sprite->SetPosition(x, y);
        sprite->SetVisible(true);
    }
    sprite->SetLayer(kEdgeArrowLayer, true);
}

// --- the frame ---

void cRadar::PlacePlayers() {
    for (int32_t index = 0; index < 2; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr) continue;
        const cEntity& carrier = CarrierOf(*player);
        if (index == PlayerTable().CurrentIndex()) {
            cSprite* arrow = GetPlayerArrowSprite();
            if (arrow == nullptr) continue;
            // Forced, so the arrow is placed even with the radar hidden; SetFade then gives it
            // alpha 0.
            PlaceIcon(arrow, carrier.GetPosition(), true, true);
            int32_t heading = -carrier.GetHeading();
            if (mMode != kModePdaMap && mRotateWithView != 0) {
                // A rotating radar turns with the camera, so the arrow shows the heading relative
                // to it. Without a camera the plain world heading stays.
                if (const cBaseCam* camera = GetPlayerCamera(index)) heading = camera->GetHeading() - carrier.GetHeading();
            }
            // The cast wraps negative headings into a full turn of 65536: -16384 becomes 49152.
            arrow->SetRotation(static_cast<uint16_t>(heading));
            continue;
        }
        cSprite* icon = SpriteOf(mOtherPlayerIconId);
        cSprite* edge = SpriteOf(mOtherPlayerEdgeId);
        const bool shown = (player->PresenceFlags() & cEntity::kPresenceAlive) != 0 && mOtherPlayerShown != 0;
        if (icon == nullptr || edge == nullptr) continue;
        // Visibility is set for both first; PlaceIcon and PlaceEdgeArrow may then hide one again,
        // depending on the radar setting.
        icon->SetVisible(shown);
        edge->SetVisible(shown);
        if (!shown) continue;
        PlaceIcon(icon, carrier.GetPosition(), true, false);
        PlaceEdgeArrow(edge, carrier.GetPosition(), true);
    }
}

void cRadar::PlaceDestination() {
    cSprite* icon = SpriteOf(mDestinationIconId);
    const bool hasNodes = mRoute.NodeCount() > 0;
    const bool noTarget = mRoute.CurrentTarget() == cGpsRoute::kNoTarget;
    const sFixedVector& destination = mRoute.DestinationPoint();
    if (icon != nullptr) {
        // With neither route nodes nor a direct route there is no destination to show.
        if (!hasNodes && !mRoute.IsDirect()) {
            icon->SetVisible(false);
        } else if (!noTarget) {
            if (mMode == kModePdaMap) {
                icon->SetVisible(mDestinationOnMap != 0);
                if (mDestinationOnMap != 0) PlaceIcon(icon, destination, true, false);
            } else {
                icon->SetVisible(false);
            }
        } else if (mMode == kModeHud) {
            if (mRoute.IsShown() && mRoute.IsDestinationMarked()) {
                icon->SetVisible(true);
                PlaceIcon(icon, destination, true, false);
            } else {
                icon->SetVisible(false);
            }
        } else {
            icon->SetVisible(mDestinationOnMap != 0);
            if (mDestinationOnMap != 0) PlaceIcon(icon, destination, true, false);
        }
    }
    if (cSprite* edge = SpriteOf(mDestinationEdgeId)) {
        // Stricter than the icon's test: a direct route without nodes gets no edge arrow.
        if (hasNodes && noTarget && mMode == kModeHud && mRoute.IsShown() && mRoute.IsDestinationMarked()) {
            edge->SetVisible(true);
            PlaceEdgeArrow(edge, destination, true);
        } else {
            edge->SetVisible(false);
        }
    }
}

void cRadar::Draw(int32_t /*frameTime*/) {
    // Repeated every frame because the radar button, and with it the centre, can move.
    if (cSprite* ring = SpriteOf(mRingId)) {
        const int32_t half = GetSize() / 2;
        ring->SetPosition(GetHudLeft() + half, half + kRadarTop);
        ring->SetScaleFromFixed((GetSize() * kFixedOne + kRingDesignSize / 2) / kRingDesignSize);
    }
    // Must precede the placing below, which measures from the centre. Startup took the camera's
    // position; from here on it is the player or his vehicle.
    if (const cPlayer* player = PlayerTable().Current()) mCentre = CarrierOf(*player).GetPosition();
    // Runs before the mStarted test, so flash requests are taken up even while no owner is
    // attached.
    UpdateFlash();
    if (mStarted == 0) return;

    PlacePlayers();

    cSprite* northIcon = SpriteOf(mNorthIconId);
    cSprite* northEdge = SpriteOf(mNorthEdgeId);
    const bool map = mMode == kModePdaMap;
    for (cSprite* sprite : {northIcon, northEdge}) {
        if (sprite != nullptr) sprite->SetVisible(!map);
    }
    if (!map) {
        // 200 units are about 80 radar pixels. Where the radius is smaller, the clamp keeps the
        // icon on the rim.
        const sFixedVector north{mCentre.x, mCentre.y + kNorthDistance, mCentre.z};
        if (northIcon != nullptr) PlaceIcon(northIcon, north, true, true);
        if (northEdge != nullptr) PlaceEdgeArrow(northEdge, north, true);
    }

    UpdatePositionBlips(*this, map);

    const bool taxi = mRoute.IsTaxiRequestOpen();
    const int32_t marks = MarkCount();
    for (int32_t mark = 0; mark < marks; ++mark) {
        cSprite* sprite = GetMarkIconSprite(mark);
        if (sprite == nullptr) continue;
        const sMark decoded = DecodeMark(cProgressRecord::GetMapEntry(static_cast<uint32_t>(mark)));
        sprite->SetVisible(true);
        // Chosen every frame, so the marks change palette as soon as a taxi request opens or
        // closes.
        sprite->style = MarkPalette(decoded.colour, taxi);
        // Not clamped: a mark beyond the rim or the view is hidden again, although it was made
        // visible just above.
        PlaceIcon(sprite, decoded.position, false, false);
    }

    PlaceDestination();

    if (map) {
        DrawPdaMap();
    } else {
        DrawHudRadar();
    }
}

// --- flash ---

void cRadar::UpdateFlash() {
    auto take = [this] {
        // Turning steady blue tells the player's listener (the scripts).
        if (mFlashRequest == 1 && mFlashMode != 1) {
            if (cPlayer* player = PlayerTable().Current()) player->PostPlayerEvent(kPlayerEventRadar);
        }
        mFlashMode = mFlashRequest;
        // The request's period becomes the running one only here, so a new period does not cut
        // short the countdown in progress.
        mFlashPeriod = mFlashDefaultPeriod;
        mFlashCountdown = mFlashDefaultPeriod;
        mFlashCount = 0;
    };
    // Goes to the first phase unless it is already there. From a phase outside the pair, the first
    // toggle therefore gives a.
    auto toggle = [this](uint8_t a, uint8_t b) { mFlashPhase = mFlashPhase == a ? b : a; };
    // A period of 0 is due on the next frame, just like a period of 1.
    if (mFlashCountdown > 0) --mFlashCountdown;
    const bool due = mFlashCountdown == 0;
    switch (mFlashMode) {
        case 0:
            mFlashPhase = kPhaseWhite;
            if (mFlashRequest != 0) take();
            return;
        case 1:
            mFlashPhase = kPhaseBlue;
            if (mFlashRequest != 1) take();
            return;
        default:
            break;
    }
    if (!due) return;
    // In modes 2 to 6 a different request is taken once the countdown ran out.
    if (mFlashRequest != mFlashMode) {
        take();
        return;
    }
    switch (mFlashMode) {
        case 2:
            // One grey blink. With period 12, taken at frame 0, it turns grey at frame 12, the
            // mode ends at frame 24 and white returns at frame 25.
            if (mFlashCount == 0) {
                mFlashPhase = kPhaseGrey;
                mFlashCount = 1;
                mFlashCountdown = mFlashPeriod;
            } else {
                // The request is cleared too; left at 2, mode 0 would take it up again on the next
                // frame.
                mFlashMode = mFlashRequest = 0;
                mFlashCount = 0;
            }
            return;
        case 3:
            toggle(kPhaseWhite, kPhaseBlue);
            break;
        case 4:
            toggle(kPhaseWhite, kPhaseGrey);
            break;
        case 5:
            toggle(kPhaseBlue, kPhaseRed);
            break;
        case 6:
            if (mFlashCount >= kMode6Blinks) {
                // The rest is over: blinking starts again.
                mFlashCount = 0;
            }
            toggle(kPhaseWhite, kPhaseGrey);
            ++mFlashCount;
            // Starting from white: grey, white and grey for 5 frames each, then white for the rest
            // of 60 before the count starts over.
            mFlashCountdown = mFlashCount >= kMode6Blinks ? kMode6Rest : kMode6Period;
            return;
        default:
            return;
    }
    // Reached only by modes 3, 4 and 5; the others set their own countdown or need none.
    mFlashCountdown = mFlashPeriod;
}

// Moves the tint one step per call towards the colour of the current phase. The table's order must
// match the kPhase values, and the mask keeps the index inside its four rows.
void cRadar::StepTint() {
    static constexpr std::array<std::array<int32_t, 3>, 4> kTargets{
        {{255, 255, 255}, {0, 0, 192}, {255, 0, 0}, {128, 128, 128}}};
    const std::array<int32_t, 3>& target = kTargets[mFlashPhase & 3];
    constexpr int32_t kStep = 63;
    for (size_t i = 0; i < 3; ++i) {
        const int32_t d = target[i] - mTint[i];
        // A remainder of 63 or less is taken in one go, so the tint never overshoots. From 255 to
        // 0 a channel runs 192, 129, 66, 3, 0 in five calls.
        mTint[i] = std::abs(d) <= kStep ? target[i] : mTint[i] + (d > 0 ? kStep : -kStep);
    }
}

}  // namespace Gui

// The one radar of the program, built on the first call, whichever code makes it.
Gui::cRadar& Radar() {
    static Gui::cRadar radar;
    return radar;
}

namespace {

// The radar is built before the game starts, with the program, and lives
// for the whole run.
[[maybe_unused]] const Gui::cRadar& gRadarAtStart = Radar();

}  // namespace

void InitRadar() { Radar().Init(); }

// With no owner attached this does little more than clear ids that are already 0; the tile table
// read by Init is kept.
void ResetRadar() { Radar().ShutdownFromPDA(); }

void ClearRadarMapState() { Radar().SetMode(Gui::cRadar::kModeHud); }
