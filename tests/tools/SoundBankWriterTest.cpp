/*
 * Converts sound bank descriptions to bank files in memory and checks the bytes at fixed offsets,
 * the messages for bad sources, and the game's full set of banks. A bank is a count word, a
 * 12-byte index entry for each sound, then the records, each a 32-byte header followed by 8-bit
 * samples. Small banks are read here byte by byte, while the full set also goes through the
 * engine's own FindBankSample, so the writer and the engine have to agree on the layout.
 */
#include "tools/sampledata/SoundBankWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundBanks.h"

namespace {

// Reads through at(), so an offset past the end throws and fails the test instead of reading stray
// memory.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes.at(at)) | static_cast<uint32_t>(bytes.at(at + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(at + 2)) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

struct sEntry {
    uint32_t offset;
    uint32_t size;
    uint32_t rate;
};

// The index follows the count word, so sound 2's entry is at 4 + 12 x 2 = 28. The offset it yields
// counts from the start of the bank.
sEntry Entry(const std::vector<uint8_t>& bank, uint32_t id) {
    const size_t at = 4 + 12 * static_cast<size_t>(id);
    return {Le32(bank, at), Le32(bank, at + 4), Le32(bank, at + 8)};
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failure the
// test goes on with whatever files holds, so callers assert on the number of files before they
// index.
std::vector<sArchiveFile> Convert(std::string_view text) {
    std::vector<sArchiveFile> files;
    std::string error;
    EXPECT_TRUE(ConvertSoundBankText(text, files, &error)) << error;
    return files;
}

TEST(SoundBankWriter, WritesTheIndexAndRecordsWithOneSharedDefault) {
    const std::vector<sArchiveFile> files = Convert(
        "bank fx.bin sounds=4\n"
        "default rate=8000 ms=2 tone=noise\n"
        "sound 2 rate=10000 ms=10 tone=square:1250 level=50 loop\n");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "fx.bin");
    const std::vector<uint8_t>& bank = files[0].bytes;
    ASSERT_EQ(Le32(bank, 0), 4u);

    // The default (16 samples at 8000 Hz) is written once, first, and shared.
    const uint32_t records = 4 + 4 * 12;
    for (const uint32_t id : {0u, 1u, 3u}) {
        const sEntry entry = Entry(bank, id);
        EXPECT_EQ(entry.offset, records) << id;
        // 8000 Hz for 2 ms is 16 samples of one byte each, after the 32-byte header.
        EXPECT_EQ(entry.size, 32u + 16u) << id;
        EXPECT_EQ(entry.rate, 8000u) << id;
    }
    const sEntry own = Entry(bank, 2);
    // Starts right behind the shared default: 52 + 48 = 100. With 10000 Hz for 10 ms it holds 100
    // samples, so the bank ends at 100 + 132 = 232 with no padding.
    EXPECT_EQ(own.offset, records + 48);
    EXPECT_EQ(own.size, 32u + 100u);
    EXPECT_EQ(own.rate, 10000u);
    EXPECT_EQ(bank.size(), own.offset + own.size);

    // The header: the whole record's size at +4, the rate at +20.
    EXPECT_EQ(Le32(bank, own.offset + 4), own.size);
    EXPECT_EQ(Le32(bank, own.offset + 20), 10000u);
    EXPECT_EQ(Le32(bank, own.offset + 0), 0u);
    // A 1250 Hz square at 10,000 Hz, level 50, steady: four samples up,
    // four down, around 128.
    const size_t pcm = own.offset + 32;
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(bank[pcm + i], i % 8 < 4 ? 178 : 78) << i;
}

TEST(SoundBankWriter, RefusesBadSourcesNamingTheProblem) {
    struct sCase {
        const char* text;
        const char* error;
    };
    // The two size cases sit on either side of the slot limit: 48000 Hz for 2200 ms is 105600
    // bytes, over 102400, while 2100 ms is 100800, which fits a slot but not the 98304 bytes that
    // a bank marked whole may take.
    const sCase cases[] = {
        {"sound 0 rate=8000 ms=2 tone=noise\n", "bank line must come first"},
        {"bank a.bin sounds=2\nsound 0 rate=8000 ms=2 tone=noise\n", "sound 1 has no line"},
        {"bank a.bin sounds=2\nsound 2 rate=8000 ms=2 tone=noise\n", "line 2"},
        {"bank a.bin sounds=1\nsound 0 rate=8000 ms=2 tone=hum:5\n", "tone=hum:5"},
        {"bank a.bin sounds=1\nsound 0 rate=8000 ms=2\n", "needs rate=, ms= and tone="},
        {"bank a.bin sounds=1\nsound 0 rate=8000 ms=2 tone=noise\nsound 0 rate=8000 ms=2 tone=noise\n",
         "given twice"},
        {"bank a.bin sounds=1\nsound 0 rate=48000 ms=2200 tone=noise\n", "a sample slot holds 102400"},
        {"bank a.bin sounds=1 whole\nsound 0 rate=48000 ms=2100 tone=noise\n", "98304-byte bank buffer"},
        {"bank a.bin sounds=0\n", "COUNT 1 to 65535"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<sArchiveFile> files;
        std::string error;
        EXPECT_FALSE(ConvertSoundBankText(c.text, files, &error));
        // Looks for a part of the message only, so its wording may grow around that part. A
        // refused source must also leave no files behind.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(files.empty());
    }
}

// The game's own banks: every effect id has a record the engine accepts, and
// every vehicle bank fits the bank buffer with its four sounds.
TEST(SoundBankWriter, TheSampleBanksHoldEverySoundTheGamePlays) {
    std::ifstream in(MVK_SAMPLE_SOUND_BANKS);
    ASSERT_TRUE(in) << MVK_SAMPLE_SOUND_BANKS;
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<sArchiveFile> files = Convert(text.str());

    std::vector<std::string> expected = {"resbnk.bin", "carbnkpl.bin", "carbnkgn.bin"};
    for (int i = 1; i <= 19; ++i) expected.push_back("carbnk" + std::to_string(i) + ".bin");
    // Equal counts, with each of the 22 distinct names found below, also rule out an extra or
    // doubled bank.
    ASSERT_EQ(files.size(), expected.size());
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const auto file = std::find_if(files.begin(), files.end(), [&](const sArchiveFile& f) { return f.name == name; });
        ASSERT_NE(file, files.end());
        const bool effects = name == "resbnk.bin";
        // The count is fixed per kind of bank, and the loop below relies on it to visit every id.
        const int32_t count = effects ? 868 : 4;
        ASSERT_EQ(Le32(file->bytes, 0), static_cast<uint32_t>(count));
        if (!effects) {
            EXPECT_LE(file->bytes.size(), 98304u);
        }
        for (int32_t id = 0; id < count; ++id) {
            const std::optional<sSampleView> sample = FindBankSample(file->bytes, id);
            ASSERT_TRUE(sample) << id;
            EXPECT_GT(sample->pcm.size(), 0u);
            EXPECT_EQ(sample->sampleRate, Entry(file->bytes, static_cast<uint32_t>(id)).rate);
        }
    }
}

}  // namespace
