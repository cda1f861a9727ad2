// The cut-scene screen in the game on the sample data, with the sample
// scenes played by a script sequence as a mission plays them: the black
// backdrop by the fade level and the world's render, the sprites' order,
// layer 2 and its clip band, the subtitles' working copies, the reveal a
// skip tap completes, the movie view, the hold-to-skip ring, and tracks
// past what the screen holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Seam.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"
#include "gui/minigames/SequenceMovieText.h"
#include "gui/minigames/TwoDSequenceApp.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cTwoDSequenceApp;

// Fixes the game's start so that the pixels and frame counts below are measured from the same seed
// in each test.
constexpr uint32_t kSeed = 133;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
// The colours sprites 0 and 1 of the sample picture are told apart by; a pixel where both lie
// shows which one is on top.
constexpr std::array<uint8_t, 3> kRed{230, 30, 30};
constexpr std::array<uint8_t, 3> kGreen{30, 200, 60};

// A script's cut-scene: one sample scene loaded and played.
class cScreenScene : public cScriptSequence<cScreenScene, 1, 2> {
public:
    // Loads the scene, sets it up and only then plays it, so that the flags and the app to return
    // to are in place from its first frame. A negative slot means the load failed, and no other
    // call may be made with it. takeControl feeds both flags, so a scene here has either both or
    // neither.
    bool Play(std::string_view name, bool takeControl, int32_t returnApp) {
        const int32_t slot = LoadSequence(name, 0);
        if (slot < 0) return false;
        SetSequenceFlags(slot, takeControl, takeControl);
        SetSequenceReturnApp(slot, returnApp);
        PlaySequence(slot, -1, 0, false, false, true, false);
        return true;
    }
};

// The subtitle's units up to its terminator.
std::u16string Units(const uint16_t* text) {
    // A null text gives an empty string, as an empty text does, so a caller that must tell the two
    // apart checks the pointer first.
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

// Compares red, green and blue and leaves alpha out. Each channel may be off by up to 6: a red of
// 230 is met by 224 to 236.
bool IsColour(const std::array<uint8_t, 4>& pixel, const std::array<uint8_t, 3>& colour) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - colour[i]) > 6) return false;
    }
    return true;
}

// The sum of the three colour channels, 0 to 765, without alpha. The thresholds in the tests are
// on this scale, not on that of one channel.
int32_t Brightness(const std::array<uint8_t, 4>& pixel) { return pixel[0] + pixel[1] + pixel[2]; }

class TwoDSequenceAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }
    void TearDown() override {
        // The scene goes first, which lets the screen close, and the wait gives it up to 90 frames
        // to do so. The reveal setting lives in the save data rather than in the fixture, so it is
        // switched off here even when a test stopped early.
        mScene.reset();
        mGame.RunUntilApp(kHudId, 90);
        SetTextReveal(false);
    }

    static void SetTextReveal(bool on) {
        // The settings' position is reduced by kSaveCodeOffset because the pointer starts at the
        // code block. The word is read and written as little-endian bytes, whatever the host's
        // order, and only the reveal bit changes.
        uint8_t* word = GetSaveCodeData() + (savegame::kSettings - kSaveCodeOffset);
        const uint32_t value = ReadLittleEndian32(word);
        WriteLittleEndian32(word, on ? value | savegame::kSettingTextReveal : value & ~savegame::kSettingTextReveal);
    }

    // The scene of the sample data named CSS_SEQ2D_<name>.seq on the screen,
    // running.
    cTwoDSequenceApp* Play(std::string_view scene, bool takeControl = true, int32_t returnApp = kHudId) {
        // The new scene is built before the old one is destroyed. A test that plays a second scene
        // therefore resets mScene and waits for the HUD first; otherwise the wait below could be
        // met by the screen still up from the scene before.
        mScene = std::make_unique<cScreenScene>();
        if (!mScene->Play("CSS_SEQ2D_" + std::string(scene) + ".seq", takeControl, returnApp)) return nullptr;
        if (!mGame.RunUntilApp(cTwoDSequenceApp::kAppId, 90)) return nullptr;
        return dynamic_cast<cTwoDSequenceApp*>(Pda().GetCurrentApp());
    }
    // Frames until the screen has shown the tracks of the scene's frame:
    // the player steps them after the screen's update, which shows them the
    // frame after.
    static bool Shown(const sSequence* sequence, int32_t frame) {
        // Frame 5, for example, counts as shown once the player stands at frame 7 or later. A null
        // sequence, as after the scene's end, counts as not shown.
        return sequence != nullptr && sequence->currentFrame >= frame + 2;
    }
    // Runs forward only, for at most frame + 10 frames, and returns true at once when the scene is
    // already past the frame, so a test must ask for its frames in rising order. The sequence is
    // fetched anew on each pass because it turns null when the scene ends.
    bool RunToFrame(int32_t frame) {
        for (int32_t i = 0; i < frame + 10 && !Shown(CutsceneScreenSequence(), frame); ++i) mGame.RunFrames(1);
        return Shown(CutsceneScreenSequence(), frame);
    }

    cMiniGameHarness mGame;
    // Declared after mGame, so it is destroyed before the game it plays in.
    std::unique_ptr<cScreenScene> mScene;
};

