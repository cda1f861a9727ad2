/*
 * Compiles a line-based cut-scene script into a binary sequence, and can generate such a script
 * from a scene description. ConvertSequenceText collects cameras, events and tracks in separate
 * buffers while it reads, because the counts in the header are known only at the end. Key lines
 * belong to the track opened last, so their order after a track line matters, while camera and
 * event lines may stand anywhere. WriteSceneSequence sends the script from SceneSequenceText
 * through the same parser, so generated scenes meet the same range checks as handwritten ones.
 */
#include "tools/sampledata/SequenceWriter.h"

#include <algorithm>
#include <array>
#include <span>
#include <climits>
#include <cstring>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// The values index the track array, so this order is also the order of the counts in the header
// and of the track data behind it. A new kind needs kKinds raised with it.
enum class eTrack { kLayer, kSprite, kText, kSkip, kFade };
constexpr size_t kKinds = 5;

// One track: its header values and its keys, already laid out.
struct sTrack {
    // Written as four-byte values ahead of the key count: one for a layer, two for a sprite, none
    // for the other kinds.
    std::vector<int32_t> header;
    int32_t keys = 0;
    std::vector<uint8_t> bytes;
};

// Negative values pass through as two's complement and only the low bytes are kept: -1 in two
// bytes becomes FF FF. The range check has to come before this call, since nothing here notices a
// value too wide for its field.
void Put(std::vector<uint8_t>& out, int64_t value, int bytes) {
    AppendLittleEndian(out, static_cast<uint64_t>(value), bytes);
}

// The fields of a key line: each {bytes, low, high, scaled}.
struct sField {
    int bytes;
    int32_t low;
    int32_t high;
};

// Parses the words from index first onward against the field table and appends each value at its
// field's width. The word count must match exactly. A bad value in the middle leaves the earlier
// fields in the buffer, so callers must abandon the conversion on false. words[0] has to be the
// item name, as the count message quotes it.
bool Numbers(const std::vector<std::string_view>& words, size_t first, std::span<const sField> fields,
             std::vector<uint8_t>& out, std::string* error, const std::string& where) {
    if (words.size() != first + fields.size()) {
        SetError(error, where + "expected " + std::to_string(fields.size()) + " values after " + Quoted(words[0]));
        return false;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        int32_t value = 0;
        if (!ParseNumber(words[first + i], fields[i].low, fields[i].high, value)) {
            SetError(error, where + "bad value " + Quoted(words[first + i]));
            return false;
        }
        Put(out, value, fields[i].bytes);
    }
    return true;
}

}  // namespace

