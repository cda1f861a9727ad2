/*
 * Draws strokes with a test finger, one frame per call, and checks the state, score, stroke and
 * callback the shared gesture recogniser ends with. A test builds the bytes of a template file,
 * packs them into an archive, loads them, sets wanted names and callbacks, starts recording and
 * then draws. Recogniser, archive and finger pointer are global, so the fixture puts them back
 * when a test ends, and loops that install callbacks on a local object clear them before it dies.
 * Further tests cover the text converter that writes the same layout, and the drawing of the
 * trail.
 */
#include "engine/foundation/GestureRecogniser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestStrokeFinger.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/GestureWriter.h"
#include "tools/sampledata/PakSources.h"

namespace {

using record_bytes::Put16;
using record_bytes::Put32;

using cRecogniser = cGestureRecogniser;
using tTemplate = std::vector<sGesturePoint>;

// One name of the file with its templates. The position in the list passed to TemplateFile becomes
// the name's index, which FindName and GetBestIndex report.
struct sFixtureName {
    std::string name;
    std::vector<tTemplate> templates;
};

// "gestures.tpl": K at 0, P at 4, the K template counts from 8, then every
// template's P points (int16 x, int16 y) from 8 + 4K, then the names.
std::vector<uint8_t> TemplateFile(uint32_t points, const std::vector<sFixtureName>& names) {
    const size_t nameCount = names.size();
    size_t templates = 0;
    size_t nameBytes = 0;
    for (const sFixtureName& name : names) {
        templates += name.templates.size();
        nameBytes += name.name.size() + 1;
    }
    // A point takes 4 bytes, so with two names, three templates and 5 points the points start at
    // 16 and the names at 16 + 4 x 5 x 3 = 76.
    const size_t pointsAt = 8 + 4 * nameCount;
    const size_t namesAt = pointsAt + 4 * points * templates;
    // The writes below cover the whole buffer as long as each shape has exactly the given number
    // of points; the 0xEE filler stays only where a shape is too short.
    std::vector<uint8_t> bytes(namesAt + nameBytes, 0xEE);
    Put32(bytes, 0, static_cast<uint32_t>(nameCount));
    Put32(bytes, 4, points);
    // Counts templates across name boundaries, because the point block runs on without a break.
    // The second template of the second name has index 2 if the first name has one template, so
    // its points start 4 x 2 x 5 = 40 bytes into the block.
    size_t index = 0;
    size_t nameAt = namesAt;
    for (size_t k = 0; k < nameCount; ++k) {
        Put32(bytes, 8 + 4 * k, static_cast<uint32_t>(names[k].templates.size()));
        for (const tTemplate& shape : names[k].templates) {
            EXPECT_EQ(shape.size(), points);
            for (size_t p = 0; p < shape.size(); ++p) {
                // The cast to uint16_t keeps the two's complement bits, so a negative coordinate
                // is stored as the int16 the layout asks for.
                Put16(bytes, pointsAt + 4 * (index * points + p), static_cast<uint16_t>(shape[p].x));
                Put16(bytes, pointsAt + 4 * (index * points + p) + 2, static_cast<uint16_t>(shape[p].y));
            }
            ++index;
        }
        for (char c : names[k].name) bytes.at(nameAt++) = static_cast<uint8_t>(c);
        // The terminator is what separates one name from the next, since the file holds no name
        // lengths or offsets.
        bytes.at(nameAt++) = 0;
    }
    return bytes;
}

// An L drawn in screen pixels with 150-pixel sides; at 5 points it
// resamples to its own corners and mid-points, and its 300 x 300 box needs
// no stretching.
const std::vector<sGesturePoint> kLStroke = {{100, 100}, {250, 100}, {400, 100}, {400, 250}, {400, 400}};
// The stroke with its smallest x and y, 100 and 100, taken off: (400, 250) becomes (300, 150).
// Stroke and template both count y downwards.
const tTemplate kLShape = {{0, 0}, {150, 0}, {300, 0}, {300, 150}, {300, 300}};
// A shape far from the L.
const tTemplate kZShape = {{0, 300}, {150, 300}, {300, 300}, {150, 150}, {0, 0}};

// Moves each point by the same amount, so the distance between a point and its moved twin is the
// length of (dx, dy) everywhere. The sums are ints and must fit int16 again after the cast.
tTemplate Shifted(const tTemplate& shape, int16_t dx, int16_t dy) {
    tTemplate out = shape;
    for (sGesturePoint& point : out) {
        point.x = static_cast<int16_t>(point.x + dx);
        point.y = static_cast<int16_t>(point.y + dy);
    }
    return out;
}

// Records what the recogniser reports. The installed callbacks hold a plain pointer to this
// object, so it has to stay at its address for as long as they may be called.
struct sOutcomes {
    std::vector<std::string> matched;
    int failed = 0;
    // When set, a callback stops the recogniser and deletes both callbacks before it returns,
    // which checks that the recogniser touches neither afterwards.
    bool stopInside = false;

