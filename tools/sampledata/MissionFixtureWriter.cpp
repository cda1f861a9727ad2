/*
 * Builds a mission's text tables and scene files in memory from one readable source.
 * ConvertMissionFixture first reads every line, passing text lines to ReadLine and scene lines to
 * ReadScene, and only then starts to append files. A source with a malformed line therefore adds
 * nothing to the list. The texts line must come before the text lines because it sizes the array
 * they are stored in, while scene lines may stand anywhere. Ids without a line get a generated
 * placeholder, which IsMissionTextPlaceholder can recognise later.
 */
#include "tools/sampledata/MissionFixtureWriter.h"

#include <algorithm>
#include <optional>

#include "tools/sampledata/SequenceWriter.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

// A table's entry count is 16 bits wide.
constexpr int32_t kHighestTextId = kFirstMissionTextId + 0xffff - 1;
constexpr int32_t kHighestCue = 31;

// One scene line as parsed. The defaults describe a scene without options: skipped cues fire,
// nothing is held, and picture and caption stay at kNone until an option sets them. An empty file
// means the name is derived from the mission and the scene.
struct sScene {
    std::string name;
    // The file's own name where the mission spells it otherwise.
    std::string file;
    std::vector<int32_t> cues;
    bool skippedCuesFire = true;
    int32_t holdFrames = 0;
    int32_t picture = sSceneEvents::kNone;
    std::string captionTable;
    int32_t caption = sSceneEvents::kNone;
};

// The longest a scene holds, a minute; the highest cut-scene image and
// cut-scene text entry a scene names.
constexpr int32_t kLongestHold = 1800;
constexpr int32_t kHighestPicture = 0xFFFF;
constexpr int32_t kHighestCaption = 0xFFFF;
constexpr size_t kLongestTableName = 15;

// "hold=N", "picture=N", "caption=TABLE:ID" or "file=NAME"; false when the word is none
// of them, with error set when it is one of them malformed.
bool ReadSceneOption(std::string_view word, const std::string& where, sScene& scene, bool& malformed,
                     std::string* error) {
    const auto [key, value] = SplitOption(word);
    malformed = false;
    // A word without '=' is no option at all, so the caller goes on to try it as a cue. "hold="
    // also has an empty value but does contain '=', so it is refused as a bad option instead.
    if (value.empty() && word.find('=') == std::string_view::npos) return false;
    // Returns true because the word was recognised as an option; malformed tells the caller that
    // it failed.
    const auto refuse = [&](const std::string& why) {
        malformed = true;
        SetError(error, where + why);
        return true;
    };
    if (key == "hold") {
        if (!ParseNumber(value, 0, kLongestHold, scene.holdFrames)) return refuse("hold takes 0 to 1800 frames");
    } else if (key == "picture") {
        if (!ParseNumber(value, 0, kHighestPicture, scene.picture)) return refuse("picture takes a picture number");
    } else if (key == "caption") {
        const size_t colon = value.find(':');
        const std::string_view table = value.substr(0, colon);
        // The missing colon is tested first, so the id is cut out only when there is one.
        // "OPENING:0" gives table OPENING and entry 0.
        if (colon == std::string_view::npos || table.empty() || table.size() > kLongestTableName ||
            !ParseNumber(value.substr(colon + 1), 0, kHighestCaption, scene.caption)) {
            return refuse("caption takes TABLE:ID, a table name of at most 15 characters");
        }
        scene.captionTable = table;
    } else if (key == "file") {
        // The length must exceed 4, so a bare ".seq" is refused. Path separators are refused too,
        // which keeps the value a plain file name.
        const bool sequence = value.size() > 4 && value.substr(value.size() - 4) == ".seq";
        if (!sequence || value.find_first_of("/\\") != std::string_view::npos) {
            return refuse("file takes a file name ending in .seq");
        }
        scene.file = value;
    } else {
        return refuse("unknown scene option " + Quoted(word));
    }
    return true;
}

bool ReadScene(const std::vector<std::string_view>& words, const std::string& where, sScene& scene,
               std::string* error) {
    if (words.size() < 2) {
        SetError(error, where + "scene takes a name and its cues");
        return false;
    }
    scene.name = words[1];
    for (size_t i = 2; i < words.size(); ++i) {
        // "quiet" and the options may stand anywhere after the name, mixed with cues; whatever is
        // neither must be a cue number. Cues keep their source order, and a scene may have none.
        if (words[i] == "quiet") {
            scene.skippedCuesFire = false;
            continue;
        }
        bool malformed = false;
        if (ReadSceneOption(words[i], where, scene, malformed, error)) {
            if (malformed) return false;
            continue;
        }
        int32_t cue = 0;
        if (!ParseNumber(words[i], 0, kHighestCue, cue)) {
            SetError(error, where + "bad cue " + Quoted(words[i]) + " (0 to 31)");
            return false;
        }
        scene.cues.push_back(cue);
    }
    return true;
}

