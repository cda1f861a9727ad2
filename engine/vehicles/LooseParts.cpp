/*
 * Animates vehicle parts that swing on a hinge and parts that have come free. A hinged part keeps
 * its state, angle and speed in the vehicle's own record: its state first picks a speed, then one
 * shared tail moves the angle and bounces it off the limit. Free parts live in one fixed pool
 * shared through LooseParts(); Spawn fills a slot, Step moves it and Free gives it back.
 */
#include "engine/vehicles/LooseParts.h"

#include <algorithm>

#include "engine/audio/SoundManager.h"

namespace {

// Below this speed a flung part stops flinging and swings shut; exactly
// kFlingKeptSpeed is kept.
constexpr int32_t kFlingKeptSpeed = 10;
constexpr int32_t kFlingSlowing = 5;
constexpr int32_t kOpeningSpeed = 10;
// A closing part shuts at or below this angle.
constexpr int32_t kShutAngle = 9;
constexpr int32_t kClosingStep = 5;
constexpr int32_t kClosingMaxSpeed = 44;
constexpr int32_t kShutSound = 97;
constexpr int32_t kShutVolume = 120;
constexpr int32_t kShutRange = 1000;

// Gravity takes this off the vertical speed each frame before the damping.
constexpr int32_t kGravityStep = 3944;
constexpr int32_t kDampingNumerator = 973;
constexpr int32_t kDampingShift = 10;
// One thirtieth of a second, near enough.
constexpr int32_t kFrameNumerator = 17;
constexpr int32_t kFrameDenominator = 512;

cLooseParts gLooseParts;

// Multiplies in 64 bits so that large speeds don't overflow. 4096 gives 136; the division
// truncates, so values from -30 to 30 give no movement.
int32_t PerFrame(int32_t value) { return static_cast<int32_t>(int64_t{value} * kFrameNumerator / kFrameDenominator); }

}  // namespace

bool SwingHingedPart(cVehicle::sPartSwing& part, int32_t limit, cVehicle& vehicle, int32_t index) {
    int32_t speed = part.angularSpeed;
    switch (part.state) {
        case kHingeFlungOpen:
            if (part.angle < limit) {
                // A fling starting at 30 slows to 25, 20, 15, 10 and then holds 10 up to the
                // limit; one at 12 drops to 7 and turns to closing on the next call.
                if (speed > kFlingKeptSpeed) {
                    speed -= kFlingSlowing;
                } else if (speed < kFlingKeptSpeed) {
                    part.state = kHingeSwingingShut;
                    speed = 0;
                }
            } else {
                part.state = kHingeSwingingShut;
                speed = 0;
            }
            break;
        case kHingeOpening:
            if (part.angle < limit) {
                speed = kOpeningSpeed;
            } else {
                part.state = kHingeStill;
            }
            break;
        case kHingeSwingingShut:
            if (part.angle > kShutAngle) {
                // An opening speed is reversed at once. From rest the part gathers -5, -10 and so
                // on to -40, then stays at -44.
                speed = speed > 0 ? -kClosingStep : std::max(speed - kClosingStep, -kClosingMaxSpeed);
                break;
            }
            if (vehicle.GetPartNode(index) >= 1) {
                if (!vehicle.IsBoat()) {
                    SoundManager().PlayEntitySound(kShutSound, kShutVolume, vehicle.SoundSlot(), kShutRange,
                                                   cSoundManager::kNoVariant, true, nullptr, false);
                }
                if (!vehicle.IsPartFlownOff(index)) {
                    part.angle = 0;
                    part.angularSpeed = -1;
                    vehicle.ClearPartOpened(index);
                    // Making the part fast zeroes its angle and speed.
                    vehicle.SetPartLoose(index, false);
                    // Read back because the tail stores this local into the part again; the old
                    // speed would undo the reset.
                    speed = part.angularSpeed;
                }
            }
            part.state = kHingeStill;
            break;
        default:
            break;
    }
    part.angularSpeed = static_cast<int8_t>(speed);
    // False means the angle did not move and the part's node flag was not raised.
    if (speed == 0) return false;

    int32_t angle = part.angle + speed;
    if (speed < 0) {
        // The angle is signed: passing below 0 is where an unsigned angle
        // would wrap above the limit.
        if (angle < 0) {
            angle = 0;
            speed = 0;
        }
    } else if (angle > limit) {
        angle = limit;
        // Rebounds at half speed: 10 becomes -5, and 1 becomes 0.
        speed = -(speed / 2);
    }
    part.angle = static_cast<int16_t>(angle);
    part.angularSpeed = static_cast<int8_t>(speed);
    vehicle.SetFlagB(cVehicle::kFlagBPartNodeShift + index, true);
    return true;
}

// --- the loose-part pool ---

int32_t cLooseParts::Spawn(const sFixedMatrix& matrix, const sFixedVector& velocity, const sFixedVector& spin) {
    for (int32_t i = 0; i < kCount; ++i) {
        sLoosePart& part = mParts[static_cast<size_t>(i)];
        if (part.active != 0) continue;
        part.velocity = velocity;
        part.spin = spin;
        part.position = matrix.t;
        MatrixToQuat(part.orientation, matrix);
        part.active = 1;
        return i;
    }
    return kNone;
}

void cLooseParts::Free(int32_t index) {
    if (IsIndex(index)) mParts[static_cast<size_t>(index)].active = 0;
}

void cLooseParts::Step() {
    for (sLoosePart& part : mParts) {
        // A part at or below the floor stops moving but stays active, holding its slot until it is
        // freed.
        if (part.active == 0 || part.position.z <= kFloor) continue;

        sFixedVector& v = part.velocity;
        v.z -= kGravityStep;
        // Scales each axis by 973/1024, about 0.95, so a fall levels off near -75,200 instead of
        // speeding up for ever. From rest, the first frame gives -3747.
        for (int32_t* c : {&v.x, &v.y, &v.z}) {
            *c = static_cast<int32_t>(int64_t{*c} * kDampingNumerator / (int64_t{1} << kDampingShift));
        }

        // q += q (x) (spin / 2) over one frame, then back to unit length.
        sFixedQuaternion& q = part.orientation;
        const sFixedQuaternion halfSpin{part.spin.x / 2, part.spin.y / 2, part.spin.z / 2, 0};
        sFixedQuaternion turn{};
        QuatMultiply(turn, q, halfSpin);
        q = {q.x + PerFrame(turn.x), q.y + PerFrame(turn.y), q.z + PerFrame(turn.z), q.w + PerFrame(turn.w)};
        // The added turn lengthens q slightly each frame; left alone, the error would build up and
        // distort the matrix made from it.
        QuatNormalise(q);

        part.position.x += PerFrame(v.x);
        part.position.y += PerFrame(v.y);
        part.position.z += PerFrame(v.z);
    }
}

bool cLooseParts::GetMatrix(int32_t index, sFixedMatrix& matrix) const {
    const sLoosePart* part = Part(index);
    if (part == nullptr) return false;
    QuatToMatrix(part->orientation, matrix);
    matrix.t = part->position;
    return true;
}

cLooseParts& LooseParts() { return gLooseParts; }

void UpdateLooseParts() { gLooseParts.Step(); }

void ClearLooseParts() { gLooseParts.Clear(); }
