/*
 * Turns file records into a table of garages, moves their doors and answers lookups. Loading
 * replaces the whole table behind gGarageMgr, and an entry is counted only once it owns both its
 * areas. Door props arrive separately and are matched to entries by type and position. Opening or
 * closing a door sets its state; UpdateGarageDoor then does the moving, one step a call.
 * References to entries end with the table, so none may be kept across a reload or FreeGarages.
 */
#include "engine/core/Garages.h"

#include <cstdlib>
#include <memory>

#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/world/DynamicProp.h"

namespace {

constexpr const char* kGarageFile = "garages.dat";

// The inside is 12 x 20 units turned by the heading.
constexpr int32_t kInsideWidth = 12;
constexpr int32_t kInsideDepth = 20;
// The entrance, in 4.12 taken to the unit below: 14.4 x 9.6 units, its
// base 4.8 units out from the garage and 0.5 up, 1.0 high.
constexpr int64_t kEntranceWidth = 0xE666;
constexpr int64_t kEntranceDepth = 0x9999;
constexpr int64_t kEntranceDistance = 0x4CCC;
constexpr int32_t kEntranceLift = kFixedOne / 2;
constexpr int32_t kEntranceHeight = kFixedOne;

constexpr int64_t kFarthestGarage = 2048000000;
// How far the sums x + y of a door prop and its garage may differ.
constexpr int64_t kDoorReach = 4095;

constexpr uint16_t kDoorSound = 88;
constexpr int32_t kDoorSoundVolume = 127;
constexpr int32_t kDoorSoundDistance = 1500;

std::unique_ptr<cGarageMgr> gGarageMgr;
// Script handles of no garage point here for the whole run.
sGarage gEmptyGarage;

// Multiplies in 64 bits and shifts back to 4.12: 0x4CCC (19660) by a cosine of 4096 gives 19660
// again.
int32_t Scaled(int64_t factor, int32_t value) { return static_cast<int32_t>((factor * value) >> kFixedShift); }

// Drops one reference and clears the caller's pointer, so a second release of the same field does
// nothing. The last holder deletes the area; otherwise only the count goes down.
void ReleaseArea(sAreaPrimitive*& area) {
    if (area == nullptr) return;
    if (area->RefCount() <= 1) {
        delete area;
    } else {
        area->SetRefCount(area->RefCount() - 1);
    }
    area = nullptr;
}

// A flat box with no size yet, held once.
sAreaPrimitive* MakeGarageArea() {
    auto* area = new sAreaPrimitive({0, 0, 0}, 0, 0, 0, sAreaPrimitive::kShapeBox);
    if (area != nullptr) area->SetRefCount(1);
    return area;
}

void FireOpened(const sGarage& garage) {
    if (auto* receiver = garage.openedCallback.receiver.Get<cEventHandler>()) {
        receiver->HandleEvent(garage.openedCallback.Index());
    }
}

}  // namespace

sGarage::~sGarage() { ReleaseAreas(); }

void sGarage::ReleaseAreas() {
    ReleaseArea(inside);
    ReleaseArea(entrance);
    door.Assign(nullptr);
}

// --- the table ---

uint32_t cGarageMgr::AddRecords(std::span<const uint8_t> bytes) {
    size_t records = bytes.size() / kRecordBytes;
    if (bytes.size() % kRecordBytes != 0) {
        Trace("Garages: %zu bytes left over after %zu records are ignored", bytes.size() % kRecordBytes, records);
    }
    // The cut comes before the position check, so a record skipped among the first 30 is not made
    // up for by the next one in the file.
    if (records > kMaxGarages) {
        Trace("Garages: %zu records, only the first %u are used", records, kMaxGarages);
        records = kMaxGarages;
    }
    uint32_t added = 0;
    for (size_t i = 0; i < records; ++i) {
        const uint8_t* record = bytes.data() + i * kRecordBytes;
        const sFixedVector position = {static_cast<int32_t>(ReadLittleEndian32(record)),
                                       static_cast<int32_t>(ReadLittleEndian32(record + 4)),
                                       static_cast<int32_t>(ReadLittleEndian32(record + 8))};
        // Off the map no player can reach it, and its areas and distances
        // would overflow; a base height keeps whole units in 16 bits.
        const int32_t baseHeight = position.z >> kFixedShift;
        // Narrowing and comparing finds heights outside -32768 to 32767 units: 40000 would come
        // back as -25536.
        if (!IsOnSectorGrid(position.x, position.y) || baseHeight != static_cast<int16_t>(baseHeight)) {
            Trace("%s: garage %zu at (%d, %d, %d) lies outside the world; skipped", kGarageFile, i, position.x,
                  position.y, position.z);
            continue;
        }
        const auto heading = static_cast<int16_t>(ReadLittleEndian16(record + 12));
        if (AddGarage(position, heading, ReadLittleEndian16(record + 14))) ++added;
    }
    return added;
}

