/*
 * Each call is stored in a public field for the test to read afterwards. Configure copies the
 * options file while it runs, so its contents can be checked even if the file is deleted later.
 */
#pragma once
// The usage-analytics double: keeps what the library told it, and for the
// options file the bytes and permissions it found when asked to configure.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/system/AnalyticsRecorder.h"

class cRecordingAnalytics final : public iAnalyticsRecorder {
public:
    struct sOptionsFile {
        std::filesystem::path path;
        std::string text;
        unsigned mode = 0;  // permission bits
    };

    void EnableDebugLogging() override { debugLogging = true; }
    bool Configure(const std::filesystem::path& propertyListFile) override {
        sOptionsFile file{propertyListFile, {}, 0};
        // A file that can't be opened leaves the text empty; the record is made all the same.
        std::ifstream in(propertyListFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        file.text = text.str();
        struct stat status {};
        // The mask drops the file-type bits: 0100600 becomes 0600. If stat fails, the mode stays
        // 0.
        if (stat(propertyListFile.c_str(), &status) == 0) file.mode = status.st_mode & 07777;
        optionsFile = std::move(file);
        return optionsBuild;
    }
    void SetUserId(std::string_view id) override { userId = std::string(id); }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        // A repeated name keeps only its last value, whereas events are appended in order, repeats
        // included.
        properties.insert_or_assign(std::string(name), std::string(value));
    }
    void LogEvent(std::string_view name, const cDynamicValue::Map& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }

    // Configure's answer, to be set beforehand.
    bool optionsBuild = true;
    bool debugLogging = false;
    std::optional<sOptionsFile> optionsFile;
    std::optional<std::string> userId;
    std::map<std::string, std::string, std::less<>> properties;
    std::vector<std::pair<std::string, cDynamicValue::Map>> events;
};