TEST_F(TwoDSequenceAppGameTest, AFadeTrackAloneDarkensTheWorldByItsLevelAndLeavesItRendered) {
    // The tests that read pixels back ask for drawn frames first; those that look only at the
    // screen's state do without.
    mGame.SetDrawing(eDrawing::kDrawn);
    mGame.RunFrames(2);
    // A bright point of the night street to measure against.
    const std::array<std::array<int32_t, 2>, 6> candidates{{{512, 300}, {300, 500}, {700, 500}, {512, 600},
                                                             {200, 200}, {800, 250}}};
    std::array<int32_t, 2> at = candidates[0];
    for (const auto& point : candidates) {
        if (Brightness(mGame.PixelAt(point[0], point[1])) > Brightness(mGame.PixelAt(at[0], at[1]))) at = point;
    }
    const std::array<uint8_t, 4> world = mGame.PixelAt(at[0], at[1]);
    // A dark point would prove nothing: at half level a sum of 60 still leaves about 30, enough to
    // tell a dimmed world from a black one.
    ASSERT_GT(Brightness(world), 60) << "a point the halving shows on";

    cTwoDSequenceApp* screen = Play("Fade", false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(127));
    const float level = screen->FadeLevel();
    ASSERT_NEAR(level, 0.5f, 0.02f);
    EXPECT_TRUE(RenderWorld().IsWorldShown()) << "a fade alone leaves the world in the frame";
    const std::array<uint8_t, 4> dimmed = mGame.PixelAt(at[0], at[1]);
    for (size_t i = 0; i < 3; ++i) {
        // Black laid over the world at the fade level leaves 1 - level of each channel: 120 at
        // level 0.5 becomes 60. The margin of 10 allows for what moves in the street between the
        // two readings.
        EXPECT_NEAR(dimmed[i], world[i] * (1.0f - level), 10.0f) << "channel " << i;
    }
}

