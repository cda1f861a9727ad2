/*
 * Builds sound banks from a text that describes each sound as a synthesised tone. The text is
 * parsed into bank descriptions first, then each bank is encoded as a count, an index of offset,
 * size and rate per sound, and the sound records the index points to. Sounds without a line of
 * their own share one record made from the bank's default. The results reach the caller only when
 * the whole text has parsed and each bank has been encoded.
 */
#include "tools/sampledata/SoundBankWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kIndexEntrySize = 12;
// Limits a whole record, header included, so the samples themselves may take 102400 - 32 = 102368
// bytes.
constexpr uint32_t kSlotDataSize = 102400;
// Limits the complete file, with count and index, for banks marked whole.
constexpr uint32_t kWholeBankLimit = 98304;
constexpr int32_t kMaxSounds = 65535;

enum class eWave { kSine, kSquare, kSaw, kNoise };

// One sound's options. A rate or ms of 0 means not given, since the accepted ranges start above
// it.
struct sSoundSource {
    int32_t rate = 0;
    int32_t ms = 0;
    eWave wave = eWave::kSine;
    double fromHz = 0.0;
    double toHz = 0.0;
    // The swing either side of silence: at 127 the samples span 1 to 255 around 128.
    int32_t level = 100;
    // Only switches off the fade in Synthesise; the record carries no mark for it.
    bool loop = false;
};

// One bank line with the lines below it. The keys of sounds are at least 0 and below count, which
// EncodeBank relies on.
struct sBankSource {
    std::string file;
    int32_t count = 0;
    bool whole = false;
    std::optional<sSoundSource> shared;
    std::map<int32_t, sSoundSource> sounds;
};

bool ParseTone(std::string_view value, sSoundSource& sound) {
    const size_t colon = value.find(':');
    const std::string_view wave = value.substr(0, colon);
    if (wave == "noise") {
        // Noise has no pitch, so "noise" is accepted and "noise:440" is not.
        sound.wave = eWave::kNoise;
        return colon == std::string_view::npos;
    }
    if (wave == "sine") sound.wave = eWave::kSine;
    else if (wave == "square") sound.wave = eWave::kSquare;
    else if (wave == "saw") sound.wave = eWave::kSaw;
    else return false;
    if (colon == std::string_view::npos) return false;
    const std::string_view pitch = value.substr(colon + 1);
    const size_t dash = pitch.find('-');
    const std::optional<double> from = ParseDecimal(pitch.substr(0, dash));
    // "sine:440" has no dash and holds 440 Hz throughout; "saw:200-800" glides from 200 to 800 Hz.
    const std::optional<double> to =
        dash == std::string_view::npos ? from : ParseDecimal(pitch.substr(dash + 1));
    if (!from || !to || *from <= 0.0 || *to <= 0.0 || *from > 20000.0 || *to > 20000.0) return false;
    sound.fromHz = *from;
    sound.toHz = *to;
    return true;
}

// The options after the line's leading words.
bool ParseSound(std::span<const std::string_view> words, const std::string& where, sSoundSource& sound,
                std::string* error) {
    // Needed because an sSoundSource without a tone looks like a valid sine at 0 Hz. An option
    // given twice takes its last value.
    bool toned = false;
    for (const std::string_view word : words) {
        const auto [key, value] = SplitOption(word);
        bool ok = true;
        if (key == "rate") ok = ParseNumber(value, 1000, 48000, sound.rate);
        else if (key == "ms") ok = ParseNumber(value, 1, 10000, sound.ms);
        else if (key == "level") ok = ParseNumber(value, 1, 127, sound.level);
        else if (key == "tone") ok = toned = ParseTone(value, sound);
        else if (key == "loop" && value.empty()) sound.loop = true;
        else ok = false;
        if (!ok) {
            SetError(error, where + "bad sound option " + Quoted(word));
            return false;
        }
    }
    if (sound.rate == 0 || sound.ms == 0 || !toned) {
        SetError(error, where + "a sound needs rate=, ms= and tone=");
        return false;
    }
    return true;
}

