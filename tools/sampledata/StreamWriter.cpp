/*
 * Makes the sample streams from one text: MP3 files for the output directory and two archive files
 * that describe the same streams. ReadTones parses the text into tones sorted by index, exactly
 * one for each, and both public entry points start from it, so headers and MP3s rest on the same
 * settings. For the MP3s, Synthesise renders a tone to PCM and EncodeStreamTone passes that
 * through LAME. For the archive, AppendStreamHeaderFiles works out the sizes from rate and length
 * without encoding anything.
 */
#include "tools/sampledata/StreamWriter.h"

#include <lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace fs = std::filesystem;

namespace {

// The rate option accepts any number from 8000 to 48000; ParseLine then refuses those not listed
// here, such as 10000.
constexpr std::array<int32_t, 9> kMp3Rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// "sine:440-880" sweeps from 440 to 880 Hz, while "sine:440" uses one pitch for both ends. The
// tone is written only after every check has passed.
bool ParseToneOption(std::string_view value, sStreamTone& tone) {
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view wave = value.substr(0, colon);
    if (wave != "sine") return false;
    const std::string_view pitch = value.substr(colon + 1);
    const size_t dash = pitch.find('-');
    const auto from = ParseDecimal(pitch.substr(0, dash));
    const auto to = dash == std::string_view::npos ? from : ParseDecimal(pitch.substr(dash + 1));
    if (!from || !to || *from <= 0.0 || *to <= 0.0 || *from > 20000.0 || *to > 20000.0) return false;
    tone.fromHz = *from;
    tone.toHz = *to;
    return true;
}

// Expects a freshly made tone: the checks at the end take a zero ms, rate, channels or kbps, or a
// negative vbrQuality, as an option that was not given. When an option is repeated, the last one
// counts.
bool ParseLine(std::span<const std::string_view> words, const std::string& where, sStreamTone& tone,
               std::string* error) {
    if (words.size() < 3 || words[0] != "stream" || !ParseNumber(words[1], 0, kSampleStreamCount - 1, tone.index)) {
        SetError(error, where + "expected stream INDEX FILE OPTIONS with INDEX 0 to 32");
        return false;
    }
    tone.file = std::string(words[2]);
    if (tone.file.size() > 39 || tone.file.find('/') != std::string::npos) {
        SetError(error, where + "a stream file name is a plain name of at most 39 characters");
        return false;
    }
    bool toned = false;
    for (const std::string_view word : words.subspan(3)) {
        const auto [key, value] = SplitOption(word);
        bool ok = true;
        if (key == "ms") ok = ParseNumber(value, 1, 600000, tone.ms);
        else if (key == "rate") ok = ParseNumber(value, 8000, 48000, tone.rate);
        else if (key == "channels") ok = ParseNumber(value, 1, 2, tone.channels);
        else if (key == "kbps") ok = ParseNumber(value, 8, 320, tone.kbps);
        else if (key == "vbr") ok = ParseNumber(value, 0, 9, tone.vbrQuality);
        else if (key == "level") ok = ParseNumber(value, 1, 100, tone.level);
        else if (key == "tone") ok = toned = ParseToneOption(value, tone);
        else ok = false;
        if (!ok) {
            SetError(error, where + "bad stream option " + Quoted(word));
            return false;
        }
    }
    // The last test demands exactly one bit rate mode. With kbps=128 alone it compares false with
    // true and passes; with both or neither the two sides are equal and the line is refused. vbr=0
    // is a valid quality, which is why unset has to be negative.
    if (tone.ms == 0 || tone.rate == 0 || tone.channels == 0 || !toned ||
        (tone.kbps == 0) == (tone.vbrQuality < 0)) {
        SetError(error, where + "a stream needs ms=, rate=, channels=, tone= and one of kbps= or vbr=");
        return false;
    }
    if (std::find(kMp3Rates.begin(), kMp3Rates.end(), tone.rate) == kMp3Rates.end()) {
        SetError(error, where + "rate " + std::to_string(tone.rate) + " is not an MP3 rate");
        return false;
    }
    return true;
}

// Interleaved 16-bit PCM of the tone: a sine sweep, the second channel a
// fifth above the first so the two differ.
std::vector<int16_t> Synthesise(const sStreamTone& tone) {
    // The product needs 64 bits: 48000 Hz for 600000 ms is 28,800,000,000 before the division.
    // 44100 Hz for 1500 ms gives 66150 frames.
    const auto frames = static_cast<size_t>(int64_t{tone.rate} * tone.ms / 1000);
    std::vector<int16_t> pcm(std::max<size_t>(frames, 1) * static_cast<size_t>(tone.channels));
    // Level 100 peaks at 32767, so the rounded samples fit int16_t.
    const double amplitude = 32767.0 * tone.level / 100.0;
    std::array<double, 2> phase{};
    const size_t count = pcm.size() / static_cast<size_t>(tone.channels);
    for (size_t i = 0; i < count; ++i) {
        // t stays below 1, so a sweep approaches its end pitch without quite reaching it.
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const double hz = tone.fromHz + (tone.toHz - tone.fromHz) * t;
        for (int32_t c = 0; c < tone.channels; ++c) {
            const double value = amplitude * std::sin(2.0 * std::numbers::pi * phase[static_cast<size_t>(c)]);
            pcm[i * static_cast<size_t>(tone.channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(value));
            // Phase is counted in cycles and summed sample by sample, so a changing pitch bends
            // the wave without a jump. The second channel runs 1.5 times as fast: 660 Hz against
            // 440.
            phase[static_cast<size_t>(c)] += hz * (c == 0 ? 1.0 : 1.5) / tone.rate;
            // Keeping just the fraction of a cycle holds the precision steady over long streams.
            phase[static_cast<size_t>(c)] -= std::floor(phase[static_cast<size_t>(c)]);
        }
    }
    return pcm;
}

// Lets unique_ptr close the encoder on every return path of EncodeStreamTone.
struct sLameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// Overwrites bytes in place, lowest first, and never grows out, so at + bytes must lie within it.
// 44100 in four bytes is 44 AC 00 00 in hex.
void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Succeeds only when each index has exactly one line. Tones are appended, so with an empty vector
// passed in, position i ends up holding stream i. On failure the tones read so far remain in it.
bool ParseStreamTones(std::string_view text, std::vector<sStreamTone>& tones, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    std::array<bool, kSampleStreamCount> seen{};
    while (lines.Next(words)) {
        sStreamTone tone;
        if (!ParseLine(words, lines.Where(), tone, error)) return false;
        if (seen[static_cast<size_t>(tone.index)]) {
            SetError(error, lines.Where() + "stream " + std::to_string(tone.index) + " given twice");
            return false;
        }
        seen[static_cast<size_t>(tone.index)] = true;
        tones.push_back(std::move(tone));
    }
    for (int32_t i = 0; i < kSampleStreamCount; ++i) {
        if (!seen[static_cast<size_t>(i)]) {
            SetError(error, "stream " + std::to_string(i) + " has no line");
            return false;
        }
    }
    // The order also decides which tone wins in WriteSampleStreams when several share a file name:
    // the one with the lowest index.
    std::sort(tones.begin(), tones.end(), [](const sStreamTone& a, const sStreamTone& b) { return a.index < b.index; });
    return true;
}

// The LAME calls depend on their order: settings, lame_init_params, encoding, flush, and only then
// the tag frame. mp3 is replaced once encoding and flush have both succeeded.
bool EncodeStreamTone(const sStreamTone& tone, std::vector<uint8_t>& mp3, std::string* error) {
    std::unique_ptr<lame_global_flags, sLameCloser> flags(lame_init());
    if (!flags) {
        SetError(error, "the MP3 encoder cannot start");
        return false;
    }
    lame_global_flags* gf = flags.get();
    lame_set_in_samplerate(gf, tone.rate);
    // Left to itself, LAME may choose another output rate and resample; this keeps the MP3 at the
    // rate the stream headers state.
    lame_set_out_samplerate(gf, tone.rate);
    lame_set_num_channels(gf, tone.channels);
    lame_set_mode(gf, tone.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(gf, 7);
    if (tone.kbps > 0) {
        lame_set_VBR(gf, vbr_off);
        lame_set_brate(gf, tone.kbps);
        lame_set_bWriteVbrTag(gf, 0);
    } else {
        lame_set_VBR(gf, vbr_default);
        lame_set_VBR_quality(gf, static_cast<float>(tone.vbrQuality));
        // With the tag on, LAME puts a placeholder frame at the start of its output, which is
        // filled in after the flush.
        lame_set_bWriteVbrTag(gf, 1);
    }
    if (lame_init_params(gf) < 0) {
        SetError(error, tone.file + ": the MP3 encoder refuses its settings");
        return false;
    }
    const std::vector<int16_t> pcm = Synthesise(tone);
    const int frames = static_cast<int>(pcm.size() / static_cast<size_t>(tone.channels));
    // LAME documents 1.25 bytes a frame plus 7200 as the worst case for an encode call; the other
    // 16384 leave room for the flush behind it. 44100 frames give 78,709 bytes.
    std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    int written = 0;
    if (tone.channels == 2) {
        // The count is in frames, not samples, so a stereo buffer holds twice as many values. The
        // cast is needed because LAME declares this input pointer non-const.
        written = lame_encode_buffer_interleaved(gf, const_cast<short*>(pcm.data()), frames, out.data(),
                                                 static_cast<int>(out.size()));
    } else {
        written = lame_encode_buffer(gf, pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    }
    if (written < 0) {
        SetError(error, tone.file + ": the MP3 encoder failed");
        return false;
    }
    // The encoder holds back samples until it has a full frame; without the flush the end of the
    // tone would be missing.
    const int flushed =
        lame_encode_flush(gf, out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) {
        SetError(error, tone.file + ": the MP3 encoder failed to finish");
        return false;
    }
    mp3.assign(out.begin(), out.begin() + written + flushed);
    if (tone.kbps == 0) {
        // The tag frame that tells decoders the file's bit rate varies.
        std::array<unsigned char, 4096> tag{};
        // The tag describes the finished stream, so it can be fetched only after the flush. It is
        // copied over the placeholder, which moves no audio; a size of zero leaves the output as
        // it is.
        const size_t size = lame_get_lametag_frame(gf, tag.data(), tag.size());
        if (size > 0 && size <= mp3.size()) std::copy_n(tag.begin(), size, mp3.begin());
    }
    return true;
}

// Places each record by the tone's index, so the order of tones does not matter. Both files start
// zero-filled, and the blocks stay all zero.
void AppendStreamHeaderFiles(const std::vector<sStreamTone>& tones, std::vector<sArchiveFile>& files) {
    sArchiveFile header{"strippedwavheader.bin", std::vector<uint8_t>(kSampleStreamCount * kStreamHeaderRecordSize)};
    sArchiveFile blocks{"strippedwav.bin", std::vector<uint8_t>(kSampleStreamCount * kStrippedBlockSize)};
    for (const sStreamTone& tone : tones) {
        const size_t at = static_cast<size_t>(tone.index) * kStreamHeaderRecordSize;
        const auto frames = static_cast<uint32_t>(int64_t{tone.rate} * tone.ms / 1000);
        // The size of the stream as 16-bit PCM, not of its MP3: 1500 ms of stereo at 44100 Hz is
        // 66150 * 2 * 2 = 264,600 bytes.
        PutLe(header.bytes, at + 0, frames * static_cast<uint32_t>(tone.channels) * 2, 4);
        PutLe(header.bytes, at + 4, static_cast<uint32_t>(tone.rate), 4);
        PutLe(header.bytes, at + 8, static_cast<uint32_t>(tone.channels), 2);
        PutLe(header.bytes, at + 10, 16, 2);
        // Each stream has a fixed-size block in strippedwav.bin, so its offset follows from the
        // index alone.
        PutLe(header.bytes, at + 16, static_cast<uint32_t>(tone.index) * kStrippedBlockSize, 4);
        PutLe(header.bytes, at + 20, kStrippedBlockSize, 4);
        PutLe(header.bytes, at + 24, kStrippedBlockSize, 4);
        PutLe(header.bytes, at + 28, tone.channels == 2 ? 1 : 0, 2);
    }
    files.push_back(std::move(header));
    files.push_back(std::move(blocks));
}

namespace {

bool ReadTones(const fs::path& source, std::vector<sStreamTone>& tones, std::string& error) {
    const fs::path path = source / "streams" / "streams.txt";
    std::string text;
    if (!ReadTextFile(path, text, &error)) return false;
    if (!ParseStreamTones(text, tones, &error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace

// files is left untouched when the source cannot be read or parsed.
bool AddStreamHeaderFiles(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    std::vector<sStreamTone> tones;
    if (!ReadTones(source, tones, error)) return false;
    AppendStreamHeaderFiles(tones, files);
    return true;
}

bool WriteSampleStreams(const fs::path& source, const fs::path& output, std::string& error) {
    std::vector<sStreamTone> tones;
    if (!ReadTones(source, tones, error)) return false;
    std::vector<std::string> done;
    for (const sStreamTone& tone : tones) {
        // Streams may share a file name. The file is encoded once, from the first tone that names
        // it, and the sound options of later ones do not reach the MP3, though each still has its
        // own header record.
        if (std::find(done.begin(), done.end(), tone.file) != done.end()) continue;
        done.push_back(tone.file);
        std::vector<uint8_t> mp3;
        if (!EncodeStreamTone(tone, mp3, &error)) return false;
        std::ofstream out(output / tone.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
        if (!out) {
            error = "cannot write " + (output / tone.file).string();
            return false;
        }
    }
    std::printf("streams: %zu MP3 files\n", done.size());
    return true;
}
