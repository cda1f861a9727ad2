#pragma once
// The language tables of the library's texts. Every text the library shows
// is a key with an English default; a table loaded from the asset folder
// "Lang" ("lang_" + code + ".json", an object of texts) replaces the default,
// the first table that holds the key winning. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Lang {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    Lang() = delete;

    // The loaded tables, most preferred first; none before the first load.
    static std::optional<std::vector<Table>> tables;
    // The language of each table, in the same order.
    static std::vector<std::string> languages;

    // Loads the tables for the codes of priority and then the user's
    // preferred languages. With onlyIfEmpty, tables already loaded stay.
    static void load(std::span<const std::string> priority, bool onlyIfEmpty);

    // The key's text from the first table that holds it, else the default.
    static std::string lookup(std::string_view key, std::string_view englishDefault);
    // The first loaded table's language, or "en-US" when none is loaded.
    static std::string currentLanguageCode();

    // The table of a language file's bytes: a JSON object whose members are
    // all texts; none for anything else.
    static std::optional<Table> DecodeTable(std::string_view bytes);
};
