/*
 * Implements what all kinds of vehicle share: set-up from a model's information record, collision
 * extents, flags, seats and occupants, and leaving the world. Both constructors end in Construct,
 * and the destructor gives back what is still held, even for a vehicle deleted without Remove.
 * Model questions go through GetInfo, which can return null, so callers fall back to a stored
 * value, zero or an early return. A real driver in seat 0 has a say in the vehicle: his task list
 * is preferred to its own, his category can lower its category, and he follows its update rate.
 * The slot flags and marked counts are shared between vehicles and cleared by ResetVehicleStatics.
 */
#include "engine/vehicles/Vehicle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"

namespace {

// Every vehicle kind, with the kind it derives from, freed into the vehicle
// pool. One table, in the file every vehicle links, so no kind is left out
// of the registry by the linker.
struct sVehicleClassRegistration {
    sVehicleClassRegistration() {
        const struct {
            int32_t id;
            int32_t parent;
            const char* name;
        } kinds[] = {
            {cVehicle::kTypeId, cPhysical::kTypeId, "cVehicle"},
            {cBoat::kTypeId, cVehicle::kTypeId, "cBoat"},
            {cJetSki::kTypeId, cBoat::kTypeId, "cJetSki"},
            {cPoliceBoat::kTypeId, cBoat::kTypeId, "cPoliceBoat"},
            {cHeli::kTypeId, cVehicle::kTypeId, "cHeli"},
            {cWheeledVehicle::kFirstTypeId, cVehicle::kTypeId, "cWheeledVehicle"},
            {cBike::kTypeId, cWheeledVehicle::kFirstTypeId, "cBike"},
            {cCar::kTypeId, cWheeledVehicle::kFirstTypeId, "cCar"},
            {cBulldozer::kTypeId, cCar::kTypeId, "cBulldozer"},
            {cHauler::kTypeId, cCar::kTypeId, "cHauler"},
            {cFireTruck::kTypeId, cCar::kTypeId, "cFireTruck"},
            {cTank::kTypeId, cCar::kTypeId, "cTank"},
            {cTanker::kTypeId, cCar::kTypeId, "cTanker"},
        };
        // The rows are registered in table order, and each parent that is itself in the table
        // stands above its children. Keep that order when adding a kind.
        for (const auto& kind : kinds) {
            RegisterProcessClass(static_cast<uint32_t>(kind.id), kVehiclePool, static_cast<uint32_t>(kind.parent),
                                 kind.name);
        }
    }
};
// Nothing reads this object; it exists so that its constructor fills the registry during static
// initialisation.
const sVehicleClassRegistration gVehicleClassRegistration;

}  // namespace

namespace {

tSlotFlags<kVehicleStaticSlots> gSlotFlags;
// Armed vehicles per player index, for indices 0 and 1. Mark and Unmark keep it in step with
// kFlagAAlarmArmed, so a vehicle counts at most once.
std::array<uint32_t, 2> gMarkedCounts{};

}  // namespace

cEntityListener* cVehicle::CreateListener() { return new cVehicleListener(); }

bool cVehicle::IsPoliceModel() const { return ::IsPoliceModel(mModel); }

// Turns the vehicle in place to face (x, y) and returns false, changing nothing, while it is
// attached. The direction is not normalised here, so it must already have length kFixedOne or the
// matrix would scale the vehicle.
bool cVehicle::SnapToAxis(int32_t x, int32_t y) {
    if (IsAttached()) return false;
    sFixedMatrix matrix = GetMatrix();
    // A level turn about the vertical axis whose forward row is (x, y, 0).
    const auto ax = static_cast<int16_t>(x);
    const auto ay = static_cast<int16_t>(y);
    // The rows are right, forward and up, with right being forward turned a quarter clockwise. For
    // (4096, 0) forward is (4096, 0, 0) and right is (0, -4096, 0); for (0, 4096) the result is
    // the identity.
    const int16_t rows[9] = {ay, static_cast<int16_t>(-ax), 0, ax, ay, 0, 0, 0, static_cast<int16_t>(kFixedOne)};
    std::copy(std::begin(rows), std::end(rows), std::begin(matrix.m));
    SetMatrix(matrix);
    return true;
}

sShortVector cVehicle::GetSeatDirection(int32_t) const { return {0, kFixedOne, 0}; }

// Judges by the real driver if there is one and by the default ped otherwise. RefreshPedClass is
// stricter: it also demands a virtual driver in seat 0.
void cVehicle::RefreshMayUseAttractors() {
    SetMayUseAttractors(IsCivilianKind(GetDriverPedType(), GetDriverPedVariant()));
}

void FreeVehicleElement(void* element) {
    if (element != nullptr) FreeEntityElement(kVehiclePool, element);
}

void ResetVehicleStatics() {
    gSlotFlags.Reset();
    ResetMarkedVehicleCounts();
    ResetVehicleSounds();
}

bool VehicleSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetVehicleSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }

// Keeps the nearest obstacle reported: one as far as or farther than the stored distance leaves
// the distance and the attractors alone. The wake request is honoured either way.
void cVehicle::NoteObstacle(int32_t distance, bool wake) {
    if (distance < mObstacleDistance) {
        mObstacleDistance = distance;
        SetAttractorsBlocked(true);
    }
    if (wake) SetAwake(true);
}

