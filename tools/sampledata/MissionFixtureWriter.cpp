#include "tools/sampledata/MissionFixtureWriter.h"

#include <algorithm>

#include "tools/sampledata/SequenceWriter.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

// A table's entry count is 16 bits wide.
constexpr int32_t kHighestTextId = kFirstMissionTextId + 0xffff - 1;
constexpr int32_t kHighestCue = 31;

struct sScene {
    std::string name;
    std::vector<int32_t> cues;
    bool skippedCuesFire = true;
};

bool ReadScene(const std::vector<std::string_view>& words, const std::string& where, sScene& scene,
               std::string* error) {
    if (words.size() < 2) {
        SetError(error, where + "scene takes a name and its cues");
        return false;
    }
    scene.name = words[1];
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "quiet") {
            scene.skippedCuesFire = false;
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

}  // namespace

std::string MissionTextPlaceholder(std::string_view mission, int32_t id) {
    return std::string(mission) + " " + std::to_string(id);
}

bool ConvertMissionFixture(std::string_view mission, std::string_view text, std::vector<sArchiveFile>& files,
                           std::string* error) {
    int32_t highest = 0;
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
        } else if (words[0] == "scene") {
            sScene scene;
            if (!ReadScene(words, where, scene, error)) return false;
            const bool known = std::any_of(scenes.begin(), scenes.end(),
                                           [&](const sScene& other) { return other.name == scene.name; });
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
    for (int32_t id = kFirstMissionTextId; id <= highest; ++id) {
        const std::string placeholder = MissionTextPlaceholder(mission, id);
        entries.emplace_back(placeholder.begin(), placeholder.end());
    }
    // The same placeholders in each language the sample game offers a
    // mission table in.
    for (const char letter : kMissionTextLetters) {
        sArchiveFile table;
        table.name = std::string(1, letter) + "_" + std::string(mission) + ".wqt";
        EncodeTextTable(entries, table.bytes);
        files.push_back(std::move(table));
    }

    for (const sScene& scene : scenes) {
        sArchiveFile file;
        file.name = "CSS_" + std::string(mission) + "_" + scene.name + ".seq";
        if (!WriteSceneSequence({scene.cues, scene.skippedCuesFire}, file.bytes, error)) return false;
        files.push_back(std::move(file));
    }
    return true;
}