// The output is replaced only once the whole text has parsed, so a failed conversion leaves it
// untouched. A text without any items is accepted and gives just the 48-byte header with zero
// counts and an empty name.
bool ConvertSequenceText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::string tableName;
    std::vector<uint8_t> cameras, events;
    int32_t cameraCount = 0, eventCount = 0;
    std::array<std::vector<sTrack>, kKinds> tracks;
    // Points into one of the vectors in tracks. Appending to that vector may move its elements, so
    // the pointer has to be set again after every push_back.
    sTrack* current = nullptr;
    eTrack currentKind = eTrack::kLayer;
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        const std::string_view item = words[0];
        if (item == "texts") {
            // Fifteen characters leave room for a terminating zero in the 16-byte name field. The
            // copy into that field relies on this limit. A later texts line replaces an earlier
            // one.
            if (words.size() != 2 || words[1].size() > 15) {
                SetError(error, where + "texts takes one name of at most 15 characters");
                return false;
            }
            tableName = words[1];
        } else if (item == "camera") {
            if (words.size() != 10) {
                SetError(error, where + "camera takes 9 values");
                return false;
            }
            int32_t frame = 0;
            if (!ParseNumber(words[1], 0, kMax, frame)) {
                SetError(error, where + "bad frame " + Quoted(words[1]));
                return false;
            }
            Put(cameras, frame, 4);
            // The position is the only part of a camera in 4.12, so it is parsed apart from the
            // plain integers around it: 2.5 is stored as 10240. A whole camera takes 32 bytes: 4
            // for the frame, 12 here and 16 for the remaining five fields.
            for (size_t i = 2; i <= 4; ++i) {
                const std::optional<int32_t> v = ParseScaled(words[i], 4096.0, kMin, kMax);
                if (!v) {
                    SetError(error, where + "bad position " + Quoted(words[i]));
                    return false;
                }
                Put(cameras, *v, 4);
            }
            static constexpr sField kRest[] = {{4, kMin, kMax}, {4, 0, 10}, {4, kMin, kMax}, {2, 0, 65535},
                                               {2, -32768, 32767}};
            if (!Numbers(words, 5, kRest, cameras, error, where)) return false;
            ++cameraCount;
        } else if (item == "event") {
            static constexpr sField kEvent[] = {{4, 0, kMax}, {4, 0, 31}};
            if (!Numbers(words, 1, kEvent, events, error, where)) return false;
            ++eventCount;
        } else if (item == "layer" || item == "sprite" || item == "text" || item == "skip" || item == "fade") {
            const eTrack kind = item == "layer"    ? eTrack::kLayer
                                : item == "sprite" ? eTrack::kSprite
                                : item == "text"   ? eTrack::kText
                                : item == "skip"   ? eTrack::kSkip
                                                   : eTrack::kFade;
            // Number of header values on the track line itself; for text, skip and fade the line
            // is the bare word.
            const size_t values = kind == eTrack::kLayer ? 1 : kind == eTrack::kSprite ? 2 : 0;
            if (words.size() != 1 + values) {
                SetError(error, where + Quoted(item) + " takes " + std::to_string(values) + " values");
                return false;
            }
            sTrack track;
            for (size_t i = 0; i < values; ++i) {
                int32_t v = 0;
                if (!ParseNumber(words[1 + i], kMin, kMax, v)) {
                    SetError(error, where + "bad value " + Quoted(words[1 + i]));
                    return false;
                }
                track.header.push_back(v);
            }
            tracks[static_cast<size_t>(kind)].push_back(std::move(track));
            current = &tracks[static_cast<size_t>(kind)].back();
            currentKind = kind;
        } else if (item == "key") {
            if (current == nullptr) {
                SetError(error, where + "a key before any track");
                return false;
            }
            switch (currentKind) {
                case eTrack::kLayer: {
                    // Eleven fields, 28 bytes a key: two of two bytes, five of four, four of one.
                    static constexpr sField k[] = {{2, -32768, 32767}, {2, -32768, 32767}, {4, kMin, kMax},
                                                   {4, kMin, kMax},    {4, kMin, kMax},    {4, kMin, kMax},
                                                   {4, 0, kMax},       {1, 0, 255},        {1, 0, 255},
                                                   {1, 0, 255},        {1, 0, 255}};
                    if (!Numbers(words, 1, k, current->bytes, error, where)) return false;
                    break;
                }
                case eTrack::kSprite: {
                    // Eight fields, 24 bytes a key.
                    static constexpr sField k[] = {{4, kMin, kMax}, {4, kMin, kMax}, {4, kMin, kMax},
                                                   {2, 0, 65535},   {2, -32768, 32767}, {4, 0, kMax},
                                                   {2, 0, 255},     {2, 0, 1}};
                    if (!Numbers(words, 1, k, current->bytes, error, where)) return false;
                    break;
                }
                case eTrack::kText: {
                    // Checked before the split below, which takes words 0 to 4 and word 5 without
                    // looking at the size again.
                    if (words.size() != 6) {
                        SetError(error, where + "a text key takes 5 values");
                        return false;
                    }
                    // The flags, then the reserved byte (0), then the frame.
                    static constexpr sField kFlags[] = {{4, 0, 65535}, {1, 0, 1}, {1, 0, 1}, {1, 0, 255}};
                    static constexpr sField kFrame[] = {{4, 0, kMax}};
                    const std::vector<std::string_view> flags(words.begin(), words.begin() + 5);
                    // The item name is repeated in front so that Numbers can start at index 1 and
                    // still quote it in a message. The split exists because the reserved byte lies
                    // between the fourth value and the frame; with it a text key is 12 bytes and
                    // the frame starts at offset 8.
                    const std::vector<std::string_view> frame = {words[0], words[5]};
                    if (!Numbers(flags, 1, kFlags, current->bytes, error, where)) return false;
                    Put(current->bytes, 0, 1);
                    if (!Numbers(frame, 1, kFrame, current->bytes, error, where)) return false;
                    break;
                }
                case eTrack::kSkip: {
                    static constexpr sField k[] = {{4, 0, kMax}, {1, 0, 1}, {1, 0, 2}, {1, 0, 1}, {1, 0, 1}};
                    if (!Numbers(words, 1, k, current->bytes, error, where)) return false;
                    break;
                }
                case eTrack::kFade: {
                    // Fade keys are handled by hand because the direction is a word, which the
                    // numeric field table cannot express.
                    if (words.size() != 4 || (words[2] != "in" && words[2] != "out")) {
                        SetError(error, where + "a fade key is: key <frame> in|out <duration>");
                        return false;
                    }
                    int32_t frame = 0, duration = 0;
                    if (!ParseNumber(words[1], 0, kMax, frame) || !ParseNumber(words[3], 0, 255, duration)) {
                        SetError(error, where + "bad fade key");
                        return false;
                    }
                    Put(current->bytes, frame, 4);
                    Put(current->bytes, words[2] == "in" ? 1 : 0, 1);
                    Put(current->bytes, duration, 1);
                    // Two zero bytes fill the key up to 8 bytes.
                    Put(current->bytes, 0, 2);
                    break;
                }
            }
            // Reached only when the key was accepted whole, so the count agrees with the bytes
            // laid out. Keys stay in source order; nothing sorts them by frame.
            ++current->keys;
        } else {
            SetError(error, where + "unknown item " + Quoted(item));
            return false;
        }
    }

    out.clear();
    // The header is 48 bytes: a zero word, the camera and event counts, five track counts and the
    // 16-byte name.
    Put(out, 0, 4);
    Put(out, cameraCount, 4);
    Put(out, eventCount, 4);
    for (const auto& kind : tracks) Put(out, static_cast<int64_t>(kind.size()), 4);
    char name[16] = {};
    std::memcpy(name, tableName.data(), tableName.size());
    out.insert(out.end(), name, name + 16);
    out.insert(out.end(), cameras.begin(), cameras.end());
    out.insert(out.end(), events.begin(), events.end());
    for (const auto& kind : tracks) {
        // Tracks are grouped by kind whatever their order in the text; within a kind they keep
        // source order. Each is its header values, its key count, then its keys.
        for (const sTrack& track : kind) {
            for (int32_t value : track.header) Put(out, value, 4);
            Put(out, track.keys, 4);
            out.insert(out.end(), track.bytes.begin(), track.bytes.end());
        }
    }
    return true;
}

