/*
 * Keeps the live primitives in one linked list and drives their drawing and their blips from it.
 * Construction appends a primitive and gives it a staggered pop-in; destruction frees its sprites
 * and unlinks it. RenderPositions updates a primitive before deciding whether to draw it, while
 * UpdatePositionBlips creates, places and grows the sprites of shown blips through the radar it is
 * given. A blip that cannot be placed may give its sprites back and wait out a countdown, so a
 * shown blip can be without sprites. Changing an icon or colour also destroys them, and a later
 * UpdateBlip builds them anew.
 */
#include "engine/core/PositionPrimitive.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/HudRequests.h"
#include "engine/core/Markers.h"
#include "engine/core/Process.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"

namespace {

uPermanentPool gPositionPool;
sPositionList gPositionList;

// Pop-in: a waiting phase counts up to -8192, a growing one runs from 0
// down to -8192 while the sprite grows, and a settling one shrinks from 2.0
// to the blip's scale.
constexpr int32_t kPopInStart = -8192;
// One more wait step from -8601 would land on -8192, which the growing branch treats as fully
// grown. Phases above -8602 therefore go to 0, where growth begins.
constexpr int32_t kPopInLastWait = -8602;
constexpr int32_t kPopInWaitStep = 409;
constexpr int32_t kPopInGrowStep = 2867;
constexpr int32_t kPopInPeak = 8192;
constexpr int32_t kPopInSettleStep = 819;
constexpr int16_t kStaggerStep = 410;
// A burst of thirty primitives reaches this cap. The earliest starting phase is then -8192 - 12288
// = -20480, which still fits the 16-bit field.
constexpr int16_t kStaggerMax = 12288;

// The overlay sprites sit this far right of their main sprite.
constexpr int32_t kOverlayOffsetX = 7;

// More than the entity pools of the lists ClearArea walks hold together
// (peds, players, props, vehicles and pickups: 174), so one collection takes
// them all.
constexpr size_t kMaxClearedEntities = 256;

// Colour codes 4..12 pick these table entries; any other code is yellow.
constexpr std::array<uint8_t, 9> kBlipColourEntries = {10, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t kDefaultBlipColourEntry = 2;
constexpr uint32_t kBlipTintAlpha = 0xF8;

// Packs red into the lowest byte, then green, blue and alpha. Code 4 takes entry 10, code 5 entry
// 0, and code 0 falls back to entry 2. The shift by 3 widens a component of 31 to 248, so a pure
// red of 31 becomes 0xF80000F8.
uint32_t BlipTint(int32_t code) {
    const uint8_t entry = code >= 4 && code <= 12 ? kBlipColourEntries[code - 4] : kDefaultBlipColourEntry;
    const sMarkerColour& c = MarkerColourTable[entry];
    return (uint32_t{c.red} << 3) | (uint32_t{c.green} << 3 << 8) | (uint32_t{c.blue} << 3 << 16) |
           (kBlipTintAlpha << 24);
}

// One pop-in step of a sprite pair's phase towards the blip's scale.
void PopInStep(int16_t& phase, int32_t scale, cSprite* sprite) {
    // With a scale of 4096, a phase of 0 shows 2867, 5734 and 8192, then 7373, 6554, 5735, 4916,
    // 4097 and at last 4096, where it rests.
    if (phase == scale) return;
    int32_t p = phase;
    // Stays 0 through the wait, so a staggered blip already has its sprite but shows it at no
    // size.
    int32_t shown = 0;
    if (p < kPopInStart) {
        p = p > kPopInLastWait ? 0 : p + kPopInWaitStep;
    } else if (p <= 0) {
        // A primitive made without stagger starts at exactly -8192, fails this test at once and
        // begins at the peak instead of growing.
        if (p - kPopInGrowStep >= kPopInStart) {
            shown = kPopInGrowStep - p;
            p -= kPopInGrowStep;
        } else {
            p = shown = kPopInPeak;
        }
    } else {
        // A scale raised after settling ends here, as SetScale has already resized the sprites. A
        // lowered one is approached by 819 a step.
        if (scale >= p) return;
        p = shown = std::max(p - kPopInSettleStep, scale);
    }
    phase = static_cast<int16_t>(p);
    if (sprite != nullptr) sprite->SetScaleFromFixed(shown);
}

// An overlay sprite follows its main sprite's size and visibility.
void FollowMainSprite(cSprite* overlay, const cSprite& main) {
    if (overlay == nullptr) return;
    overlay->SetScale(main.scaleX);
    overlay->SetVisible(main.visible != 0);
    overlay->SetPosition(main.x + kOverlayOffsetX, main.y);
}

void SetSpriteAlpha(cSprite* sprite, float alpha) {
    if (sprite != nullptr) sprite->SetAlpha(alpha);
}

}  // namespace

cPool& PositionPool() { return gPositionPool.pool; }

void CreatePositionPool() { PositionPool().Create("Areas", kPositionPoolCount, kPositionElementSize); }

const sPositionList& PositionList() { return gPositionList; }

void AppendToPositionList(iPosition& primitive) {
    // Walks the links rather than the primitives, so the first entry of an empty list is written
    // the same way as a later one.
    iPosition** link = &gPositionList.head;
    while (*link != nullptr) link = &(*link)->mNext;
    *link = &primitive;
    primitive.mNext = nullptr;
}

void UnlinkFromPositionList(iPosition& primitive) {
    for (iPosition** link = &gPositionList.head; *link != nullptr; link = &(*link)->mNext) {
        if (*link == &primitive) {
            *link = primitive.mNext;
            primitive.mNext = nullptr;
            return;
        }
    }
    // A primitive that outlives ResetPositionList is no longer linked and ends here when it is
    // deleted, so the list may be reset only after its primitives are gone.
    FatalError("position primitive %p is not in the position list", static_cast<void*>(&primitive));
}

// --- life ---

void* iPosition::operator new(std::size_t size) noexcept {
    // A class too large for an element would overrun its neighbour.
    if (size > PositionPool().Unit()) FatalError("position primitive of %zu bytes does not fit an Areas element", size);
    return PositionPool().Alloc();
}

void iPosition::operator delete(void* element) noexcept {
    if (element != nullptr) PositionPool().Free(element);
}

void HoldPosition(iPosition& primitive) { primitive.SetRefCount(primitive.RefCount() + 1); }

// The caller's pointer is emptied before the delete, so code run by the destructor cannot reach
// the dying primitive through it. New primitives start with a count of 0, and a release at 0
// deletes just as one at 1 does; an owner must call HoldPosition first.
void ReleasePosition(iPosition*& reference) {
    iPosition* primitive = reference;
    reference = nullptr;
    if (primitive == nullptr) return;
    if (primitive->RefCount() <= 1) {
        delete primitive;
    } else {
        primitive->SetRefCount(primitive->RefCount() - 1);
    }
}

iPosition::iPosition() {
    // During construction this calls the version of this class, even when a derived class
    // overrides SetScale.
    SetScale(kFixedOne);
    AppendToPositionList(*this);
    // Each primitive made before the counter decays starts 410 further back, so a burst pops in
    // one after another: -8192, -8602, -9012 and so on.
    mRadarPopIn = mPointerPopIn = static_cast<int16_t>(kPopInStart - gPositionList.popInStagger);
    gPositionList.popInStagger = std::min<int16_t>(gPositionList.popInStagger + kStaggerStep, kStaggerMax);
}

iPosition::~iPosition() {
    mBlipShown = 0;
    DestroyBlipSprites();
    UnlinkFromPositionList(*this);
}

// --- virtual operations ---

void iPosition::SetScale(int32_t scale) {
    mScale = static_cast<int16_t>(scale);
    for (cSprite* sprite : {mRadarSprite, mPointerSprite, mRadarOverlaySprite, mPointerOverlaySprite}) {
        if (sprite != nullptr) sprite->SetScaleClamped(scale);
    }
}

// Works in two passes: the first deletes matching entities, the second empties the seats of
// vehicles inside. The second runs only when both peds and ejectOccupants are set, and does not
// need the vehicles flag.
void iPosition::ClearArea(bool vehicles, bool peds, bool pickups, bool props, int32_t pedTypeFilter,
                          bool ejectOccupants) {
    uint32_t lists = 0;
    if (vehicles) lists |= kVehicleEntityLists;
    if (peds) lists |= kPedEntityLists;
    if (pickups) lists |= kPickupEntityLists;
    if (props) lists |= kPropEntityLists;

    sFixedVector centre;
    GetPosition(centre);
    int32_t radius = 0;
    GetRadius(radius);
    const bool filtered = pedTypeFilter != kNoPedTypeFilter;
    auto driverMatches = [&](const cVehicle& vehicle) {
        return !filtered || vehicle.GetDriverPedType() == pedTypeFilter;
    };
    // Deletion is deferred, but collecting first keeps the walk off entities
    // that change lists.
    std::array<cEntity*, kMaxClearedEntities> found{};
    // Both passes fill the same array from its start, so a returned span is good only until the
    // next call.
    auto collect = [&](uint32_t mask) {
        cSectorEntityIterator it;
        if (it.Begin(centre, radius, mask) == nullptr) return std::span<cEntity*>{};
        return std::span<cEntity*>(found.data(), static_cast<size_t>(it.Collect(found)));
    };

    if (lists != 0) {
        for (cEntity* entity : collect(lists)) {
            // The grid is searched by the bounding radius, which can reach past the real shape;
            // ContainsPoint makes the exact decision.
            if (entity->IsScriptOwned() || !ContainsPoint(entity->GetPosition(), kFixedOne)) continue;
            const int32_t type = entity->GetTypeId();
            if (IsDynamicPropTypeId(type)) {
                // Only a prop can say it may go.
                const auto* prop = dynamic_cast<const cDynamicProp*>(entity);
                if (prop == nullptr || prop->IsPersistent()) continue;
            }
            // With a filter a vehicle is judged by its driver's ped type. Props and pickups ignore
            // the filter.
            if (filtered && IsVehicleTypeId(type)) {
                const auto* vehicle = dynamic_cast<const cVehicle*>(entity);
                if (vehicle == nullptr || !driverMatches(*vehicle)) continue;
            }
            if (filtered && IsPedTypeId(type)) {
                const auto* ped = dynamic_cast<const cPed*>(entity);
                if (ped == nullptr || ped->GetPedType() != pedTypeFilter) continue;
            }
            entity->Delete(false);
        }
    }

    if (peds && ejectOccupants) {
        for (cEntity* entity : collect(kVehicleEntityLists)) {
            auto* vehicle = dynamic_cast<cVehicle*>(entity);
            // Script-owned vehicles are not spared in this pass. The driver alone decides for the
            // filter, so passengers of other ped types are put out as well.
            if (vehicle == nullptr || !ContainsPoint(vehicle->GetPosition(), kFixedOne) || !driverMatches(*vehicle)) {
                continue;
            }
            for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
                // A seat must both exist in the vehicle's mask and be taken: a mask of 3 leaves
                // only seats 0 and 1 to look at.
                if ((vehicle->Seats().SeatMask() & (1u << seat)) == 0 || !vehicle->Seats().IsSeatTaken(seat)) continue;
                vehicle->WarpOutOfSeat(seat, true, true, true, true, false);
            }
        }
    }
}

