// The vehicle's doors and body parts: opening and closing, knocking them
// loose and off, their nodes in the model instance and their swing.
#include <algorithm>
#include <array>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/Wind.h"

namespace {

// Moves the doors and the boot between three states: shut, loose on a hinge and flown off. The
// state is held as one bit per part in mFlagsA, with angles and speeds in mParts and flying pieces
// in mDebrisSlots. SetPartLoose loosens or refits a part, and DetachPart turns it into a free
// piece. SwingFromAcceleration then feeds the hinge speeds, and UpdatePartNodes carries the hinge
// angles or the pieces' matrices into the model's nodes. A node bit in mFlagsB asks for a rebuild
// of a hinged node's matrix.
constexpr int32_t kDoorSoundVolume = 120;
constexpr int32_t kDoorSoundRange = 1000;
// A hidden node sits this far below the vehicle (1000.0).
constexpr int32_t kHiddenDrop = 1000 * kFixedOne;
// A flown-off piece below this height has left the world (-50.0).
constexpr int32_t kDebrisFloor = -204800;
constexpr int32_t kFullFade = 31;
// The part angle is 1024 to the turn; node rotations 65536.
constexpr int32_t kAngleToRotation = 64;

// The draws of a piece's flight: a tenth of the force (f x 0x19a00000 /
// 2^32) scales a spread of -10.0 to 10.0 across and 30.0 to 60.0 up.
constexpr int64_t kTenthFactor = 0x19a00000;
constexpr uint32_t kAcrossSpread = 81920;
constexpr int32_t kAcrossCentre = 40960;
constexpr uint32_t kUpSpread = 0x1e000;
constexpr int32_t kUpBase = 0x1e000;
constexpr uint32_t kSpinSpread = 81920;
constexpr int32_t kSpinCentre = 40960;
constexpr uint32_t kSpinSmallSpread = 8192;
constexpr int32_t kSpinSmallCentre = 4096;

// RandomPartDamage: hits up to this amount do nothing, and 7 of 16 draws
// spare the vehicle.
constexpr int32_t kHarmlessDamage = 6;
constexpr uint32_t kSpareDraws = 7;
constexpr uint32_t kSpareOutOf = 16;
constexpr uint32_t kThrowDraws = 255;

// SwingFromAcceleration (4.12): 0.2 of the wind and 0.1 more of the
// velocity; the hinges' spring and damping.
constexpr int64_t kWindShare = 819;
constexpr int64_t kVelocityExtra = 409;
constexpr int32_t kSpringAngle = 40;
constexpr int32_t kSpringBase = 49120;
// Forty of these make up kSpringBase (40 x 1228 = 49120), so the doors' spring fades to exactly 0
// at kSpringAngle and does not jump there.
constexpr int32_t kSpringPerAngle = 1228;
constexpr int32_t kDamping = 204;
constexpr int32_t kBootOpenAngle = 39;
constexpr int32_t kBootShutAngle = 10;
constexpr int32_t kBootLiftAngle = 30;

// Hiding is done by placement: the node keeps an upright matrix and is moved far down.
sFixedMatrix HiddenMatrix() {
    sFixedMatrix matrix{};
    matrix.SetIdentity();
    matrix.t = {0, 0, -kHiddenDrop};
    return matrix;
}

// The hinge speeds are stored in eight bits. Without the clamp a strong push, say 130, would wrap
// to -126 and swing the part the other way.
int8_t ClampSpeed(int64_t speed) { return static_cast<int8_t>(std::clamp<int64_t>(speed, -128, 127)); }

}  // namespace

// Turns node 0, negative numbers and numbers past the model's node count into kNoPartNode, so
// callers have one value to test.
int32_t cVehicle::ValidPartNode(int32_t node) const {
    return node > 0 && node < static_cast<int32_t>(mRenderModel.NodeCount()) ? node : kNoPartNode;
}

int32_t cVehicle::GetPartNode(int32_t part) const {
    if (!IsPartIndex(part)) return kNoPartNode;
    const sVehicleInfo* record = GetInfo(false);
    if (record == nullptr) return kNoPartNode;
    return ValidPartNode(part == kBootPart ? record->BootPart() : record->DoorPart(part));
}

int32_t cVehicle::GetBootContentsNode() const {
    const sVehicleInfo* record = GetInfo(false);
    return record != nullptr ? ValidPartNode(record->BootContentsPart()) : kNoPartNode;
}