void cVehicle::GetSeatWorldPosition(int32_t seat, sFixedVector& position) const {
    const std::array<sFixedVector, 1> local{GetSeatOffset(seat)};
    std::array<sFixedVector, 1> world{};
    TransformPoints(local, world);
    position = world[0];
}

bool cVehicle::ExposesOccupant(const cEntity& ped) const {
    // A boat has no roof.
    if (IsBoat()) return true;
    const int32_t seat = mSeats.GetSeatOf(&ped);
    // ExposedSeats is a bit mask by seat number, so 0b0110 exposes seats 1 and 2. The range test
    // must come first, since a ped without a seat here gives no valid shift count.
    return seat >= 0 && seat < cSeats::kSeatCount && (mSeats.ExposedSeats() >> seat & 1) != 0;
}

// --- construction and destruction ---

namespace {

// Paint chip colours, chosen per model through kChipSelectors.
constexpr std::array<uint16_t, 54> kChipColours = {
    16800, 30621, 32767, 25336, 6842,  11561, 25434, 9481,  26987, 4282,  6572,  12618, 5204,  827,
    28003, 5872,  5533,  14700, 10111, 32767, 27450, 14626, 27450, 650,   12521, 26023, 17,    30620,
    12652, 30621, 12652, 21276, 671,   18735, 5704,  28539, 7593,  28539, 17,    7593,  5704,  12521,
    26023, 21276, 30620, 18735, 12652, 671,   32767, 10079, 4245,  32767, 12741, 4282};

struct sModelPick {
    uint8_t model;
    uint8_t value;
};
// Pairs a model with an index into kChipColours, so every value must stay below 54. Model 4 has
// index 11 and so gets colour 12618.
constexpr std::array<sModelPick, 54> kChipSelectors = {{
    {4, 11},  {6, 6},   {7, 10},  {8, 1},   {13, 4},  {18, 8},  {26, 9},  {28, 12}, {29, 13}, {30, 14}, {31, 15},
    {32, 16}, {34, 5},  {40, 3},  {42, 17}, {46, 19}, {47, 20}, {48, 21}, {49, 22}, {50, 23}, {52, 52}, {53, 48},
    {54, 49}, {55, 50}, {56, 51}, {65, 7},  {67, 24}, {68, 27}, {69, 37}, {70, 44}, {71, 38}, {72, 36}, {73, 39},
    {74, 40}, {75, 41}, {76, 42}, {77, 46}, {78, 47}, {79, 43}, {80, 45}, {81, 25}, {82, 28}, {83, 29}, {84, 30},
    {85, 31}, {86, 32}, {87, 33}, {88, 34}, {90, 0},  {92, 2},  {94, 35}, {97, 26}, {100, 18}, {102, 53},
}};

// Models whose lamp is drawn in a colour of its own.
struct sLamp {
    uint8_t model;
    uint16_t colour;
};
constexpr std::array<sLamp, 10> kOwnLamps = {{
    {28, 32569}, {29, 32569}, {30, 32569}, {31, 32569}, {32, 32569}, {68, 32568}, {83, 32568}, {85, 1079}, {86, 954},
    {87, 27936},
}};

// Models whose rear seats leave backwards.
constexpr std::array<uint8_t, 23> kRearDoorModels = {4,  8,  9,  42, 46, 47, 48, 49, 50, 58, 69, 70,
                                                     71, 73, 74, 75, 76, 77, 78, 79, 80, 90, 100};

constexpr std::array<int32_t, 6> kEmergencyModels = {3, 4, 7, 18, 34, 37};

constexpr int32_t kVehicleSoundType = 1;
constexpr int32_t kNoSoundKind = -1;
// The collision flags of the two solid modes and the one every vehicle
// adds.
constexpr uint16_t kLowCollisionFlags = 4095;
// Leaves out bits 1 and 3 to 7 of the low twelve. Bit 3 is kVehicleCollisionFlag, which therefore
// has to be added separately in Construct.
constexpr uint16_t kSimplifiedCollisionFlags = 3845;
constexpr uint16_t kVehicleCollisionFlag = 8;
constexpr int32_t kCollisionResponse = 50;
// Exit offsets: 1.5 units to the side and back.
constexpr int32_t kExitSide = 6144;
constexpr int32_t kExitBack = -6144;
constexpr uint16_t kOpenVehicleFlag = 1u << 2;
constexpr int32_t kGroundLift = kFixedOne;
constexpr int32_t kMarkerKindShift = 3;
// The alarm kind sits in bits 3 and 4 of the model flags, giving 0 to 3. Flags of 20 (binary
// 10100) leave 16 under the mask, which shifts down to kind 2.
constexpr uint16_t kMarkerKindMask = 3u << kMarkerKindShift;

}  // namespace

// The Create functions ask this before they allocate, so a model without a record never reaches
// the constructor through them.
bool cVehicle::CanBuild(int32_t modelIndex) { return VehicleInfoManager().Record(modelIndex) != nullptr; }

cVehicle::cVehicle(int32_t modelIndex, int32_t typeId) : cPhysical(kProcessList, 0), mTypeId(typeId), mModel(modelIndex) {
    Construct();
}

