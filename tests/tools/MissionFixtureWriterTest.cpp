// The stand-in data of the missions the tests run: the text table's
// placeholders read back at the format's offsets, the scenes made from the
// cues they arm, the refusals, and the sample mission's source.

#include "tools/sampledata/MissionFixtureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/runtime/ScriptSequences.h"
#include "tools/sampledata/SequenceWriter.h"

namespace {

// Turns mission sources into archive files in memory and reads the bytes back to see what they
// hold. TableEntries walks a text table with U16, and ReadScene passes a sequence file through
// ReadSequenceFile and copies what the tests compare. Conversion gives the two text tables first
// and the scenes after them in source order, which is why the tests find scenes from index 2 on.
// U16 joins two bytes, the low one first, and does not check the range, so both bytes must exist.
int32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// "DS_WQT", a 16-bit count, then per entry a 16-bit length and its units.
std::vector<std::string> TableEntries(const std::vector<uint8_t>& b) {
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "DS_WQT");
    std::vector<std::string> entries;
    // Entries start after the six letters and the two bytes of the count.
    size_t at = 8;
    for (int32_t n = U16(b, 6); n > 0; --n) {
        // The length counts 16-bit units, not bytes: "ONE 1327" has length 8 and takes 2 + 16 = 18
        // bytes, so a table with that entry alone is 26 bytes long.
        const auto length = static_cast<size_t>(U16(b, at));
        at += 2;
        std::string entry;
        // Each unit is cut to one char, which keeps plain ASCII text whole but loses the high byte
        // of anything larger.
        for (size_t i = 0; i < length; ++i, at += 2) entry += static_cast<char>(U16(b, at));
        entries.push_back(entry);
    }
    // Ending exactly at the last byte shows that the count and the lengths agree with the size and
    // that nothing trails the last entry.
    EXPECT_EQ(at, b.size());
    return entries;
}

// Holds copies of the keys rather than pointers, so it stays valid after the sequence data is
// freed. The -1 defaults let a test tell a track that is absent from one whose value is 0.
struct sReadScene {
    std::vector<sSeqEvent> events;
    std::vector<sSeqCameraKey> cameras;
    std::vector<sSeqSkipKey> skips;
    int32_t skipTracks = 0;
    std::string textTable;
    // The first layer track's layer and keys, the first text track's keys.
    int32_t layer = -1;
    std::vector<sSeqLayerKey> layerKeys;
    std::vector<sSeqTextKey> textKeys;
    // The fade level at the first frame; -1 without a fade track.
    int32_t fadeAtStart = -1;
};

// Copies the events, the camera keys and the first track of each other kind, then frees the parsed
// data. A track's keys are read only if its count is above zero, so a scene without a picture or
// caption keeps the defaults.
sReadScene ReadScene(const std::vector<uint8_t>& bytes) {
    sReadScene scene;
    sSeqFileData data;
    std::string error;
    EXPECT_TRUE(ReadSequenceFile(bytes, data, error)) << error;
    scene.events.assign(data.events, data.events + data.eventCount);
    scene.cameras.assign(data.cameraKeys, data.cameraKeys + data.cameraKeyCount);
    scene.skipTracks = data.skipCount;
    // The length is bounded by the field's size, so a name that fills the field without a closing
    // zero is still read correctly.
    scene.textTable = std::string(data.header.textTable, strnlen(data.header.textTable, sizeof(data.header.textTable)));
    if (data.layerCount > 0) {
        scene.layer = data.layers[0].layer;
        scene.layerKeys.assign(data.layers[0].keys, data.layers[0].keys + data.layers[0].keyCount);
    }
    if (data.fadeCount > 0) scene.fadeAtStart = SequenceFadeValue(data.fades[0], 0);
    if (data.textCount > 0) scene.textKeys.assign(data.texts[0].keys, data.texts[0].keys + data.texts[0].keyCount);
    if (data.skipCount > 0) {
        const auto* keys = static_cast<const sSeqSkipKey*>(data.skips[0].keys);
        scene.skips.assign(keys, keys + data.skips[0].keyCount);
    }
    // Must come after all the copies, since the key pointers belong to this data.
    FreeSequenceFile(data);
    return scene;
}

