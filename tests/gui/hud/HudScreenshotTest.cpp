// The shell's game run headless on the sample city for 300 frames after its
// world start, in the free world (the first story mission's stand-in in its
// row, as before the story opens): its last frame shows the HUD over the
// city.
// The picture is read back and searched where the HUD's layout puts things
// on a 1024 x 768 screen: the radar disc (map tiles inside, the health arc
// along its rim) at the top left, the task bar's PDA button beside it, and
// around them a 3D view that is not one colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "shell/InputScript.h"
#include "tests/game/ScriptedRun.h"

namespace {

struct sPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    struct sRgb {
        int32_t r, g, b;
    };
    // (x, y) in the units of a 1024 x 768 screen.
    sRgb At(double x, double y) const {
        const auto px = static_cast<uint32_t>(std::lround(x * width / 1024.0));
        const auto py = static_cast<uint32_t>(std::lround(y * height / 768.0));
        const size_t i = (static_cast<size_t>(std::min(py, height - 1)) * width + std::min(px, width - 1)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool IsGrey(const sPicture::sRgb& c) { return std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16; }
bool IsGreen(const sPicture::sRgb& c) { return c.g > c.r + 25 && c.g > c.b + 25; }
bool IsSaturated(const sPicture::sRgb& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 100;
}

// The radar of a 4:3 screen: 150 units across the disc (its rim around
// it), its left edge at 92 and its top at 10.
constexpr double kRadarX = 164.5;
constexpr double kRadarY = 84.5;
constexpr double kRadarRim = 76.0;

// One run of the game for the suite: both tests read its last frame.
class HudScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const cInputScript kNoInput;
        cScriptedRun run(kNoInput, cScriptedRun::eDrawing::kDrawn);
        sRan = run.Start(sError);
        if (!sRan) return;
        for (int32_t frame = 0; frame < kFrames; ++frame) run.RunFrame();
        sLastFrame.width = static_cast<uint32_t>(run.Shell().Width());
        sLastFrame.height = static_cast<uint32_t>(run.Shell().Height());
        sLastFrame.rgba = run.Shell().ReadPixels();
    }

    void SetUp() override {
        ASSERT_TRUE(sRan) << sError;
        ASSERT_EQ(sLastFrame.rgba.size(), size_t{sLastFrame.width} * sLastFrame.height * 4);
    }

    static constexpr int32_t kFrames = 300;
    static inline std::string sError;
    static inline bool sRan = false;
    static inline sPicture sLastFrame;
    const sPicture& mPicture = sLastFrame;
};

TEST_F(HudScreenshotTest, TheLastFrameShowsTheRadarThePdaButtonAndTheCity) {
    // Map tiles fill the disc: grey ground of more than one shade.
    std::map<int32_t, int32_t> shades;
    int32_t inside = 0;
    int32_t grey = 0;
    for (double y = kRadarY - 55; y <= kRadarY + 55; y += 1) {
        for (double x = kRadarX - 55; x <= kRadarX + 55; x += 1) {
            if (std::hypot(x - kRadarX, y - kRadarY) > 55) continue;
            ++inside;
            const sPicture::sRgb c = mPicture.At(x, y);
            if (!IsGrey(c)) continue;
            ++grey;
            ++shades[c.r / 6];
        }
    }
    EXPECT_GT(grey, inside * 8 / 10) << "the disc is map ground";
    int32_t sizeable = 0;
    for (const auto& [shade, n] : shades) sizeable += n > grey / 20 ? 1 : 0;
    EXPECT_GE(sizeable, 2) << "more than one tile shade";

    // The health arc runs along the rim over a good part of the circle.
    std::vector<bool> arc(36, false);
    int32_t green = 0;
    for (int32_t degrees = 0; degrees < 360; ++degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        for (double r = kRadarRim - 8; r <= kRadarRim + 8; r += 1) {
            if (IsGreen(mPicture.At(kRadarX + r * std::cos(a), kRadarY + r * std::sin(a)))) {
                ++green;
                arc[static_cast<size_t>(degrees / 10)] = true;
            }
        }
    }
    int32_t sectors = 0;
    for (const bool lit : arc) sectors += lit ? 1 : 0;
    EXPECT_GE(sectors, 9) << "the arc covers a quarter of the rim at least";
    EXPECT_GT(green, 200);

    // The PDA button beside the radar, left of it in the top corner.
    int32_t button = 0;
    for (double y = 0; y < 90; y += 1) {
        for (double x = 0; x < 88; x += 1) button += IsSaturated(mPicture.At(x, y)) ? 1 : 0;
    }
    EXPECT_GT(button, 100) << "the PDA button's picture";

    // The 3D view below the HUD's corner is not one colour.
    std::map<int32_t, int32_t> colours;
    int32_t counted = 0;
    for (double y = 200; y < 768; y += 2) {
        for (double x = 0; x < 1024; x += 2) {
            const sPicture::sRgb c = mPicture.At(x, y);
            ++colours[(c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)];
            ++counted;
        }
    }
    int32_t commonest = 0;
    for (const auto& [colour, n] : colours) commonest = std::max(commonest, n);
    EXPECT_LT(commonest, counted / 2);
    EXPECT_GT(colours.size(), 20u);
}

// The radar's map follows the city plan round the player, turned with his
// view: he starts at (367, 32) facing west, so west is up, at the north
// kerb of start avenue, whose carriageway (y 25 to 32, 2.8 map pixels) lies
// south of him: left of the arrow's middle, up and down. The buildings
// north (right) of it are lighter, and so is the tower block south-east of
// him beyond the car parks that line the street's south side (paved, they
// are drawn as dark as a road). The crossing streets run across it:
// lantern street 57 units (23 map pixels) west, above, and sixth avenue 73
// units (29 pixels) east, below.
TEST_F(HudScreenshotTest, TheRadarShowsThePlayersStreetUnderHisArrow) {
    auto brightness = [&](double x, double y) {
        const sPicture::sRgb c = mPicture.At(x, y);
        return (c.r + c.g + c.b) / 3.0;
    };
    // Along a column either side of the arrow, clear of it (it reaches 8
    // pixels up and down from the middle) and of the crossing streets.
    auto columnMean = [&](double dx) {
        double sum = 0;
        int32_t n = 0;
        for (double dy = 10; dy <= 18; dy += 1) {
            sum += brightness(kRadarX + dx, kRadarY - dy) + brightness(kRadarX + dx, kRadarY + dy);
            n += 2;
        }
        return sum / n;
    };
    // The carriageway's darkest column, within its width left of the arrow.
    const double street = std::min({columnMean(-4), columnMean(-3), columnMean(-2), columnMean(-1)});
    const double north = columnMean(12);
    double south = 0;
    int32_t southPixels = 0;
    for (double dx = -24; dx <= -20; dx += 1) {
        for (double dy = 12; dy <= 24; dy += 1) {
            south += brightness(kRadarX + dx, kRadarY + dy);
            ++southPixels;
        }
    }
    south /= southPixels;
    EXPECT_LT(street, 0.75 * north) << "street " << street << ", buildings north " << north;
    EXPECT_LT(street, 0.75 * south) << "street " << street << ", buildings south " << south;

    auto rowMean = [&](double dy) {
        double sum = 0;
        int32_t n = 0;
        for (double dx = 8; dx <= 18; dx += 1) {
            sum += brightness(kRadarX - dx, kRadarY + dy) + brightness(kRadarX + dx, kRadarY + dy);
            n += 2;
        }
        return sum / n;
    };
    // Each against blocks beside it: lantern street against those beyond
    // it (the ones between it and the player are car parks), sixth avenue
    // against those before it.
    for (const auto& [at, beyond, name] :
         {std::tuple{-23.0, -28.0, "lantern street"}, std::tuple{29.0, 14.0, "sixth avenue"}}) {
        const double crossing = std::min({rowMean(at - 1), rowMean(at), rowMean(at + 1)});
        EXPECT_LT(crossing, 0.75 * rowMean(beyond)) << name;
    }
}

}  // namespace