// Takes no model, so mModel keeps its default while Construct runs; this is one way Construct can
// find no information record.
cVehicle::cVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId)
    : cPhysical(listIndex, phaseCounter), mTypeId(typeId) {
    Construct();
}

// Runs inside the base constructor, so a virtual call made from here reaches cVehicle's own
// version and not that of the derived kind.
void cVehicle::Construct() {
    SetCollisionResponse(kCollisionResponse, kCollisionResponse);
    // The members stand at the field table's defaults; what is left is
    // what they cannot say.
    mDebrisSlots.fill(kNoDebris);
    mFlagsA = kFlagAInitial;
    mFlagsB = kFlagBInitial;
    mFlagsBByte = kFlagBByteInitial;
    mExtraRadius = kExtraRadiusBase + static_cast<int32_t>(Random64A(kExtraRadiusRange));

    const sVehicleInfo* record = GetInfo(false);
    SetSoundSlot(SoundManager().RegisterEntity(this, kVehicleSoundType, kNoSoundKind));
    if (record != nullptr) {
        mRadioStation = static_cast<uint8_t>(cPedSounds::PedVoiceVariant(record->RadioGroup()));
        // Has to precede TakeCollisionExtents, which finds the bounds block through the model id
        // held by mRenderModel. Without a model there the block is empty and both extents become
        // 0.
        mRenderModel.SetModel(mModel);
        TakeCollisionExtents();
    }
    SetSolid(kSolidSimplified);
    if (mLightPart.GetModelId() != cModelInstance::kNoModel) {
        ResourceManager().Release(mLightPart.GetModelId());
        // Cleared right after the release, because the destructor releases whatever id is still
        // stored and would otherwise give the reference back twice.
        mLightPart.SetModelId(cModelInstance::kNoModel);
    }
    if (record != nullptr) {
        mSeats.SetCount(record->SeatCount());
        SetAlarmKind((record->ModelFlags() & kMarkerKindMask) >> kMarkerKindShift);
    }
    // Must come after SetSolid: the simplified mode first removes all twelve low flags, this one
    // among them, and does not put it back.
    AddCollisionFlags(kVehicleCollisionFlag);
    SetPerModelConstants();
    // The part nodes follow their stored angles once the body parts swing;
    // every angle is 0 now, so the model's own node matrices stand.
}

void cVehicle::SetPerModelConstants() {
    // A model without a row keeps the chip colour it already had. The loop runs to the end, so if
    // a model were listed twice the later row would win.
    for (const sModelPick& pick : kChipSelectors) {
        if (pick.model == mModel) mChipColour = kChipColours[pick.value];
    }
    // The medal level is read at this moment only; a level gained afterwards does not reach a
    // vehicle that already exists through this line.
    if (mModel == kProtectedModel && GetActivityMedalLevel(0) == kTopMedalLevel) SetProofFlags(kProofProtectedModel);
    for (const sLamp& lamp : kOwnLamps) {
        if (lamp.model != mModel) continue;
        mLampKind = 1;
        mLampColour = lamp.colour;
        // Leaves before the rear door test, so mRearDoors is not set for a model with its own
        // lamp. No model is in both tables now; one added to both would not get its rear doors.
        return;
    }
    mRearDoors = std::find(kRearDoorModels.begin(), kRearDoorModels.end(), mModel) != kRearDoorModels.end() ? 1 : 0;
}

// A cVehicle is never destroyed as one: the game's kinds each run this
// destruction from their own destructors. Here the base's destructor runs
// it for every kind, as the language runs it last in any case.
cVehicle::~cVehicle() {
    // A vehicle deleted without its removal must not leave its parts flying.
    FreeDebrisPieces();
    // The part leaves the render list before its model is released, so the list does not hold a
    // part whose model may be gone.
    if (mLightPart.IsLinked()) mLightPart.Unlink();
    if (mLightPart.GetModelId() != cModelInstance::kNoModel) {
        ResourceManager().Release(mLightPart.GetModelId());
        mLightPart.SetModelId(cModelInstance::kNoModel);
    }
    mTasks.AbortAll();
    DestroyNavNode();
    // Without this the player's marked count would go on including a vehicle that no longer
    // exists.
    Unmark();
    // A vehicle deleted without its removal still leaves the random vehicle
    // list.
    UnregisterFromWorldList();
    mEmitter.Assign(nullptr);
    mSecondFire.Assign(nullptr);
    mLastContact.Assign(nullptr);
    mFire.Assign(nullptr);
    ReleaseSmoke();
    // The task holder, the seats, the light part and the model instance go
    // with the members, in that order.
}

// --- collision extents ---

