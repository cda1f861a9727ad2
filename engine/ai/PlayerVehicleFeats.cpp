/*
 * Recognises stunts and takedowns by running short byte-coded rules against a frame's record of a
 * vehicle, then pays them out as stunt posts, damage, statistics or messages. Run first lets
 * StartFeats open entries for rules whose opening conditions hold, then ContinueFeat moves the
 * open entries on from their saved positions. Both read operations through Evaluate, whose answer
 * decides whether a rule waits, advances, completes or is dropped. Announce and CountTakedown
 * carry the results out, the messages going to the shared FeatMessages object. That object slides
 * its two lines in and out in its own Update, which has to be called with the same frame counter
 * as Run.
 */
#include "engine/ai/PlayerVehicleFeats.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Entity.h"
#include "engine/core/GameStats.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MissionState.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/Vehicle.h"

namespace {

constexpr uint8_t S = kFeatOpStop;

// Each rule is padded with stop bytes to its 32.
constexpr tFeatRule Rule(std::initializer_list<uint8_t> code) {
    // The code given must fit in the rule's bytes, as the copy below has no bound of its own.
    // Filling with stop first means that running past the written code reads as a stop.
    tFeatRule rule{};
    for (uint8_t& byte : rule) byte = S;
    size_t i = 0;
    for (const uint8_t byte : code) rule[i++] = byte;
    return rule;
}

// An open entry remembers its rule by index into this table, so the order must not change while
// entries are open. The start scan ends at the first rule that begins with a stop, so a new rule
// belongs before the last one.
const std::array<tFeatRule, 11> kRules = {
    // Barrel rolls either way, each quarter within 35 frames.
    Rule({5, 37, 1, 18, 0, 32, 35, 1, 32, 35, 2, 32, 35, 3, 10, 16, 254}),
    Rule({5, 37, 1, 18, 2, 32, 35, 1, 32, 35, 0, 32, 35, 3, 10, 16, 254}),
    // Two rolls within 60 frames.
    Rule({5, 37, 3, 34, 1, 32, 60, 34, 1, 10, 16, 254}),
    // Two wheels for 8 frames, and the flip back onto four after them.
    Rule({5, 37, 12, 25, 33, 8, 25, 10, 254}),
    Rule({5, 37, 5, 34, 12, 32, 9, 3, 10, 16, 254}),
    // A takedown, with no contact for 25 frames after it.
    Rule({5, 37, 7, 20, 23, 33, 25, 23, 10, 17, 254}),
    // A jump over something and a near miss, each without an impact after.
    Rule({5, 37, 8, 21, 24, 33, 8, 24, 10, 16, 254}),
    Rule({5, 37, 9, 22, 24, 33, 10, 24, 10, 16, 254}),
    Rule({5, 37, 10, 26, 10, 16, 254}),
    Rule({5, 37, 4, 27, 10, 16, 254}),
    Rule({S}),
};

// What an operation answers.
enum class eResult : uint8_t { kPass, kTrue, kFail, kComplete, kEnd, kStop, kDone, kWithin, kFor };
// How the next test is judged: at once, at some moment before a limit, or without a break until
// the limit.
enum class eTiming : uint8_t { kNone, kWithin, kFor };

// Relies on the operations with an argument having consecutive values from kFeatOpWithin to
// kFeatOpType. One added outside that range would have its argument byte run as an operation.
bool HasArgument(uint8_t op) { return op >= kFeatOpWithin && op <= kFeatOpType; }
uint8_t Length(uint8_t op) { return HasArgument(op) ? 2 : 1; }

// A passed Test is a step of the feat: it opens an entry in the start scan, and later uses up the
// pending timing and restarts the clock.
eResult Test(bool condition) { return condition ? eResult::kPass : eResult::kFail; }
// A passed Check is a side condition: the rule reads on, with the pending timing and clock
// untouched. A failed one is handled exactly like a failed Test.
eResult Check(bool condition) { return condition ? eResult::kTrue : eResult::kFail; }

// The stunt word of a feat type on the vehicle's listener (stunt n is word
// 8 + n); 0 for a type without one.
int32_t StuntOf(uint8_t type) {
    // These posts are separate from the messages: type 9 posts a stunt here but gets no message
    // from Award.
    switch (type) {
        case 1: return 5;
        case 3: return 6;
        case 4: return 7;
        case 5: return 2;
        case 6: return 3;
        case 9: return 8;
        case 10: return 4;
        default: return 0;
    }
}

bool IsMissionUnderWay() { return MissionState().IsMissionRunning(); }

}  // namespace

