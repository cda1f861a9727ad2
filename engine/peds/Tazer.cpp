#include "engine/peds/Tazer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

#include "engine/ai/Animation.h"
#include "engine/ai/Dazed.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/Projectiles.h"

static_assert(sizeof(cTazer) <= kWeaponElementSize);

namespace {

constexpr int32_t kHandHeight = 2 * kFixedOne;
// The wire meets the victim at the middle of its body.
constexpr int32_t kVictimHeight = kFixedOne;
constexpr int32_t kCartridgeSpeed = 10240;  // 2.5 x the unit direction, a frame
constexpr int32_t kExtraReach = kFixedOne;
constexpr int32_t kMinCharge = 1;

constexpr sWeaponSound kFireSound{100, 60, 200};
constexpr sWeaponSound kBuzzSound{9, 70, 600};
constexpr sWeaponSound kCrackleSound{103, 127, 200};

// A shock, and the zero-damage record that lets the victim go.
constexpr int32_t kShockReaction = 6;
constexpr int32_t kReleaseReaction = 1;

// Sparks and steam at a victim busy with something else.
constexpr int32_t kSparkSpread = kFixedOne / 2;
constexpr int32_t kSparkRise = kFixedOne / 2;
constexpr uint16_t kSparkLife = 16;
constexpr uint16_t kSparkColour = 287;
constexpr uint16_t kSparkColourSpread = 736;
constexpr int32_t kSparkBrightness = kFixedOne;
constexpr uint16_t kSteamColour = 10570;
constexpr int32_t kSteamSize = kFixedOne;

// The wire's drawing.
constexpr uint16_t kWireColour = 10570;
constexpr uint32_t kWireAlpha = 31;
constexpr float kWireWidth = 1.0f;
constexpr int32_t kStartJitter = 819;  // 0.2
constexpr int32_t kEndJitter = 1638;   // 0.4
constexpr int32_t kArcJitter = 2048;   // 0.5
constexpr int32_t kArcMinVertices = 10;
constexpr int32_t kArcMaxVertices = 29;
constexpr std::array<uint16_t, 3> kArcColours = {32239, 32767, 16383};

sFixedVector Raised(const sFixedVector& at, int32_t height) { return {at.x, at.y, at.z + height}; }

// -limit .. limit - 1 from stream B.
int32_t JitterB(int32_t limit) { return static_cast<int32_t>(Random64B(static_cast<uint32_t>(2 * limit))) - limit; }

// The horizontal unit vector at right angles to the segment; x when the
// segment is vertical.
sFixedVector SidewaysOf(const sFixedVector& from, const sFixedVector& to) {
    const sFixedVector along{to.x - from.x, to.y - from.y, 0};
    if (along.x == 0 && along.y == 0) return {kFixedOne, 0, 0};
    sFixedVector unit{};
    NormaliseVector(unit, along);
    return {unit.y, -unit.x, 0};
}

sFixedVector Shifted(const sFixedVector& at, const sFixedVector& side, int32_t amount) {
    return {at.x + static_cast<int32_t>(int64_t{side.x} * amount / kFixedOne),
            at.y + static_cast<int32_t>(int64_t{side.y} * amount / kFixedOne), at.z};
}

cGlVtx3dP ToVertex(const sFixedVector& v) {
    constexpr float kScale = 1.0f / kFixedOne;
    return {static_cast<float>(v.x) * kScale, static_cast<float>(v.y) * kScale, static_cast<float>(v.z) * kScale};
}

void DrawLine(const sFixedVector& from, const sFixedVector& to) {
    const std::array<cGlVtx3dP, 2> line = {ToVertex(from), ToVertex(to)};
    cGlInterface& gl = GetGlInterface();
    gl.SetColor555(kWireColour, kWireAlpha);
    gl.DrawLines3D(line.data(), 2, kWireWidth);
}

bool IsHeld(cPed& ped) {
    const sWeaponControl& own = ped.GetWeaponControl();
    return own.held != 0 && own.blank == 0;
}

sDamageInfo TazerRecord(cPed& ped, int32_t amount, int32_t reaction) {
    sDamageInfo damage;
    damage.attacker = &ped;
    damage.amount = amount;
    damage.damageKind = kDamageTazer;
    damage.reaction = reaction;
    damage.deathReaction = reaction;
    damage.weaponType = cTazer::kType;
    return damage;
}

// What the victim does now: the highest slot with a task (an override
// runs before the others, and one given this frame counts).
const iAITask* CurrentTask(const cPed& victim) {
    const cTaskManager* tasks = victim.GetActiveTaskList();
    if (tasks == nullptr) return nullptr;
    for (int32_t slot = cTaskManager::kSlotCount - 1; slot >= 0; --slot) {
        iAITask* root = tasks->PendingRoot(slot) != nullptr ? tasks->PendingRoot(slot) : tasks->RunningRoot(slot);
        if (root != nullptr) return iAITask::DescendToActive(root);
    }
    return nullptr;
}

// The victim takes the shocks while it does nothing else or lies stunned:
// dazed, or in the reaction a shock plays. Tasks keep no stage of their
// own yet, so a stunned task counts whatever its progress.
bool TakesShocks(const cPed& victim) {
    const iAITask* task = CurrentTask(victim);
    if (task == nullptr || task->IsType(&cDazed::kTypeTag)) return true;
    return task->IsType(&cAnimation::kTypeTag) && static_cast<const cAnimation*>(task)->Kind() == kShockReaction;
}

}  // namespace