// --- blip ---

void iPosition::ShowBlip(uint8_t layer) {
    mSpriteLayer = layer;
    mBlipShown = 1;
}

void iPosition::HideBlip() {
    mBlipShown = 0;
    DestroyBlipSprites();
}

void iPosition::SetBlipIcon(int32_t icon, bool main) {
    if (icon < 0 || icon > kMaxIcon) return;
    DestroyBlipSprites();
    (main ? mMainIcon : mOverlayIcon) = static_cast<uint8_t>(icon);
    // A scale set for the earlier icon is dropped, so a caller that wants another size must call
    // SetScale after this.
    mScale = kFixedOne;
}

void iPosition::SetBlipColour(int32_t code, bool main) {
    if (code < 0 || code > kMaxColourCode) return;
    // The colour code is also passed to CreateSprite as the style, so the sprites have to be made
    // again to take it.
    DestroyBlipSprites();
    (main ? mMainColour : mOverlayColour) = static_cast<uint8_t>(code);
    if (mRetint != 0) ApplyBlipColours();
}

void iPosition::SetBlipAtEdge(bool flag) {
    mBlipFlags = flag ? (mBlipFlags | kBlipKeepAtEdge) : (mBlipFlags & ~kBlipKeepAtEdge);
}

// Phase 0 is where growth begins, so this skips the staggered wait.
void iPosition::RestartPopIn() { mRadarPopIn = mPointerPopIn = 0; }