// "text <id> <line>": the line runs from its third word to the end of the
// line (the comment cut off), blanks inside kept.
bool ReadLine(const std::vector<std::string_view>& words, const std::string& where, int32_t highest,
              std::vector<std::optional<tTextEntry>>& lines, std::string* error) {
    // highest is 0 until the texts line has been read; before that, lines is still empty and has
    // no slot to fill.
    if (highest == 0) {
        SetError(error, where + "text comes after the texts line");
        return false;
    }
    int32_t id = 0;
    if (words.size() < 3 || !ParseNumber(words[1], kFirstMissionTextId, highest, id)) {
        SetError(error, where + "text takes an id from 1327 to " + std::to_string(highest) + " and its line");
        return false;
    }
    // The id was checked against highest, so the index is in range: id 1338 uses slot 1338 - 1327
    // = 11.
    auto& line = lines[static_cast<size_t>(id - kFirstMissionTextId)];
    if (line) {
        SetError(error, where + "text " + std::to_string(id) + " comes twice");
        return false;
    }
    // The words are views into the same source line, so the span from the third word's start to
    // the last word's end takes in the original blanks between them. Joining the words again would
    // lose runs of blanks.
    const char* begin = words[2].data();
    const char* end = words.back().data() + words.back().size();
    tTextEntry entry;
    std::string why;
    if (!ParseTextEntry(std::string_view(begin, static_cast<size_t>(end - begin)), entry, why)) {
        SetError(error, where + why);
        return false;
    }
    line = std::move(entry);
    return true;
}

}  // namespace

std::string MissionTextPlaceholder(std::string_view mission, int32_t id) {
    return std::string(mission) + " " + std::to_string(id);
}

bool IsMissionTextPlaceholder(std::string_view text) {
    // Splitting at the last blank leaves the id on the right even when the name itself has blanks.
    // A blank at either end is refused, so neither part is empty and name.front() below is valid.
    // "CSS A 1327" passes, "Swim 3" fails on its small letters.
    const size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos || blank == 0 || blank + 1 == text.size()) return false;
    const std::string_view name = text.substr(0, blank);
    const std::string_view id = text.substr(blank + 1);
    const auto nameChar = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' '; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(name.begin(), name.end(), nameChar) && std::all_of(id.begin(), id.end(), digit) &&
           name.front() >= 'A' && name.front() <= 'Z';
}

bool ConvertMissionFixture(std::string_view mission, std::string_view text, std::vector<sArchiveFile>& files,
                           std::string* error) {
    int32_t highest = 0;
    // The lines given, by id - 1327; an empty one keeps the placeholder.
    std::vector<std::optional<tTextEntry>> given;
    std::vector<sScene> scenes;
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words[0] == "texts") {
            if (highest != 0 || words.size() != 2 ||
                !ParseNumber(words[1], kFirstMissionTextId, kHighestTextId, highest)) {
                SetError(error, where + "texts takes, once, the highest id from 1327 to " +
                                    std::to_string(kHighestTextId));
                return false;
            }
            // One slot per id, both ends included: texts 1342 gives 1342 - 1327 + 1 = 16 slots,
            // all empty at first.
            given.assign(static_cast<size_t>(highest - kFirstMissionTextId + 1), std::nullopt);
        } else if (words[0] == "text") {
            if (!ReadLine(words, where, highest, given, error)) return false;
        } else if (words[0] == "scene") {
            sScene scene;
            if (!ReadScene(words, where, scene, error)) return false;
            // Two scenes clash when they share a name or an explicit file. The empty check matters
            // because scenes without a file option all hold an empty string there and would
            // otherwise match each other.
            const bool known = std::any_of(scenes.begin(), scenes.end(), [&](const sScene& other) {
                return other.name == scene.name || (!scene.file.empty() && other.file == scene.file);
            });
            if (known) {
                SetError(error, where + "scene " + Quoted(scene.name) + " comes twice");
                return false;
            }
            scenes.push_back(std::move(scene));
        } else {
            SetError(error, where + "unknown item " + Quoted(words[0]));
            return false;
        }
    }
    if (highest == 0) {
        SetError(error, "no texts line");
        return false;
    }

    std::vector<tTextEntry> entries;
    // Entries are stored by position, so each id needs one, given or not; leaving one out would
    // shift all later ids.
    for (int32_t id = kFirstMissionTextId; id <= highest; ++id) {
        if (const auto& line = given[static_cast<size_t>(id - kFirstMissionTextId)]) {
            entries.push_back(*line);
            continue;
        }
        const std::string placeholder = MissionTextPlaceholder(mission, id);
        entries.emplace_back(placeholder.begin(), placeholder.end());
    }
    // The same table in each language the sample game offers a mission
    // table in.
    for (const char letter : kMissionTextLetters) {
        sArchiveFile table;
        table.name = std::string(1, letter) + "_" + std::string(mission) + ".wqt";
        EncodeTextTable(entries, table.bytes);
        files.push_back(std::move(table));
    }

    for (const sScene& scene : scenes) {
        sArchiveFile file;
        file.name = scene.file.empty() ? "CSS_" + std::string(mission) + "_" + scene.name + ".seq" : scene.file;
        const sSceneEvents events{scene.cues,   scene.skippedCuesFire, scene.holdFrames, scene.picture,
                                  scene.captionTable, scene.caption};
        // The tables and earlier scenes are already in files at this point and stay there if this
        // scene can't be written.
        if (!WriteSceneSequence(events, file.bytes, error)) return false;
        files.push_back(std::move(file));
    }
    return true;
}
