#pragma once
// What the eight random-character modules do the same way: their table
// (script id, module row, text table, encounters, progress byte, the
// character's ped type), the character's progress byte, the start of an
// encounter (where the encounter manager stood the character), adopting the
// character found there, the scene state the player is put in for a scene,
// the scenes' file names, and the pass report.

#include <array>
#include <cstdint>
#include <string>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"

namespace rndchar {

struct sModule {
    const char* name;
    uint32_t missionId;
    int32_t descriptor;
    const char* textTable;
    int32_t encounters;
    int32_t progressIndex;
    int32_t pedType;
};

inline constexpr std::array<sModule, 8> kModules{{
    {"CRND_CH01", 892, 35, "RN_CH01", 2, 0, 6},
    {"CRND_CH02", 893, 36, "RN_CH02", 2, 1, 2},
    {"CRND_CH03", 894, 37, "RN_CH03", 2, 2, 2},
    {"CRND_CH04", 895, 38, "RN_CH04", 1, 3, 2},
    {"CRND_CH05", 896, 39, "RN_CH05", 3, 4, 2},
    {"CRND_CH06", 897, 40, "RN_CH06", 1, 5, 2},
    {"CRND_CH07", 898, 41, "RN_CH07", 2, 6, 6},
    {"CRND_CH08", 899, 42, "RN_CH08", 1, 7, 6},
}};

// The search round a character's start point.
inline constexpr int32_t kFindRadius = 20480;
// The play arguments of every intro and outro.
inline constexpr int32_t kSceneHeadingStyle = 7;
inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;
inline constexpr int32_t kHeldEnd = 29;
inline constexpr int32_t kNoSubtitle = -1;
inline constexpr int32_t kPassWait = 30;

// The number of the character's encounters passed: 0 for a byte never
// written.
int32_t GetCharacterProgress(int32_t index);
void SetCharacterProgress(int32_t index, int32_t value);

bool IsEncounterOf(const sModule& module, int32_t encounter);
// The encounter's start point and heading, from the encounter manager's
// table; an encounter the character lacks starts at its first one's.
sFixedVector EncounterStart(const sModule& module, int32_t encounter);
int32_t EncounterHeading(const sModule& module, int32_t encounter);

// The character standing at the encounter's start (within 5 units): its
// tasks aborted, its AI flags cleared, turned to face the player. Empty when
// none stands there.
Ped AdoptCharacter(const sModule& module, int32_t encounter);

// The scripted-scene state: cut-scene mode, controls locked, the player's
// state flags set and no PDA input.
void HoldPlayerForScene();

// "CSS_RND_CH0<n>_<encounter + 1>_<kind>.seq".
std::string SceneName(const sModule& module, int32_t encounter, const char* kind);

// The character's progress raised by one, then the pass report.
void ReportPass(const sModule& module);

}  // namespace rndchar