TEST_F(TwoDSequenceAppGameTest, SpritesSuspendTheWorldAndSpriteZeroIsOnTopWhileTheLevelIsAboveZero) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cTwoDSequenceApp* screen = Play("Picture");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(2));
    EXPECT_EQ(screen->FadeLevel(), 1.0f);
    EXPECT_TRUE(screen->HasSprites());
    EXPECT_FALSE(RenderWorld().IsWorldShown());
    // Bits 0 and 1, one for each sprite. Of the three points read below, sprite 0 covers x 250 and
    // 350, and sprite 1 covers 350 and 450.
    EXPECT_EQ(screen->SpriteMask(), 3u);
    EXPECT_TRUE(IsColour(mGame.PixelAt(250, 300), kRed)) << "sprite 0 alone";
    EXPECT_TRUE(IsColour(mGame.PixelAt(350, 300), kRed)) << "sprite 0 over sprite 1";
    EXPECT_TRUE(IsColour(mGame.PixelAt(450, 300), kGreen)) << "sprite 1 alone";

    // The same picture at level 0: nothing of it, and the world back.
    mScene.reset();
    ASSERT_TRUE(mGame.RunUntilApp(kHudId, 90));
    EXPECT_TRUE(RenderWorld().IsWorldShown()) << "given back as the screen closes";
    mGame.RunFrames(2);
    // Read on the HUD just before the second scene, at the point where both sprites lay, to have
    // the plain world to compare with.
    const std::array<uint8_t, 4> world = mGame.PixelAt(350, 300);
    screen = Play("Hidden");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(2));
    EXPECT_EQ(screen->FadeLevel(), 0.0f);
    EXPECT_TRUE(screen->HasSprites());
    EXPECT_TRUE(RenderWorld().IsWorldShown());
    EXPECT_FALSE(IsColour(mGame.PixelAt(350, 300), kRed));
    EXPECT_LT(std::abs(Brightness(mGame.PixelAt(350, 300)) - Brightness(world)), 60) << "the world as it was";
}

TEST_F(TwoDSequenceAppGameTest, LayerTwoNeedsAMarkedSpriteAndKeepsToItsClipBand) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cTwoDSequenceApp* screen = Play("Layer2Alone");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(2));
    // Bit 2 alone. The mask tells that a track for the layer ran, not that the layer is drawn:
    // without a marked sprite it has no depth to be drawn at.
    EXPECT_EQ(screen->LayerMask(), 4u);
    EXPECT_EQ(screen->Layer2Depth(), cTwoDSequenceApp::kNoLayer2Depth);
    EXPECT_TRUE(RenderWorld().IsWorldShown()) << "an undrawn layer 2 leaves the world in";
    EXPECT_LT(Brightness(mGame.PixelAt(600, 384)), 10) << "the opaque backdrop alone";
    EXPECT_EQ(GetCutsceneTextTable(), nullptr);
    EXPECT_EQ(screen->Subtitle(), nullptr) << "no table, no subtitle";
    mScene.reset();
    ASSERT_TRUE(mGame.RunUntilApp(kHudId, 90));

    screen = Play("Layer2Clip");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(2));
    EXPECT_EQ(screen->Layer2Depth(), 0);
    const cTwoDSequenceApp::sClip& clip = screen->Clip(2);
    EXPECT_EQ(clip.x, 256);
    // 1024 - 256 = 768, so the band runs from x 256 to the right edge. Of the points read below,
    // 600 lies inside it and 100 to its left.
    EXPECT_EQ(clip.w, 1024 - 4 * 64) << "c2 below c0";
    EXPECT_EQ(clip.y, 133);
    EXPECT_EQ(clip.h, 512);
    const int32_t inside = Brightness(mGame.PixelAt(600, 384));
    EXPECT_GT(inside, 20) << "layer 2 drawn inside the band";
    EXPECT_LT(Brightness(mGame.PixelAt(100, 384)), 10) << "and not left of it";

    // The same scene later on, with its clip opened. The point at x 100, black before, must now be
    // about as bright as the one inside the band was.
    ASSERT_TRUE(RunToFrame(101));
    EXPECT_EQ(screen->Clip(2).x, 0);
    EXPECT_EQ(screen->Clip(2).w, 1024) << "c0 = c2 = 0: the full width";
    EXPECT_NEAR(Brightness(mGame.PixelAt(100, 384)), inside, 30);
}