    void OnMatched(const char* name) {
        // A std::string must not be built from a null pointer, so a null name is kept as readable
        // text and shows up in the failure message.
        matched.emplace_back(name != nullptr ? name : "(null)");
        if (stopInside) StopAndRelease();
    }
    void OnFailed(const char* name) {
        EXPECT_EQ(name, nullptr);
        ++failed;
        if (stopInside) StopAndRelease();
    }
    // As a mini-game does from its callbacks: the running callback goes too.
    static void StopAndRelease() {
        // Static, and the last thing either callback does: the callback object that called in is
        // deleted here, while this sOutcomes lives on.
        GestureRecogniser().Stop();
        GestureRecogniser().ReleaseCallbacks(true);
    }
};

void InstallCallbacks(sOutcomes& outcomes) {
    SetGestureCallbacks(std::make_unique<TClassCallBack<sOutcomes>>(&outcomes, &sOutcomes::OnMatched),
                        std::make_unique<TClassCallBack<sOutcomes>>(&outcomes, &sOutcomes::OnFailed));
}

// The finger of the running test (GestureFiles); each call is one frame.
cTestStrokeFinger* gFinger = nullptr;

// Sets the finger first and then runs the frame, so the recogniser sees the new position in the
// same call. A GestureFiles must be alive, as gFinger is null otherwise.
void Touch(int32_t x, int32_t y) {
    gFinger->Touch(x, y);
    UpdateGestureRecognizer();
}

// The release takes a frame of its own; in that frame a stroke being recorded is judged and one of
// the callbacks may run.
void Lift() {
    gFinger->Lift();
    UpdateGestureRecognizer();
}

// Armed recogniser: the first frame down starts recording, each later frame
// offers one point, then the finger lifts.
void DrawStroke(const std::vector<sGesturePoint>& points) {
    // The first point is sent twice because the frame that starts recording stores nothing. The
    // five points of kLStroke thus take six frames down and one up, and give a point count of 5.
    Touch(points.front().x, points.front().y);
    for (const sGesturePoint& point : points) Touch(point.x, point.y);
    Lift();
}

bool SamePoints(std::span<const sGesturePoint> actual, const tTemplate& expected) {
    // Comparing the sizes first keeps the loop below from reading past the end of the shorter
    // list.
    if (actual.size() != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i].x != expected[i].x || actual[i].y != expected[i].y) return false;
    }
    return true;
}

std::string Describe(std::span<const sGesturePoint> points) {
    std::string text;
    for (const sGesturePoint& point : points) text += std::to_string(point.x) + "," + std::to_string(point.y) + " ";
    return text;
}

// The recogniser, finger and archive of one test, all put back after.
class GestureFiles {
public:
    GestureFiles() { gFinger = &mFinger; }
    ~GestureFiles() {
        // This body runs before the members are destroyed, so the finger and the folders still
        // exist while the recogniser is stopped and its callbacks, names and templates are
        // dropped. The finger pointer is cleared only after that.
        cRecogniser& recogniser = GestureRecogniser();
        recogniser.Stop();
        recogniser.ReleaseCallbacks(true);
        recogniser.ClearCandidates();
        recogniser.UnloadTemplates();
        gFinger = nullptr;
        RomArchive().InitWithoutResourceManager();
    }

