// The ".seq" writer of the sample-data builder: the bytes of a description
// read back at the format's offsets, its refusals, and the sample scenes,
// which must all convert and load as sequences with keys.

#include "tools/sampledata/SequenceWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/runtime/ScriptSequences.h"

namespace {

// Joins four bytes, lowest first, into a signed word. The top byte is widened to unsigned before
// its shift, because a byte of 128 or more moved up 24 places would not fit a signed int. Indexing
// is unchecked, so the caller must know that the vector reaches at + 3.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
// Gives 0 to 65535 as a plain int, so a signed field has to be cast to int16_t by the caller: a
// stored -5 reads as 65531 without the cast.
int32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The source opens with its fade track, yet the fade is read back last, at 188: the order in the
// file is fixed and does not follow the source. Each kind has one entry, so every offset below is
// the plain sum of the sizes before it.
TEST(SequenceWriterTest, WritesEveryKindInTheFormatsOrder) {
    const char* text =
        "fade\nkey 5 in 30\n"
        "texts CUT\n"
        "camera 10 1.5 -2 0 3 1 2 16384 -5\n"
        "event 7 26\n"
        "layer 2\nkey 1 0 10 20 1 3 40 1 2 3 4\n"
        "sprite 4 1\nkey 5 6 1 2 -1 8 255 1\n"
        "text\nkey 300 1 1 2 12\n"
        "skip\nkey 60 1 2 0 1\n";
    std::vector<uint8_t> b;
    std::string error;
    ASSERT_TRUE(ConvertSequenceText(text, b, &error)) << error;
    // Header, camera key and event, then the layer, sprite, text, skip and fade tracks, each as
    // its head plus one key: 200 bytes in all. A mismatch has to stop the test here, since the
    // reads below go up to byte 197 unchecked.
    const size_t size = 48 + 32 + 8 + (8 + 28) + (12 + 24) + (4 + 12) + (4 + 8) + (4 + 8);
    ASSERT_EQ(b.size(), size);
    // The seven counts fill bytes 4 to 31, one for each kind of entry; the texts name at 32 has no
    // count.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(I32(b, 4 + 4 * i), 1) << "count " << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[32]), "CUT");
    // Camera key at 48.
    EXPECT_EQ(I32(b, 48), 10);
    // The camera's fractions are stored in 4.12: 1.5 x 4096 = 6144 and -2 x 4096 = -8192. The 3, 1
    // and 2 after them are whole words without scaling.
    EXPECT_EQ(I32(b, 52), 6144);
    EXPECT_EQ(I32(b, 56), -8192);
    EXPECT_EQ(I32(b, 64), 3);
    EXPECT_EQ(I32(b, 68), 1);
    EXPECT_EQ(I32(b, 72), 2);
    EXPECT_EQ(U16(b, 76), 16384);
    EXPECT_EQ(static_cast<int16_t>(U16(b, 78)), -5);
    // Event at 80, layer track at 88.
    EXPECT_EQ(I32(b, 80), 7);
    EXPECT_EQ(I32(b, 84), 26);
    EXPECT_EQ(I32(b, 88), 2);
    EXPECT_EQ(I32(b, 92), 1);
    // The track's head takes 8 bytes, so its key starts at 96; the key's last four numbers are
    // single bytes at 24 to 27.
    EXPECT_EQ(I32(b, 96 + 20), 40);
    EXPECT_EQ(b[96 + 24], 1);
    EXPECT_EQ(b[96 + 27], 4);
    // Sprite track at 124: header of 12, key of 24.
    EXPECT_EQ(I32(b, 124), 4);
    EXPECT_EQ(I32(b, 128), 1);
    EXPECT_EQ(I32(b, 132), 1);
    EXPECT_EQ(static_cast<int16_t>(U16(b, 136 + 14)), -1);
    EXPECT_EQ(I32(b, 136 + 16), 8);
    EXPECT_EQ(U16(b, 136 + 20), 255);
    EXPECT_EQ(U16(b, 136 + 22), 1);
    // Text track at 160, skip at 176, fade at 188.
    EXPECT_EQ(I32(b, 160), 1);
    // A text track's head is its count word alone, so the key starts 4 bytes in, at 164.
    EXPECT_EQ(I32(b, 164), 300);
    EXPECT_EQ(b[170], 2);
    EXPECT_EQ(b[171], 0);
    EXPECT_EQ(I32(b, 172), 12);
    EXPECT_EQ(I32(b, 180), 60);
    EXPECT_EQ(b[185], 2);
    EXPECT_EQ(I32(b, 192), 5);
    EXPECT_EQ(b[196], 1);
    EXPECT_EQ(b[197], 30);
}

TEST(SequenceWriterTest, RefusesWhatTheFormatCannotHold) {
    // In order: a key before any track is open, an event number of 32, a camera with 11 where the
    // text above has 1, a 17-letter name for the 16-byte field, an unknown fade word, a layer
    // without its number and an unknown keyword.
    for (const char* text : {"key 1 2 3 4 5\n", "event 3 32\n", "camera 0 0 0 0 1 11 0 0 0\n",
                             "texts ABCDEFGHIJKLMNOPQ\n", "fade\nkey 0 up 3\n", "layer\n", "wobble 1\n"}) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertSequenceText(text, out, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SequenceWriterTest, TheSampleScenesConvertAndRead) {
    int32_t scenes = 0;
    // Takes every entry of the folder, so whatever is put there has to convert as a scene.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MVK_SAMPLE_SOURCE) / "sequences")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ConvertSequenceText(text.str(), bytes, &error)) << error;
        sSeqFileData data;
        ASSERT_TRUE(ReadSequenceFile(bytes, data, error)) << error;
        // Camera keys or layers alone are enough, but a skip is required of every scene.
        EXPECT_GT(data.cameraKeyCount + data.layerCount, 0);
        EXPECT_GT(data.skipCount, 0);
        FreeSequenceFile(data);
        ++scenes;
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GE(scenes, 3);
}

// The release scenes after an arrest or a death: twelve police stations and
// five hospitals, each with the door sound's cue 0 and both end events.
TEST(SequenceWriterTest, TheReleaseScenesHaveTheirCueAndEndEvents) {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 12; ++n) names.push_back((n < 10 ? "PoliceStation0" : "PoliceStation") + std::to_string(n));
    for (int32_t n = 1; n <= 5; ++n) names.push_back("Hospital0" + std::to_string(n));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(MVK_SAMPLE_SOURCE) / "sequences" / (name + ".txt"));
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ConvertSequenceText(text.str(), bytes, &error)) << error;
        sSeqFileData data;
        ASSERT_TRUE(ReadSequenceFile(bytes, data, error)) << error;
        // The flags gather over the whole event list, so the three events may come in any order
        // and among others.
        bool cue = false, end27 = false, end28 = false;
        for (int32_t i = 0; i < data.eventCount; ++i) {
            cue = cue || data.events[i].id == 0;
            end27 = end27 || data.events[i].id == 27;
            end28 = end28 || data.events[i].id == 28;
        }
        EXPECT_TRUE(cue && end27 && end28);
        EXPECT_GT(data.cameraKeyCount, 0);
        FreeSequenceFile(data);
    }
}

