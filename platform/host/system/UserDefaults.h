#pragma once
// The user defaults: small values kept per key across launches, each a text,
// an integer, a double or a Boolean. cFileUserDefaults keeps one file per
// application, readable by its owner only and replaced whole on each change,
// so a crash mid-write leaves the previous file; cMemoryUserDefaults is the
// test double.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

using tUserDefault = std::variant<std::string, int64_t, double, bool>;

class iUserDefaults {
public:
    virtual ~iUserDefaults() = default;

    // Every operation may be called from any thread.
    virtual std::optional<tUserDefault> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, tUserDefault value) = 0;
    virtual void Remove(std::string_view key) = 0;

    // The value when it is stored with that type; an integer also reads as a
    // double. Any other value reads as absent.
    std::optional<std::string> GetText(std::string_view key) const;
    std::optional<int64_t> GetInteger(std::string_view key) const;
    std::optional<double> GetDouble(std::string_view key) const;
    std::optional<bool> GetBool(std::string_view key) const;

    void SetText(std::string_view key, std::string value) { Set(key, std::move(value)); }
    void SetInteger(std::string_view key, int64_t value) { Set(key, value); }
    void SetDouble(std::string_view key, double value) { Set(key, value); }
    void SetBool(std::string_view key, bool value) { Set(key, value); }
};

class cMemoryUserDefaults : public iUserDefaults {
public:
    std::optional<tUserDefault> Get(std::string_view key) const override;
    void Set(std::string_view key, tUserDefault value) override;
    void Remove(std::string_view key) override;

protected:
    using tValues = std::map<std::string, tUserDefault, std::less<>>;
    // Runs the change under the lock; the file defaults save within it.
    virtual void Changed(const tValues& values);

    tValues mValues;

private:
    mutable std::mutex mMutex;
};

class cFileUserDefaults final : public cMemoryUserDefaults {
public:
    // Reads the file when it exists. An unreadable file is moved aside to
    // "<file>.unreadable" rather than overwritten, and the defaults start
    // empty.
    explicit cFileUserDefaults(std::filesystem::path file);

    const std::filesystem::path& File() const { return mFile; }

private:
    void Changed(const tValues& values) override;

    std::filesystem::path mFile;
};

// "<XDG_CONFIG_HOME>/<application>/user-defaults.json", or under
// "<HOME>/.config" when XDG_CONFIG_HOME is unset, empty or relative. Either
// variable may be null.
std::filesystem::path DefaultUserDefaultsFile(std::string_view application,
                                              const char* xdgConfigHome, const char* home);
