#pragma once
// A full-screen colour cover: each player carries two. The level runs from 0
// (clear) to 0x10000 (fully covered); a fade moves it by its step each frame
// towards its target. Stepping and drawing live with the sprites.

#include <cstdint>

class cScreenFade {
public:
    static constexpr uint32_t kFullLevel = 0x10000;
    static constexpr uint32_t kCoveredLast = 0x10FFF;
    static constexpr uint8_t kBlack = 255;
    static constexpr uint8_t kWhite = 191;
    static constexpr uint8_t kTargetFull = 16;
    static constexpr uint8_t kTargetClear = 0;

    // What Step reports.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kMoving = 1;
    static constexpr int32_t kArrivedDown = 2;
    static constexpr int32_t kArrivedUp = 3;

    // A new fade covers the screen in black and is not moving. which: the
    // fade's number in its player; playerValue: what the player hands it.
    cScreenFade(uint8_t which, uint8_t playerValue)
        : mLevel(kFullLevel),
          mColour(kBlack),
          mTarget(kTargetFull),
          mWhich(which),
          mPlayerValue(playerValue) {}

    // Towards clear; resetToFull first covers the screen fully.
    void FadeOut(int32_t frames, bool black, bool resetToFull);
    // Towards full cover; with fadeBack it clears again over as many frames
    // once covered.
    void FadeIn(int32_t frames, bool black, bool fadeBack);
    // Once per frame: kIdle, kMoving, or the direction it arrived in.
    int32_t Step();
    // The cover over the whole screen, in its colour with the level's alpha.
    void Draw() const;

    bool IsActive() const { return mStep != 0 || mActive != 0; }
    // The whole screen is hidden: the level sits in the full-cover band.
    bool IsCovering() const { return Level() >= kFullLevel && Level() <= kCoveredLast; }
    uint32_t Level() const { return static_cast<uint32_t>(mLevel); }
    int32_t StepValue() const { return mStep; }
    uint32_t RememberedFrames() const { return mRememberedFrames; }
    uint8_t Colour() const { return mColour; }
    uint8_t Target() const { return mTarget; }
    uint8_t Which() const { return mWhich; }
    uint8_t PlayerValue() const { return mPlayerValue; }

    // Places the cover at once, without moving.
    void SetLevel(uint32_t level) { mLevel = static_cast<int32_t>(level); }

private:
    uint32_t mActive = 0;
    uint32_t mRememberedFrames = 0;  // for an automatic fade back
    int32_t mLevel;
    int32_t mStep = 0;  // added per frame
    uint8_t mColour;    // black when both bits 0xC0 are set, else white
    uint8_t mTarget;
    uint8_t mWhich;
    uint8_t mPlayerValue;
};