    // The archive with "gestures.tpl" holding bytes, loaded.
    void Load(const std::vector<uint8_t>& bytes) {
        std::string error;
        const std::vector<sArchiveFile> files = {{"gestures.tpl", bytes}};
        // A failed ASSERT returns from Load alone and the calling test goes on, which is why tests
        // that depend on the templates check HasTemplates afterwards.
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        // The archive is set up again after each write and before the templates are read, so a
        // second Load in one test gets the new bytes and not those of the earlier archive.
        RomArchive().InitWithoutResourceManager();
        LoadGestureTemplates("gestures.tpl");
    }

private:
    cTestStrokeFinger mFinger;
    cTestFolders mFolders;
};

class GestureTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so mOutcomes is gone when GestureFiles releases the
    // callbacks that point to it. That clean-up may delete callbacks but must not call them.
    GestureFiles mFiles;
    sOutcomes mOutcomes;
};

// The wanted name has two templates and only the second equals the stroke, so the score shows that
// the search goes on past a name's first template.
TEST_F(GestureTest, IdenticalStrokeScoresOneAndIsRecognised) {
    mFiles.Load(TemplateFile(5, {{"z", {kZShape}}, {"L", {kZShape, kLShape}}}));
    const char* const names[] = {"L"};
    SetGestureNames(names, 1);
    SetGestureArea(0, 0, 1024, 768);
    InstallCallbacks(mOutcomes);
    StartGestureRecording(0);

    DrawStroke(kLStroke);

    const cRecogniser& recogniser = GestureRecogniser();
    EXPECT_EQ(recogniser.GetPointCount(), 5u);
    EXPECT_TRUE(SamePoints(recogniser.GetStroke(), kLShape)) << Describe(recogniser.GetStroke());
    // The exact comparison is valid because the resampled stroke equals the template in each
    // point, which makes the distance zero.
    EXPECT_EQ(recogniser.GetBestScore(), 1.0f);
    // The index is that of the name, not of the template: "L" is the second name, while its
    // matching template is the third in the file.
    EXPECT_EQ(recogniser.GetBestIndex(), 1u);
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kMatched);
    EXPECT_EQ(mOutcomes.matched, std::vector<std::string>{"L"});
    EXPECT_EQ(mOutcomes.failed, 0);
    EXPECT_EQ(recogniser.GetArea().width, 1024);
    EXPECT_EQ(recogniser.GetArea().height, 768);

    // Left running, the recogniser waits for the finger and arms again.
    UpdateGestureRecognizer();
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kWaitingForRelease);
    // A new touch right after an outcome must not start a stroke; the recogniser arms again only
    // in a frame that sees the finger up.
    Touch(500, 500);
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kWaitingForRelease);
    Lift();
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kArmed);
    StopGestureRecording();
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kIdle);
    Touch(500, 500);
    EXPECT_EQ(recogniser.GetState(), cRecogniser::kIdle);
}

struct sScoreCase {
    int16_t dx, dy;  // every template point moved by this from the stroke
    bool matched;
};

// The score is 1 minus the mean distance over 300 sqrt(2), about 424.26. A shift of (35, 36) is
// 50.21 pixels long and scores 0.8817, a match; (51, 0) scores 0.8798 and fails. The case at
// exactly 0.88 shows that the limit itself is no match.
TEST_F(GestureTest, MatchesOnlyAboveTheThreshold) {
    // (36, 36) is a mean distance of 300 sqrt(2) x 0.12: a score of exactly 0.88.
    const sScoreCase cases[] = {{0, 0, true}, {35, 36, true}, {36, 36, false}, {51, 0, false}};
    for (const sScoreCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        mFiles.Load(TemplateFile(5, {{"L", {Shifted(kLShape, c.dx, c.dy)}}}));
        const char* const names[] = {"L"};
        SetGestureNames(names, 1);
        // Fresh for each case, so the counts start at zero. The callbacks point to it and are
        // therefore cleared at the end of the loop body, before it goes out of scope.
        sOutcomes outcomes;
        InstallCallbacks(outcomes);
        StartGestureRecording(0);
        DrawStroke(kLStroke);
        EXPECT_EQ(GestureRecogniser().GetState(), c.matched ? cRecogniser::kMatched : cRecogniser::kFailed);
        EXPECT_EQ(outcomes.matched.size(), c.matched ? 1u : 0u);
        EXPECT_EQ(outcomes.failed, c.matched ? 0 : 1);
        if (c.dx == 36) {
            EXPECT_EQ(GestureRecogniser().GetBestScore(), 0.88f);
        }
        ClearGestureCallbacks(true);
    }
}