void iPosition::DestroySprite(cSprite*& sprite) {
    // The frames belong to the radar's sprite set.
    SpriteManager().DestroySprite(sprite, false);
    sprite = nullptr;
}

void iPosition::DestroyBlipSprites() {
    DestroySprite(mRadarSprite);
    DestroySprite(mPointerSprite);
    DestroySprite(mRadarOverlaySprite);
    DestroySprite(mPointerOverlaySprite);
}

void iPosition::CreateBlipSprites(iBlipRadar& radar) {
    const bool flag4 = (mBlipFlags & kBlipFlag4) != 0;
    auto make = [&](cSprite*& sprite, uint8_t icon, int32_t drawType, uint8_t style) {
        // An existing sprite is kept and reported as false, so the set-up after each call runs
        // only for a sprite made just now.
        if (sprite != nullptr) return false;
        sprite = SpriteManager().CreateSprite(radar.GetIconFrame(icon), nullptr, nullptr, nullptr, 0, 0,
                                              drawType, style, nullptr, nullptr);
        if (sprite == nullptr) return false;
        sprite->SetFlag4(flag4);
        sprite->SetScaleClamped(mScale);
        return true;
    };
    if (make(mRadarSprite, mMainIcon, 1, mMainColour)) mRadarSprite->SetLayer(mSpriteLayer, true);
    make(mPointerSprite, mMainIcon, 0, mMainColour);
    if (mOverlayIcon != kNoIcon) {
        if (make(mRadarOverlaySprite, mOverlayIcon, 1, mOverlayColour)) {
            mRadarOverlaySprite->SetLayer(mSpriteLayer, true);
            mRadarOverlaySprite->SetVisible(true);
        }
        if (make(mPointerOverlaySprite, mOverlayIcon, 0, mOverlayColour)) {
            mPointerOverlaySprite->SetVisible(true);
            mPointerOverlaySprite->SetDrawWhenPaused(true);
        }
    }
    ApplyBlipColours();
    // The radar's fade brings them in.
    if (!HudOverlayRequests().IsVisible() && CurrentScreen().GetCurrentAppId() == iCurrentScreen::kHudAppId) {
        // Overlay sprites may be absent here; SetSpriteAlpha passes over null.
        for (cSprite* sprite : {mRadarSprite, mPointerSprite, mRadarOverlaySprite, mPointerOverlaySprite}) {
            SetSpriteAlpha(sprite, 0.0f);
        }
    }
}

