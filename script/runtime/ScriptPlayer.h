#pragma once
// The script handle of a player: what scripts and the replay do to the
// player through it. Until the player's task and control code exists, the
// handle keeps the state it was given so callers can be checked.

#include <cstdint>

class ScriptPlayer {
public:
    explicit ScriptPlayer(int32_t player = 0) : mPlayer(player) {}

    int32_t Index() const { return mPlayer; }

    // True when the player's signed state word is not negative.
    bool IsStateWordClear() const;
    int32_t StateWord() const;
    void SetStateWord(int32_t value);

    // Locks (lock set) or unlocks the player's controls; flag is handed on.
    void SetControlLock(bool lock, int32_t flag);
    bool IsControlLocked() const;
    int32_t ControlLockFlag() const;

    // Puts the player into (or out of) the scripted-scene state.
    void SetCutsceneMode(bool on);
    bool IsInCutsceneMode() const;

private:
    int32_t mPlayer;
};