// Wanted names in the order given, then the name expected in the callback, in the spelling of the
// file, and its index there.
struct sNameCase {
    std::vector<const char*> candidates;
    const char* expected;
    uint32_t index;
};

// All three names hold the shape that is drawn, so each wanted name scores the same and only the
// order decides. With "Copy" before "a2" the result is "copy" at index 2, so the order of the
// wanted names counts and not that of the file. A name that is not found stands for index 0,
// "zero", and can win a tie like any other.
TEST_F(GestureTest, NamesIgnoreCaseTiesKeepTheFirstAndMissingNamesUseTheFirstName) {
    mFiles.Load(TemplateFile(5, {{"zero", {kLShape}}, {"a2", {kZShape, kLShape}}, {"copy", {kLShape}}}));
    const sNameCase cases[] = {
        {{"A2"}, "a2", 1},
        {{"A2", "COPY"}, "a2", 1},
        {{"Copy", "a2"}, "copy", 2},
        {{"missing"}, "zero", 0},
        {{"missing", "a2"}, "zero", 0},
    };
    for (const sNameCase& c : cases) {
        SCOPED_TRACE(std::string(c.candidates.front()) + " of " + std::to_string(c.candidates.size()));
        sOutcomes outcomes;
        InstallCallbacks(outcomes);
        SetGestureNames(c.candidates.data(), static_cast<uint32_t>(c.candidates.size()));
        StartGestureRecording(0);
        DrawStroke(kLStroke);
        EXPECT_EQ(outcomes.matched, std::vector<std::string>{c.expected});
        EXPECT_EQ(GestureRecogniser().GetBestIndex(), c.index);
        ClearGestureCallbacks(true);
    }
    EXPECT_EQ(GestureRecogniser().FindName("COPY"), 2);
    // The whole name has to agree; a mere beginning of "copy" is not found.
    EXPECT_EQ(GestureRecogniser().FindName("cop"), -1);
}

// The failure count is never reset, so it rises by one with each of the four strokes and shows
// that each reports failure exactly once.
TEST_F(GestureTest, ShortStrokesAndMissingNamesOrTemplatesFail) {
    const char* const names[] = {"L"};
    InstallCallbacks(mOutcomes);
    SetGestureNames(names, 1);

    // No templates loaded: fails without looking for any.
    StartGestureRecording(0);
    DrawStroke(kLStroke);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kFailed);
    EXPECT_EQ(mOutcomes.failed, 1);

    mFiles.Load(TemplateFile(5, {{"L", {kLShape}}}));
    ASSERT_TRUE(GestureRecogniser().HasTemplates());

    // A tap: the finger never moves 15 pixels, so one point.
    StartGestureRecording(0);
    Touch(300, 300);
    // The first of these frames only starts the recording, this one stores (300, 300), and the
    // next is sqrt(5 x 5 + 10 x 10) = 11.2 pixels away and stores nothing.
    Touch(300, 300);
    Touch(305, 310);
    Lift();
    EXPECT_EQ(GestureRecogniser().GetPointCount(), 1u);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kFailed);
    EXPECT_EQ(mOutcomes.failed, 2);

    // Three points are still too few.
    StartGestureRecording(0);
    DrawStroke({kLStroke.begin(), kLStroke.begin() + 3});
    EXPECT_EQ(GestureRecogniser().GetPointCount(), 3u);
    EXPECT_EQ(mOutcomes.failed, 3);

    // No wanted names.
    ClearGestureNames();
    StartGestureRecording(0);
    // Templates are loaded and the stroke has enough points here, so the empty list of names alone
    // makes it fail.
    DrawStroke(kLStroke);
    EXPECT_EQ(mOutcomes.failed, 4);
    EXPECT_TRUE(mOutcomes.matched.empty());
}

