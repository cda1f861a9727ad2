#pragma once
// The player's driving feats: barrel rolls, the double roll, two wheels and
// the flip after them, takedowns, jumps over things, near misses, spins and
// bike flips. Each feat is a short rule of byte code evaluated every frame
// against what the vehicle code wrote into the player-vehicle record; up
// to four feats can be under way at once. A recognised feat posts its stunt
// word on the vehicle, and may take the vehicle down, damage it or show a
// message that slides in on the screen.

#include <array>
#include <cstdint>
#include <span>

class cEntity;
class cVehicle;
struct sPlayerVehicleState;

// One feat under way; type 0 marks a free entry.
struct sFeatEntry {
    uint32_t startFrame = 0;
    uint16_t rule = 0;
    uint8_t position = 0;
    uint8_t type = 0;
    uint8_t complete = 0;
};

inline constexpr int32_t kFeatRuleBytes = 32;
using tFeatRule = std::array<uint8_t, kFeatRuleBytes>;

// The rule table, ended by a rule whose first byte is 255.
std::span<const tFeatRule> FeatRules();

// The operations of the byte code.
enum eFeatOp : uint8_t {
    kFeatOpQuadrant1 = 0,
    kFeatOpQuadrant2 = 1,
    kFeatOpQuadrant3 = 2,
    kFeatOpQuadrant4 = 3,
    kFeatOpNotAlive = 4,
    kFeatOpStart = 5,
    kFeatOpWheeled = 6,
    kFeatOpActive = 7,
    kFeatOpNever = 8,
    kFeatOpFlagA = 9,
    kFeatOpComplete = 10,
    kFeatOpFlagB = 11,
    kFeatOpFlagD = 12,
    kFeatOpFlagE = 13,
    kFeatOpFlagG = 14,
    kFeatOpFlagF = 15,
    kFeatOpAnnounce = 16,
    kFeatOpTakedown = 17,
    kFeatOpInAir = 18,
    kFeatOpNotInAir = 19,
    kFeatOpFlagH = 20,
    kFeatOpFlagI = 21,
    kFeatOpFlagJ = 22,
    kFeatOpFlagBClear = 23,
    kFeatOpFlagCClear = 24,
    kFeatOpTwoWheels = 25,
    kFeatOpFlagK = 26,
    kFeatOpBikeFlip = 27,
    kFeatOpInWater = 28,
    kFeatOpAlways = 29,
    kFeatOpNotTakenDown = 30,
    kFeatOpLowHealth = 31,
    kFeatOpWithin = 32,
    kFeatOpFor = 33,
    kFeatOpFeatComplete = 34,
    kFeatOpDriverPedType = 35,
    kFeatOpHealthBelow = 36,
    kFeatOpType = 37,
    kFeatOpEnd = 254,
    kFeatOpStop = 255,
};

// The roll quadrant of the vehicle from its axes: 4 upright, 2 on the roof,
// 1 and 3 lying on either side, 0 for anything else (nose up or down, or
// between two quadrants).
int32_t ComputeRollQuadrant(const cEntity& vehicle);
// The record's quadrant, computed from its vehicle on the first use of a
// frame; 0 without a vehicle.
int32_t RollQuadrant(sPlayerVehicleState& state);

// The feat messages: line 1 the feat's name, line 2 a value (the jump
// distance), and the takedown counter that uses line 1. One display for the
// game; the HUD draws what it holds.
class cFeatMessages {
public:
    static constexpr int32_t kFeatSound = 582;
    static constexpr int32_t kFeatSoundVolume = 30;
    static constexpr int32_t kFeatSoundPriority = 2;
    static constexpr int32_t kFeatSoundLoop = 2;
    static constexpr int32_t kSlideStep = 8;
    static constexpr uint32_t kShowFrames = 60;
    static constexpr uint32_t kSeriesFrames = 60;
    static constexpr int32_t kFirstLineY = 110;
    static constexpr int32_t kSecondLineY = 140;
    static constexpr uint16_t kJumpDistanceText = 926;
    static constexpr uint16_t kFirstTakedownText = 927;
    static constexpr uint16_t kTakedownCountText = 922;
    // Text scale 1.5 (4.12).
    static constexpr int32_t kTextScale = 6144;