TEST(MissionFixtureWriterTest, ASceneHasItsCuesTenFramesApartThenItsEndAndOneSkipTrack) {
    struct sCase {
        std::vector<int32_t> cues;
        bool skippedCuesFire;
    };
    // Three cues, one and none. The ends fall at frames 40, 20 and 10, so a scene without cues
    // still has a length. The cues 3, 26, 0 are out of numeric order to show that they are not
    // sorted.
    const sCase cases[] = {{{3, 26, 0}, true}, {{4}, false}, {{}, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.cues.size());
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WriteSceneSequence({c.cues, c.skippedCuesFire}, bytes, &error)) << error;
        const sReadScene scene = ReadScene(bytes);
        ASSERT_EQ(scene.events.size(), c.cues.size());
        for (size_t i = 0; i < c.cues.size(); ++i) {
            EXPECT_EQ(scene.events[i].frame, static_cast<int32_t>(10 * (i + 1)));
            EXPECT_EQ(scene.events[i].id, c.cues[i]) << "in the order given";
        }
        // The end is ten frames after the last cue, and both the second camera key and the second
        // skip key must fall on it.
        const auto end = static_cast<int32_t>(10 * (c.cues.size() + 1));
        ASSERT_EQ(scene.cameras.size(), 2u);
        EXPECT_EQ(scene.cameras[0].frame, 0);
        EXPECT_EQ(scene.cameras[0].type, 2) << "takes the game camera's place";
        EXPECT_EQ(scene.cameras[1].frame, end);
        EXPECT_EQ(scene.cameras[1].type, 1) << "hands back to the player's camera";
        EXPECT_EQ(scene.skipTracks, 1);
        ASSERT_EQ(scene.skips.size(), 2u);
        EXPECT_EQ(scene.skips[0].frame, 0);
        EXPECT_EQ(scene.skips[0].tapSkippable, 1);
        EXPECT_EQ(scene.skips[0].kind, 1) << "hold-skippable";
        EXPECT_EQ(scene.skips[1].frame, end);
        EXPECT_EQ(scene.skips[1].kind, 2) << "the end point";
        for (const sSeqSkipKey& key : scene.skips) {
            EXPECT_EQ(key.catchUpCamera, 1);
            // Both skip keys carry the flag, so whether skipped cues fire does not depend on which
            // key is read.
            EXPECT_EQ(key.catchUpEvents, c.skippedCuesFire ? 1 : 0);
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // Cue 32 is refused with a message, while 26 above is accepted.
    const std::vector<int32_t> tooHigh{32};
    EXPECT_FALSE(WriteSceneSequence({tooHigh}, bytes, &error));
    EXPECT_FALSE(error.empty());
}

TEST(MissionFixtureWriterTest, AHeldSceneEndsLaterAndShowsItsPictureAndCaptionFromItsFirstFrame) {
    std::vector<sArchiveFile> files;
    std::string error;
    ASSERT_TRUE(ConvertMissionFixture("TST_03",
                                      "texts 1327\nscene Flight 5 hold=90 picture=200 caption=OPENING:2\n"
                                      "scene Plain 5\n",
                                      files, &error))
        << error;
    // Two tables and two scenes, which puts Flight at index 2 and Plain at index 3.
    ASSERT_EQ(files.size(), 4u);
    const sReadScene held = ReadScene(files[2].bytes);
    ASSERT_EQ(held.cameras.size(), 2u);
    EXPECT_EQ(held.cameras[1].frame, 20 + 90) << "the cue's ten frames, its end's ten and the hold";
    ASSERT_EQ(held.skips.size(), 2u);
    EXPECT_EQ(held.skips[1].frame, 110);
    EXPECT_EQ(held.layer, 3) << "the cut-scene screen's back layer";
    ASSERT_EQ(held.layerKeys.size(), 1u);
    EXPECT_EQ(held.layerKeys[0].image, 200);
    EXPECT_EQ(held.layerKeys[0].visible, 1);
    EXPECT_EQ(held.layerKeys[0].frame, 0);
    EXPECT_EQ(held.fadeAtStart, 4096) << "the screen draws its layers only as far as they are faded in";
    // The caption's setting is split at the colon: the table's name before it and the text's
    // number after it.
    EXPECT_EQ(held.textTable, "OPENING");
    ASSERT_EQ(held.textKeys.size(), 1u);
    EXPECT_EQ(held.textKeys[0].textId, 2);
    EXPECT_EQ(held.textKeys[0].shown, 1);
    EXPECT_EQ(held.textKeys[0].wholeText, 1);
    EXPECT_EQ(held.textKeys[0].frame, 0);

    const sReadScene plain = ReadScene(files[3].bytes);
    // Without a hold the one cue is at 10 and the end at 20, so the 90 frames belong to the held
    // scene alone.
    EXPECT_EQ(plain.cameras.back().frame, 20);
    EXPECT_EQ(plain.layer, -1) << "no picture";
    EXPECT_EQ(plain.fadeAtStart, -1);
    EXPECT_TRUE(plain.textKeys.empty()) << "no caption";
}

TEST(MissionFixtureWriterTest, AMissionGetsAPlaceholderPerTextIdAndAFilePerScene) {
    std::vector<sArchiveFile> files;
    std::string error;
    ASSERT_TRUE(ConvertMissionFixture("TST_01", "# texts and scenes\ntexts 1330\nscene Intro 3 26\nscene Outro quiet 4\n",
                                      files, &error))
        << error;
    ASSERT_EQ(files.size(), 4u);
    // The number after "texts" is the last id, not a count: 1327 to 1330 makes four entries.
    const std::vector<std::string> placeholders{"TST_01 1327", "TST_01 1328", "TST_01 1329", "TST_01 1330"};
    EXPECT_EQ(files[0].name, "E_TST_01.wqt");
    EXPECT_EQ(TableEntries(files[0].bytes), placeholders) << "entry n is id 1327 + n";
    EXPECT_EQ(files[1].name, "F_TST_01.wqt");
    EXPECT_EQ(TableEntries(files[1].bytes), placeholders) << "the same in the second language";
    EXPECT_EQ(files[2].name, "CSS_TST_01_Intro.seq");
    EXPECT_EQ(files[3].name, "CSS_TST_01_Outro.seq");
    const sReadScene outro = ReadScene(files[3].bytes);
    ASSERT_EQ(outro.events.size(), 1u);
    EXPECT_EQ(outro.events[0].id, 4);
    // The word "quiet" turns off catching up the events on a skip, and the number after it is
    // still read as a cue.
    EXPECT_EQ(outro.skips[0].catchUpEvents, 0) << "quiet";
    EXPECT_EQ(ReadScene(files[2].bytes).skips[0].catchUpEvents, 1);

    // A scene whose file the mission spells otherwise gets that name.
    files.clear();
    ASSERT_TRUE(ConvertMissionFixture("TST_01", "texts 1327\nscene Intro file=CSS_Tst_01_Intro.seq 3\n", files, &error))
        << error;
    ASSERT_EQ(files.size(), 3u);
    // The given name replaces the one built from the mission and scene, and the cue after it is
    // still read.
    EXPECT_EQ(files[2].name, "CSS_Tst_01_Intro.seq");
    ASSERT_EQ(ReadScene(files[2].bytes).events.size(), 1u);
    EXPECT_EQ(ReadScene(files[2].bytes).events[0].id, 3);

    files.clear();
    ASSERT_TRUE(ConvertMissionFixture("ONE", "texts 1327\n", files, &error)) << error;
    // A mission without scenes is accepted and gives just the two tables.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(TableEntries(files[0].bytes), (std::vector<std::string>{"ONE 1327"}));
    EXPECT_EQ(files[1].name, "F_ONE.wqt");
}

TEST(MissionFixtureWriterTest, AGivenLineTakesItsIdsPlaceInBothTablesAndTheRestKeepTheirPlaceholders) {
    std::vector<sArchiveFile> files;
    std::string error;
    ASSERT_TRUE(ConvertMissionFixture("TST_02",
                                      "texts 1330\n"
                                      "text 1328 Swim  to the {{shore}}.   # blanks inside kept, the comment cut\n"
                                      "text 1330 You earned ${number}.\n",
                                      files, &error))
        << error;
    ASSERT_EQ(files.size(), 2u);
    // Doubled braces in a line stand for single ones, while ${number} keeps its dollar sign and
    // becomes the one mark built here.
    const std::string earned = std::string("You earned $") + static_cast<char>(0xFE) + ".";
    // Both tables must carry the given lines, so the same checks run over each file.
    for (const sArchiveFile& table : files) {
        SCOPED_TRACE(table.name);
        const std::vector<std::string> entries = TableEntries(table.bytes);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0], "TST_02 1327");
        EXPECT_EQ(entries[1], "Swim  to the {shore}.");
        EXPECT_EQ(entries[2], "TST_02 1329");
        // The number mark 0xFEFE reads back as one unit, truncated to a char.
        EXPECT_EQ(entries[3], earned);
    }
}