namespace {

// The bounds block's layout: a selector word, then either floats (selector
// non-zero) or 16-bit words in the header's spare bytes.
constexpr size_t kSelectorSize = 2;
constexpr size_t kFirstFloatAt = 8;
constexpr size_t kSecondFloatAt = 12;
constexpr size_t kFirstWordAt = 8;
constexpr size_t kSecondWordAt = 10;
// The float form needs 16 bytes and the word form 12. Both start at byte 8 and overlap, so the
// selector has to be read before either size is tested.
constexpr size_t kFloatBlockSize = kSecondFloatAt + 4;
constexpr size_t kWordBlockSize = kSecondWordAt + 2;

// Reads two bytes without a check; callers must first make sure that the block holds kSelectorSize
// bytes.
bool IsFloatBlock(std::span<const uint8_t> block) { return ReadLittleEndian16(block.data()) != 0; }

float ReadFloat(std::span<const uint8_t> block, size_t at) {
    return std::bit_cast<float>(ReadLittleEndian32(block.data() + at));
}

// World units to an extent in 1/256 units: rounded half away from zero and
// clamped to 16 bits (a NaN gives 0).
int16_t ToExtent(double units) {
    const double scaled = std::round(units * 256.0);
    // A NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // caught before the cast. As for ordinary values, 1.5 units give 384, and 130 units scale to
    // 33280 and clamp to 32767.
    if (std::isnan(scaled)) return 0;
    return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace

// Returns false with both extents at 0 when the block is too short for the selector or for the
// form it names. Only the second extent is enlarged, by about 1.3 for a bike and 1.1 for the rest.
bool ComputeCollisionExtents(std::span<const uint8_t> block, bool bike, std::array<int16_t, 2>& extents) {
    extents = {0, 0};
    if (block.size() < kSelectorSize) return false;
    if (IsFloatBlock(block)) {
        if (block.size() < kFloatBlockSize) return false;
        const float second = ReadFloat(block, kSecondFloatAt) * (bike ? 1.3f : 1.1f);
        extents = {ToExtent(ReadFloat(block, kFirstFloatAt)), ToExtent(second)};
        return true;
    }
    if (block.size() < kWordBlockSize) return false;
    const int32_t first = ReadLittleEndian16(block.data() + kFirstWordAt);
    // Sign-extended before the scaling, so that a negative bound stays negative through the
    // multiplication and the shift.
    const int32_t second = static_cast<int16_t>(ReadLittleEndian16(block.data() + kSecondWordAt));
    // The factors are 1.3 and 1.1 in 4096ths. A stored 512 (2.0 units) gives 512 * 4505 >> 12 =
    // 563, the same as the float form gives for 2.0.
    extents = {static_cast<int16_t>(first), static_cast<int16_t>((second * (bike ? 5324 : 4505)) >> 12)};
    return true;
}

// The bounds block is the model's data from its first byte: the header's
// first word tells floats (non-zero, as the file stores it) from words (0,
// once the model was taken into use), and both forms lie in the header's
// eight spare bytes.
std::span<const uint8_t> cVehicle::BoundsBlock() const {
    // The result is empty when no model is set or its resource is not there, so callers test the
    // size before reading. The span owns nothing and is only good while the model's bytes stay
    // loaded.
    const uint32_t id = mRenderModel.GetModelId();
    if (id == cModelInstance::kNoModel) return {};
    const cModel* model = ModelResource(id);
    return model != nullptr ? model->LoadedBytes() : std::span<const uint8_t>{};
}

void cVehicle::TakeCollisionExtents() {
    std::array<int16_t, 2> extents{};
    if (!ComputeCollisionExtents(BoundsBlock(), GetVehicleCategory() == kCategoryBike, extents)) {
        Trace("Vehicle model %d: its bounds block is too short for the collision extents", mModel);
    }
    SetCollisionExtents(extents[0], extents[1]);
}

// Replaces the extents with 0 and the model's second bound plus the length of the record's size
// vector. Unlike ComputeCollisionExtents it does not apply the 1.1 or 1.3 factor. Without a record
// the extents stay as they were.
void cVehicle::RecomputeCollisionSize() {
    const sVehicleInfo* record = GetInfo(false);
    if (record == nullptr) return;
    // Unsigned, so that no size vector a record holds can overflow the sum.
    uint64_t lengthSquared = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int64_t v = record->SizeVector(axis);
        lengthSquared += static_cast<uint64_t>(v * v);
    }
    const auto length = static_cast<int64_t>(IntegerSqrt(lengthSquared));
    const std::span<const uint8_t> block = BoundsBlock();
    // The size test has to stand first, since IsFloatBlock reads the selector unconditionally.
    const bool floats = block.size() >= kSelectorSize && IsFloatBlock(block);
    int64_t second = 0;
    if (floats && block.size() >= kFloatBlockSize) {
        second = ToExtent(static_cast<double>(ReadFloat(block, kSecondFloatAt)) + static_cast<double>(length) / 4096.0);
    } else if (!floats && block.size() >= kWordBlockSize) {
        // The length has 4096 to the unit and the bound 256, hence the division by 16. A size
        // vector of (4096, 8192, 8192) has length 12288, which is 3.0 units and adds 768.
        second = ReadLittleEndian16(block.data() + kSecondWordAt) + length / 16;
    } else {
        Trace("Vehicle model %d: its bounds block is too short for the collision size", mModel);
    }
    // After a block that was too short second is still 0, so both extents end at 0.
    SetCollisionExtents(0, static_cast<int16_t>(std::clamp<int64_t>(second, -32768, 32767)));
}

// --- model index and record ---

int32_t cVehicle::GetModelIndex(bool mapped) const {
    return mapped ? cVehicleInfoManager::MapObservedModel(mModel, GetPlayer()) : mModel;
}

const sVehicleInfo* cVehicle::GetInfo(bool mapped) const { return VehicleInfoManager().Record(GetModelIndex(mapped)); }

// The record's category wins; the stored one is used only when there is no record.
uint16_t cVehicle::GetVehicleCategory() const {
    const sVehicleInfo* record = GetInfo(false);
    return record != nullptr ? record->Category() : mCategory;
}

uint16_t cVehicle::GetInfoFlags() const {
    const sVehicleInfo* record = GetInfo(false);
    return record != nullptr ? record->ModelFlags() : 0;
}

bool cVehicle::IsEmergencyModelIndex(int32_t model) {
    return std::find(kEmergencyModels.begin(), kEmergencyModels.end(), model) != kEmergencyModels.end();
}

bool cVehicle::IsEmergencyModel() const { return IsEmergencyModelIndex(mModel) || mPretendCop != 0; }

int32_t cVehicle::GetPursuitLevel(const cPlayer* player) const {
    // The field is both a switch and a level: any non-zero value replaces the player's wanted
    // level, even a higher one, and makes IsEmergencyModel true.
    if (mPretendCop != 0) return mPretendCop;
    return player != nullptr ? player->GetWantedLevel() : 0;
}

bool cVehicle::IsPlayersVehicle() const {
    for (int32_t player = 0; player < 2; ++player) {
        const cEntity* entity = PlayerTable().Get(player);
        if (entity != nullptr && GetPedVehicle(*entity) == this) return true;
    }
    return false;
}

uint16_t cVehicle::GetDebrisColour() const {
    return mChipColour != kModelChipColour ? mChipColour : mRenderModel.GetVariantColour();
}

bool cVehicle::MoverQuery() const { return !IsEmergencyModelIndex(mModel); }

// --- flags ---

void cVehicle::SetFlagB(int32_t bit, bool on) {
    // Flags 0 to 31 live in mFlagsB and 32 to 39 in mFlagsBByte. Bit 33, for example, becomes mask
    // 2 in the byte.
    if (bit < 32) {
        const uint32_t mask = 1u << bit;
        mFlagsB = on ? mFlagsB | mask : mFlagsB & ~mask;
    } else {
        const auto mask = static_cast<uint8_t>(1u << (bit - 32));
        mFlagsBByte = static_cast<uint8_t>(on ? mFlagsBByte | mask : mFlagsBByte & ~mask);
    }
}

void cVehicle::SetDownOnGround() {
    // Half a unit: a kerb (a quarter) and a little, never a floor or a deck.
    // Where nothing is loaded the probe answers its own start: the car
    // stands that high and comes down on whatever loads under it, where
    // woken sunk in a kerb the contacts would throw it.
    constexpr int32_t kGroundReach = 2048;
    if (IsBoatTypeId(GetTypeId())) return;
    const sFixedVector at = GetPosition();
    const sContact ground = CollisionWorld().GetGroundAt({at.x, at.y, at.z + kGroundReach}, 0);
    // Only ground above the vehicle and within reach lifts it. From height 4096, a kerb at 5120
    // raises it to 5120, while ground at 4000 changes nothing. A rise of exactly kGroundReach is
    // accepted, which is what an answer at the probe's own start amounts to.
    if (ground.surface == sContact::kSurfaceWater || ground.point.z <= at.z || ground.point.z - at.z > kGroundReach) {
        return;
    }
    SetPosition({at.x, at.y, ground.point.z});
}

void cVehicle::Mark() {
    if (IsAlarmArmed()) return;
    mFlagsA |= kFlagAAlarmArmed;
    // A vehicle whose player index is outside the table is still armed but is not counted.
    if (GetPlayerIndex() < gMarkedCounts.size()) ++gMarkedCounts[GetPlayerIndex()];
}

void cVehicle::Unmark() {
    if (!IsAlarmArmed()) return;
    mFlagsA &= ~kFlagAAlarmArmed;
    // The count may have been reset while vehicles were still armed; without the test for zero the
    // unsigned value would wrap round to a huge number.
    if (GetPlayerIndex() < gMarkedCounts.size() && gMarkedCounts[GetPlayerIndex()] > 0) --gMarkedCounts[GetPlayerIndex()];
}

uint32_t MarkedVehicleCount(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(gMarkedCounts.size()) ? gMarkedCounts[static_cast<size_t>(player)]
                                                                              : 0;
}

void ResetMarkedVehicleCounts() { gMarkedCounts.fill(0); }

bool cVehicle::ForceOnGround(bool on) {
    // The return value tells whether the state changed, not what it is now.
    if (IsForcedOnGround() == on) return false;
    SetFlagA(kFlagAForceOnGround, on);
    return true;
}

// --- entity, mover and body operations ---

void cVehicle::Delete(bool now) {
    AbortTasks();
    cPhysical::Delete(now);
}

void cVehicle::SetPosition(const sFixedVector& position) {
    const sFixedVector& at = GetPosition();
    // Compared before the base call, because at refers to the stored position and would equal the
    // new one afterwards. Setting the same position again does not raise the flag.
    if (position.x != at.x || position.y != at.y || position.z != at.z) SetFlagB(kFlagBNodeMoved, true);
    cPhysical::SetPosition(position);
}

void cVehicle::SetStuck(bool flag) {
    cPhysical::SetStuck(flag);
    ForEachRealOccupant([flag](cEntity& occupant) { occupant.SetStuck(flag); });
}

bool cVehicle::CanBeDamagedBy(const sDamageInfo& damage) const {
    const cEntity* driver = GetDriver();
    // Despite its name this marks the case where kProofProtected must not count: with a player
    // driving, the base test runs without that bit, and otherwise with it.
    const bool shielded = (ProofFlags() & kProofProtected) != 0 && driver != nullptr && driver->GetTypeId() == kPlayerTypeId;
    if (!shielded) return cPhysical::CanBeDamagedBy(damage);
    // The bit is lifted for the test only.
    auto& self = const_cast<cVehicle&>(*this);
    self.ClearProofFlags(kProofProtected);
    const bool accepts = cPhysical::CanBeDamagedBy(damage);
    // Nothing may return between the clearing and this line, or the vehicle would lose the bit for
    // good.
    self.SetProofFlags(kProofProtected);
    return accepts;
}

cTaskManager* cVehicle::GetTaskManager() {
    // The driver's task list comes first; the vehicle's own serves when there is no real driver or
    // he has no list. The result is never null.
    if (cEntity* driver = GetDriver(); driver != nullptr && driver != this) {
        if (cTaskManager* tasks = driver->GetTaskList()) return tasks;
    }
    return &mTasks;
}

const cTaskManager* cVehicle::GetControllingTaskManager() const {
    if (const cEntity* driver = GetDriver(); driver != nullptr && driver != this) {
        if (const cTaskManager* tasks = driver->GetActiveTaskList()) return tasks;
    }
    return &mTasks;
}

bool cVehicle::IsTaskTargeting(const cEntity& entity) const {
    const cTaskManager* tasks = GetControllingTaskManager();
    return tasks != nullptr && tasks->IsCurrentTaskTargeting(entity);
}

uint8_t cVehicle::GetCategory() const {
    const uint8_t own = cPhysical::GetCategory();
    const cEntity* driver = GetDriver();
    if (driver == nullptr || driver == this) return own;
    // The lower category wins, so a driver can bring the vehicle's category down but never up.
    return std::min(own, driver->GetCategory());
}

void cVehicle::KeepInsideWorld() {
    const sFixedVector& at = GetPosition();
    // One that fell through the ground (a sea bed, ground whose collision
    // never came) would fall on until its height overflows: it is laid to
    // rest at the floor instead.
    if (at.z < kWorldFloorZ) {
        SetPosition({at.x, at.y, kWorldFloorZ});
        SetAwake(false);
        return;
    }
    sFixedVector velocity = GetVelocity();
    // Replaces the velocity on the axis that is out of bounds with a fixed speed inwards and keeps
    // the other axes. Past a corner both x and y are replaced.
    if (at.x < kWorldMinX) velocity.x = kKeepInsideSpeed;
    if (at.x > kWorldMaxX) velocity.x = -kKeepInsideSpeed;
    if (at.y < kWorldMinY) velocity.y = kKeepInsideSpeed;
    if (at.y > kWorldMaxY) velocity.y = -kKeepInsideSpeed;
    SetVelocity(velocity);
}

void cVehicle::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) {
    SetAwake(true);
    cPhysical::ApplyForce(point, force, category, source);
    // Comes after the base call so that tilt brought in by this force is cleared as well. A force
    // of category kForceAtPoint keeps its tilt even on a vehicle held to the ground.
    if (category != kForceAtPoint && IsForcedOnGround()) ClearTiltTorque();
}