void cTazer::Use(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& control) {
    if (GetState() != kStateReady || Phase() != kPhaseIdle || mCharge <= kMinCharge) return;
    if (control.blank == 0) {
        Fire(ped);
        SetPhase(kPhaseFlying);
    }
    SetState(kStateFired);
}

void cTazer::Fire(cPed& ped) {
    PlayFireSound(ped);
    const sFixedVector direction = GetLaunchDirection(ped, false);
    const sFixedVector launch{static_cast<int32_t>(int64_t{direction.x} * kCartridgeSpeed >> kFixedShift),
                              static_cast<int32_t>(int64_t{direction.y} * kCartridgeSpeed >> kFixedShift),
                              static_cast<int32_t>(int64_t{direction.z} * kCartridgeSpeed >> kFixedShift)};
    // Each cartridge counts its own shocks. A full Object pool fires none:
    // the wire has nothing to follow and lets go at the next update.
    SetShockCount(0);
    mVictim.Assign(nullptr);
    mCartridge.Assign(new cTazerCartridge(&ped, Raised(ped.GetPosition(), kHandHeight), launch));
}

void cTazer::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kFireSound); }

cPed* cTazer::GetVictim() const { return mVictim.Get<cPed>(); }

void cTazer::SetVictim(const cEntity& cartridge, cPed* victim) {
    if (Phase() == kPhaseFlying && GetCartridge() == &cartridge) mVictim.Assign(victim);
}

void cTazer::Recharge(int32_t amount) { mCharge = static_cast<int8_t>(std::clamp(mCharge + amount, kMinCharge, int32_t{kFullCharge})); }

void cTazer::Release() {
    SetPhase(kPhaseIdle);
    mVictim.Assign(nullptr);
    mCartridge.Assign(nullptr);
}

void cTazer::Update(cPed& ped) {
    mFlags = static_cast<uint8_t>(mFlags & ~kWireDrawn);
    const bool held = IsHeld(ped);
    cPed* victim = GetVictim();
    switch (Phase()) {
        case kPhaseFlying:
            if (victim != nullptr) {
                SetPhase(kPhaseWired);
            } else if (held && GetCartridge() != nullptr && !GetCartridge()->IsDying()) {
                mFlags |= kWireDrawn;
            } else {
                Release();
            }
            break;
        case kPhaseWired:
            if (victim != nullptr) {
                UpdateWired(ped, *victim, held);
            } else {
                Release();
            }
            break;
        default:
            break;
    }
    if (Phase() == kPhaseIdle) Recharge(1);
    cWeapon::Update(ped);
}

