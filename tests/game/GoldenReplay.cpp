/*
 * Reads and writes the two golden files, plays a run into checkpoints and compares these with the
 * golden hashes. The hash file passes through cGoldenReader, which hands out one line's words at a
 * time, and its lines must come in a fixed order. The dump is a gzip'd row of records, each under
 * a "checkpoint <n>" heading by which it is found again. A comparison works on the hashes and
 * opens the dump only at the first checkpoint whose hash differs, to name the object and field.
 * The readers and writers report a failure as false with the reason in error.
 */
#include "tests/game/GoldenReplay.h"

#include <zlib.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "tests/game/ScriptedRun.h"

namespace {

constexpr std::string_view kMagic = "golden-replay";
constexpr std::string_view kCheckpoint = "checkpoint ";

// from_chars stops at the first character it cannot use, so the end must be reached as well: "12x"
// would give 12 but is refused. A minus sign passes; a plus, a leading blank or a number beyond
// int32_t does not.
bool WholeNumber(std::string_view text, int32_t& value) {
    const auto [last, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failure == std::errc() && last == text.data() + text.size();
}

// Sixteen hex digits just fill a uint64_t, so the value cannot overflow. A shorter hash such as
// "0123" is refused, not taken as one with leading zeros.
bool Hex(std::string_view text, uint64_t& value) {
    const auto [last, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return text.size() == 16 && failure == std::errc() && last == text.data() + text.size();
}

// The words are views into the line's text and must not outlive it. '\r' separates like a blank,
// so CRLF line ends read the same as LF.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\r')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\r') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The golden file's lines after the comments, one at a time.
class cGoldenReader {
public:
    explicit cGoldenReader(std::string text) : mText(std::move(text)) {}

    // Only a '#' in the first column makes a comment. A line of nothing but blanks gives no words
    // and is passed over too. The words point into mText, so they die with the reader.
    bool Next(std::vector<std::string_view>& words) {
        while (mAt < mText.size()) {
            size_t end = mText.find('\n', mAt);
            if (end == std::string::npos) end = mText.size();
            const std::string_view line(mText.data() + mAt, end - mAt);
            // After a last line without '\n' this lies one past the text's size, which the loop's
            // test still takes as the end.
            mAt = end + 1;
            // Skipped lines count as well, so that Line() is the line's place in the file, from 1.
            ++mLine;
            if (line.empty() || line[0] == '#') continue;
            words = Words(line);
            if (!words.empty()) return true;
        }
        return false;
    }
    int32_t Line() const { return mLine; }

private:
    std::string mText;
    size_t mAt = 0;
    int32_t mLine = 0;
};

bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool ReadGzip(const std::filesystem::path& file, std::string& text, std::string& error) {
    gzFile in = gzopen(file.string().c_str(), "rb");
    if (in == nullptr) {
        error = "cannot read " + file.string();
        return false;
    }
    text.clear();
    char buffer[65536];
    int read = 0;
    while ((read = gzread(in, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(read));
    // gzread gives 0 at the end and a negative number on an error. The result is kept first
    // because the file has to be closed on both paths.
    const bool ok = read == 0;
    gzclose(in);
    if (!ok) error = file.string() + " is no gzip file";
    return ok;
}

}  // namespace

// Everything is gathered in a local record and moved to golden after the last check, so a refused
// file leaves golden as it was.
bool ReadGoldenReplay(const std::filesystem::path& file, sGoldenReplay& golden, std::string& error) {
    std::string text;
    if (!ReadText(file, text, error)) return false;
    cGoldenReader reader(std::move(text));
    sGoldenReplay read;
    std::vector<std::string_view> words;
    const auto fail = [&](const std::string& why) {
        error = file.string() + ": line " + std::to_string(reader.Line()) + ": " + why;
        return false;
    };
    int32_t version = 0;
    // The order of the tests matters: the word count is known to be right before a word is
    // indexed. The later lines are tested the same way.
    if (!reader.Next(words) || words.size() != 2 || words[0] != kMagic || !WholeNumber(words[1], version)) {
        return fail("not a golden replay file");
    }
    // Checked before the rest, so a file of another version is refused by its version and not by
    // some line that does not fit.
    if (version != sGoldenReplay::kVersion) return fail("version " + std::to_string(version) + " is not known");
    if (!reader.Next(words) || words.size() != 2 || words[0] != "script") return fail("no 'script <file>'");
    // Copied, as the next call of Next replaces the words and the text goes with the reader.
    read.script = std::string(words[1]);
    if (!reader.Next(words) || words.size() != 2 || words[0] != "view") return fail("no 'view <width>x<height>'");
    // "1024x768" splits at 4 into "1024" and "768". A second 'x' stays in the height's part and
    // makes WholeNumber fail.
    const size_t cross = words[1].find('x');
    if (cross == std::string_view::npos || !WholeNumber(words[1].substr(0, cross), read.width) ||
        !WholeNumber(words[1].substr(cross + 1), read.height)) {
        return fail("no 'view <width>x<height>'");
    }
    // every divides the frame count below and spaces the checkpoints, so it must be at least 1.
    if (!reader.Next(words) || words.size() != 4 || words[0] != "frames" || words[2] != "every" ||
        !WholeNumber(words[1], read.frames) || !WholeNumber(words[3], read.every) || read.every < 1) {
        return fail("no 'frames <count> every <frames>'");
    }
    while (reader.Next(words)) {
        sGoldenReplay::sHash hash;
        if (words.size() != 3 || words[0] != "frame" || !WholeNumber(words[1], hash.frame) ||
            !Hex(words[2], hash.hash)) {
            return fail("no 'frame <n> <16 hex digits>'");
        }
        // With every 100 the first line must be frame 100, the next 200: a gap, a duplicate or a
        // swapped pair is refused at its own line.
        const int32_t expected = read.every * static_cast<int32_t>(read.hashes.size() + 1);
        if (hash.frame != expected) return fail("checkpoint " + std::to_string(expected) + " expected");
        read.hashes.push_back(hash);
    }
    // The division rounds down: 250 frames every 100 need two checkpoints, 100 and 200.
    if (read.hashes.size() != static_cast<size_t>(read.frames / read.every)) {
        return fail("the file ends before checkpoint " +
                    std::to_string(read.every * static_cast<int32_t>(read.hashes.size() + 1)));
    }
    golden = std::move(read);
    return true;
}

bool WriteGoldenReplay(const std::filesystem::path& file, const sGoldenReplay& golden, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "# The world's hash every " << golden.every << " frames of the scripted run of the sample city\n"
        << "# (tests/game/GoldenReplay.h). Written by tools/regenerate_golden_replay.py; regenerate it\n"
        << "# only for a change that is meant to alter the simulation, and say so in its commit.\n"
        << kMagic << ' ' << sGoldenReplay::kVersion << '\n'
        << "script " << golden.script << '\n'
        << "view " << golden.width << 'x' << golden.height << '\n'
        << "frames " << golden.frames << " every " << golden.every << '\n';
    for (const sGoldenReplay::sHash& hash : golden.hashes) {
        // Hex takes back exactly 16 digits, so HashText has to keep leading zeros.
        out << "frame " << hash.frame << ' ' << HashText(hash.hash) << '\n';
    }
    // Pushes the buffered text out while the result can still be checked. A failed open or write
    // stays set in the stream, so one test at the end covers them all.
    out.flush();
    if (out) return true;
    error = "cannot write " + file.string();
    return false;
}

bool WriteReplayDump(const std::filesystem::path& file, std::span<const sReplayCheckpoint> checkpoints,
                     std::string& error) {
    // zlib's own gzip header carries no time: the same run writes the same
    // bytes.
    gzFile out = gzopen(file.string().c_str(), "wb9");
    if (out == nullptr) {
        error = "cannot write " + file.string();
        return false;
    }
    bool ok = true;
    for (const sReplayCheckpoint& checkpoint : checkpoints) {
        // ReadReplayDump finds a later heading only behind a newline, so the record's text must
        // end with one.
        const std::string text =
            std::string(kCheckpoint) + std::to_string(checkpoint.frame) + "\n" + checkpoint.state.Text();
        ok = ok && gzwrite(out, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
    }
    // gzclose stands first so that it runs even after a failed write; it also writes what is still
    // buffered, so its own result counts.
    ok = gzclose(out) == Z_OK && ok;
    if (!ok) error = "cannot write " + file.string();
    return ok;
}

bool ReadReplayDump(const std::filesystem::path& file, int32_t frame, cWorldState& state, std::string& error) {
    std::string text;
    if (!ReadGzip(file, text, error)) return false;
    // The newline belongs to the heading: without it, a search for checkpoint 10 would stop at
    // checkpoint 100.
    const std::string head = std::string(kCheckpoint) + std::to_string(frame) + "\n";
    // The first heading has no newline before it and is tested at position 0 alone. For a later
    // one, start is the newline before the heading.
    size_t start = text.rfind(head, 0) == 0 ? 0 : text.find("\n" + head);
    if (start == std::string::npos) {
        error = file.string() + " holds no checkpoint " + std::to_string(frame);
        return false;
    }
    // Steps over that newline, if there is one, to find the heading's own end; the record starts
    // right after it.
    start = text.find('\n', start + (start == 0 ? 0 : 1)) + 1;
    size_t end = text.find("\n" + std::string(kCheckpoint), start);
    // Keeps the record's last newline and leaves out the next heading; the last record runs to the
    // end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    // Only this record is parsed, so a line number in its error counts from the record's start,
    // not the dump's.
    if (!cWorldState::FromText(std::string_view(text).substr(start, end - start), state, error)) {
        error = file.string() + ", checkpoint " + std::to_string(frame) + ": " + error;
        return false;
    }
    return true;
}

std::vector<sReplayCheckpoint> PlayReplay(cScriptedRun& run, int32_t frames, int32_t every,
                                          const tReplayObserver& observe) {
    std::vector<sReplayCheckpoint> checkpoints;
    // Goes by the run's own frame number, so a run already at frames plays nothing and gives no
    // checkpoints.
    while (run.Frame() < frames) {
        run.RunFrame();
        const int32_t frame = run.Frame();
        if (observe) observe(frame);
        // every must not be 0. Frames after the last multiple are played but not recorded.
        if (frame % every == 0) checkpoints.push_back({frame, cWorldState::Capture()});
    }
    return checkpoints;
}

std::string CompareWithGoldenReplay(std::span<const sReplayCheckpoint> run, const sGoldenReplay& golden,
                                    const std::filesystem::path& dump) {
    int32_t matched = 0;
    for (const sReplayCheckpoint& checkpoint : run) {
        const sGoldenReplay::sHash* expected = nullptr;
        for (const sGoldenReplay::sHash& hash : golden.hashes) {
            if (hash.frame == checkpoint.frame) expected = &hash;
        }
        if (expected == nullptr) return "the golden replay has no checkpoint " + std::to_string(checkpoint.frame);
        const uint64_t hash = checkpoint.state.Hash();
        if (hash == expected->hash) {
            matched = checkpoint.frame;
            continue;
        }
        std::string text = "the world first differs from the golden replay at frame " +
                           std::to_string(checkpoint.frame) +
                           (matched > 0 ? " (it matched at frame " + std::to_string(matched) + ")" : "") +
                           ": hash " + HashText(hash) + ", golden " + HashText(expected->hash);
        cWorldState recorded;
        std::string error;
        // The hashes alone prove the difference, so an unreadable dump only adds its error to the
        // verdict.
        if (!ReadReplayDump(dump, checkpoint.frame, recorded, error)) return text + "; " + error;
        const std::string difference = cWorldState::FirstDifference(recorded, checkpoint.state);
        // Empty when the dump's record equals the run's although the golden hash does not, so the
        // dump and the hash disagree.
        return text + "; golden first: " + (difference.empty() ? "the dump does not differ" : difference);
    }
    // An empty run ends here too and counts as a match, so a caller has to check the number of
    // checkpoints itself.
    return {};
}