TEST_F(GestureTest, SixtiethPointFailsWhileTheFingerIsDown) {
    mFiles.Load(TemplateFile(5, {{"L", {kLShape}}}));
    InstallCallbacks(mOutcomes);
    StartGestureRecording(1);
    Touch(10, 300);
    // Steps of exactly 15 pixels are just long enough to count, so the 59 frames store 59 points,
    // at x = 10 to 880.
    for (int32_t i = 0; i < 59; ++i) Touch(10 + 15 * i, 300);
    EXPECT_EQ(GestureRecogniser().GetPointCount(), 59u);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kRecording);
    EXPECT_EQ(mOutcomes.failed, 0);

    // The 60th point, at x = 895, ends the stroke at once, without waiting for the finger to lift.
    Touch(10 + 15 * 59, 300);
    EXPECT_EQ(GestureRecogniser().GetPointCount(), 60u);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kFailed);
    EXPECT_EQ(mOutcomes.failed, 1);
    // The trail counts y from the bottom of a 768-pixel screen, unlike the stroke, so 300 becomes
    // 468.
    EXPECT_EQ(GestureRecogniser().GetTrail().back().y, 768 - 300);

    Touch(10, 300);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kWaitingForRelease);
    Lift();
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kArmed);
    // Lifting the finger after the early failure must not report a second one.
    EXPECT_EQ(mOutcomes.failed, 1);
}

struct sStepCase {
    int32_t dx, dy;
    bool recorded;
};

TEST_F(GestureTest, MovesUnderFifteenPixelsAddNoPoint) {
    // (9, 12) is 15 pixels exactly, 61,440 in 20.12; (10, 11) about 14.87.
    const sStepCase cases[] = {{9, 12, true}, {10, 11, false}, {-15, 0, true}, {0, -14, false}};
    for (const sStepCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        StartGestureRecording(0);
        Touch(500, 400);
        // Stores the starting point, from which the distance of the next frame is measured.
        Touch(500, 400);
        Touch(500 + c.dx, 400 + c.dy);
        const std::span<const uint32_t> points = GestureRecogniser().GetPoints();
        ASSERT_EQ(points.size(), c.recorded ? 2u : 1u);
        // A stored point is one word with x in the low 16 bits and y in the high 16 bits; the
        // shift binds tighter than the bitwise or.
        EXPECT_EQ(points[0], 500u | 400u << 16);
        if (c.recorded) {
            EXPECT_EQ(points[1], static_cast<uint32_t>(500 + c.dx) | static_cast<uint32_t>(400 + c.dy) << 16);
        }
        Lift();
    }
}

TEST_F(GestureTest, FlatStrokeIsStretchedAlongOnlyItsLongAxis) {
    mFiles.Load(TemplateFile(5, {{"flat", {kLShape}}}));
    const char* const names[] = {"flat"};
    SetGestureNames(names, 1);
    StartGestureRecording(0);
    // Segments of 41 pixels (9-40-41), so the 5 outputs are the points; x
    // spans 160 pixels (x 1.875), y only 9 (kept, moved to 0).
    DrawStroke({{100, 200}, {140, 209}, {180, 200}, {220, 209}, {260, 200}});
    // The x values are (x - 100) x 300 / 160, so 140 gives 75. The y values lose 200 but keep
    // their scale, so 209 gives 9; stretching them too would blow a nearly straight line up into a
    // zigzag.
    EXPECT_TRUE(SamePoints(GestureRecogniser().GetStroke(), {{0, 0}, {75, 9}, {150, 0}, {225, 9}, {300, 0}}))
        << Describe(GestureRecogniser().GetStroke());

    // A tall stroke the other way round, resampled between its points.
    StartGestureRecording(0);
    DrawStroke({{600, 100}, {605, 200}, {600, 300}, {605, 400}, {600, 500}});
    const std::span<const sGesturePoint> stroke = GestureRecogniser().GetStroke();
    ASSERT_EQ(stroke.size(), 5u);
    EXPECT_EQ(stroke[0].y, 0);
    EXPECT_EQ(stroke[4].y, 300);
    // The long axis shrinks from 400 pixels to 300, while x keeps its own scale and so cannot
    // exceed the 5 pixels it spanned.
    for (const sGesturePoint& point : stroke) EXPECT_LE(point.x, 5);
}

