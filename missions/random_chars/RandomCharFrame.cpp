/*
 * Gives the random-character modules their shared steps: reading and raising the progress byte,
 * finding the character at an encounter's start, and putting the player into scene state. Nothing
 * is kept here between calls. The module row's progressIndex picks both the progress byte and the
 * encounter manager's record, so the two tables must stay in the same order.
 */
#include "missions/random_chars/RandomCharFrame.h"

#include "engine/core/ProgressRecord.h"
#include "missions/ambient/RandEncManager.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace rndchar {

namespace {

const cRandEncManager::sCharacter& RecordOf(const sModule& module) {
    return cRandEncManager::CharacterTable()[static_cast<size_t>(module.progressIndex)];
}

// Keeps the index inside the start and heading arrays: with two encounters, 1 stays 1, while 2 or
// -1 becomes 0.
size_t EncounterSlot(const sModule& module, int32_t encounter) {
    return IsEncounterOf(module, encounter) ? static_cast<size_t>(encounter) : 0;
}

}  // namespace

int32_t GetCharacterProgress(int32_t index) {
    return cProgressRecord::GetRandomCharResult(static_cast<uint32_t>(index));
}

void SetCharacterProgress(int32_t index, int32_t value) {
    // The record takes a single byte, so a value above 255 would wrap.
    cProgressRecord::SetRandomCharResult(static_cast<uint32_t>(index), static_cast<uint8_t>(value));
}

bool IsEncounterOf(const sModule& module, int32_t encounter) {
    return encounter >= 0 && encounter < module.encounters;
}

sFixedVector EncounterStart(const sModule& module, int32_t encounter) {
    return RecordOf(module).start[EncounterSlot(module, encounter)];
}

int32_t EncounterHeading(const sModule& module, int32_t encounter) {
    return RecordOf(module).heading[EncounterSlot(module, encounter)];
}

Ped AdoptCharacter(const sModule& module, int32_t encounter) {
    Area around;
    around.SetCentreRadius3D(EncounterStart(module, encounter), kFindRadius);
    Ped found = search::FindPedOfTypeInLocation(around, false, false, false, module.pedType, false);
    // The empty handle goes back untouched, which lets the caller create the character instead.
    if (!found.IsValid()) return found;
    found.AbortTasks();
    found.ClearEnemies();
    found.TurnToFaceEntity(GetScriptPlayer(0));
    return found;
}

void HoldPlayerForScene() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
}

std::string SceneName(const sModule& module, int32_t encounter, const char* kind) {
    // Both numbers are raised by one: progressIndex 0, encounter 1 and INTRO give
    // CSS_RND_CH01_2_INTRO.seq.
    return std::string("CSS_RND_CH0") + std::to_string(module.progressIndex + 1) + "_" +
           std::to_string(encounter + 1) + "_" + kind + ".seq";
}

void ReportPass(const sModule& module) {
    SetCharacterProgress(module.progressIndex, GetCharacterProgress(module.progressIndex) + 1);
    EndMission(true, 0, 0);
}

}  // namespace rndchar
