/*
 * Loads the language files of the asset folder into an ordered list of tables and looks texts up
 * in it. load turns the wanted codes into candidates and appends the matching files, best match
 * first; lookup walks the tables in that order, so an earlier one wins. Both lists are static and
 * replaced by each full load.
 */
#include "services/facade/Lang.h"

#include <algorithm>
#include <cctype>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVFileSystem.h"
#include "services/state/JsonRecord.h"

std::optional<std::vector<Lang::Table>> Lang::tables;
// Runs parallel to tables: entry i is the language of table i, so the two must be cleared and
// extended together.
std::vector<std::string> Lang::languages;

namespace {

constexpr std::string_view kFolder = "Lang";
constexpr std::string_view kFilePrefix = "lang_";
constexpr std::string_view kFileSuffix = ".json";

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Simplified and traditional Chinese as the language files name them.
std::string CandidateCode(std::string_view code) {
    // Lowering serves this test only: "zh-Hans-CN" becomes "zh-CN", while any other code keeps its
    // case, which the later comparisons respect.
    const std::string lowered = Lowered(code);
    if (lowered.starts_with("zh-hans")) return "zh-CN";
    if (lowered.starts_with("zh-hant")) return "zh-TW";
    return std::string(code);
}

// The text with every occurrence of first, then every occurrence of second,
// taken out.
std::string RemoveAll(std::string_view text, std::string_view first, std::string_view second) {
    std::string result(text);
    // Turns "lang_de.json" into "de". Neither piece may be empty, since an empty one would be
    // found at the same place forever.
    for (const std::string_view piece : {first, second}) {
        std::string kept;
        for (size_t at = 0;;) {
            const size_t found = result.find(piece, at);
            kept.append(result, at, found == std::string::npos ? std::string::npos : found - at);
            if (found == std::string::npos) break;
            at = found + piece.size();
        }
        result = std::move(kept);
    }
    return result;
}

// The first non-empty piece between "-" signs.
std::string_view FirstPart(std::string_view text) {
    // Empty pieces are skipped: "-en-US" gives "en", and "--" gives an empty view. The result
    // points into the caller's text, which must outlive it.
    while (!text.empty()) {
        const size_t dash = text.find('-');
        const std::string_view piece = text.substr(0, dash);
        if (!piece.empty()) return piece;
        if (dash == std::string_view::npos) break;
        text = text.substr(dash + 1);
    }
    return {};
}

// Reads and appends the file's table when it is a language file.
void AppendLanguageFile(const std::string& name) {
    const auto file = Zentrik::SharedFileSystem().URLForAsset(std::string(kFolder) + "/" + name);
    if (!file) return;
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(*file, bytes, error)) return;
    // Decoded before either list is touched, so a file that fails adds to neither.
    auto table = Lang::DecodeTable(bytes);
    if (!table) return;
    // Needs tables to hold a value, which load ensures before its first call.
    Lang::tables->push_back(std::move(*table));
    Lang::languages.push_back(RemoveAll(name, kFileSuffix, kFilePrefix));
}

}  // namespace

void Lang::load(std::span<const std::string> priority, bool onlyIfEmpty) {
    if (onlyIfEmpty && tables && !tables->empty()) return;

    // The caller's codes go ahead of the host's preferred languages and so win in lookup.
    std::vector<std::string> candidates;
    for (const std::string& code : priority) candidates.push_back(CandidateCode(code));
    for (const std::string& code : ZentrikHost::PreferredLanguages()) {
        candidates.push_back(CandidateCode(code));
    }

    tables.emplace();
    languages.clear();

    struct sLanguageFile {
        std::string name;
        std::string language;  // the name without "lang_" and ".json"
    };
    std::vector<sLanguageFile> files;
    for (std::string& name : Zentrik::SharedFileSystem().ListDirectory(kFolder)) {
        std::string language = RemoveAll(name, kFilePrefix, kFileSuffix);
        // A name that holds no language at all matches nothing.
        if (FirstPart(language).empty()) continue;
        files.push_back({std::move(name), std::move(language)});
    }

    for (const std::string& code : candidates) {
        const std::string exactName = std::string(kFilePrefix) + code + std::string(kFileSuffix);
        for (const sLanguageFile& file : files) {
            if (file.name == exactName) AppendLanguageFile(file.name);
        }
        const std::string_view codeLanguage = FirstPart(code);
        // After the exact file come all files sharing the first part: "de-AT" also brings in "de"
        // and "de-DE". The exact file matches again, which leaves lookup unchanged because its
        // first table answers earlier.
        for (const sLanguageFile& file : files) {
            if (!codeLanguage.empty() && FirstPart(file.language) == codeLanguage) {
                AppendLanguageFile(file.name);
            }
        }
    }
}

std::string Lang::lookup(std::string_view key, std::string_view englishDefault) {
    if (tables) {
        // A key absent from the best table falls through to the next, so a partly translated file
        // is filled from later ones.
        for (const Table& table : *tables) {
            if (const auto found = table.find(key); found != table.end()) return found->second;
        }
    }
    return std::string(englishDefault);
}

// Names the file loaded first, which may differ from the language asked for.
std::string Lang::currentLanguageCode() { return languages.empty() ? "en-US" : languages.front(); }

std::optional<Lang::Table> Lang::DecodeTable(std::string_view bytes) {
    tJson document;
    std::string error;
    if (!ParseJsonDocument(bytes, document, error) || !document.is_object()) return std::nullopt;
    Table table;
    for (const auto& [key, value] : document.items()) {
        // A single value that is not a string rejects the whole file, not just its key.
        if (!value.is_string()) return std::nullopt;
        table.insert_or_assign(key, value.get<std::string>());
    }
    return table;
}
