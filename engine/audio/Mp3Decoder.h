#pragma once
// One open MP3 stream file fed to the decoding library in feed mode: the
// file is read 16 KB at a time into the decoder, which hands back signed
// 16-bit PCM (the only output it is allowed, since the stream's buffers are
// uploaded as 16-bit). Owned by the stream and used under its lock, by the
// main thread's first fill and the stream thread's refills.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

struct IOSFileStream;
struct mpg123_handle_struct;

struct sMp3Decoder {
    static constexpr uint32_t kFeedBytes = 16384;
    static constexpr uint32_t kFirstFeedBytes = 5120;
    static constexpr int32_t kMinBlocks = 5;
    static constexpr uint32_t kNameSize = 128;
    // The bit rate of a file whose rate varies.
    static constexpr int32_t kVariableBitRate = -1;

    sMp3Decoder() = default;
    ~sMp3Decoder();
    sMp3Decoder(const sMp3Decoder&) = delete;
    sMp3Decoder& operator=(const sMp3Decoder&) = delete;

    // Opens the bundle file and the decoder, feeds the first 5,120 bytes and
    // reads the format, the bit rate and the output block size. False, with
    // the open flag clear, when the file cannot be opened: then nothing is
    // sized, fed or decoded. A file the library cannot read stays open with
    // a rate of 0 and decodes nothing.
    bool Open(std::string_view name);
    // Starts at a play position in milliseconds (see the .cpp for the rule).
    void Seek(uint32_t positionMs);
    // Decodes into out up to its size, one output block at a time, while
    // another whole block fits; the bytes decoded. Sets the end flag when
    // fewer than kMinBlocks blocks came.
    uint32_t Decode(std::span<uint8_t> out);
    // Back to the start of the file for a looping stream that reached the
    // end, and the end flag cleared.
    void RestartLoop();

    bool IsOpen() const { return open; }
    bool IsEnded() const { return ended; }

    mpg123_handle_struct* handle = nullptr;
    std::array<char, kNameSize> fileName{};
    IOSFileStream* file = nullptr;
    int64_t remaining = 0;
    int64_t size = 0;
    std::unique_ptr<uint8_t[]> feed;
    int32_t rate = 0;
    // kbit/s, kVariableBitRate, or 0 when unknown.
    int32_t bitRate = 0;
    int32_t channels = 0;
    int32_t encoding = 0;
    uint32_t durationMs = 0;
    uint32_t outBlock = 0;
    int32_t minBlocks = kMinBlocks;
    bool ended = false;
    bool open = false;
    bool loop = false;

    // Counters for tests and traces: whole passes back to the start.
    uint32_t rewinds = 0;

private:
    // Feeds the next chunk: false when the file gave nothing (end or error).
    bool FeedNext(bool& readError);
    // The decoder's input back to offset 0 and the file seeked to where it
    // wants input; false when that fails.
    bool RewindInput();
    void ReadFormat();
};

// The library's start and end for the process (the stream's thread start
// and shutdown call them).
void InitMp3Library();
void ExitMp3Library();