void cVehicle::AddToRenderList() {
    const bool onScreen = IsOnScreen();
    ForEachRealOccupant([onScreen](cEntity& occupant) { occupant.SetOnScreen(onScreen); });
    mRenderModel.AttachToList();
    // The flag remembers that the part is wanted while the vehicle is off the render list.
    // SetLightPart only records the wish off screen, and the part is linked here.
    if (GetFlagB(kFlagBLightPartShown) && !mLightPart.IsLinked()) AttachLightPart();
}

void cVehicle::RemoveFromRenderList() {
    const bool onScreen = IsOnScreen();
    ForEachRealOccupant([onScreen](cEntity& occupant) { occupant.SetOnScreen(onScreen); });
    mRenderModel.Detach();
    // The flag stays set, so AddToRenderList links the part again later.
    if (mLightPart.IsLinked()) mLightPart.Unlink();
}

void cVehicle::AttachLightPart() {
    const int32_t list = mTypeId == kHeliTypeId ? cRenderWorld::kHeliList : kRenderList;
    mLightPart.Attach(RenderWorld().RenderList(list).Children());
}

void cVehicle::SetLightPart(bool on) {
    if (GetFlagB(kFlagBLightPartShown) == on) return;
    SetFlagB(kFlagBLightPartShown, on);
    if (on) {
        if (IsOnScreen()) AttachLightPart();
    } else if (mLightPart.IsLinked()) {
        mLightPart.Unlink();
    }
}

