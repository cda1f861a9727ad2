#include "script/runtime/ScriptPlayer.h"

#include <array>

namespace {

struct sScriptPlayerState {
    int32_t stateWord = 0;
    uint8_t controlLocked = 0;
    int32_t controlLockFlag = 0;
    uint8_t cutsceneMode = 0;
};

std::array<sScriptPlayerState, 2> gStates;

// A handle of an index outside the table addresses player 0, as an empty
// handle would reach the shared default.
sScriptPlayerState& State(int32_t player) {
    return gStates[player == 1 ? 1 : 0];
}

}  // namespace

bool ScriptPlayer::IsStateWordClear() const { return State(mPlayer).stateWord >= 0; }

int32_t ScriptPlayer::StateWord() const { return State(mPlayer).stateWord; }

void ScriptPlayer::SetStateWord(int32_t value) { State(mPlayer).stateWord = value; }

void ScriptPlayer::SetControlLock(bool lock, int32_t flag) {
    sScriptPlayerState& state = State(mPlayer);
    state.controlLocked = lock ? 1 : 0;
    state.controlLockFlag = flag;
}

bool ScriptPlayer::IsControlLocked() const { return State(mPlayer).controlLocked != 0; }

int32_t ScriptPlayer::ControlLockFlag() const { return State(mPlayer).controlLockFlag; }

void ScriptPlayer::SetCutsceneMode(bool on) { State(mPlayer).cutsceneMode = on ? 1 : 0; }

bool ScriptPlayer::IsInCutsceneMode() const { return State(mPlayer).cutsceneMode != 0; }