void cTazer::UpdateWired(cPed& ped, cPed& victim, bool held) {
    const int64_t reach = int64_t{GetWeaponInfo(kType).range} + kExtraReach;
    const bool inReach = DistanceSquared(victim.GetPosition(), ped.GetPosition()) <= reach * reach;
    if (!TakesShocks(victim)) {
        // Busy with something else, the victim only makes the wire crackle.
        // Let go of, or left behind, it is released as a stunned one is:
        // else a victim that walks off on its own business would keep the
        // tazer wired for good.
        if (held && inReach) {
            Crackle(victim);
            return;
        }
    } else if (held && mCharge > kMinCharge && inReach) {
        victim.OnDamaged(TazerRecord(ped, GetWeaponInfo(kType).damage, kShockReaction));
        const int32_t shocks = std::min(ShockCount() + 1, kMaxShocks);
        SetShockCount(shocks);
        if (shocks == kBurningShock) victim.SetOnFire(&ped);
        mFlags |= kWireDrawn;
        PlayWeaponSound(victim, kBuzzSound);
        return;
    }
    victim.OnDamaged(TazerRecord(ped, 0, kReleaseReaction));
    Release();
}

void cTazer::Crackle(cPed& victim) {
    PlayWeaponSound(victim, kCrackleSound);
    mFlags |= kWireDrawn;
    const sFixedVector direction{JitterB(kSparkSpread), JitterB(kSparkSpread), kSparkRise};
    EmitSparks(GetParticleManager(), victim.GetPosition(), direction, kSparkLife, false, 0, false, kSparkColour,
               kSparkColourSpread, kSparkBrightness);
    const int32_t shocks = ShockCount();
    if (shocks >= 1 && shocks < kBurningShock && Random16A(3) == 0) {
        EmitSteam(GetParticleManager(), victim.GetPosition(), kSteamColour, kSteamSize);
    }
}

void cTazer::DrawEffect(cPed& ped) {
    if (!IsWireDrawn()) return;
    const sFixedVector hand = Raised(ped.GetPosition(), kHandHeight);
    if (const cPed* victim = GetVictim(); victim != nullptr && Phase() == kPhaseWired) {
        Recharge(-1);
        DrawWired(ped, *victim);
    } else if (const cEntity* cartridge = GetCartridge()) {
        DrawLine(hand, cartridge->GetPosition());
    }
    mFlags = static_cast<uint8_t>(mFlags & ~kWireDrawn);
}

void cTazer::DrawWired(const cPed& ped, const cPed& victim) {
    const sFixedVector hand = Raised(ped.GetPosition(), kHandHeight);
    const sFixedVector body = Raised(victim.GetPosition(), kVictimHeight);
    const sFixedVector side = SidewaysOf(hand, body);
    const sFixedVector from = Shifted(hand, side, JitterB(kStartJitter));
    const sFixedVector to = Shifted(body, side, JitterB(kEndJitter));
    DrawLine(from, to);

    // The crackling arc: zigzag points along the wire, its ends on it.
    const int32_t count = kArcMinVertices + Random16B(kArcMaxVertices - kArcMinVertices + 1);
    std::array<cGlVtx3dP, 2 * kArcMaxVertices> lines{};
    sFixedVector previous = from;
    int32_t written = 0;
    for (int32_t i = 1; i < count; ++i) {
        const int64_t t = i;
        sFixedVector at{static_cast<int32_t>(from.x + (to.x - from.x) * t / (count - 1)),
                        static_cast<int32_t>(from.y + (to.y - from.y) * t / (count - 1)),
                        static_cast<int32_t>(from.z + (to.z - from.z) * t / (count - 1))};
        if (i + 1 < count) at = Shifted(at, side, JitterB(kArcJitter));
        lines[static_cast<size_t>(written++)] = ToVertex(previous);
        lines[static_cast<size_t>(written++)] = ToVertex(at);
        previous = at;
    }
    cGlInterface& gl = GetGlInterface();
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.SetColor555(kArcColours[FrameCounter() % kArcColours.size()], kWireAlpha);
    gl.DrawLines3D(lines.data(), written, kWireWidth);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
