/*
 * Keeps typed values in a map and, in the file version, saves the whole map as JSON after each
 * change. Set and Remove alter the map under the mutex and then call Changed, a hook that does
 * nothing in memory and rewrites the file in cFileUserDefaults. The typed getters go through the
 * virtual Get and give nothing when the stored type differs. Loading happens once, in the
 * constructor, and later reads are served from the map.
 */
#include "platform/host/system/UserDefaults.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/host/system/OwnerOnlyFile.h"

namespace {

namespace fs = std::filesystem;
using tJson = nlohmann::json;

std::optional<tUserDefault> FromJson(const tJson& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>();
    // The JSON library counts unsigned numbers as integers too, and its parser stores non-negative
    // ones as unsigned. So -5 is taken here and 5 in the branch below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // 9223372036854775807 still fits; one more would turn negative in the cast, so it is left
        // out.
        if (number <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_float()) return value.get<double>();
    return std::nullopt;
}

// The stored value when it has the type T.
template <typename T>
std::optional<T> StoredAs(const std::optional<tUserDefault>& value) {
    if (!value) return std::nullopt;
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> iUserDefaults::GetText(std::string_view key) const {
    return StoredAs<std::string>(Get(key));
}

std::optional<int64_t> iUserDefaults::GetInteger(std::string_view key) const {
    return StoredAs<int64_t>(Get(key));
}

std::optional<double> iUserDefaults::GetDouble(std::string_view key) const {
    const auto value = Get(key);
    // Tried first because a variant holding an integer does not match double: a stored 3 reads as
    // 3.0.
    if (const auto integer = StoredAs<int64_t>(value)) return static_cast<double>(*integer);
    return StoredAs<double>(value);
}

std::optional<bool> iUserDefaults::GetBool(std::string_view key) const {
    return StoredAs<bool>(Get(key));
}

std::optional<tUserDefault> cMemoryUserDefaults::Get(std::string_view key) const {
    std::lock_guard lock(mMutex);
    const auto found = mValues.find(key);
    if (found == mValues.end()) return std::nullopt;
    return found->second;
}

void cMemoryUserDefaults::Set(std::string_view key, tUserDefault value) {
    std::lock_guard lock(mMutex);
    mValues.insert_or_assign(std::string(key), std::move(value));
    // Called with the lock held, so saves happen in the order of the changes. An override must use
    // the map it is given, as calling Get or Set would deadlock.
    Changed(mValues);
}

void cMemoryUserDefaults::Remove(std::string_view key) {
    std::lock_guard lock(mMutex);
    const auto found = mValues.find(key);
    // Removing an absent key returns before Changed, so no save is made.
    if (found == mValues.end()) return;
    mValues.erase(found);
    Changed(mValues);
}

void cMemoryUserDefaults::Changed(const tValues&) {}

cFileUserDefaults::cFileUserDefaults(fs::path file) : mFile(std::move(file)) {
    std::ifstream in(mFile, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // With exceptions turned off, malformed text, an empty file included, gives a discarded value.
    // That is no object, so it takes the same path as a valid document of another kind.
    const tJson document = tJson::parse(bytes, nullptr, false);
    if (!document.is_object()) {
        const fs::path aside = mFile.string() + ".unreadable";
        std::error_code failure;
        fs::rename(mFile, aside, failure);
        std::fprintf(stderr, "ZentrikMobile: the user defaults %s could not be read; kept as %s\n",
                     mFile.c_str(), aside.c_str());
        return;
    }
    for (const auto& [key, value] : document.items()) {
        // Goes straight into the map instead of through Set, so loading does not write the file
        // back.
        if (auto stored = FromJson(value)) mValues.emplace(key, std::move(*stored));
    }
}

void cFileUserDefaults::Changed(const tValues& values) {
    tJson document = tJson::object();
    for (const auto& entry : values) {
        // Storing the variant's active type keeps it across a reload: the double 2.0 is written as
        // 2.0, not 2, and reads back as a double.
        std::visit([&](const auto& v) { document[entry.first] = v; }, entry.second);
    }
    // Invalid UTF-8 in a text is written as U+FFFD rather than failing the save.
    const std::string bytes = document.dump(1, '\t', false, tJson::error_handler_t::replace) + "\n";
    std::error_code failure;
    fs::create_directories(mFile.parent_path(), failure);
    // A failed save is only reported; the new value stays in memory and goes out with the next
    // change that saves.
    if (!ReplaceOwnerOnlyFile(mFile, bytes)) {
        std::fprintf(stderr, "ZentrikMobile: could not save the user defaults to %s\n", mFile.c_str());
    }
}

fs::path DefaultUserDefaultsFile(std::string_view application, const char* xdgConfigHome,
                                 const char* home) {
    fs::path configHome;
    // The first-character test also turns away an empty string, whose first character is the
    // terminator.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        configHome = xdgConfigHome;
    } else {
        // A relative XDG_CONFIG_HOME is invalid and must be ignored.
        configHome = fs::path(home != nullptr ? home : "") / ".config";
    }
    // With no XDG_CONFIG_HOME, HOME "/home/u" and application "app", this gives
    // "/home/u/.config/app/user-defaults.json". A null HOME gives a path relative to the working
    // directory.
    return configHome / application / "user-defaults.json";
}
