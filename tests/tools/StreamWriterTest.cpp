/*
 * Parses the list of sample streams, encodes one of them to MP3 and builds the two header files
 * that go with the set. The tests share only the list's text, read afresh each time, and parsing
 * has to succeed before the tones can be encoded or turned into headers. A list is accepted only
 * as a whole, with streams 0 to 32 all present.
 */
#include "tools/sampledata/StreamWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundStream.h"

namespace {

// A file that cannot be opened gives an empty string, which cannot yield the 33 streams asked for
// below.
std::string ReadSampleStreams() {
    std::ifstream in(MVK_SAMPLE_STREAMS);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StreamWriter, TheSampleStreamsNameTheTableAndCoverEveryKind) {
    std::vector<sStreamTone> tones;
    std::string error;
    ASSERT_TRUE(ParseStreamTones(ReadSampleStreams(), tones, &error)) << error;
    ASSERT_EQ(tones.size(), 33u);
    bool mono = false;
    bool stereo = false;
    bool variable = false;
    bool underHalf = false;
    for (const sStreamTone& tone : tones) {
        EXPECT_EQ(tone.file, StreamFileName(tone.index));
        mono = mono || tone.channels == 1;
        stereo = stereo || tone.channels == 2;
        variable = variable || tone.kbps == 0;
        // Size once decoded to 16-bit samples: 10 ms at 22050 Hz mono is 220 samples, or 440
        // bytes. The 64-bit start keeps rate times ms from overflowing.
        const int64_t decoded = int64_t{tone.rate} * tone.ms / 1000 * tone.channels * 2;
        underHalf = underHalf || decoded <= SoundStreamLayout::kHalfBytes;
        EXPECT_LE(tone.ms, 10000) << tone.file << ": sample streams stay short";
    }
    EXPECT_TRUE(mono && stereo && variable && underHalf);
}

TEST(StreamWriter, RefusesBadLines) {
    // Each line but the last differs from that last one in a single place, such as the index, the
    // rate or the slash in the name.
    const char* const kBad[] = {
        "stream 33 x.mp3 ms=10 rate=22050 channels=1 kbps=32 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22051 channels=1 kbps=32 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22050 channels=3 kbps=32 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22050 channels=1 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22050 channels=1 kbps=32 vbr=2 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22050 channels=1 kbps=32 tone=square:100",
        "stream 0 a/b.mp3 ms=10 rate=22050 channels=1 kbps=32 tone=sine:100",
        "stream 0 x.mp3 ms=10 rate=22050 channels=1 kbps=32 tone=sine:100",  // 1-32 missing
    };
    for (const char* line : kBad) {
        std::vector<sStreamTone> tones;
        std::string error;
        EXPECT_FALSE(ParseStreamTones(line, tones, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(StreamWriter, EncodesFramesAndWritesOneHeaderRecordPerStream) {
    std::vector<sStreamTone> tones;
    std::string error;
    ASSERT_TRUE(ParseStreamTones(ReadSampleStreams(), tones, &error)) << error;
    std::vector<uint8_t> mp3;
    ASSERT_TRUE(EncodeStreamTone(tones[32], mp3, &error)) << error;
    ASSERT_GT(mp3.size(), 4u);
    // An MPEG audio frame starts with 11 set sync bits.
    EXPECT_EQ(mp3[0], 0xFF);
    // The first byte holds eight of the sync bits, so only the top three are tested here.
    EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
    std::vector<sArchiveFile> files;
    AppendStreamHeaderFiles(tones, files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "strippedwavheader.bin");
    EXPECT_EQ(files[0].bytes.size(), 33u * 40u);
    EXPECT_EQ(files[1].name, "strippedwav.bin");
    // Record 0's offset into the companion file, and record 1's.
    EXPECT_EQ(files[0].bytes[16], 0);
    // Records are 40 bytes long, so this is the same field one record on: each stream's part of
    // the companion file starts 64 bytes after the one before.
    EXPECT_EQ(files[0].bytes[40 + 16], 64);
}

}  // namespace