void cVehicle::UpdateRegion() {
    const uint8_t before = UpdateShift();
    RefreshUpdateRate();
    // The driver is touched only when the vehicle's own rate has changed; he then takes over the
    // same shift.
    if (UpdateShift() == before) return;
    cEntity* driver = GetDriver();
    if (driver == nullptr || driver == this) return;
    driver->SetMode(UpdateShift());
    driver->RefreshUpdateRate();
}

void cVehicle::RegisterInWorldList() {
    const uint8_t index = RegisterVehicle(RandomVehicleList(), *this);
    // The list index is packed into mFlagsA. The final mask keeps an index too large for the field
    // from spilling into neighbouring flags.
    mFlagsA = (mFlagsA & ~kFlagAWorldListMask) | ((uint32_t{index} << kFlagAWorldListShift) & kFlagAWorldListMask);
}

void cVehicle::UnregisterFromWorldList() {
    UnregisterVehicle(RandomVehicleList(), *this, GetWorldListIndex());
    // Sets every bit of the index field, so the old index is not used again. The destructor calls
    // this too, so it can run a second time for the same vehicle.
    mFlagsA |= kFlagAWorldListMask;
}

void cVehicle::SetSolid(uint8_t mode) {
    mSolidMode = mode;
    // Simplified mode clears the low flags before adding its own; the other order would wipe them
    // out. Full physics only adds flags, and any other mode changes nothing but mSolidMode.
    if (mode == kSolidSimplified) {
        RemoveCollisionFlags(kLowCollisionFlags);
        AddCollisionFlags(kSimplifiedCollisionFlags);
    } else if (mode == kSolidFullPhysics) {
        AddCollisionFlags(kLowCollisionFlags);
    }
}

