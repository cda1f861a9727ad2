/*
 * Drives the two peds of the showdown as small state machines fed by callbacks. Vevar's waits,
 * charges and stalks are chosen by two measures taken from the arena's centre: the angle between
 * him and the player, and how near their joining line passes to it. Vedezo waits until his target
 * is on his side of the centre, steps one ring point away, then waits again. The angle checks
 * repeat by asking for themselves again one frame later, and a death clears the callbacks, which
 * ends that polling, before firing deadHandle.
 */
#include "missions/hes/hesc01bshowdown.h"

#include <cstdlib>

#include "missions/hes/hesc01handles.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWaitRadius = 12288;
constexpr int32_t kWaitFrames = 30;
constexpr int32_t kChargeFrames = 60;
// Vevar runs while he charges and walks while he stalks.
constexpr int32_t kChargeGait = 2;
constexpr int32_t kStalkGait = 1;
constexpr int32_t kStalkRunFrames = 5;
// Angles count 65536 to a full turn, so 3641 is 20 degrees and 182 is one.
constexpr int32_t kStalkStep = 3641;
constexpr int32_t kDegree = 182;
constexpr uint32_t kRunFlags = 0xc00000u;
constexpr int32_t kRingArrive = 12288;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

sFixedVector FromCentre(const sFixedVector& point) {
    return {point.x - kShowdownCentre.x, point.y - kShowdownCentre.y, point.z - kShowdownCentre.z};
}

// The sums need 64 bits: two ring points facing each other lie up to 93143 apart, which squares to
// about 8.7 thousand million.
int64_t Dot(const sFixedVector& a, const sFixedVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

}  // namespace

// --- Vevar --------------------------------------------------------------------------

int32_t cSdVevar::Cosine(const sFixedVector& player, const sFixedVector& vevar) {
    sFixedVector u{};
    sFixedVector v{};
    NormaliseVector(u, FromCentre(player));
    NormaliseVector(v, FromCentre(vevar));
    // Both unit vectors are scaled by 4096, so the shift brings the product back to 4096 for one.
    // 2661 is then about 49 degrees and 820 about 78.
    return static_cast<int32_t>(Dot(u, v) >> 12);
}

int32_t cSdVevar::LineGap(const sFixedVector& player, const sFixedVector& vevar) {
    sFixedVector w{};
    // Normal to the line through the two, so its product with any vector from that line to the
    // centre is the distance. With both 8192 north of the centre and 20480 to either side, w is
    // (0, -4096) and the result 8192.
    NormaliseVector(w, {player.y - vevar.y, vevar.x - player.x, 0});
    const sFixedVector toCentre{kShowdownCentre.x - player.x, kShowdownCentre.y - player.y,
                                kShowdownCentre.z - player.z};
    return static_cast<int32_t>(std::llabs(Dot(w, toCentre)) >> 12);
}

sFixedVector cSdVevar::StalkPoint(const sFixedVector& vevar, const sFixedVector& player) {
    const sFixedVector mine = FromCentre(vevar);
    const sFixedVector theirs = FromCentre(player);
    const int32_t down = -mine.y;
    const int32_t bearing = FixedAtan2(mine.x, down);
    const auto whole = static_cast<uint16_t>(bearing);
    // Cuts the bearing down to a multiple of 182. Going through unsigned keeps the remainder
    // positive: 1000 becomes 910, and -1000 becomes -1108.
    const auto rounded = static_cast<int16_t>(static_cast<uint16_t>(whole - whole % kDegree));
    const int64_t turn = int64_t{mine.x} * theirs.y - int64_t{mine.y} * theirs.x;
    const int32_t angle = turn >= 0 ? 32768 - rounded - kStalkStep : 32768 - rounded + kStalkStep;
    return {kShowdownCentre.x + ((FixedSin(angle) * kStalkRadius) >> 12),
            kShowdownCentre.y + ((FixedSin(angle + 16384) * kStalkRadius) >> 12), 0};
}

void cSdVevar::OnEnterState() {
    if (IsAlive(vevar)) vevar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSdVevar::GLOBAL_Dead)));
}

// Leaves the ped handle as it is, whereas Vedezo's version resets both of his.
void cSdVevar::GLOBAL_Dead() {
    ClearCallbacks();
    ClearIfValid(marker);
    deadHandle.Fire();
    deadHandle.Clear();
}

void cSdVevar::WAIT() {
    if (IsAlive(vevar)) {
        vevar.SetIdle(0, false);
        vevar.TurnToFaceEntity(Player());
    }
    vevar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSdVevar::WAIT_Damaged)));
    // Centred on where the player stands now, so it measures how far he moves and not how near he
    // is to Vevar.
    area.SetCentreRadius(Player().GetPosition(), kWaitRadius);
    Player().OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cSdVevar::WAIT_Done)));
    WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cSdVevar::WAIT_Done)));
}

void cSdVevar::WAIT_Damaged() { SetState(MVK_SCRIPT_FN(cSdVevar::CHARGE)); }
void cSdVevar::WAIT_Done() { SetState(MVK_SCRIPT_FN(cSdVevar::STALK)); }