std::span<const tFeatRule> FeatRules() { return kRules; }

// --- the roll quadrant ---

int32_t ComputeRollQuadrant(const cEntity& vehicle) {
    const sShortVector up = vehicle.GetUp();
    const sShortVector forward = vehicle.GetForward();
    // With the nose half a unit or more up or down (30 degrees), the roll is not judged and no
    // quadrant is given.
    if (std::abs(int32_t{forward.z}) >= 2048) return 0;
    const int64_t x = up.x;
    const int64_t z = up.z;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(x * x + z * z)));
    // An up vector lying wholly along y leaves nothing to measure the roll by, and would divide by
    // zero below.
    if (length == 0) return 0;
    const int64_t normalZ = z * kFixedOne / length;
    // normalZ is the cosine of the roll angle in 4096ths, and 3548 is about cos 30. Within 30
    // degrees of upright gives 4, of upside down 2, and of either side 1 or 3, told apart by the
    // right vector. The gaps between give 0: at 45 degrees, x and z of 2896 make normalZ about
    // 2896, which fits no band.
    if (normalZ >= 3548) return 4;
    if (normalZ < -3547) return 2;
    if (std::abs(normalZ) <= 2047) return vehicle.GetRight().z <= 0 ? 1 : 3;
    return 0;
}

int32_t RollQuadrant(sPlayerVehicleState& state) {
    // Worked out once and then reused by the other rules that ask. The value stands until
    // rollComputed is cleared, so a new frame's record must start with it at 0.
    if (state.rollComputed == 0) {
        const auto* vehicle = state.vehicle.Get<cEntity>();
        // Quadrant 0 matches no quadrant operation, so a vehicle that is gone fails those tests.
        state.rollQuadrant = vehicle != nullptr ? ComputeRollQuadrant(*vehicle) : 0;
        state.rollComputed = 1;
    }
    return state.rollQuadrant;
}

// --- the feat messages ---

cFeatMessages::cFeatMessages() {
    mLines[0].y = kFirstLineY;
    mLines[1].y = kSecondLineY;
}

void cFeatMessages::Show(sLine& line, uint16_t textId, int32_t value, uint32_t frame) {
    // The sound belongs to a line's appearance, so ShowJumpDistance, when its line is already up,
    // goes round this method.
    PlaySoundEffectScaled(kFeatSound, kFeatSoundVolume, kFeatSoundPriority, kFeatSoundLoop, 0, 0);
    line.textId = textId;
    line.value = value;
    line.shown = 1;
    line.leaving = 0;
    // Starting from zero width makes the line slide in again, even when it replaces one still on
    // screen.
    line.visibleWidth = 0;
    line.shownFrame = frame;
}

void cFeatMessages::Hide(sLine& line) {
    line.textId = 0;
    line.value = 0;
    line.shown = 0;
    line.leaving = 0;
    line.visibleWidth = 0;
}

void cFeatMessages::ShowFeat(uint16_t textId, int32_t value, uint32_t frame) { Show(mLines[0], textId, value, frame); }

void cFeatMessages::ShowJumpDistance(int32_t value, uint32_t frame) {
    sLine& line = mLines[1];
    // A distance that changes while its line is up replaces the number in place, without sound or
    // a new slide. It also restarts the display time and calls back a line that was already
    // leaving.
    if (line.shown != 0) {
        line.value = value;
        line.shownFrame = frame;
        line.leaving = 0;
        return;
    }
    Show(line, kJumpDistanceText, value, frame);
}

void cFeatMessages::SetBaseLine(int32_t y) {
    mLines[0].y = y;
    mLines[1].y = y + GetFontLineHeight(1);
}

void cFeatMessages::SetLineWidth(int32_t index, int32_t width) { mLines[index & 1].width = width > 0 ? width : 0; }