TEST_F(TwoDSequenceAppGameTest, SubtitlesTakeTheirTextFromTheCutsceneTableAndTheirPlaceFromTheTrack) {
    cTwoDSequenceApp* screen = Play("Texts");
    ASSERT_NE(screen, nullptr);
    // On a 4:3 screen the margin is 10 / 1024 of the width; a box wider
    // than 1,016 units would be cut to it, its x moved right by half the
    // excess (the screen's width less its margins is narrower than that).
    ASSERT_EQ(GetScreenWidth() * 3, GetScreenHeight() * 4);
    // On a screen 1,024 wide, m is 10: wide is 1004, half 492 and left 10. The box is then
    // min(1004, 1016) = 1004, capped stays 10, and right is 10 + 512 + 10 = 532.
    const float m = static_cast<float>(GetScreenWidth()) * 10.0f / 1024.0f;
    const auto wide = static_cast<int32_t>(1024.0f - 2.0f * m);
    const auto half = static_cast<int32_t>(512.0f - 2.0f * m);
    const auto left = static_cast<int32_t>(m);
    const int32_t box = std::min(wide, 1016);
    const int32_t capped = left + (wide - box) / 2;
    const auto right = static_cast<int32_t>(m + 512.0f + static_cast<float>(left));
    struct sCase {
        int32_t frame;
        std::u16string text;  // empty: no subtitle
        int32_t x, box;
        const char* what;
    };
    // The frames rise because RunToFrame cannot go back. Some literals are split after the colour
    // code because a hex escape takes every hex digit that follows: the A of "All" or the D of
    // "Drive" would otherwise become part of the code.
    const std::vector<sCase> cases = {
        {5, u"\xFF03KEN\xFEF1\xFEF9\xFF00 Get in the car.", capped, box,
         "the reveal codes before the first default colour"},
        {15, u"\xFF00" u"All of it white.", capped, box, "no colour code first: nothing inserted"},
        {25, u"\xFEF1" u"Drive to the docks.", capped, box,
         "a dialogue line less its speaker's line, across the width"},
        {35, u"\xFEF1" u"One line and no speaker.", left, half,
         "a dialogue line without a line feed, whole, in the left half"},
        {45, u"", 0, 0, "an id the table lacks"},
        {65, u"\xFEF1" u"The later track's line.", right, half,
         "two tracks in one frame: the later, in the right half"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunToFrame(c.frame));
        if (c.text.empty()) {
            EXPECT_EQ(screen->Subtitle(), nullptr);
        } else {
            ASSERT_NE(screen->Subtitle(), nullptr);
            EXPECT_EQ(Units(screen->SubtitleText()), c.text);
            EXPECT_EQ(screen->Subtitle()->visible, 1);
            const cSprite& sprite = *screen->Subtitle();
            EXPECT_EQ(sprite.x, c.x);
            EXPECT_EQ(sprite.GetWidth(), c.box);
            // The centre of a bar 133 high lies 66.5 above the bottom, at 701.5. A sprite 40 high
            // would start at 681.5, cut to 681. Its half height is an integer division, so an odd
            // height rounds down.
            EXPECT_EQ(sprite.y, static_cast<int32_t>(768.0f - 133.0f / 2.0f - static_cast<float>(sprite.height / 2)))
                << "centred in the lower bar of a 4:3 screen";
        }
        // Checked between the cases for frames 45 and 65, since the scene passes frame 55 only
        // once. This text is longer than the copy can hold, so its length and start are compared
        // instead of the whole.
        if (c.frame == 45) {
            ASSERT_TRUE(RunToFrame(55));
            const std::u16string copy = Units(screen->SubtitleText());
            EXPECT_EQ(copy.size(), 1023u) << "the working copy holds 1,023 units and its end";
            EXPECT_EQ(copy.substr(0, 3), u"\xFEF1" u"Ab");
        }
    }
}