void cSdVevar::CHARGE() {
    vevar.SetMaxGait(kChargeGait);
    if (IsAlive(vevar)) vevar.KillTarget(Player(), 0);
    // A charge lasts at least 60 frames before its first check. With the gap small and the cosine
    // from 820 to 2661 neither state holds, so STALK hands back to CHARGE at once and this delay
    // sets the pace.
    WaitFrames(kChargeFrames, MakeCallback(MVK_SCRIPT_FN(cSdVevar::CHARGE_CheckAngle)));
}

void cSdVevar::CHARGE_CheckAngle() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSdVevar::CHARGE_CheckAngle)));
    if (!IsAlive(vevar)) return;
    const sFixedVector player = Player().GetPosition();
    const sFixedVector at = vevar.GetPosition();
    if (!KeepsCharging(Cosine(player, at), LineGap(player, at))) SetState(MVK_SCRIPT_FN(cSdVevar::STALK));
}

void cSdVevar::STALK() {
    vevar.SetMaxGait(kStalkGait);
    vevar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSdVevar::STALK_Damaged)));
    STALK_Run();
    // Last, because it may change the state before returning.
    STALK_CheckAngle();
}

void cSdVevar::STALK_Damaged() { SetState(MVK_SCRIPT_FN(cSdVevar::CHARGE)); }

void cSdVevar::STALK_Run() {
    WaitFrames(kStalkRunFrames, MakeCallback(MVK_SCRIPT_FN(cSdVevar::STALK_Run)));
    if (IsAlive(vevar)) vevar.GoToOnFoot(StalkPoint(vevar.GetPosition(), Player().GetPosition()), kRunFlags);
}

void cSdVevar::STALK_CheckAngle() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSdVevar::STALK_CheckAngle)));
    if (!IsAlive(vevar)) return;
    const sFixedVector player = Player().GetPosition();
    const sFixedVector at = vevar.GetPosition();
    if (!KeepsStalking(Cosine(player, at), LineGap(player, at))) SetState(MVK_SCRIPT_FN(cSdVevar::CHARGE));
}

// --- Vedezo -------------------------------------------------------------------------

int32_t cSdVedezo::NextRingIndex(int32_t index, const sFixedVector& vevar) {
    // The double remainder also takes negative indices: -1 becomes 7.
    const int32_t at = ((index % kRingPoints) + kRingPoints) % kRingPoints;
    const int32_t previous = (at + kRingPoints - 1) % kRingPoints;
    const int32_t next = (at + 1) % kRingPoints;
    const auto distance = [&](int32_t i) {
        const sFixedVector& p = kRing[static_cast<size_t>(i)];
        const sFixedVector d{p.x - vevar.x, p.y - vevar.y, p.z - vevar.z};
        return Dot(d, d);
    };
    // Squared distances are enough for comparing. From index 0 with Vevar standing on point 1,
    // next is 0 away, so 7 is chosen.
    return distance(previous) < distance(next) ? next : previous;
}

bool cSdVedezo::SameSide(const sFixedVector& vevar, const sFixedVector& vedezo) {
    // Positive means less than a quarter turn apart; square on to each other counts as opposite
    // sides.
    return (Dot(FromCentre(vevar), FromCentre(vedezo)) >> 12) > 0;
}

void cSdVedezo::OnEnterState() {
    if (IsAlive(vedezo)) vedezo.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSdVedezo::GLOBAL_Dead)));
}

void cSdVedezo::GLOBAL_Dead() {
    ClearCallbacks();
    if (deadHandle.IsLive()) deadHandle.Fire();
    deadHandle.Clear();
    if (target.IsValid()) target.Reset();
    ClearIfValid(marker);
    if (vedezo.IsValid()) vedezo.Reset();
}

void cSdVedezo::WAIT() {
    if (IsAlive(vedezo)) {
        vedezo.SetIdle(0, false);
        vedezo.TurnToFacePoint(kShowdownCentre);
    }
    WAIT_CheckAngle();
}

void cSdVedezo::WAIT_CheckAngle() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSdVedezo::WAIT_CheckAngle)));
    if (!IsAlive(vedezo) || !target.IsValid()) return;
    if (SameSide(target.GetPosition(), vedezo.GetPosition())) SetState(MVK_SCRIPT_FN(cSdVedezo::RUN));
}

void cSdVedezo::RUN() {
    if (!target.IsValid()) return;
    // Stored, so the next run starts from the point chosen here.
    ringIndex = NextRingIndex(ringIndex, target.GetPosition());
    const sFixedVector& point = kRing[static_cast<size_t>(ringIndex)];
    if (!IsAlive(vedezo)) return;
    vedezo.GoToOnFoot(point, kRunFlags);
    vedezo.OnNearPoint(point, kRingArrive, MakeCallback(MVK_SCRIPT_FN(cSdVedezo::RUN_AtDest)));
}

void cSdVedezo::RUN_AtDest() { SetState(MVK_SCRIPT_FN(cSdVedezo::WAIT)); }

}  // namespace hesc01
