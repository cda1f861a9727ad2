#pragma once
// The random encounter manager: the main script's world object that stages
// the chance meetings of the city's random characters. Every 15 frames it
// looks at a few of the characters in turn and puts one near the player when
// the character's next encounter may be played (its story mission done, the
// hour right, no cool-down, the player unwanted and the spot out of view);
// when the player walks up to the character on foot it launches the
// character's module with the encounter number as the launch parameter.
// It also tells the mission director where a character's encounter starts.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cRandEncManager : public cScriptProcess<cRandEncManager, 10> {
public:
    static constexpr uint32_t kNoPrerequisite = 0xFFFF;
    static constexpr int32_t kMaxEncounters = 3;
    static constexpr int32_t kCharacterCount = 8;
    static constexpr int32_t kRecordSlots = 16;
    static constexpr int32_t kUnsetParam = 67;
    // The point that stands for "no position": the director treats it so.
    static constexpr sFixedVector kNullPoint{0, 2048, 0};

    enum eTimeRule : int32_t { kAnyTime = 0, kDayOnly = 1, kNightOnly = 2 };

    struct sCharacter {
        int32_t progressIndex = 0;
        uint32_t prerequisite = 0;
        int32_t encounters = 0;
        std::array<int32_t, kMaxEncounters> timeRule{};
        std::array<sFixedVector, kMaxEncounters> start{};
        std::array<int32_t, kMaxEncounters> heading{};
        // The hour (1..24, 24 for midnight) from which the encounter may be
        // offered again; 0 none.
        std::array<int32_t, kMaxEncounters> coolDown{};
        uint32_t missionId = 0;
        int32_t pedType = 0;
        int32_t pedVariant = 0;
        int32_t paramA = kUnsetParam;
        int32_t paramB = kUnsetParam;
        uint8_t pedInfoFlag = 0;
    };

    // The set-up's table, also the characters' modules' start points.
    static const std::array<sCharacter, kCharacterCount>& CharacterTable();

    cRandEncManager() = default;
    cRandEncManager(const cRandEncManager&) = delete;
    cRandEncManager& operator=(const cRandEncManager&) = delete;

    // The world start: the table filled and the watch begun.
    void Setup();
    int32_t Init();

    // Where the encounter of the module starts: encounter -1 asks for the
    // character's next one, and answers the null point while its story
    // mission is not done. Ids not in the table give the null point.
    sFixedVector GetEncounterPosition(uint32_t missionId, int32_t encounter) const;

    // --- states ---
    void Update();
    void Approach();
    void Launch();
    void ClearEncounter();

    // --- what the tests read ---
    int32_t Current() const { return current; }
    const Ped& Character() const { return character; }
    const sCharacter& Record(int32_t index) const { return characters[static_cast<size_t>(index)]; }
    sCharacter& MutableRecord(int32_t index) { return characters[static_cast<size_t>(index)]; }
    int32_t CharacterCount() const { return characterCount; }
    const Marker& Blip() const { return blip; }
    // Where the standing character was put; meaningful while Current() is set.
    const sFixedVector& SpawnPoint() const { return spawnPoint; }

    // The cool-down hour stored for a pass at the clock's hour: two hours
    // on, past midnight into the next day.
    static int32_t CoolDownAfter(int32_t hour);
    // Whether the clock's hour has reached the stored cool-down.
    static bool IsCoolDownOver(int32_t coolDown, int32_t hour);

private:
    int32_t ProgressOf(const sCharacter& record) const;
    bool IsPrerequisiteMet(const sCharacter& record) const;
    sFixedVector CurrentStart(const sCharacter& record) const;
    bool IsStageAvailable(const sCharacter& record) const;
    void CreatePed(const sCharacter& record);
    void WatchPlayer();
    void StopKeepingClear();

    uint8_t spawned = 0;
    // The circle round the spot is kept clear for the character: the
    // manager's to stop once no character stands there.
    uint8_t keepsClear = 0;
    int32_t lastLaunched = -1;
    int32_t progressAtLaunch = 0;
    int32_t current = -1;
    int32_t characterCount = 0;
    int32_t cursor = 0;
    sFixedVector spawnPoint{0, 0, 0};
    std::array<sCharacter, kRecordSlots> characters{};
    Marker blip;
    Ped character;
};
