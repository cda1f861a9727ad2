#pragma once
// The HUD text layer of scripts. What exists so far is its reset, which
// the module manager runs when it stops every module; the script text lists
// and the message log it empties come with the HUD text commands, so until
// then the resets are counted.

#include <cstdint>

class HUDText {
public:
    static void ResetAll();
    static uint32_t ResetCount();
};