TEST_F(GestureTest, CallbackMayStopAndDeleteTheCallbacks) {
    mFiles.Load(TemplateFile(5, {{"L", {kLShape}}}));
    const char* const names[] = {"L"};
    SetGestureNames(names, 1);
    mOutcomes.stopInside = true;

    InstallCallbacks(mOutcomes);
    StartGestureRecording(1);
    DrawStroke(kLStroke);
    EXPECT_EQ(mOutcomes.matched, std::vector<std::string>{"L"});
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kIdle);
    EXPECT_EQ(GestureRecogniser().GetTrailFlag(), 0);

    // The matched callback deleted both callbacks, so they are installed anew for the failing
    // stroke, which has only two points.
    InstallCallbacks(mOutcomes);
    StartGestureRecording(0);
    DrawStroke({kLStroke.begin(), kLStroke.begin() + 2});
    EXPECT_EQ(mOutcomes.failed, 1);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kIdle);

    // With no callbacks the outcome still shows in the state.
    StartGestureRecording(0);
    DrawStroke(kLStroke);
    EXPECT_EQ(GestureRecogniser().GetState(), cRecogniser::kMatched);
    // Still one: the last stroke matched, but no callback was left to add to the list.
    EXPECT_EQ(mOutcomes.matched.size(), 1u);
}

struct sBadFile {
    const char* fault;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(std::vector<uint8_t>& bytes);
};

TEST_F(GestureTest, FilesWhoseCountsOrNamesDoNotFitAreRefused) {
    // Two names of 5-point templates: counts at 8 and 12, points from 16,
    // names "L\0" and "z\0" from 16 + 4 x 5 x 3 = 76, 80 bytes in all.
    const std::vector<uint8_t> good = TemplateFile(5, {{"L", {kLShape, kZShape}}, {"z", {kZShape}}});
    ASSERT_EQ(good.size(), 80u);
    // Some faults only show in wide arithmetic: 0x40000000 names x 4 bytes is 2^32, and 0xFFFFFFFF
    // + 1 templates is 2^32 too, both 0 in 32 bits. A second count of 2 makes four templates,
    // which would end at 16 + 80 = 96, past the 80 bytes. Cutting to 79 drops the last terminator,
    // and to 78 the whole second name.
    const sBadFile cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& b) { b.resize(6); }},
        {"no names", [](std::vector<uint8_t>& b) { Put32(b, 0, 0); }},
        {"no points", [](std::vector<uint8_t>& b) { Put32(b, 4, 0); }},
        {"1,025 points", [](std::vector<uint8_t>& b) { Put32(b, 4, 1025); }},
        {"counts past the end", [](std::vector<uint8_t>& b) { Put32(b, 0, 0x40000000); }},
        {"templates past the end", [](std::vector<uint8_t>& b) { Put32(b, 12, 2); }},
        {"counts that wrap 32 bits", [](std::vector<uint8_t>& b) { Put32(b, 8, 0xFFFFFFFF); }},
        {"cut inside the templates", [](std::vector<uint8_t>& b) { b.resize(50); }},
        {"last name unterminated", [](std::vector<uint8_t>& b) { b.resize(79); }},
        {"second name missing", [](std::vector<uint8_t>& b) { b.resize(78); }},
    };
    for (const sBadFile& c : cases) {
        SCOPED_TRACE(c.fault);
        mFiles.Load(good);
        ASSERT_TRUE(GestureRecogniser().HasTemplates());
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        // Capturing starts after the good file is loaded, so the lines checked below can only come
        // from the bad one.
        cTraceCapture trace;
        mFiles.Load(bad);
        EXPECT_TRUE(trace.Contains("gestures.tpl")) << trace.Lines();
        EXPECT_TRUE(trace.Contains("not loaded")) << trace.Lines();
        // The earlier templates went too.
        EXPECT_FALSE(GestureRecogniser().HasTemplates());
        EXPECT_EQ(GestureRecogniser().FindName("L"), -1);
    }
}