    struct sLine {
        uint16_t textId = 0;
        int32_t value = 0;
        uint8_t shown = 0;
        uint8_t leaving = 0;
        // How much of the line has slid in from the right edge.
        int32_t visibleWidth = 0;
        int32_t width = 0;
        uint32_t shownFrame = 0;
        int32_t y = 0;
    };

    cFeatMessages();

    // Line 1 shows the text with its value: the feat sound plays and the
    // text slides in from the right edge.
    void ShowFeat(uint16_t textId, int32_t value, uint32_t frame);
    // Line 2 shows the distance in whole units; while it already shows,
    // only its value and its timer are refreshed.
    void ShowJumpDistance(int32_t value, uint32_t frame);
    // A takedown for the counter, taken up by the next Update.
    void RequestTakedown() { mTakedownRequest = 1; }
    // The vehicle code ends the takedown series.
    void RequestSeriesReset() { mSeriesResetRequest = 1; }
    // Once per frame: the takedown counter, the slides and the timers; both
    // lines are hidden while a mission is under way and the display is not
    // forced on, or while the display is disabled.
    void Update(uint32_t frame);

    // The HUD's layout: line 1 at base, line 2 a line of font 1 below.
    void SetBaseLine(int32_t y);
    // The line's width as the HUD measures its text (0 until it does: the
    // line is then fully visible at once).
    void SetLineWidth(int32_t index, int32_t width);
    // A script forces the display on (or off again).
    void SetForced(bool on) { mForced = on ? 1 : 0; }
    bool IsForced() const { return mForced != 0; }
    // The game's reset: both lines hidden, the counter and the requests
    // cleared.
    void Reset();

    const sLine& Line(int32_t index) const { return mLines[index & 1]; }
    int32_t TakedownCount() const { return mTakedownCount; }

private:
    void Show(sLine& line, uint16_t textId, int32_t value, uint32_t frame);
    static void Hide(sLine& line);
    static void Slide(sLine& line, uint32_t frame);

    std::array<sLine, 2> mLines{};
    int32_t mTakedownCount = 0;
    uint32_t mLastTakedownFrame = 0;
    uint8_t mTakedownRequest = 0;
    uint8_t mSeriesResetRequest = 0;
    uint8_t mForced = 0;
};

cFeatMessages& FeatMessages();

// The feats of one player: the four entries and the ram-damage cooldown.
class cPlayerVehicleFeats {
public:
    static constexpr int32_t kEntryCount = 4;
    static constexpr uint8_t kDamageCooldownFrames = 30;
    static constexpr int32_t kRamDamageKind = 8;
    static constexpr int32_t kRamDamage = 85;
    static constexpr uint16_t kFeatTextBase = 915;

    // One frame of the player in a vehicle: the rules that start, the
    // entries that go on, then the cooldown counts down by frameStep.
    void Run(cVehicle& vehicle, sPlayerVehicleState& state, uint32_t frame, int32_t frameStep);
    // The same over the given rule table (ended by a rule starting 255).
    void Run(std::span<const tFeatRule> rules, cVehicle& vehicle, sPlayerVehicleState& state, uint32_t frame,
             int32_t frameStep);

    const std::array<sFeatEntry, kEntryCount>& Entries() const { return mEntries; }
    uint8_t DamageCooldown() const { return mDamageCooldown; }
    void Clear();

private:
    struct sStep;
    void StartFeats(std::span<const tFeatRule> rules, sStep& step);
    void ContinueFeat(std::span<const tFeatRule> rules, sFeatEntry& entry, sStep& step);
    void Begin(uint16_t rule, uint8_t position, uint8_t type, uint32_t frame);
    void Announce(const sFeatEntry& entry, sStep& step);
    void Award(uint8_t type, sStep& step);
    void TakeDown(sStep& step);
    void CountTakedown(sStep& step);
    bool IsFeatComplete(uint8_t type, const sFeatEntry* since) const;

    std::array<sFeatEntry, kEntryCount> mEntries{};
    uint8_t mDamageCooldown = 0;
};