void iPosition::ApplyBlipColours() {
    const uint32_t main = BlipTint(mMainColour);
    const uint32_t overlay = BlipTint(mOverlayColour);
    if (mRadarSprite != nullptr) mRadarSprite->colour = main;
    if (mPointerSprite != nullptr) mPointerSprite->colour = main;
    if (mRadarOverlaySprite != nullptr) mRadarOverlaySprite->colour = overlay;
    if (mPointerOverlaySprite != nullptr) mPointerOverlaySprite->colour = overlay;
}

void iPosition::UpdateBlip(iBlipRadar& radar) {
    sFixedVector position;
    GetPosition(position);
    const bool hasOverlay = mOverlayIcon != kNoIcon;
    if (mRadarSprite == nullptr || mPointerSprite == nullptr ||
        (hasOverlay && (mRadarOverlaySprite == nullptr || mPointerOverlaySprite == nullptr))) {
        CreateBlipSprites(radar);
    }
    // Only the two main sprites are required. If an overlay could not be made, the blip carries on
    // without it and creation is tried again at the next update.
    if (mRadarSprite == nullptr || mPointerSprite == nullptr) {
        // The sprite pool is full: give back what was made and wait as for a
        // failed placement.
        mBlipRetry = kBlipRetryFrames;
        DestroyBlipSprites();
        return;
    }

    PopInStep(mRadarPopIn, mScale, mRadarSprite);
    const bool keepAtEdge = (mBlipFlags & kBlipKeepAtEdge) != 0;
    // Forced: with the radar switched off the blip stays placed (the radar's
    // fade makes it invisible) so that its screen-edge arrow can lead to it.
    const uint32_t placed = radar.PlaceIcon(mRadarSprite, position, keepAtEdge, true);
    // A blip kept at the edge holds on to its sprites even when the radar reports it as not
    // placed.
    if ((placed & iBlipRadar::kPlaced) == 0 && !keepAtEdge) {
        // Far-away blips do not hold sprites.
        mBlipRetry = kBlipRetryFrames;
        // The pop-in phase is not reset, so a settled blip that comes back into range appears at
        // its full scale without popping in again.
        DestroyBlipSprites();
        return;
    }
    // Must follow PlaceIcon, because the overlay copies the position and visibility the main
    // sprite has now.
    FollowMainSprite(mRadarOverlaySprite, *mRadarSprite);

    // With the radar switched off every blip gets its screen-edge arrow.
    if (mShowPointer == 0 && (SavedSettingsWord() & savegame::kSettingRadarHidden) == 0) {
        mPointerSprite->SetVisible(false);
        if (mPointerOverlaySprite != nullptr) mPointerOverlaySprite->SetVisible(false);
        return;
    }
    // This phase advances only while the arrow is shown, so an arrow switched on later still gets
    // its own pop-in.
    PopInStep(mPointerPopIn, mScale, mPointerSprite);
    mPointerSprite->SetVisible(true);
    radar.PlaceEdgeArrow(mPointerSprite, position, true);
    FollowMainSprite(mPointerOverlaySprite, *mPointerSprite);
}