// Fills the entry at mCount and raises the count last. On failure both areas are given back and
// the slot stays free for the next call.
bool cGarageMgr::AddGarage(const sFixedVector& position, int16_t heading, uint16_t doorPropType) {
    if (mCount >= kMaxGarages) {
        Trace("Garages: the table holds %u garages; no more", kMaxGarages);
        return false;
    }
    sGarage& garage = mGarages[mCount];
    garage.ReleaseAreas();
    garage.inside = MakeGarageArea();
    garage.entrance = MakeGarageArea();
    // A garage without its areas could not be found or bound to its door.
    if (garage.inside == nullptr || garage.entrance == nullptr) {
        Trace("Garages: no room in the \"Areas\" pool for garage %u", mCount);
        garage.ReleaseAreas();
        return false;
    }
    garage.doorState = sGarage::kDoorClosed;

    const int32_t s = FixedSin(heading);
    const int32_t c = FixedCos(heading);
    // The turned corner (12, -20), made positive.
    garage.inside->SetBox(position, std::abs(kInsideWidth * c + kInsideDepth * s),
                          std::abs(kInsideDepth * c - kInsideWidth * s), 0);

    const sFixedVector entranceBase = {position.x + Scaled(kEntranceDistance, s),
                                       position.y + Scaled(kEntranceDistance, c), position.z + kEntranceLift};
    garage.entrance->SetBox(entranceBase, std::abs(Scaled(kEntranceWidth, c) + Scaled(kEntranceDepth, s)),
                            std::abs(Scaled(kEntranceDepth, c) - Scaled(kEntranceWidth, s)), kEntranceHeight);

    garage.doorOffset = 0;
    garage.baseHeight = static_cast<int16_t>(position.z >> kFixedShift);
    garage.heading = heading;
    garage.doorPropType = doorPropType;
    ++mCount;
    return true;
}

bool LoadGarages() {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes(RomArchive().LoadFile(kGarageFile, &size));
    // A failed read still replaces the old table with an empty one, so GarageMgr() is not null
    // afterwards and the earlier garages are gone.
    if (!bytes) {
        LoadGaragesFromBytes({});
        Trace("Garages: cannot read \"%s\"", kGarageFile);
        return false;
    }
    return LoadGaragesFromBytes(std::span<const uint8_t>(bytes.get(), size));
}

bool LoadGaragesFromBytes(std::span<const uint8_t> bytes) {
    FreeGarages();
    gGarageMgr = std::make_unique<cGarageMgr>();
    gGarageMgr->AddRecords(bytes);
    return true;
}

// Each garage gives back its areas as it goes.
void FreeGarages() { gGarageMgr.reset(); }

cGarageMgr* GarageMgr() { return gGarageMgr.get(); }

sGarage& EmptyGarage() { return gEmptyGarage; }

// --- doors ---