// The safehouse sale's tour and closing shot: both files for each of the
// safehouses 02, 03, 04, 06, 09 and 11 to 21, none for the others, each with
// a camera and a tap skip from the start.
TEST(SequenceWriterTest, TheSafehouseSaleScenesExistForTheSafehousesOnSale) {
    const std::filesystem::path folder = std::filesystem::path(MVK_SAMPLE_SOURCE) / "sequences";
    for (int32_t number = 1; number <= 21; ++number) {
        const std::string base = std::string("Safehouse_") + (number < 10 ? "0" : "") + std::to_string(number);
        // Five of the 21 numbers drop out, which leaves 16 safehouses and 32 files to find.
        const bool onSale = number != 1 && number != 5 && number != 7 && number != 8 && number != 10;
        for (const std::string& name : {base, base + "Out"}) {
            SCOPED_TRACE(name);
            std::ifstream in(folder / (name + ".txt"));
            // One comparison checks both ways: a missing file for 02 fails, and so does a present
            // one for 05.
            ASSERT_EQ(in.good(), onSale);
            if (!onSale) continue;
            std::stringstream text;
            text << in.rdbuf();
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(ConvertSequenceText(text.str(), bytes, &error)) << error;
            sSeqFileData data;
            ASSERT_TRUE(ReadSequenceFile(bytes, data, error)) << error;
            EXPECT_GE(data.cameraKeyCount, 2);
            ASSERT_EQ(data.skipCount, 1);
            EXPECT_EQ(data.eventCount, 0) << "the sale arms the ends itself";
            FreeSequenceFile(data);
        }
    }
}

}  // namespace