// --- the list ---

void ResetPositionList() { gPositionList = {}; }

void DecayPopInStagger() {
    if (gPositionList.popInStagger > 0) {
        gPositionList.popInStagger = std::max<int16_t>(gPositionList.popInStagger - kStaggerStep, 0);
    }
}

void RenderPositions() {
    GetGlInterface().SetCullFace(0);
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    iPosition* next = nullptr;
    for (iPosition* primitive = gPositionList.head; primitive != nullptr; primitive = next) {
        // Read before Update, since the primitive and its link may be gone afterwards.
        next = primitive->Next();
        // A step may delete the primitive; the reference tells.
        cWeakRef alive;
        alive.Assign(primitive);
        primitive->Update();
        // Update runs even for primitives without the 3D flag, and the flag is read after it, so a
        // marker that clears its flag there is not drawn in this pass.
        if (alive.Target() == nullptr || !primitive->Shows3D()) continue;
        sFixedVector position;
        primitive->GetPosition(position);
        int32_t radius = 0;
        primitive->GetRadius(radius);
        // Without a camera nothing is in view.
        if (camera != nullptr && camera->IsSphereInView(position, radius)) {
            primitive->Render();
        } else {
            primitive->OnCulled();
        }
    }
}

void UpdatePositionBlips(iBlipRadar& radar, bool force) {
    for (iPosition* primitive = gPositionList.head; primitive != nullptr; primitive = primitive->Next()) {
        if (!primitive->IsBlipShown()) continue;
        if (force) {
            primitive->SetBlipRetryCountdown(0);
        } else if (primitive->BlipRetryCountdown() > 0) {
            // A countdown of 30 is used up over 30 passes, and the blip is tried again on the
            // 31st.
            primitive->SetBlipRetryCountdown(primitive->BlipRetryCountdown() - 1);
            continue;
        }
        primitive->UpdateBlip(radar);
    }
}

// The radar pair and the edge-arrow pair fade separately. Hidden blips are skipped, as HideBlip
// has already destroyed their sprites.
void SetPositionBlipAlpha(float radarAlpha, float pointerAlpha) {
    for (iPosition* primitive = gPositionList.head; primitive != nullptr; primitive = primitive->Next()) {
        if (!primitive->IsBlipShown()) continue;
        SetSpriteAlpha(primitive->RadarSprite(), radarAlpha);
        SetSpriteAlpha(primitive->RadarOverlaySprite(), radarAlpha);
        SetSpriteAlpha(primitive->PointerSprite(), pointerAlpha);
        SetSpriteAlpha(primitive->PointerOverlaySprite(), pointerAlpha);
    }
}

cSprite* FindBlipNear(int32_t x, int32_t y, int32_t radius) {
    cSprite* nearest = nullptr;
    int64_t best = static_cast<int64_t>(radius) * radius;
    for (iPosition* primitive = gPositionList.head; primitive != nullptr; primitive = primitive->Next()) {
        cSprite* sprite = primitive->RadarSprite();
        if (!primitive->IsBlipShown() || sprite == nullptr) continue;
        const int64_t dx = sprite->x - x;
        const int64_t dy = sprite->y - y;
        const int64_t d = dx * dx + dy * dy;
        // With a radius of 10 the limit is 100: an offset of (6, 7) gives 85 and is found, (6, 8)
        // gives 100 and is not. On a tie the older primitive wins, as it comes first in the list.
        if (d < best) {
            best = d;
            nearest = sprite;
        }
    }
    return nearest;
}

// The blips stay marked as shown, so later calls of UpdatePositionBlips create their sprites
// again.
void DestroyPositionBlips() {
    for (iPosition* primitive = gPositionList.head; primitive != nullptr; primitive = primitive->Next()) {
        if (primitive->IsBlipShown()) primitive->DestroyBlipSprites();
    }
}