TEST_F(TwoDSequenceAppGameTest, ASkipTapCompletesARevealingSubtitleBeforeItSkips) {
    // Set before the scene starts, so that its subtitle is already written out bit by bit when it
    // first appears.
    SetTextReveal(true);
    cTwoDSequenceApp* screen = Play("Reveal");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(6));
    ASSERT_NE(screen->Subtitle(), nullptr);
    EXPECT_TRUE(screen->IsTextRevealing());
    mGame.Tap(512, 384);
    mGame.RunFrames(2);
    EXPECT_FALSE(screen->IsTextRevealing()) << "the tap showed the whole line";
    ASSERT_NE(screen->Subtitle(), nullptr);
    EXPECT_EQ(screen->Subtitle()->sourceKind, kSpriteSourceTextBlock);
    // Still there and playing after the first tap, which the reveal used up. The pointer is not
    // used after the second tap; the test asks for the sequence again, as it is then expected to
    // be gone.
    const sSequence* sequence = CutsceneScreenSequence();
    ASSERT_NE(sequence, nullptr) << "and did not skip";
    EXPECT_EQ(sequence->playing, 1);

    mGame.Tap(512, 384);
    mGame.RunFrames(3);
    EXPECT_EQ(CutsceneScreenSequence(), nullptr) << "the next tap skips";
}

// The shell's movie view while a movie plays, as the screen hands it text.
class cPlayingMovie final : public iSequenceMovieText {
public:
    bool IsMoviePlaying() override { return true; }
    // Copies the units, so an entry stays readable after the screen changes its own text. The
    // values are listed in the order of sQueued's fields.
    void QueueMovieText(const uint16_t* text, int32_t length, bool isSubtitle, bool display) override {
        queued.push_back({Units(text), length, isSubtitle, display});
    }
    struct sQueued {
        std::u16string text;
        int32_t length;
        bool isSubtitle;
        bool display;
    };
    std::vector<sQueued> queued;
};

TEST_F(TwoDSequenceAppGameTest, WithAMovieOnTheSubtitleGoesToTheMovieView) {
    cPlayingMovie movie;
    // Declared after the movie, so it is destroyed first and the registration never outlasts the
    // object it refers to.
    const cSeamRegistration<iSequenceMovieText> registration(movie);
    cTwoDSequenceApp* screen = Play("Movie");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(5));
    // Exactly one entry after several frames: the text is handed over when the subtitle comes up,
    // not again each frame.
    ASSERT_EQ(movie.queued.size(), 1u);
    const std::u16string whole = Units(screen->SubtitleText());
    EXPECT_EQ(movie.queued[0].text, whole.substr(1)) << "less its first unit";
    // The length counts the whole text although the text passed starts one unit later: for 20
    // units, 19 are handed over with a length of 20.
    EXPECT_EQ(movie.queued[0].length, static_cast<int32_t>(whole.size()));
    EXPECT_TRUE(movie.queued[0].isSubtitle);
    EXPECT_FALSE(movie.queued[0].display);
}

TEST_F(TwoDSequenceAppGameTest, TheSkipRingFillsBetweenTheTenthAndTheThirtyFifthFrameOfAHold) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cTwoDSequenceApp* screen = Play("Hold");
    ASSERT_NE(screen, nullptr);
    constexpr int32_t kX = 512, kY = 500;
    const int32_t radius = IsPhoneDevice() ? 100 : 50;
    // A point straight above the finger at 85 % of the radius, in whole numbers: 500 - 85 = 415
    // for a radius of 100, and 500 - 42 = 458 for 50.
    const int32_t ringY = kY - radius * 85 / 100;
    mGame.RunFrames(1);
    const int32_t before = Brightness(mGame.PixelAt(kX, ringY));
    mGame.TouchDown(kX, kY);
    struct sCase {
        int32_t held;
        int32_t segments;
    };
    const sSequence* sequence = CutsceneScreenSequence();
    ASSERT_NE(sequence, nullptr);
    // The held counts rise because one touch serves all three cases. At 10 the fill only starts,
    // so there are still no segments; at 35 all 60 are drawn.
    for (const sCase c : {sCase{9, 0}, sCase{10, 0}, sCase{35, 60}}) {
        SCOPED_TRACE(testing::Message() << "held " << c.held);
        for (int32_t i = 0; i < 60 && sequence->touchHoldFrames < c.held; ++i) mGame.RunFrames(1);
        // The count must be met exactly, since one frame more could already add segments. Running
        // a single frame at a time keeps the loop from stepping over it.
        ASSERT_EQ(sequence->touchHoldFrames, c.held);
        EXPECT_EQ(screen->DrawnRingSegments(), c.segments);
        const int32_t now = Brightness(mGame.PixelAt(kX, ringY));
        if (c.segments == 0) {
            EXPECT_LT(std::abs(now - before), 40) << "no ring";
        } else {
            EXPECT_GT(now, before + 100) << "tinted above the finger";
        }
    }
    mGame.TouchUp(kX, kY);
    mGame.RunFrames(2);
    EXPECT_EQ(screen->DrawnRingSegments(), 0);
}