TEST_F(GestureTest, LoadingAgainReplacesTheTemplates) {
    mFiles.Load(TemplateFile(5, {{"L", {kLShape}}}));
    EXPECT_EQ(GestureRecogniser().FindName("L"), 0);

    // 1,024 points is the most a template may have; trailing bytes are fine.
    std::vector<uint8_t> large = TemplateFile(1024, {{"big", {tTemplate(1024, {0, 0})}}, {"L", {}}});
    large.push_back(7);
    mFiles.Load(large);
    ASSERT_TRUE(GestureRecogniser().HasTemplates());
    EXPECT_EQ(GestureRecogniser().GetPointsPerTemplate(), 1024u);
    EXPECT_EQ(GestureRecogniser().FindName("big"), 0);
    // "L" had index 0 before and has 1 now, so the old table is gone. It also shows that a name
    // without templates keeps its place.
    EXPECT_EQ(GestureRecogniser().FindName("L"), 1);
    EXPECT_STREQ(GestureRecogniser().GetName(1), "L");
    EXPECT_EQ(GestureRecogniser().GetName(2), nullptr);

    UnloadGestureTemplates();
    EXPECT_FALSE(GestureRecogniser().HasTemplates());
    EXPECT_EQ(GestureRecogniser().GetNameCount(), 0u);
}

// The tattoo kinds' names.
constexpr const char* kTattooNames[] = {"a", "b", "c",  "d",  "e", "f", "f2", "g",  "h",  "i",
                                        "j", "k", "l",  "m",  "n", "o", "p",  "q",  "r",  "s",
                                        "t", "a2", "a3", "a4", "a5", "a6", "b2", "b3", "d2", "k2"};

TEST_F(GestureTest, SampleTemplatesCoverEveryTattooKind) {
    std::string source;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_GESTURE_SOURCE, source, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertGestureText(source, bytes, &error)) << error;
    mFiles.Load(bytes);
    ASSERT_TRUE(GestureRecogniser().HasTemplates());
    EXPECT_EQ(GestureRecogniser().GetPointsPerTemplate(), 16u);
    // EXPECT rather than ASSERT, so one run lists each name that is missing.
    for (const char* name : kTattooNames) EXPECT_GE(GestureRecogniser().FindName(name), 0) << name;

    // An L drawn down and then right, a little unevenly, is an "l".
    const char* const names[] = {"l"};
    SetGestureNames(names, 1);
    InstallCallbacks(mOutcomes);
    StartGestureRecording(0);
    // Neighbouring points are at least 50 pixels apart, so none is dropped by the 15-pixel rule
    // and all ten are kept.
    DrawStroke({{200, 100}, {204, 160}, {202, 220}, {203, 280}, {200, 340}, {206, 400}, {260, 402}, {320, 398},
                {380, 400}, {430, 401}});
    EXPECT_EQ(mOutcomes.matched, std::vector<std::string>{"l"}) << GestureRecogniser().GetBestScore();
}