// Positions and widths are layout, not state of play, and are kept.
void cFeatMessages::Reset() {
    Hide(mLines[0]);
    Hide(mLines[1]);
    mTakedownCount = 0;
    mLastTakedownFrame = 0;
    mTakedownRequest = 0;
    mSeriesResetRequest = 0;
    mForced = 0;
}

void cFeatMessages::Slide(sLine& line, uint32_t frame) {
    if (line.shown == 0) return;
    // The unsigned difference stays right when the frame counter wraps. The line starts to shrink
    // on the same frame it is marked as leaving.
    if (line.leaving == 0 && frame - line.shownFrame >= kShowFrames) line.leaving = 1;
    if (line.leaving == 0) {
        // Growth stops at the line's width. A width of two and a half steps shows 1, 2, then 2.5
        // steps; on leaving it shows 1.5, 0.5, and is then hidden.
        line.visibleWidth = std::min(line.visibleWidth + kSlideStep, line.width);
        return;
    }
    line.visibleWidth -= kSlideStep;
    if (line.visibleWidth <= 0) Hide(line);
}

void cFeatMessages::Update(uint32_t frame) {
    // The old series ends before a new request is counted, so a takedown arriving on that same
    // frame becomes the first of a new series. A gap of exactly kSeriesFrames still continues the
    // old one.
    if (mSeriesResetRequest != 0 || (mTakedownCount != 0 && frame - mLastTakedownFrame > kSeriesFrames)) {
        mTakedownCount = 0;
        mSeriesResetRequest = 0;
    }
    // During a mission the lines are hidden unless forced; a switched-off feat display hides them
    // even then.
    const bool hidden = (IsMissionUnderWay() && mForced == 0) || !HudScreenRequests().IsFeatDisplayEnabled();
    if (mTakedownRequest != 0) {
        mTakedownRequest = 0;
        // Counted even while hidden, so the series carries on and a later message shows the full
        // number.
        ++mTakedownCount;
        mLastTakedownFrame = frame;
        if (!hidden) {
            if (mTakedownCount == 1) ShowFeat(kFirstTakedownText, 0, frame);
            else ShowFeat(kTakedownCountText, mTakedownCount, frame);
        }
    }
    if (hidden) {
        // Hidden lines are dropped, not paused: they do not come back when the display returns.
        Hide(mLines[0]);
        Hide(mLines[1]);
        return;
    }
    Slide(mLines[0], frame);
    Slide(mLines[1], frame);
}

cFeatMessages& FeatMessages() {
    static cFeatMessages messages;
    return messages;
}

// --- the feats ---

struct cPlayerVehicleFeats::sStep {
    // Built afresh by Run for one vehicle and one frame; the references are valid only during that
    // call.
    cVehicle& vehicle;
    sPlayerVehicleState& state;
    uint32_t frame;
    // The entry being continued; null in the start scan.
    sFeatEntry* entry = nullptr;
    // The feat type a start-scan rule names.
    uint8_t type = 0;
};

void cPlayerVehicleFeats::Clear() {
    mEntries = {};
    mDamageCooldown = 0;
}

bool cPlayerVehicleFeats::IsFeatComplete(uint8_t type, const sFeatEntry* since) const {
    for (const sFeatEntry& other : mEntries) {
        // The asking entry is skipped, so a feat cannot satisfy its own rule.
        if (&other == since || other.type != type || other.complete == 0) continue;
        // A rule that goes on from a completed feat waits for another one:
        // the feat that started it does not count twice.
        if (since != nullptr && other.startFrame < since->startFrame) continue;
        return true;
    }
    return false;
}

void cPlayerVehicleFeats::Begin(uint16_t rule, uint8_t position, uint8_t type, uint32_t frame) {
    sFeatEntry* oldest = &mEntries[0];
    for (sFeatEntry& entry : mEntries) {
        // One entry per rule and type: while it is open, its opening condition holding again
        // neither restarts it nor opens a second.
        if (entry.type != 0 && entry.rule == rule && entry.type == type) return;
        // There is no separate search for a free slot. The lowest start frame is taken, which
        // favours cleared slots; when the table is full, the longest-waiting feat is lost.
        if (entry.startFrame < oldest->startFrame) oldest = &entry;
    }
    *oldest = {frame, rule, position, type, 0};
}