TEST_F(TwoDSequenceAppGameTest, TracksPastWhatTheScreenHoldsAreIgnored) {
    cTwoDSequenceApp* screen = Play("Limits");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(3));
    EXPECT_EQ(screen->LayerMask() & ~0x3FFu, 0u) << "no layer past 9";
    // 1 + 8 + 32 = 41. Layer 3 has its bit although its texture is missing, as the check on its
    // slot below shows: a bad index leaves the slot empty but does not undo the track.
    EXPECT_EQ(screen->LayerMask(), (1u << 0) | (1u << 3) | (1u << 5));
    EXPECT_EQ(screen->Clip(3).w, 1024) << "a clip change on layer 5 is not layer 3's";
    EXPECT_FALSE(screen->LayerSlot(3).HasTexture()) << "an index past the background table";
    EXPECT_TRUE(screen->LayerSlot(0).HasTexture());
    EXPECT_EQ(screen->LayerSlot(0).image.width, 0) << "drawn once";
    // Bits 0 to 19, all set, with nothing above them. As with the layers, sprite 3 keeps its bit
    // while its slot has no texture.
    EXPECT_EQ(screen->SpriteMask(), (1u << 20) - 1) << "20 slots, no more";
    EXPECT_FALSE(screen->SpriteSlot(3).HasTexture()) << "an index past the sprite table";
    EXPECT_TRUE(screen->SpriteSlot(19).HasTexture());
    mGame.RunFrames(130);
    EXPECT_EQ(CutsceneScreenSequence(), nullptr) << "played to its end";
}

TEST_F(TwoDSequenceAppGameTest, AnEndWithNoAppToGoBackToClearsTheScreenAndLeavesNeitherBackdropNorSuspension) {
    // Without an app to return to, the screen stays current after the scene ends, which is why its
    // pointer may still be used below.
    cTwoDSequenceApp* screen = Play("Limits", true, sSequence::kNoReturnApp);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunToFrame(3));
    // Checked while the scene runs, as is the texture below, so that the world shown and the empty
    // slots at the end are a real change.
    ASSERT_FALSE(RenderWorld().IsWorldShown());
    ASSERT_TRUE(screen->SpriteSlot(0).HasTexture());
    mGame.RunFrames(130);
    ASSERT_EQ(CutsceneScreenSequence(), nullptr);
    ASSERT_EQ(Pda().GetCurrentApp(), screen) << "the screen stays";
    EXPECT_EQ(screen->FadeLevel(), 0.0f);
    EXPECT_TRUE(RenderWorld().IsWorldShown());
    // The player cleared the screen as the scene ended on it.
    for (int32_t i = 0; i < cTwoDSequenceApp::kSpriteSlots; ++i) EXPECT_FALSE(screen->SpriteSlot(i).HasTexture()) << i;
    for (int32_t i = 0; i < cTwoDSequenceApp::kLayerSlots; ++i) EXPECT_FALSE(screen->LayerSlot(i).HasTexture()) << i;
    // Nothing else brings the HUD back after such an end, so it is loaded by hand for the wait in
    // TearDown to succeed.
    Pda().LoadApp(kHudId);
}

}  // namespace
