#include "tools/sampledata/ServicesAssetWriter.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace {

namespace fs = std::filesystem;
using tJson = nlohmann::ordered_json;  // keeps the source's member order

bool ReadJsonSource(const fs::path& path, tJson& document, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    document = tJson::parse(text, nullptr, false, true);
    if (document.is_discarded()) {
        SetError(error, path.string() + ": not valid JSON");
        return false;
    }
    return true;
}

bool WriteJson(const fs::path& path, const tJson& document, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << '\n';
    if (!out.flush()) {
        SetError(error, "cannot write " + path.string());
        return false;
    }
    return true;
}

// The shape of SDK.config that the library relies on.
bool CheckConfiguration(const tJson& document, std::string& problem) {
    if (!document.is_object()) {
        problem = "the document is not an object";
        return false;
    }
    for (const char* section : {"general", "firebase", "adjust", "ads", "games"}) {
        if (!document.contains(section) || !document[section].is_object()) {
            problem = std::string("section \"") + section + "\" is missing or not an object";
            return false;
        }
    }
    if (document.contains("gameevents") && !document["gameevents"].is_object()) {
        problem = "section \"gameevents\" is not an object";
        return false;
    }
    for (const auto& [key, entry] : document["games"].items()) {
        if (!entry.is_object() || !entry.contains("slug") || entry["slug"] != key) {
            problem = "the games entry \"" + key + "\" does not lie under its own slug";
            return false;
        }
    }
    return true;
}

bool IsLanguageTable(const tJson& document) {
    if (!document.is_object()) return false;
    for (const auto& member : document) {
        if (!member.is_string()) return false;
    }
    return true;
}

// SDK.json, read and checked.
bool ReadConfiguration(const fs::path& source, tJson& document, std::string* error) {
    const fs::path path = source / "SDK.json";
    if (!ReadJsonSource(path, document, error)) return false;
    std::string problem;
    if (!CheckConfiguration(document, problem)) {
        SetError(error, path.string() + ": " + problem);
        return false;
    }
    return true;
}

bool WriteConfiguration(const fs::path& source, const fs::path& assets, std::string* error) {
    tJson document;
    return ReadConfiguration(source, document, error) && WriteJson(assets / "SDK.config", document, error);
}

bool WriteLanguageTables(const fs::path& source, const fs::path& assets, std::string* error) {
    std::error_code failure;
    std::vector<fs::path> sources;
    for (fs::directory_iterator it(source / "Lang", failure), end; !failure && it != end;
         it.increment(failure)) {
        if (it->path().extension() == ".json") sources.push_back(it->path());
    }
    if (failure) {
        SetError(error, "cannot list " + (source / "Lang").string() + ": " + failure.message());
        return false;
    }
    const fs::path folder = assets / "Lang";
    fs::create_directories(folder, failure);
    // Tables of an earlier run whose source is gone would still be loaded.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().filename().string().starts_with("lang_")) fs::remove(it->path(), failure);
    }
    if (failure) {
        SetError(error, "cannot prepare " + folder.string() + ": " + failure.message());
        return false;
    }
    for (const fs::path& path : sources) {
        tJson document;
        if (!ReadJsonSource(path, document, error)) return false;
        if (!IsLanguageTable(document)) {
            SetError(error, path.string() + ": a language table is an object of texts");
            return false;
        }
        const std::string name = "lang_" + path.stem().string() + ".json";
        if (!WriteJson(folder / name, document, error)) return false;
    }
    return true;
}

}  // namespace

bool WriteServicesAssets(const fs::path& source, const fs::path& assets, std::string* error) {
    std::error_code failure;
    fs::create_directories(assets, failure);
    if (failure) {
        SetError(error, "cannot make " + assets.string() + ": " + failure.message());
        return false;
    }
    return WriteConfiguration(source, assets, error) && WriteLanguageTables(source, assets, error);
}

bool ReadCatalogueSlugs(const fs::path& source, std::vector<std::string>& slugs, std::string* error) {
    tJson document;
    if (!ReadConfiguration(source, document, error)) return false;
    slugs.clear();
    for (const auto& [key, entry] : document["games"].items()) slugs.push_back(key);
    return true;
}