TEST(MissionFixtureWriterTest, APlaceholderIsKnownForOneAndALineIsNot) {
    // Feeds the maker's own output to the recogniser, so the two cannot drift apart unnoticed.
    EXPECT_TRUE(IsMissionTextPlaceholder(MissionTextPlaceholder("KEN_A01", 1346)));
    EXPECT_TRUE(IsMissionTextPlaceholder("KEN A01 1346")) << "as the game's font shows it";
    // These lines are near misses. "Day 2" and "Go 3" show that a word and a number are not
    // enough, " 1346" lacks the mission's name and "KEN_A01 " lacks the id.
    for (const char* line : {"Swim to the shore.", "Day 2", "KEN_A01", "1346", "", " 1346", "KEN_A01 ", "Go 3"}) {
        EXPECT_FALSE(IsMissionTextPlaceholder(line)) << line;
    }
}

TEST(MissionFixtureWriterTest, RefusesASourceItCannotMakeDataOf) {
    // The sources cover missing, repeated and misplaced lines as well as values out of range. An
    // id must lie between 1327 and the declared last one, and the count must come before any text
    // or scene. A hold of 1801 and a table name of sixteen letters are too long. Two scenes may
    // share neither a name nor a file, and a given file name may hold no folder.
    for (const char* text : {"", "scene Intro 3\n", "texts 1326\n", "texts 70000\n", "texts 1330\ntexts 1331\n",
                             "texts 1330\nscene\n", "texts 1330\nscene Intro 32\n", "texts 1330\nscene Intro x\n",
                             "texts 1330\nscene A\nscene A 1\n", "texts 1330\nmovie A\n",
                             "text 1327 Before the count.\ntexts 1330\n", "texts 1330\ntext 1331 Past the last.\n",
                             "texts 1330\ntext 1326 Below the first.\n", "texts 1330\ntext 1327\n",
                             "texts 1330\ntext 1327 One.\ntext 1327 Two.\n", "texts 1330\ntext 1327 {bad}\n",
                             "texts 1330\nscene A hold=1801\n", "texts 1330\nscene A hold=x\n",
                             "texts 1330\nscene A picture=\n", "texts 1330\nscene A caption=OPENING\n",
                             "texts 1330\nscene A caption=:1\n", "texts 1330\nscene A caption=SIXTEEN_LETTERS_:1\n",
                             "texts 1330\nscene A colour=red\n", "texts 1330\nscene A file=A.txt\n",
                             "texts 1330\nscene A file=dir/A.seq\n", "texts 1330\nscene A file=.seq\n",
                             "texts 1330\nscene A file=X.seq\nscene B file=X.seq\n"}) {
        std::vector<sArchiveFile> files;
        std::string error;
        EXPECT_FALSE(ConvertMissionFixture("M", text, files, &error)) << text;
        // A refusal must also say why, though the wording is left open here.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(MissionFixtureWriterTest, TheSampleMissionsConvert) {
    int32_t missions = 0;
    // The folder is listed when the test runs, so a mission added there is converted without a
    // change to this test.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MVK_SAMPLE_SOURCE) / "missions")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<sArchiveFile> files;
        std::string error;
        // The file's name without its extension serves as the mission's name.
        ASSERT_TRUE(ConvertMissionFixture(entry.path().stem().string(), text.str(), files, &error)) << error;
        EXPECT_GE(files.size(), 2u) << "a table in each language at least";
        ++missions;
    }
    // Without this an empty folder would pass, because the loop would check nothing.
    EXPECT_GE(missions, 1);
}

}  // namespace