// Showing copies the model's own matrix for the node, which also undoes any swing or flight matrix
// set on it before.
void cVehicle::ResetPartNode(int32_t node, bool show) {
    if (node < 0 || node >= static_cast<int32_t>(cModelInstance::kMaxNodes)) return;
    const auto index = static_cast<uint32_t>(node);
    if (show) {
        const sFixedMatrix matrix = mRenderModel.GetModelNodeMatrix(index);
        mRenderModel.SetNodeMatrix(matrix, index);
    } else {
        mRenderModel.SetNodeMatrix(HiddenMatrix(), index);
    }
}

// Bit n of the result is part n. A flown-off part is in the mask too, since DetachPart sets its
// loose bit as well.
uint8_t cVehicle::LoosePartMask() const {
    return static_cast<uint8_t>((mFlagsA >> kFlagAPartLooseShift) & ((1u << kPartCount) - 1));
}

// Sets the fade level to full along with the mask, so a call in the middle of a fade lifts the
// model to 31. RefreshModelState passes on the water state and the mask without a level.
void cVehicle::RefreshPartState() { mRenderModel.SetFadeState(kFullFade, IsInWater(), LoosePartMask()); }

void cVehicle::RefreshModelState() { mRenderModel.SetWaterState(IsInWater(), LoosePartMask()); }

void cVehicle::OnEnterWater() {
    Takedown(false);
    mRenderModel.SetWaterState(true, LoosePartMask());
}

void cVehicle::OnLeaveWater() { mRenderModel.SetWaterState(false, LoosePartMask()); }

// The sound comes before the flown-off test, so a door that is gone is still heard opening.
void cVehicle::OpenDoor(int32_t part, bool fast) {
    if (GetPartNode(part) == kNoPartNode) return;
    if (!IsBoat()) {
        SoundManager().PlayEntitySound(kDoorOpenSound, kDoorSoundVolume, SoundSlot(), kDoorSoundRange,
                                       cSoundManager::kNoVariant, true, nullptr, false);
    }
    // SetPartLoose refits a flown-off part, so without this return opening a missing door would
    // bring it back.
    if (IsPartFlownOff(part)) return;
    mParts[static_cast<size_t>(part)].state = kHingeOpening;
    SetFlagA(1u << (kFlagAPartOpenedShift + part), true);
    SetPartLoose(part, true);
    if (part == 0) SetFlagB(26, fast);
}

// Sets the hinge's state and leaves the loose bit on; the movement itself is left to the swing in
// UpdatePartNodes.
void cVehicle::CloseDoor(int32_t part) {
    if (GetPartNode(part) == kNoPartNode || IsPartFlownOff(part)) return;
    mParts[static_cast<size_t>(part)].state = kHingeSwingingShut;
}

// Refits a flown-off part first, whichever way the switch goes, then sets or clears its loose bit.
// Turning it off therefore also serves to repair the part.
void cVehicle::SetPartLoose(int32_t part, bool on) {
    const int32_t node = GetPartNode(part);
    if (node == kNoPartNode) return;
    const auto index = static_cast<size_t>(part);
    sPartSwing& swing = mParts[index];
    if (IsPartFlownOff(part)) {
        LooseParts().Free(mDebrisSlots[index]);
        mDebrisSlots[index] = kNoDebris;
        SetFlagA(1u << (kFlagAPartFlownShift + part), false);
        // Back under the body, which the node left while it flew.
        mRenderModel.SetNodeParent(static_cast<uint32_t>(node), -1);
        ResetPartNode(node, true);
    }
    if (part == kBootPart) {
        const int32_t contents = GetBootContentsNode();
        if (contents != kNoPartNode) ResetPartNode(contents, on);
        // A boot that was not loose until now starts from shut. One that is already loose keeps
        // its angle.
        if (!IsPartLoose(part)) swing.angle = 0;
    }
    const uint32_t looseBit = 1u << (kFlagAPartLooseShift + part);
    if (on) {
        SetFlagA(looseBit, true);
        if (part == 0) SetDoorFlapCounter(kDoorFlapFrames);
    } else {
        SetFlagA(looseBit, false);
        swing.angle = 0;
        swing.angularSpeed = 0;
        // With the loose bit cleared, this bit is what still makes HasLoosePartWork true, so that
        // UpdatePartNodes draws the part once more at angle 0.
        SetFlagB(kFlagBPartNodeShift + part, true);
    }
    RefreshPartState();
}