// The writer's output is the layout the recogniser reads.
TEST(GestureWriter, WritesCountsTemplatesAndNames) {
    const std::string source =
        "points 2   # per template\n"
        "name up\n"
        "0,300 0,0\n"
        "-5,7 300,-32768\n"
        "\n"
        "name k2\n"
        "1,2 3,4\n";
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(ConvertGestureText(source, out, &error)) << error;
    // Two counts in the header, two template counts, three templates of two 4-byte points, and
    // "up" and "k2" with their terminators: 8 + 8 + 24 + 6 = 46 bytes.
    std::vector<uint8_t> expected(8 + 8 + 3 * 8 + 6, 0);
    Put32(expected, 0, 2);
    Put32(expected, 4, 2);
    Put32(expected, 8, 2);
    Put32(expected, 12, 1);
    const int16_t points[] = {0, 300, 0, 0, -5, 7, 300, -32768, 1, 2, 3, 4};
    for (size_t i = 0; i < 12; ++i) Put16(expected, 16 + 2 * i, static_cast<uint16_t>(points[i]));
    const char names[] = "up\0k2";
    // Six bytes, because the literal's own terminator ends the second name. They start at 40,
    // after 16 bytes of counts and 24 of points.
    for (size_t i = 0; i < 6; ++i) expected[40 + i] = static_cast<uint8_t>(names[i]);
    EXPECT_EQ(out, expected);
}

struct sWriterError {
    const char* source;
    const char* message;
};

// Lines count from 1. A name without a template is noticed at the next name line, or at the end of
// the text, where the message has no line number. "A" after "a" counts as a repeat because names
// ignore case.
TEST(GestureWriter, RefusesMalformedSourcesNamingTheLine) {
    const sWriterError cases[] = {
        {"name a\n0,0\n", "line 1: expected points COUNT before any gesture"},
        {"points 0\n", "line 1: expected points COUNT, COUNT 1 to 1024"},
        {"points 1025\n", "line 1: expected points COUNT, COUNT 1 to 1024"},
        {"points 2\npoints 2\n", "line 2: points given twice"},
        {"points 2\n0,0 1,1\n", "line 2: template before any name"},
        {"points 2\nname a\n0,0\n", "line 3: 1 points, expected 2"},
        {"points 2\nname a\n0,0 1;1\n", "line 3: \"1;1\" is not a point x,y of 16-bit numbers"},
        {"points 1\nname a\n40000,0\n", "line 3: \"40000,0\" is not a point x,y of 16-bit numbers"},
        {"points 1\nname a\nname b\n0,0\n", "line 3: gesture \"a\" has no template"},
        {"points 1\nname a\n0,0\nname A\n0,0\n", "line 4: gesture \"A\" given twice"},
        {"points 1\nname a\n", "gesture \"a\" has no template"},
        {"# nothing\npoints 1\n", "no gestures"},
    };
    for (const sWriterError& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertGestureText(c.source, out, &error));
        EXPECT_EQ(error, c.message);
    }
}

// Keeps each trail handed to the drawing.
class cRecordingTrail final : public iGestureTrailDrawing {
public:
    // Copies the points, as a span only views memory that the recogniser may change later. The
    // interface makes the method const, hence the mutable list.
    void DrawTrail(std::span<const sGesturePoint> trail) const override { drawn.emplace_back(trail.begin(), trail.end()); }
    mutable std::vector<tTemplate> drawn;
};

TEST_F(GestureTest, TheTrailIsDrawnOnlyWithTheFlagAndPointsAndCountsYUp) {
    cRecordingTrail trail;
    // Declared after the trail, so the registration ends before the object it refers to is
    // destroyed.
    const cSeamRegistration<iGestureTrailDrawing> registration(trail);
    StartGestureRecording(0);
    for (int32_t x : {128, 128, 384}) Touch(x, 378);
    DrawGestureTrail();
    EXPECT_TRUE(trail.drawn.empty()) << "without the flag";
    // Starting again sets the flag and drops the two points of the first stroke, so this draw has
    // nothing to show.
    StartGestureRecording(1);
    DrawGestureTrail();
    EXPECT_TRUE(trail.drawn.empty()) << "without points";

    for (int32_t x : {128, 128, 384}) Touch(x, 378);
    DrawGestureTrail();
    ASSERT_EQ(trail.drawn.size(), 1u);
    // 768 - 378 = 390, and the first of the three frames only started the stroke, which leaves two
    // points.
    EXPECT_TRUE(SamePoints(trail.drawn[0], {{128, 390}, {384, 390}})) << Describe(trail.drawn[0]);
}

}  // namespace
