/*
 * Wraps an engine garage for scripts. A default reference points at the shared empty garage
 * instead of null, so the commands read through the pointer without a null check, and opening and
 * closing compare against that garage first. GetGarageNear picks its garage by scanning the whole
 * table.
 */
#include "script/runtime/GarageCommands.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Entity.h"
#include "engine/core/Garages.h"

namespace {

constexpr int32_t kDegreeUnits = 182;
constexpr int32_t kDoorSoundVolume = 127;
constexpr int32_t kDoorSoundRange = 1500;
constexpr int64_t kFarthest = 2048000000;

Location LocationOn(sAreaPrimitive* area) {
    Location location;
    location.SetPrimitive(area);
    return location;
}

void PlayAtDoor(const sGarage& garage, uint16_t sound) {
    const auto* door = garage.door.Get<cEntity>();
    if (door == nullptr) return;
    SoundManager().PlaySoundAtPosition(sound, kDoorSoundVolume, door->GetPosition(), kDoorSoundRange, true, false);
}

}  // namespace

Garage::Garage() : mGarage(&EmptyGarage()) {}

Location Garage::GetDoorwayLocation() const { return LocationOn(mGarage->entrance); }

Location Garage::GetInteriorLocation() const { return LocationOn(mGarage->inside); }

// Integer division drops the remainder: a heading of 16384 / 182 gives 90.
int32_t Garage::GetHeading() const { return GetGarageHeading(*mGarage) / kDegreeUnits; }

// The empty garage is shared by every reference that holds none: its door
// state stays closed, or a later reference would read another's door.
void Garage::Open() {
    if (mGarage != &EmptyGarage()) OpenGarageDoor(*mGarage);
}

void Garage::Close() {
    if (mGarage != &EmptyGarage()) CloseGarageDoor(*mGarage);
}

void Garage::PlayDoorSoundA() const { PlayAtDoor(*mGarage, kDoorSoundA); }

void Garage::PlayDoorSoundB() const { PlayAtDoor(*mGarage, kDoorSoundB); }

int32_t Garage::GetDoorState() const { return mGarage->doorState; }

Garage GetGarageNear(const sFixedVector& point) {
    cGarageMgr* garages = GarageMgr();
    if (garages == nullptr || garages->Count() == 0) return Garage();
    int64_t best = kFarthest;
    uint32_t nearest = 0;
    for (uint32_t i = 0; i < garages->Count(); ++i) {
        const sAreaPrimitive* doorway = garages->Garage(i).entrance;
        // A garage without a doorway cannot win on distance, though the first garage is still
        // returned when no candidate beats the start value.
        if (doorway == nullptr) continue;
        const auto distance =
            static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(point, doorway->centre))));
        // Whole roots are compared, so squares of 100 and 101 both count as 10, and the strict
        // test then keeps the lower index.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return Garage(garages->Garage(nearest));
}

void MakeEmptyGarageRef(Garage& field) { field = Garage(); }