bool ParseBanks(std::string_view text, std::vector<sBankSource>& banks, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words[0] == "bank") {
            sBankSource bank;
            const bool whole = words.size() == 4 && words[3] == "whole";
            // The empty pair stands in for a short line, so words[2] is not read when it does not
            // exist; the empty key then fails the test below.
            const auto [key, value] = words.size() >= 3 ? SplitOption(words[2]) : std::pair<std::string_view, std::string_view>{};
            if ((words.size() != 3 && !whole) || key != "sounds" || !ParseNumber(value, 1, kMaxSounds, bank.count)) {
                SetError(error, where + "expected bank FILE sounds=COUNT [whole], COUNT 1 to 65535");
                return false;
            }
            bank.file = std::string(words[1]);
            bank.whole = whole;
            if (std::any_of(banks.begin(), banks.end(), [&](const sBankSource& b) { return b.file == bank.file; })) {
                SetError(error, where + "bank " + Quoted(words[1]) + " given twice");
                return false;
            }
            banks.push_back(std::move(bank));
            continue;
        }
        if (banks.empty()) {
            SetError(error, where + "a bank line must come first");
            return false;
        }
        // Lines belong to the latest bank. The reference is taken anew for each line because
        // push_back may move the banks.
        sBankSource& bank = banks.back();
        sSoundSource sound;
        if (words[0] == "default") {
            if (bank.shared) {
                SetError(error, where + "the bank's default given twice");
                return false;
            }
            if (!ParseSound(std::span(words).subspan(1), where, sound, error)) return false;
            bank.shared = sound;
            continue;
        }
        int32_t id = 0;
        // IDs run from 0, so a bank with sounds=10 takes 0 to 9. This is why the bank line has to
        // come first.
        if (words[0] != "sound" || words.size() < 2 || !ParseNumber(words[1], 0, bank.count - 1, id)) {
            SetError(error, where + "expected sound ID OPTIONS with ID below the bank's count, or default OPTIONS");
            return false;
        }
        if (bank.sounds.contains(id)) {
            SetError(error, where + "sound " + std::to_string(id) + " given twice");
            return false;
        }
        if (!ParseSound(std::span(words).subspan(2), where, sound, error)) return false;
        bank.sounds[id] = sound;
    }
    if (banks.empty()) {
        SetError(error, "no bank");
        return false;
    }
    return true;
}

// One wave cycle's value at phase (0..1), -1..1.
double Wave(eWave wave, double phase, uint32_t& noise) {
    switch (wave) {
        case eWave::kSine: return std::sin(2.0 * std::numbers::pi * phase);
        case eWave::kSquare: return phase < 0.5 ? 1.0 : -1.0;
        case eWave::kSaw: return 2.0 * phase - 1.0;
        case eWave::kNoise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, divided by 8388608 give 0 up to just under 2, and
            // the subtraction centres that on 0. The caller keeps the state in noise between
            // samples; phase plays no part here.
            return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return 0.0;
}

// 8-bit unsigned PCM of a sound: 128 is silence.
std::vector<uint8_t> Synthesise(const sSoundSource& sound) {
    // The fraction is cut off: 22050 Hz for 250 ms is 5512.5 and gives 5512 samples, one byte
    // each.
    const auto length = static_cast<size_t>(static_cast<int64_t>(sound.rate) * sound.ms / 1000);
    std::vector<uint8_t> pcm(std::max<size_t>(length, 1));
    double phase = 0.0;
    // A fixed start makes the same source give the same bytes on each run.
    uint32_t noise = 0x2545F491u;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(pcm.size());
        const double hz = sound.fromHz + (sound.toHz - sound.fromHz) * t;
        // A sound that plays once fades evenly to silence; a looped one keeps its level, so the
        // repeat does not jump in loudness.
        const double envelope = sound.loop ? 1.0 : 1.0 - t;
        const double value = Wave(sound.wave, phase, noise) * sound.level * envelope;
        pcm[i] = static_cast<uint8_t>(std::clamp(std::lround(128.0 + value), 0l, 255l));
        // Adding up the phase step by step keeps the wave continuous while the pitch glides;
        // working it out afresh from i and the current pitch would not. Only the fraction is kept,
        // as Wave expects 0 to 1.
        phase += hz / sound.rate;
        phase -= std::floor(phase);
    }
    return pcm;
}