// Returns true if the part is off afterwards, including when it was off already, and false if the
// model lacks the node or no piece could be spawned.
bool cVehicle::DetachPart(int32_t part, int32_t force) {
    if (IsPartFlownOff(part)) return true;
    const int32_t node = GetPartNode(part);
    if (node == kNoPartNode) return false;
    const auto nodeIndex = static_cast<uint32_t>(node);

    sFixedMatrix world{};
    // Uses the model's matrix for the node, not the swung one, so the piece starts from the shut
    // position even if the door stood open.
    sFixedMatrix::Multiply(world, mRenderModel.GetModelNodeMatrix(nodeIndex), GetMatrix());

    const sFixedVector& position = GetPosition();
    sFixedVector away{world.t.x - position.x, world.t.y - position.y, 0};
    NormaliseVector2D(away, away);
    away.z = 0;
    // The piece leaves at twice the force, on top of the vehicle's velocity: a force of 4096 along
    // x adds 2 x 4096 = 8192, or 2.0. The product is 64-bit because two 4.12 values are
    // multiplied.
    const int64_t twice = 2 * int64_t{force};
    const sFixedVector& vehicleVelocity = GetLinearVelocity();
    sFixedVector velocity{vehicleVelocity.x + static_cast<int32_t>(away.x * twice / kFixedOne),
                          vehicleVelocity.y + static_cast<int32_t>(away.y * twice / kFixedOne), vehicleVelocity.z};
    // For a force of 40960 (10.0) this gives 4100, and a draw of 40960 then becomes 4100 x 40960 /
    // 4096 = 41000, about 10.0.
    const int64_t tenth = int64_t{force} * kTenthFactor >> 32;
    auto spread = [tenth](int32_t draw) { return static_cast<int32_t>(tenth * draw / kFixedOne); };
    velocity.x += spread(static_cast<int32_t>(Random64B(kAcrossSpread)) - kAcrossCentre);
    velocity.y += spread(static_cast<int32_t>(Random64B(kAcrossSpread)) - kAcrossCentre);
    velocity.z += spread(static_cast<int32_t>(Random64B(kUpSpread)) + kUpBase);

    sFixedVector spin{};
    spin.x = static_cast<int32_t>(Random64B(kSpinSpread)) - kSpinCentre;
    spin.y = static_cast<int32_t>(Random64B(kSpinSmallSpread)) - kSpinSmallCentre;
    spin.z = static_cast<int32_t>(Random64B(kSpinSpread)) - kSpinCentre;
    if (part == kBootPart) std::swap(spin.y, spin.z);

    // The piece is spawned before any flag or node changes, so a failure leaves the part on the
    // vehicle as it was.
    const int32_t piece = LooseParts().Spawn(world, velocity, spin);
    if (piece == cLooseParts::kNone) return false;
    const auto index = static_cast<size_t>(part);
    mDebrisSlots[index] = static_cast<int8_t>(piece);

    // Out of sight until UpdatePartNodes copies the first matrix of the piece.
    ResetPartNode(node, false);
    // The node takes the piece's world matrix while it flies.
    mRenderModel.SetNodeParent(nodeIndex, 0);
    SetFlagA(1u << (kFlagAPartFlownShift + part), true);
    SetFlagA(1u << (kFlagAPartLooseShift + part), true);
    RefreshPartState();
    if (part == kBootPart) {
        const int32_t contents = GetBootContentsNode();
        if (contents != kNoPartNode) ResetPartNode(contents, true);
    }
    return true;
}

// A part goes when its draw exceeds chance, so a higher chance throws fewer: 190 leaves the draws
// 191 to 254. A count of 1 to 3 takes that many parts from the front of the list, and -1 to -3
// skips that many. So 2 means parts 0 and 1, and -2 means part 2 up to the last. Other counts take
// the whole list.
void cVehicle::ThrowParts(int32_t chance, int32_t force, int32_t count) {
    int32_t first = 0;
    int32_t last = kPartCount - 1;
    if (count >= 1 && count <= 3) {
        last = count - 1;
    } else if (count >= -3 && count <= -1) {
        first = -count;
    }
    for (int32_t part = first; part <= last; ++part) {
        if (static_cast<int32_t>(Random16A(kThrowDraws)) > chance) DetachPart(part, force);
    }
}