void cPlayerVehicleFeats::TakeDown(sStep& step) {
    // The mark is set before the driver is told, so a second takedown of the same vehicle does
    // nothing. A driver who is absent or not a player fails the cast, and nobody is told.
    if (step.vehicle.IsTakenDown()) return;
    Trace("-=[ Takedown ]=-");
    step.vehicle.SetTakenDown(true);
    if (auto* player = dynamic_cast<cPlayer*>(step.vehicle.GetDriver())) player->OnVehicleTaken(step.vehicle);
}

void cPlayerVehicleFeats::Award(uint8_t type, sStep& step) {
    switch (type) {
        case 2: TakeDown(step); return;
        case 9: return;
        case 11: {
            // While the cooldown runs, further rams do no damage, so one long contact does not hit
            // on frame after frame.
            if (mDamageCooldown != 0) return;
            const int32_t before = step.vehicle.GetHealth();
            sDamageInfo damage;
            damage.amount = kRamDamage;
            damage.damageKind = kRamDamageKind;
            step.vehicle.TakeDamage(damage);
            Trace("-=[ Health before %d and after %d  ]=-", before, static_cast<int32_t>(step.vehicle.GetHealth()));
            mDamageCooldown = kDamageCooldownFrames;
            // A ram that uses up the health leads to the takedown here, without a rule of its own.
            if (!step.vehicle.IsAlive() || step.vehicle.GetHealth() == 0) TakeDown(step);
            return;
        }
        default:
            // The message text is found by adding the type to a base id, so a new type that
            // reaches this point needs its text at that place.
            FeatMessages().ShowFeat(static_cast<uint16_t>(kFeatTextBase + type), 0, step.frame);
            return;
    }
}

// The takedown has no word of its own on the vehicle's listener; the
// display and the statistic count it.
void cPlayerVehicleFeats::CountTakedown(sStep& step) {
    FeatMessages().RequestTakedown();
    GameStats().AddVehicleTakedown(step.vehicle.GetVehicleCategory());
}

void cPlayerVehicleFeats::Announce(const sFeatEntry& entry, sStep& step) {
    // Posted before the mission check, so the listener hears of stunts during missions too.
    if (const int32_t stunt = StuntOf(entry.type); stunt != 0) step.vehicle.PostStunt(stunt);
    // Types 2 and 11 change the vehicle rather than show a message, so they go through during a
    // mission.
    if (IsMissionUnderWay() && entry.type != 2 && entry.type != 11) return;
    Award(entry.type, step);
}