// Builds the script for one scene: cues at even spacing, a camera key at each end, a skip track,
// and a picture or caption if the scene has them. Both are left out when they equal kNone.
std::string SceneSequenceText(const sSceneEvents& scene) {
    // One spacing more than the last cue, plus the hold: with two cues the events fall at 1 and 2
    // spacings and the end at 3 spacings plus holdFrames. A negative hold counts as zero.
    const auto endFrame =
        static_cast<int32_t>(sSceneEvents::kCueSpacing * (scene.cues.size() + 1)) + std::max(scene.holdFrames, 0);
    // Goes into the last field of both skip keys, so the choice is the same over the whole scene.
    const char* events = scene.skippedCuesFire ? "1" : "0";
    std::string text;
    if (scene.caption != sSceneEvents::kNone) text += "texts " + std::string(scene.captionTable) + "\n";
    // Type 2 takes the game camera's place at the first key; type 1 at the
    // last hands back to the player's follow camera.
    text += "camera 0 0 0 0 1 0 2 0 0\n";
    int32_t frame = 0;
    for (const int32_t cue : scene.cues) {
        // Advanced before use, so the first cue comes one spacing after the opening camera key,
        // not on frame 0.
        frame += sSceneEvents::kCueSpacing;
        text += "event " + std::to_string(frame) + " " + std::to_string(cue) + "\n";
    }
    text += "camera " + std::to_string(endFrame) + " 0 0 0 2 0 1 0 0\n";
    text += "skip\n";
    text += std::string("key 0 1 1 1 ") + events + "\n";
    text += "key " + std::to_string(endFrame) + " 0 2 1 " + events + "\n";
    if (scene.picture != sSceneEvents::kNone) {
        // image option x y visible interpolation frame window
        text += "layer 3\n";
        text += "key " + std::to_string(scene.picture) + " 0 0 0 1 0 0 0 0 0 0\n";
        // The cut-scene screen draws its layers as far faded in as its fade
        // track says: in, at once.
        text += "fade\nkey 0 in 0\n";
    }
    if (scene.caption != sSceneEvents::kNone) {
        // id whole shown position frame: the whole text, at the bottom.
        text += "text\n";
        text += "key " + std::to_string(scene.caption) + " 1 1 0 0\n";
    }
    return text;
}

// A position in an error message refers to a line of the generated script, not to anything in the
// scene description.
bool WriteSceneSequence(const sSceneEvents& scene, std::vector<uint8_t>& out, std::string* error) {
    return ConvertSequenceText(SceneSequenceText(scene), out, error);
}