// Damage works in two stages: a hit loosens the drawn part, and a later hit that draws it again
// knocks it off.
void cVehicle::RandomPartDamage(int32_t amount) {
    if (amount <= kHarmlessDamage) return;
    if (Random16A(kSpareOutOf) < kSpareDraws) return;
    const uint32_t r = Random16A(100);
    // Out of 100 draws, parts 0 and 1 get 25 each, parts 2 and 3 get 5 each and the boot the other
    // 40.
    const int32_t part = r < 25 ? 0 : r < 50 ? 1 : r < 55 ? 2 : r < 60 ? 3 : kBootPart;
    if (IsPartFlownOff(part)) return;
    if (IsPartLoose(part)) {
        DetachPart(part, kPartDamageForce);
        return;
    }
    if (part != kBootPart) {
        // While one of doors 1 to 3 hangs loose, no further door is loosened here. Locked seats
        // hold the doors as well, but neither rule holds the boot.
        for (int32_t door = 1; door <= 3; ++door) {
            if (IsPartLoose(door) && !IsPartFlownOff(door)) return;
        }
        if (mSeats.IsLocked()) return;
    }
    SetPartLoose(part, true);
}

void cVehicle::BuildPartNode(int32_t part) {
    // A flown-off part's node carries a world matrix, which a hinge matrix would overwrite.
    if (IsPartFlownOff(part)) return;
    const int32_t node = GetPartNode(part);
    if (node == kNoPartNode) return;
    int32_t angle = mParts[static_cast<size_t>(part)].angle;
    // Parts 1 and 3 turn the opposite way to 0 and 2. An angle of 128, an eighth of a turn,
    // becomes -128 x 64 = -8192 for part 1.
    if (part == 1 || part == 3 || (part == kBootPart && GetFlagB(kFlagBMirrored))) angle = -angle;
    angle *= kAngleToRotation;
    sFixedMatrix rotation{};
    if (part == kBootPart) {
        rotation.SetRotateX(-angle);
    } else {
        rotation.SetRotateZ(angle);
    }
    rotation.t = {};
    const auto index = static_cast<uint32_t>(node);
    sFixedMatrix matrix{};
    // The rotation comes first and has no translation, so the part turns about its node's own
    // origin and the hinge stays in place.
    sFixedMatrix::Multiply(matrix, rotation, mRenderModel.GetModelNodeMatrix(index));
    mRenderModel.SetNodeMatrix(matrix, index);
}

bool cVehicle::HasLoosePartWork() const {
    constexpr uint32_t kParts = (1u << kPartCount) - 1;
    return (mFlagsB >> kFlagBPartNodeShift & kParts) != 0 || (mFlagsA >> kFlagAPartLooseShift & kParts) != 0 ||
           (mFlagsA >> kFlagAPartFlownShift & kParts) != 0;
}

void cVehicle::UpdatePartNodes() {
    if (!HasLoosePartWork()) return;
    for (int32_t part = 0; part < kPartCount; ++part) {
        const int32_t node = GetPartNode(part);
        if (node == kNoPartNode) continue;
        const auto index = static_cast<size_t>(part);
        if (IsPartFlownOff(part)) {
            sFixedMatrix matrix{};
            const int8_t piece = mDebrisSlots[index];
            // Without a piece to read, the node keeps the last matrix it was given.
            if (!LooseParts().GetMatrix(piece, matrix)) continue;
            mRenderModel.SetNodeMatrix(matrix, static_cast<uint32_t>(node));
            // Frees the slot for other pieces. The flown-off bit stays set, so the part still
            // counts as gone.
            if (matrix.t.z < kDebrisFloor) {
                LooseParts().Free(piece);
                mDebrisSlots[index] = kNoDebris;
            }
            continue;
        }
        SwingHingedPart(mParts[index], part == kBootPart ? kBootOpenLimit : kDoorOpenLimit, *this, part);
        if (GetFlagB(kFlagBPartNodeShift + part)) {
            BuildPartNode(part);
            SetFlagB(kFlagBPartNodeShift + part, false);
        }
    }
}

