#pragma once
// The music streams from a readable description: each stream is a tone
// encoded as an MP3 file, and the stream header file "strippedwavheader.bin"
// and its companion "strippedwav.bin" that go into the archive.
//
// Description lines ('#' starts a comment):
//   stream <index 0-32> <file name> ms=<1-600000> rate=<Hz> channels=<1|2>
//          kbps=<8-320> | vbr=<0-9>   tone=sine:<Hz>[-<Hz>]
//          [level=<1-100>]
// rate is one of the MP3 rates (8000 to 48000). Every index 0-32 needs one
// line; two indices may name the same file (both get the same tone).
//
// Header record (40 bytes, little-endian), one per index: +0 u32 the decoded
// byte count of the tone as 16-bit PCM, +4 u32 rate, +8 u16 channels, +10
// u16 16 (bits), +12 u16 0, +14 u16 0, +16 i32 offset of the stream's block
// in "strippedwav.bin", +20 i32 and +24 i32 the block's length, +28 u16 1
// for a stereo stream, +30 u16 0, +32..39 zeros. "strippedwav.bin" holds one
// 64-byte block of zeros per stream.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

struct sStreamTone {
    int32_t index = -1;
    std::string file;
    int32_t ms = 0;
    int32_t rate = 0;
    int32_t channels = 0;
    // Constant bit rate in kbit/s; 0 for variable.
    int32_t kbps = 0;
    // Variable bit rate quality 0 (best) to 9, used when kbps is 0.
    int32_t vbrQuality = -1;
    double fromHz = 0.0;
    double toHz = 0.0;
    int32_t level = 60;
};

constexpr int32_t kSampleStreamCount = 33;
constexpr uint32_t kStreamHeaderRecordSize = 40;
constexpr uint32_t kStrippedBlockSize = 64;

bool ParseStreamTones(std::string_view text, std::vector<sStreamTone>& tones, std::string* error);
// The tone's MP3 file.
bool EncodeStreamTone(const sStreamTone& tone, std::vector<uint8_t>& mp3, std::string* error);
// "strippedwavheader.bin" and "strippedwav.bin" for the tones, by index.
void AppendStreamHeaderFiles(const std::vector<sStreamTone>& tones, std::vector<sArchiveFile>& files);

// The archive's part, from <source>/streams/streams.txt.
bool AddStreamHeaderFiles(const std::filesystem::path& source, std::vector<sArchiveFile>& files,
                          std::string& error);
// The MP3 files, loose beside the archive.
bool WriteSampleStreams(const std::filesystem::path& source, const std::filesystem::path& output,
                        std::string& error);
