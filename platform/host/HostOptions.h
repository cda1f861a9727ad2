#pragma once
// The command line of the mvk program.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class eHostIdiom {
    Phone,
    Pad,
};

// Folders and files left empty were not given.
struct sHostOptions {
    static constexpr int32_t kDefaultFrames = 300;

    std::string dataFolder;  // the read-only game data (the bundle)
    std::string documentsFolder;
    eHostIdiom idiom = eHostIdiom::Phone;
    std::string screenshotPath;  // where to write the last frame
    int32_t frames = kDefaultFrames;  // frames to run, at least 1
};

// Parses the arguments that follow the program name. On failure returns
// false and sets error to a one-line reason; options is then unspecified.
bool ParseHostOptions(std::span<const char* const> arguments, sHostOptions& options,
                      std::string& error);

// The usage text, one option a line, ending with a newline.
std::string HostUsage(std::string_view programName);