void UpdateGarageDoor(sGarage& garage) {
    // The prop is placed from the offset the previous call left, so it trails the stored offset by
    // one step. Without a prop the door still moves and reaches its end state; only placing,
    // blocking and sound drop out.
    if (auto* prop = garage.door.Get<cDynamicProp>()) {
        const sFixedVector& at = prop->GetPosition();
        // In 32 bits: a 16-bit sum wraps once a base height of 5 meets an
        // open door.
        prop->SetPosition({at.x, at.y, garage.doorOffset + garage.baseHeight * kFixedOne});
        switch (garage.doorState) {
            case sGarage::kDoorOpen:
                prop->SetCollidable(false);
                break;
            case sGarage::kDoorClosing:
            case sGarage::kDoorOpening:
                prop->SetCollidable(true);
                SoundManager().PlayEntitySound(kDoorSound, kDoorSoundVolume, prop->SoundSlot(), kDoorSoundDistance,
                                               cSoundManager::kNoVariant, true, nullptr, false);
                break;
            case sGarage::kDoorClosed:
                prop->SetCollidable(true);
                break;
            default:
                break;
        }
    }

    // The end tests use the offset from before the step. From 0, fourteen steps give 11466, three
    // short of kDoorNearlyOpen; the fifteenth gives 12285, and the sixteenth call sets 12288 and
    // ends the opening.
    const int16_t before = garage.doorOffset;
    if (garage.doorState == sGarage::kDoorOpening) {
        if (garage.doorOffset < sGarage::kDoorOpenOffset) garage.doorOffset += sGarage::kDoorStep;
        if (before >= sGarage::kDoorNearlyOpen) {
            // Open before the callback runs, so that a callback that closes
            // the door again is not undone.
            garage.doorOffset = sGarage::kDoorOpenOffset;
            garage.doorState = sGarage::kDoorOpen;
            FireOpened(garage);
        }
    } else if (garage.doorState == sGarage::kDoorClosing) {
        // From 12288, fifteen steps leave 3; the sixteenth gives -816, which is set to 0 as the
        // door closes.
        if (garage.doorOffset > 0) garage.doorOffset -= sGarage::kDoorStep;
        if (before <= sGarage::kDoorStep) {
            garage.doorOffset = 0;
            garage.doorState = sGarage::kDoorClosed;
            if (auto* prop = garage.door.Get<cDynamicProp>()) prop->SetCollidable(true);
        }
    }
}

void UpdateGarages() {
    if (!gGarageMgr) return;
    for (uint32_t i = 0; i < gGarageMgr->Count(); ++i) UpdateGarageDoor(gGarageMgr->Garage(i));
}

void AttachGarageDoor(uint16_t propType, cDynamicProp& prop) {
    if (!gGarageMgr) return;
    const sFixedVector& at = prop.GetPosition();
    for (uint32_t i = 0; i < gGarageMgr->Count(); ++i) {
        sGarage& garage = gGarageMgr->Garage(i);
        if (garage.doorPropType != propType || garage.inside == nullptr) continue;
        const sFixedVector& centre = garage.inside->centre;
        // Both sides: a prop far off on the low side must not bind either.
        const int64_t difference = (int64_t{at.x} + at.y) - (int64_t{centre.x} + centre.y);
        // The sums are taken in 64 bits because two 32-bit coordinates can overflow. A prop at
        // (10.0, 5.0) and a centre at (10.5, 4.75) differ by -0.25, or -1024, and bind; a
        // difference of one whole unit, 4096, does not.
        if (std::llabs(difference) <= kDoorReach) {
            garage.door.Assign(&prop);
            // Holds only until the next UpdateGarageDoor, which sets blocking from the door's
            // state; a closed door then blocks again.
            prop.SetCollidable(false);
            return;
        }
    }
}

// The offset is kept, so a closing door turns round from where it is. On a door already open, the
// next update ends the opening at once and fires the callback again.
void OpenGarageDoor(sGarage& garage) {
    garage.doorState = sGarage::kDoorOpening;
    if (auto* prop = garage.door.Get<cDynamicProp>()) prop->SetCollidable(false);
}

void CloseGarageDoor(sGarage& garage) { garage.doorState = sGarage::kDoorClosing; }

// Distances are compared as whole 4.12 roots, so garages with equal roots tie and the earlier one
// stays. When the table counts no garages this returns entry 0, which has no areas.
sGarage& NearestGarage(const sFixedVector& point) {
    if (!gGarageMgr) return gEmptyGarage;
    int64_t best = kFarthestGarage;
    uint32_t nearest = 0;
    for (uint32_t i = 0; i < gGarageMgr->Count(); ++i) {
        const sAreaPrimitive* inside = gGarageMgr->Garage(i).inside;
        if (inside == nullptr) continue;
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(point, inside->centre))));
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return gGarageMgr->Garage(nearest);
}

int16_t GetGarageHeading(const sGarage& garage) { return garage.heading; }
