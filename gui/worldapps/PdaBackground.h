#pragma once
// The animated background that the PDA shows behind its screens: switched
// on with a colour set, it runs a phase that its per-frame step advances.
// The help pop-ups turn it amber while help is open. It draws nothing yet;
// what it keeps is what its look will be made of.

#include <cstdint>

struct sColourTriple {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const sColourTriple&, const sColourTriple&) = default;
};

class PdaBackground {
public:
    static constexpr int32_t kColourSetCount = 4;
    // The phase runs through a full cycle in this many steps.
    static constexpr uint32_t kCycleSteps = 256;

    // Starts the animation with the colour set (as SetColourSet; another
    // value keeps the set the background had).
    void SwitchOn(int32_t colourSet);
    bool IsRunning() const { return mRunning != 0; }
    // Once a frame: the phase moves on while running.
    void Update();

    // Sets 1 and 3 give the ordinary colours, 2 the help colours, 0 the
    // start-up colours; any other value changes nothing.
    void SetColourSet(int32_t colourSet);
    int32_t ColourSet() const { return mColourSet; }
    sColourTriple Colours() const;
    // 0 to kCycleSteps - 1.
    uint32_t Phase() const { return mPhase; }

private:
    int32_t mColourSet = 0;
    uint32_t mPhase = 0;
    uint8_t mRunning = 0;
};