namespace {

// One operation against the frame's record. The actions (announce,
// takedown) run through the callbacks the caller gives.
template <typename Announce, typename Takedown, typename FeatComplete>
eResult Evaluate(const uint8_t* code, cVehicle& vehicle, sPlayerVehicleState& state, uint8_t& type,
                 const Announce& announce, const Takedown& takedown, const FeatComplete& featComplete) {
    const uint8_t op = code[0];
    // The second byte is read only for operations that have one, so a plain operation may stand in
    // a rule's last byte.
    const uint8_t argument = HasArgument(op) ? code[1] : 0;
    switch (op) {
        case kFeatOpQuadrant1:
        case kFeatOpQuadrant2:
        case kFeatOpQuadrant3:
        // The four quadrant operations must keep the values 0 to 3, as the quadrant wanted is the
        // operation plus one.
        case kFeatOpQuadrant4: return Test(RollQuadrant(state) == op + 1);
        case kFeatOpNotAlive: return Test(!vehicle.IsAlive());
        case kFeatOpStart: return eResult::kTrue;
        case kFeatOpWheeled: return Check(vehicle.GetTypeId() >= 45 && vehicle.GetTypeId() <= 52);
        case kFeatOpActive: return Check(state.active != 0);
        case kFeatOpNever: return eResult::kFail;
        case kFeatOpFlagA: return Test(state.flagA != 0);
        case kFeatOpComplete: return eResult::kComplete;
        case kFeatOpFlagB: return Test(state.flagB != 0);
        case kFeatOpFlagD: return Test(state.flagD != 0);
        case kFeatOpFlagE: return Test(state.flagE != 0);
        case kFeatOpFlagG: return Check(state.flagG != 0);
        case kFeatOpFlagF: return Test(state.flagF != 0);
        case kFeatOpAnnounce: announce(); return eResult::kDone;
        case kFeatOpTakedown: takedown(); return eResult::kDone;
        case kFeatOpInAir: return Test(state.inAir != 0);
        case kFeatOpNotInAir: return Test(state.inAir == 0);
        case kFeatOpFlagH: return Test(state.flagH != 0);
        case kFeatOpFlagI: return Test(state.flagI != 0);
        case kFeatOpFlagJ: return Test(state.flagJ != 0);
        case kFeatOpFlagBClear: return Test(state.flagB == 0);
        case kFeatOpFlagCClear: return Test(state.flagC == 0);
        case kFeatOpTwoWheels: return Test(state.onTwoWheels != 0);
        case kFeatOpFlagK: return Test(state.flagK != 0);
        case kFeatOpBikeFlip: return Test(state.bikeFlip != 0);
        case kFeatOpInWater: return Check(state.inWater != 0);
        case kFeatOpAlways: return eResult::kPass;
        case kFeatOpNotTakenDown: return Check(state.takenDown == 0);
        case kFeatOpLowHealth: return Check(state.lowHealth != 0);
        case kFeatOpWithin: return eResult::kWithin;
        case kFeatOpFor: return eResult::kFor;
        case kFeatOpFeatComplete: return Test(featComplete(argument));
        case kFeatOpDriverPedType: return Check(state.driverPedType == argument);
        case kFeatOpHealthBelow: return Check(state.health < argument);
        // Written through the reference to the caller's variable; the caller decides where the
        // type is kept.
        case kFeatOpType: type = argument; return eResult::kDone;
        case kFeatOpEnd: return eResult::kEnd;
        // Padding and unknown bytes both end the rule.
        default: return eResult::kStop;
    }
}

}  // namespace

void cPlayerVehicleFeats::StartFeats(std::span<const tFeatRule> rules, sStep& step) {
    // Runs through the rules from their first byte each frame. Until a test passes nothing is
    // stored, so actions placed before the first test take effect on each frame that reaches them.
    for (size_t index = 0; index < rules.size(); ++index) {
        const tFeatRule& rule = rules[index];
        if (rule[0] == kFeatOpStop) return;
        uint8_t type = 0;
        size_t position = 0;
        while (position < rule.size()) {
            const uint8_t* code = &rule[position];
            // Stands in for an entry so that Announce can be used before one exists; it carries
            // the type named so far.
            sFeatEntry scratch{step.frame, static_cast<uint16_t>(index), 0, type, 0};
            const eResult result = Evaluate(
                code, step.vehicle, step.state, type, [&] { Announce(scratch, step); },
                [&] { CountTakedown(step); }, [&](uint8_t wanted) { return IsFeatComplete(wanted, nullptr); });
            position += Length(code[0]);
            // A timing or an end does not stop the scan: a timing is passed over, and an end runs
            // on into the stop after it.
            if (result == eResult::kFail || result == eResult::kStop) break;
            if (result == eResult::kPass || result == eResult::kComplete) {
                // The saved position is just past the passed test. The rule must have named its
                // type by now, because Run takes an entry of type 0 as empty.
                Begin(static_cast<uint16_t>(index), static_cast<uint8_t>(position), type, step.frame);
                break;
            }
        }
    }
}

