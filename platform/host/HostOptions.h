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
    // Frames a headless run makes when --frames is not given.
    static constexpr int32_t kDefaultFrames = 300;
    static constexpr int32_t kDefaultWidth = 1024;
    static constexpr int32_t kDefaultHeight = 768;
    // The largest side --size takes.
    static constexpr int32_t kMaxSide = 8192;

    std::string dataFolder;  // the read-only game data (the bundle)
    std::string documentsFolder;
    eHostIdiom idiom = eHostIdiom::Phone;
    std::string screenshotPath;  // where to write the last frame
    // Frames to run, from 1; 0 when not given: kDefaultFrames headless,
    // until the window is closed otherwise.
    int32_t frames = 0;
    bool headless = false;    // no window even with a display
    bool fixedClock = false;  // time moves only with the frames (tests)
    // The view in points, landscape.
    int32_t width = kDefaultWidth;
    int32_t height = kDefaultHeight;
    std::string musicFolder;  // the player's own music
    // The folder that stands for the user's cloud container; without one
    // the game has no cloud storage.
    std::string cloudFolder;
    // The one argument that is not an option: a URL the game opens (see
    // UrlHandoff.h), handed to a running game instead when there is one.
    std::string openUrl;
    // Where a running game receives opened URLs; none when empty. Not an
    // option: the program takes it from the environment.
    std::string urlSocket;
    // An input script (InputScript.h) the run plays in place of the
    // window's keys and touches and the host's controllers (tests); none
    // when empty.
    std::string inputScript;
    // --help (or -h): the caller asked for the usage; nothing else runs.
    bool help = false;
};

// Parses the arguments that follow the program name. On failure returns
// false and sets error to a one-line reason; options is then unspecified.
bool ParseHostOptions(std::span<const char* const> arguments, sHostOptions& options,
                      std::string& error);

// Overwrites, in the program's own argument memory, the URL that
// ParseHostOptions took (the arguments that read as it): a sign-in return
// carries a token, and the arguments of a running process are readable by
// every user of the machine. The other arguments stay as they were.
void ForgetOpenedUrl(std::span<char* const> arguments, std::string_view url);

// The usage text, one option a line, ending with a newline.
std::string HostUsage(std::string_view programName);