void AppendRecord(std::vector<uint8_t>& out, const sSoundSource& sound, const std::vector<uint8_t>& pcm) {
    const size_t header = out.size();
    out.resize(header + kHeaderSize, 0);
    // The size counts the header too: 5512 samples give 5544, stored lowest byte first as A8 15 00
    // 00.
    const auto size = static_cast<uint32_t>(kHeaderSize + pcm.size());
    for (int i = 0; i < 4; ++i) {
        // Size goes to bytes 4 to 7 of the header and rate to bytes 20 to 23; the others stay
        // zero.
        out[header + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
        out[header + 20 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(sound.rate) >> (8 * i));
    }
    out.insert(out.end(), pcm.begin(), pcm.end());
}

bool EncodeBank(const sBankSource& bank, std::vector<uint8_t>& out, std::string* error) {
    struct sPlaced {
        uint32_t offset;
        uint32_t size;
        uint32_t rate;
    };
    std::vector<uint8_t> records;
    // Where the records begin, counted from the start of the file: 10 sounds give 4 + 12 x 10 =
    // 124.
    const uint32_t base = 4 + kIndexEntrySize * static_cast<uint32_t>(bank.count);
    const auto place = [&](const sSoundSource& sound, const std::string& what) -> std::optional<sPlaced> {
        const std::vector<uint8_t> pcm = Synthesise(sound);
        // The offset is taken before AppendRecord makes records longer, so it points at the
        // record's first byte.
        const sPlaced placed{base + static_cast<uint32_t>(records.size()),
                             static_cast<uint32_t>(kHeaderSize + pcm.size()), static_cast<uint32_t>(sound.rate)};
        if (placed.size > kSlotDataSize) {
            SetError(error, bank.file + ": " + what + " takes " + std::to_string(placed.size) +
                                " bytes; a sample slot holds 102400");
            return std::nullopt;
        }
        AppendRecord(records, sound, pcm);
        return placed;
    };
    std::optional<sPlaced> shared;
    // The default is made only when some ID lacks a line. IDs are unique and below count, so fewer
    // lines than count means a gap; a full bank spends no bytes on an unused default.
    if (bank.shared && static_cast<int32_t>(bank.sounds.size()) < bank.count) {
        shared = place(*bank.shared, "the default");
        if (!shared) return false;
    }
    std::vector<sPlaced> entries;
    for (int32_t id = 0; id < bank.count; ++id) {
        const auto own = bank.sounds.find(id);
        if (own == bank.sounds.end()) {
            if (!shared) {
                SetError(error, bank.file + ": sound " + std::to_string(id) + " has no line and the bank no default");
                return false;
            }
            // The same offset, size and rate again, so several IDs can point at one record.
            entries.push_back(*shared);
            continue;
        }
        const std::optional<sPlaced> placed = place(own->second, "sound " + std::to_string(id));
        if (!placed) return false;
        entries.push_back(*placed);
    }
    out.clear();
    AppendLittleEndian(out, static_cast<uint64_t>(bank.count), 4);
    for (const sPlaced& entry : entries) {
        AppendLittleEndian(out, entry.offset, 4);
        AppendLittleEndian(out, entry.size, 4);
        AppendLittleEndian(out, entry.rate, 4);
    }
    // Must follow the index directly, because the offsets were worked out from base.
    out.insert(out.end(), records.begin(), records.end());
    // Checked last, since the limit covers the whole file; out is already filled when this fails,
    // and ConvertSoundBankText then drops it.
    if (bank.whole && out.size() > kWholeBankLimit) {
        SetError(error, bank.file + ": " + std::to_string(out.size()) +
                            " bytes; a bank read whole must fit the 98304-byte bank buffer");
        return false;
    }
    return true;
}

}  // namespace

bool ConvertSoundBankText(std::string_view text, std::vector<sArchiveFile>& files, std::string* error) {
    std::vector<sBankSource> banks;
    if (!ParseBanks(text, banks, error)) return false;
    // Gathers the finished banks apart from files, so an error in a later bank adds nothing to the
    // caller's list. On success they go after what is already there.
    std::vector<sArchiveFile> made;
    for (const sBankSource& bank : banks) {
        sArchiveFile file;
        file.name = bank.file;
        if (!EncodeBank(bank, file.bytes, error)) return false;
        made.push_back(std::move(file));
    }
    files.insert(files.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return true;
}