void cPlayerVehicleFeats::ContinueFeat(std::span<const tFeatRule> rules, sFeatEntry& entry, sStep& step) {
    // An entry may have been opened under a longer rule table than the one given now; its index
    // would then point outside.
    if (entry.rule >= rules.size()) {
        entry = {};
        return;
    }
    const tFeatRule& rule = rules[entry.rule];
    eTiming timing = eTiming::kNone;
    uint32_t frames = 0;
    size_t position = entry.position;
    while (position < rule.size()) {
        const uint8_t* code = &rule[position];
        const size_t next = position + Length(code[0]);
        uint8_t type = entry.type;
        const eResult result = Evaluate(
            code, step.vehicle, step.state, type, [&] { Announce(entry, step); },
            [&] { CountTakedown(step); }, [&](uint8_t wanted) { return IsFeatComplete(wanted, &entry); });
        entry.type = type;
        // Without a timing the deadline is the start frame itself, so such a test has to pass on
        // the frame the previous step did. On a later frame the entry is dropped, whatever the
        // test says.
        const uint32_t deadline = entry.startFrame + (timing == eTiming::kNone ? 0 : frames);
        bool advance = false;
        switch (result) {
            case eResult::kWithin:
            case eResult::kFor:
                // The position stays on the timing, so the next frame sets
                // it again.
                timing = result == eResult::kWithin ? eTiming::kWithin : eTiming::kFor;
                // The limit applies to the next test. A type or action placed between the two
                // would save a position past the timing, and the next frame would judge the test
                // untimed.
                frames = code[1];
                position = next;
                continue;
            // The entry's own position is not moved, so if a later test has to wait, this
            // condition is checked again next frame.
            case eResult::kTrue: position = next; continue;
            case eResult::kDone:
                position = next;
                // Saved at once, so an action is not repeated when the rule resumes on a later
                // frame.
                entry.position = static_cast<uint8_t>(position);
                continue;
            case eResult::kComplete:
                // Stopping here leaves the entry marked until its next turn. Next frame's start
                // scan can thus open a rule that builds on this feat, before this entry goes on to
                // its announcement and is cleared.
                entry.complete = 1;
                entry.position = static_cast<uint8_t>(next);
                return;
            case eResult::kEnd:
            case eResult::kStop: entry = {}; return;
            case eResult::kPass:
                // A "for" of 8 frames begun on frame 100 needs the test to hold on frames 100 to
                // 108, and a failure there drops the entry. On frame 109 the rule moves on,
                // whether the test passes or fails.
                if (timing == eTiming::kFor) {
                    if (step.frame <= deadline) return;
                    advance = true;
                } else if (step.frame <= deadline) {
                    // A "within" of 35 frames begun on frame 100 accepts the test up to frame 135.
                    // On frame 136 the entry is dropped even if the test passes.
                    advance = true;
                } else {
                    entry = {};
                    return;
                }
                break;
            case eResult::kFail:
                if (timing == eTiming::kFor) {
                    if (step.frame <= deadline) {
                        entry = {};
                        return;
                    }
                    advance = true;
                } else if (step.frame <= deadline) {
                    // Still in time: the entry keeps its position and tries again next frame.
                    return;
                } else {
                    entry = {};
                    return;
                }
                break;
        }
        if (advance) {
            position = next;
            entry.position = static_cast<uint8_t>(position);
            // The clock restarts with each step, so limits count from the step before and not from
            // the start of the feat. The loop goes on, and the next operation is tried on this
            // same frame.
            entry.startFrame = step.frame;
            timing = eTiming::kNone;
            frames = 0;
        }
    }
}

void cPlayerVehicleFeats::Run(cVehicle& vehicle, sPlayerVehicleState& state, uint32_t frame, int32_t frameStep) {
    Run(FeatRules(), vehicle, state, frame, frameStep);
}

void cPlayerVehicleFeats::Run(std::span<const tFeatRule> rules, cVehicle& vehicle, sPlayerVehicleState& state,
                              uint32_t frame, int32_t frameStep) {
    sStep step{vehicle, state, frame};
    // Starting comes first, so a new entry is continued on its opening frame, and feats completed
    // last frame are still marked when the scan looks for them.
    StartFeats(rules, step);
    for (sFeatEntry& entry : mEntries) {
        if (entry.type != 0) ContinueFeat(rules, entry, step);
    }
    // Taken as a signed number so that a step larger than the rest ends at 0 instead of wrapping:
    // 3 left and a step of 4 give 0. A cooldown set during this call already loses its first step
    // here.
    const int32_t left = int32_t{mDamageCooldown} - frameStep;
    mDamageCooldown = static_cast<uint8_t>(left > 0 ? left : 0);
}