bool cVehicle::LowerGround(int32_t z, bool wake) {
    // Keeps the lowest height seen and returns whether this one was lower. Unlike NoteObstacle, it
    // ignores the wake request when nothing changed.
    if (z >= mLowestContact) return false;
    mLowestContact = z;
    if (wake) SetAwake(true);
    return true;
}

int32_t cVehicle::GetBrakingDistance(int32_t speed) {
    // speed / 1230 frames at half the speed on average, each frame moving
    // speed x 136 / 4096.
    constexpr int64_t kBrakeStep = 1230;
    constexpr int64_t kFrameNumerator = 136;
    const int64_t f = speed < 0 ? -int64_t{speed} : speed;
    // Frames (f / 1230) times the average step (f / 2 * 136 / 4096). A speed of 12300 takes 10
    // frames of about 204 each, and the formula gives 2041, roughly half a unit. The sign of the
    // speed does not matter.
    return static_cast<int32_t>(std::min<int64_t>(f * f * kFrameNumerator / (2 * kBrakeStep * kFixedOne), INT32_MAX));
}

bool cVehicle::IsDrivable() const {
    // Lying on its roof: the up axis points down.
    const bool upsideDown = GetUp().z < 0;
    // A vehicle lying exactly on its side has an up z of 0 and still passes. Health must be above
    // kDrivableHealth, not equal to it.
    return !IsTakenDown() && !upsideDown && mHealth > kDrivableHealth;
}

// --- seat geometry ---

sFixedVector cVehicle::GetSeatOffset(int32_t seat) const {
    const sVehicleInfo* record = GetInfo(false);
    if (record == nullptr || seat < 0 || seat >= cSeats::kSeatCount) return {};
    return {record->SeatOffsetX(seat), record->SeatOffsetY(seat), 0};
}

sFixedVector cVehicle::GetSeatExitOffset(int32_t seat) const {
    if (seat < 0 || seat >= cSeats::kSeatCount) return {};
    sFixedVector offset = GetSeatOffset(seat);
    // Seats 0 and 2 leave to the left, 1 and 3 to the right.
    offset.x += (seat & 1) != 0 ? kExitSide : -kExitSide;
    // An open vehicle is left straight to the side; any other also moves the exit point 1.5 units
    // back.
    if ((GetInfoFlags() & kOpenVehicleFlag) == 0) offset.y += kExitBack;
    if (mTypeId >= kFirstBoatTypeId && mTypeId <= kLastBoatTypeId) {
        const int32_t clear = GetHalfExtents().x + kExitSide;
        // Pushes the point out past a boat's hull on the side it already lies. With a half width
        // of 8192 the least distance is 14336, so a seat at x -1000, first moved to -7144, ends at
        // -14336.
        if (std::abs(offset.x) < clear) offset.x = offset.x < 0 ? -clear : clear;
    }
    offset.z = 0;
    return offset;
}

sShortVector cVehicle::GetSeatExitDirection(int32_t seat) const {
    if (mRearDoors != 0 && (seat == 2 || seat == 3)) return {0, static_cast<int16_t>(-kFixedOne), 0};
    return {static_cast<int16_t>((seat & 1) != 0 ? kFixedOne : -kFixedOne), 0, 0};
}

sFixedVector cVehicle::GetSeatExitPosition(int32_t seat) const {
    const std::array<sFixedVector, 1> local{GetSeatExitOffset(seat)};
    std::array<sFixedVector, 1> world{};
    TransformPoints(local, world);
    const int32_t ground = CollisionWorld().GetGroundAt(world[0], 0).point.z + kGroundLift;
    // The point is only ever raised, to one unit above the ground found. With ground at 8192 a
    // height of 10000 becomes 12288, while 13000 stays.
    if (ground > world[0].z) world[0].z = ground;
    return world[0];
}

// --- seats and occupants ---