void cVehicle::SwingFromAcceleration() {
    const sFixedVector v = GetLinearVelocity();
    const sFixedVector& wind = WindVector();
    const sFixedMatrix& matrix = GetMatrix();
    // The velocity lost since the last call, plus wind, less a drag share. Stopping from 4096
    // gives a push of 4096, while holding a steady 4096 gives -409.
    const sFixedVector push{
        static_cast<int32_t>(mPrevVelocity.x + wind.x * kWindShare / kFixedOne - v.x - v.x * kVelocityExtra / kFixedOne),
        static_cast<int32_t>(mPrevVelocity.y + wind.y * kWindShare / kFixedOne - v.y - v.y * kVelocityExtra / kFixedOne),
        static_cast<int32_t>(mPrevVelocity.z + wind.z * kWindShare / kFixedOne - v.z - v.z * kVelocityExtra / kFixedOne)};
    const sFixedVector forward{matrix.m[3], matrix.m[4], matrix.m[5]};
    const sFixedVector up{matrix.m[6], matrix.m[7], matrix.m[8]};
    // Both products stay in 8.24; t and s come out in 4.12.
    const int64_t o = DotProduct(forward, push);
    const int64_t r = DotProduct(up, GetAngularVelocity());
    // The turn rate counts by its size, so turning left or right both push the doors open.
    const int64_t t = (2 * (r < 0 ? -r : r) + o) / kFixedOne;
    // Stored before the boot's early return, and even when nothing is loose, so that the next call
    // sees one step's change and not a pile of older ones.
    mPrevVelocity = v;

    for (int32_t door = 0; door < kBootPart; ++door) {
        if (!IsPartLoose(door) || IsPartFlownOff(door) || GetPartNode(door) == kNoPartNode) continue;
        sPartSwing& swing = mParts[static_cast<size_t>(door)];
        // Pushes a door away from shut: 49120 at angle 0, which adds 11 to the speed, and 24560 at
        // angle 20, which adds 5.
        const int64_t spring = swing.angle < kSpringAngle ? kSpringBase - int64_t{swing.angle} * kSpringPerAngle : 0;
        // The division drops fractions, so damping alone does nothing up to speed 20 (20 x 204 =
        // 4080, less than 4096).
        swing.angularSpeed =
            ClampSpeed(swing.angularSpeed + (t + spring - int64_t{swing.angularSpeed} * kDamping) / kFixedOne);
    }

    if (!IsPartLoose(kBootPart) || IsPartFlownOff(kBootPart) || GetPartNode(kBootPart) == kNoPartNode) return;
    sPartSwing& boot = mParts[kBootPart];
    // The boot's speed has s subtracted from it, so a negative s opens the boot and a positive one
    // shuts it.
    int64_t s = o / kFixedOne;
    if (GetFlagB(kFlagBMirrored)) s = -s;
    if (boot.angle > kBootOpenAngle) {
        s += kFixedOne;
    } else {
        // The doors' spring with its sign turned. With no push, a boot at angle 0 gets -49120 and
        // gains 11 of speed.
        s += int64_t{boot.angle} * kSpringPerAngle - kSpringBase;
        if (boot.angle < kBootShutAngle) {
            // Nearly shut snaps to shut, and the minimum keeps a push from driving the boot below
            // 0. The spring above was already worked out from the old angle.
            boot.angle = 0;
            s = std::min<int64_t>(s, 0);
        } else if (boot.angle > kBootLiftAngle) {
            s += kFixedOne;
        }
    }
    boot.angularSpeed = ClampSpeed(boot.angularSpeed - (s + int64_t{boot.angularSpeed} * kDamping) / kFixedOne);
}

// Returns true just on the step that flings the door. It needs the player's vehicle, door 0 loose
// but attached, and a door not opened with the fast flag.
bool cVehicle::FlapDriverDoor(const sProcessContext& context) {
    if (!IsPartLoose(0) || IsPartFlownOff(0) || GetFlagB(26) || !IsPlayersVehicle()) return false;
    if (context.steering != 0 || context.jumpRequest != 0) {
        // Steering or jumping restarts the wait, so the door flaps only after an unbroken spell
        // without either.
        SetDoorFlapCounter(kDoorFlapFrames);
        return false;
    }
    // A count of 0 wraps to the mask, so the door goes on flapping at intervals while the controls
    // stay idle.
    const uint32_t count = (GetDoorFlapCounter() - 1) & kDoorFlapMask;
    SetDoorFlapCounter(count);
    if (count != 0) return false;
    mParts[0].angularSpeed = kDoorFlapSpeed;
    mParts[0].state = kHingeFlungOpen;
    return true;
}

// Gives the pieces back but leaves the flown-off bits alone, so the parts do not return to the
// vehicle.
void cVehicle::FreeDebrisPieces() {
    for (int8_t& piece : mDebrisSlots) {
        LooseParts().Free(piece);
        piece = kNoDebris;
    }
}
