#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>

#include "engine/foundation/Trace.h"
#include "platform/base/FileStream.h"

static_assert(std::is_same_v<mpg123_handle, mpg123_handle_struct>);

sMp3Decoder::~sMp3Decoder() {
    if (handle != nullptr) mpg123_delete(handle);
    if (file != nullptr) CloseFileStream(file);
}

bool sMp3Decoder::Open(std::string_view name) {
    const size_t length = std::min<size_t>(name.size(), kNameSize - 1);
    std::copy_n(name.begin(), length, fileName.begin());
    fileName[length] = '\0';
    if (OpenFileStream(kFileLocationBundle, &file, {fileName.data(), length}, kFileModeRead) != kFileResultOk) {
        file = nullptr;
        Trace("Sound stream: cannot open %s, the stream plays silence", fileName.data());
        return false;
    }
    size = std::max<int64_t>(GetFileStreamSize(file), 0);
    remaining = size;
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        Trace("Sound stream: no decoder for %s (%d)", fileName.data(), error);
        return false;
    }
    open = true;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    feed = std::make_unique<uint8_t[]>(kFeedBytes);
    // Signed 16-bit only: the buffers are uploaded as 16-bit PCM.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    mpg123_open_feed(handle);
    const auto first = static_cast<uint32_t>(std::min<int64_t>(size, kFirstFeedBytes));
    if (first > 0 && ReadFileStream(file, feed.get(), static_cast<int32_t>(first)) == kFileResultOk) {
        remaining -= first;
        mpg123_feed(handle, feed.get(), first);
    }
    ReadFormat();
    mpg123_frameinfo info{};
    if (mpg123_info(handle, &info) == MPG123_OK) {
        bitRate = info.vbr == MPG123_CBR ? info.bitrate : kVariableBitRate;
    }
    // A rate that varies or is unknown gives no duration.
    durationMs = bitRate > 0 ? static_cast<uint32_t>(size * 8 / bitRate) : 0;
    outBlock = static_cast<uint32_t>(mpg123_outblock(handle));
    return true;
}

void sMp3Decoder::ReadFormat() {
    long formatRate = 0;
    int formatChannels = 0;
    int formatEncoding = 0;
    if (mpg123_getformat(handle, &formatRate, &formatChannels, &formatEncoding) != MPG123_OK) return;
    rate = static_cast<int32_t>(formatRate);
    channels = formatChannels;
    encoding = formatEncoding;
}

// p ms at the bit rate is p x rate / 8 bytes into the file, wrapped inside
// it; near the end (or past it) the decoder itself says where its input
// starts. An empty file, or a bit rate that varies or is unknown, starts at
// 0: there is nothing to divide by and no offset to take.
void sMp3Decoder::Seek(uint32_t positionMs) {
    if (!open) return;
    int64_t byte = 0;
    if (bitRate > 0 && size > 0) {
        byte = int64_t{positionMs} * bitRate / 8;
        if (byte >= size) byte %= size;
    }
    if (byte == 0 && ended) {
        ended = false;
        remaining = size;
    }
    // At the start with only the first feed in, the decoder already holds
    // the file's opening bytes: feeding them again would play them twice.
    if (byte == 0 && remaining == size - std::min<int64_t>(size, kFirstFeedBytes)) return;
    if (byte + static_cast<int64_t>(kFeedBytes) < size) {
        SeekFileStream(file, byte);
        remaining = size - byte;
        return;
    }
    off_t offset = 0;
    mpg123_feedseek(handle, 0, SEEK_SET, &offset);
    offset = std::clamp<off_t>(offset, 0, static_cast<off_t>(size));
    remaining = size - offset;
    SeekFileStream(file, offset);
}

bool sMp3Decoder::RewindInput() {
    off_t offset = 0;
    if (mpg123_feedseek(handle, 0, SEEK_SET, &offset) < 0) return false;
    offset = std::clamp<off_t>(offset, 0, static_cast<off_t>(size));
    if (SeekFileStream(file, offset) != kFileResultOk) return false;
    remaining = size - offset;
    ++rewinds;
    return true;
}

void sMp3Decoder::RestartLoop() {
    if (!open) return;
    if (size <= static_cast<int64_t>(kFeedBytes)) {
        RewindInput();
    } else {
        SeekFileStream(file, 0);
        remaining = size;
        ++rewinds;
    }
    ended = false;
}

bool sMp3Decoder::FeedNext(bool& readError) {
    readError = false;
    if (remaining <= 0) return false;
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(remaining, kFeedBytes));
    if (ReadFileStream(file, feed.get(), static_cast<int32_t>(chunk)) != kFileResultOk) {
        readError = true;
        return false;
    }
    remaining -= chunk;
    mpg123_feed(handle, feed.get(), chunk);
    return true;
}

uint32_t sMp3Decoder::Decode(std::span<uint8_t> out) {
    if (!open || outBlock == 0) {
        ended = true;
        return 0;
    }
    size_t decoded = 0;
    int32_t blocks = 0;
    bool retried = false;
    // A looping file that decodes to nothing would be rewound for ever.
    bool rewoundSinceOutput = false;
    while (decoded + outBlock <= out.size()) {
        size_t done = 0;
        const int result = mpg123_read(handle, out.data() + decoded, outBlock, &done);
        if (done > 0) {
            decoded += done;
            ++blocks;
            rewoundSinceOutput = false;
        }
        if (result == MPG123_OK) continue;
        if (result == MPG123_NEW_FORMAT) {
            ReadFormat();
            continue;
        }
        if (result != MPG123_NEED_MORE) break;
        bool readError = false;
        if (FeedNext(readError)) continue;
        if (readError) {
            if (!loop || retried || !RewindInput()) break;
            retried = true;
            continue;
        }
        if (!loop || rewoundSinceOutput || !RewindInput()) break;
        rewoundSinceOutput = true;
    }
    if (blocks < minBlocks) ended = true;
    return static_cast<uint32_t>(decoded);
}

void InitMp3Library() { mpg123_init(); }

void ExitMp3Library() { mpg123_exit(); }