cEntity* cVehicle::GetDriver() const {
    // The driver must actually be seated and be a real ped. A virtual driver gives null here and
    // is described by the default ped type and variant.
    return mSeats.IsSeated(0) && !mSeats.IsVirtual(0) ? mSeats.GetOccupant(0) : nullptr;
}

void cVehicle::SetDefaultPeds(int32_t type, int32_t variant) {
    mDefaultPedType = type;
    mDefaultPedVariant = variant;
    RefreshPedClass();
}

void cVehicle::RefreshPedClass() {
    SetMayUseAttractors(mSeats.IsVirtual(0) && IsCivilianKind(mDefaultPedType, mDefaultPedVariant));
}

int32_t cVehicle::GetDriverPedType() const {
    // A dynamic_cast of null gives null, so an empty seat and a driver that is no ped both lead to
    // the default type.
    const auto* driver = dynamic_cast<const cPed*>(GetDriver());
    return driver != nullptr ? driver->GetPedType() : mDefaultPedType;
}

int32_t cVehicle::GetDriverPedVariant() const {
    const auto* driver = dynamic_cast<const cPed*>(GetDriver());
    return driver != nullptr ? driver->GetPedModel() : mDefaultPedVariant;
}

namespace {

// The real ped a seat holds: taken and not virtual.
const cPed* RealOccupant(const cSeats& seats, int32_t seat) {
    // Asks whether the seat is taken, not whether the ped is seated as GetDriver does, and so
    // reads the assigned ped.
    if (!seats.IsSeatTaken(seat) || seats.IsVirtual(seat)) return nullptr;
    return dynamic_cast<const cPed*>(seats.GetAssigned(seat));
}

}  // namespace

int32_t cVehicle::GetSeatPedType(int32_t seat) const {
    const cPed* ped = RealOccupant(mSeats, seat);
    return ped != nullptr ? ped->GetPedType() : mDefaultPedType;
}

int32_t cVehicle::GetSeatPedVariant(int32_t seat) const {
    const cPed* ped = RealOccupant(mSeats, seat);
    return ped != nullptr ? ped->GetPedModel() : mDefaultPedVariant;
}

void cVehicle::Remove() {
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        if (!mSeats.IsSeatTaken(seat) || mSeats.IsVirtual(seat)) continue;
        // Only a ped that rides in this vehicle goes with it; the vehicle
        // goes, so its peds stay where they are.
        const auto* assigned = dynamic_cast<const cPed*>(mSeats.GetAssigned(seat));
        // Settled before the warp, which takes the ped out of the seat and may change the vehicle
        // he reports.
        const bool rides = assigned != nullptr && assigned->GetVehicle() == this;
        cPed* ped = WarpOutOfSeat(seat, false, true, false, true, true);
        // A ped that held the seat without riding here loses the seat but is not deleted.
        if (!rides) ped = nullptr;
        // A player is never removed with a vehicle, whoever holds it.
        if (ped != nullptr && !ped->IsScriptOwned() && !IsPlayerTypeId(ped->GetTypeId())) ped->Delete(false);
    }
    FreeDebrisPieces();
    cPhysical::Remove();
}

void cVehicle::OnShutdown() {
    FreeDebrisPieces();
    ReleaseSmoke();
    mLastContact.Assign(nullptr);
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        if (mSeats.IsSeatTaken(seat) && !mSeats.IsVirtual(seat) && mSeats.GetOccupant(seat) != nullptr) {
            WarpOutOfSeat(seat, false, true, false, true, false);
        }
    }
    // Frees the seats the loop passed over: the virtual ones and those taken without an occupant.
    // No ped is deleted on this path, unlike in Remove.
    mSeats.ReleaseAll();
    cPhysical::OnShutdown();
}

void cVehicle::OnFirstScriptRef() {
    // While a script holds the vehicle it may not use attractors; OnLastScriptRef works the
    // permission out afresh instead of restoring an old value.
    SetMayUseAttractors(false);
    cPhysical::OnFirstScriptRef();
}

void cVehicle::OnLastScriptRef() {
    RefreshPedClass();
    cPhysical::OnLastScriptRef();
}

bool cVehicle::IsFriendlyWith(const cEntity& mover) const {
    if (IsPedTypeId(mover.GetTypeId()) && mSeats.GetSeatOf(&mover, true) != cSeats::kNoSeat) return true;
    const cWeakPtrTarget* collective = GetCollective();
    // The null test keeps two movers without any collective from passing as friends.
    return collective != nullptr && collective == mover.GetCollective();
}

int32_t cVehicle::GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const {
    // Written before the checks, so the caller gets a forward axis even when the result is 0;
    // points is left untouched in that case.
    forward = GetForward();
    const int32_t seat = mSeats.GetSeatOf(&ped, true);
    const sVehicleInfo* record = VehicleInfoManager().Record(GetModelIndex(false));
    if (seat == cSeats::kNoSeat || record == nullptr) return 0;
    const sFixedVector door{record->ExitPosition(seat, 0), record->ExitPosition(seat, 1), record->ExitPosition(seat, 2)};
    // Both entries hold the same door position, so either can be read, although the returned count
    // is 1.
    std::array<sFixedVector, 2> local{door, door};
    TransformPoints(local, points);
    return 1;
}
