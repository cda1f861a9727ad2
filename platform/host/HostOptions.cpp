#include "platform/host/HostOptions.h"

#include "platform/host/UrlHandoff.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace {

// Whole decimal digits only: no sign, no spaces, no suffix.
bool ParseFrames(std::string_view text, int32_t& frames) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || last != end || value < 1) return false;
    frames = value;
    return true;
}

// "WxH": whole numbers from 1 to the largest side, the width not less than
// the height.
bool ParseSize(std::string_view text, int32_t& width, int32_t& height) {
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) return false;
    int32_t w = 0;
    int32_t h = 0;
    const std::string_view widthText = text.substr(0, cross);
    const std::string_view heightText = text.substr(cross + 1);
    const auto whole = [](std::string_view part, int32_t& value) {
        const char* end = part.data() + part.size();
        const auto [last, failure] = std::from_chars(part.data(), end, value);
        return !part.empty() && failure == std::errc() && last == end && value >= 1 &&
               value <= sHostOptions::kMaxSide;
    };
    if (!whole(widthText, w) || !whole(heightText, h) || w < h) return false;
    width = w;
    height = h;
    return true;
}

bool ParseIdiom(std::string_view text, eHostIdiom& idiom) {
    if (text == "phone") {
        idiom = eHostIdiom::Phone;
        return true;
    }
    if (text == "pad") {
        idiom = eHostIdiom::Pad;
        return true;
    }
    return false;
}

// "scheme:" first, the scheme a letter then letters, digits, "+", "-" or
// ".": what a URL has and a misspelt option or a stray word has not.
bool HasUrlScheme(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(text[0])) return false;
    return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

void ForgetOpenedUrl(std::span<char* const> arguments, std::string_view url) {
    if (url.empty()) return;
    for (char* argument : arguments) {
        const size_t length = std::string_view(argument).size();
        if (std::string_view(argument, length) == url) std::fill(argument, argument + length, '\0');
    }
}

bool ParseHostOptions(std::span<const char* const> arguments, sHostOptions& options,
                      std::string& error) {
    options = sHostOptions{};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        if (name == "--headless") {
            options.headless = true;
            continue;
        }
        if (name == "--fixed-clock") {
            options.fixedClock = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (HasUrlScheme(name)) {
            if (!options.openUrl.empty()) {
                error = "only one URL can be opened";
                return false;
            }
            // The URL itself stays out of the message: it may carry tokens.
            if (!IsHandableUrl(name)) {
                error = "the URL to open must be one line of 1 to " + std::to_string(kMaxHandedUrlBytes) +
                        " bytes";
                return false;
            }
            options.openUrl = name;
            continue;
        }
        std::string* folderOrFile = nullptr;
        if (name == "--data") {
            folderOrFile = &options.dataFolder;
        } else if (name == "--documents") {
            folderOrFile = &options.documentsFolder;
        } else if (name == "--music") {
            folderOrFile = &options.musicFolder;
        } else if (name == "--cloud") {
            folderOrFile = &options.cloudFolder;
        } else if (name == "--screenshot") {
            folderOrFile = &options.screenshotPath;
        } else if (name == "--input-script") {
            folderOrFile = &options.inputScript;
        } else if (name != "--idiom" && name != "--frames" && name != "--size") {
            error = "unknown option '" + std::string(name) + "'";
            return false;
        }

        // A following option is taken as a forgotten value rather than as a
        // folder called "--idiom".
        if (i + 1 == arguments.size() || std::string_view(arguments[i + 1]).starts_with("--")) {
            error = "option " + std::string(name) + " needs a value";
            return false;
        }
        const std::string_view value = arguments[++i];
        if (value.empty()) {
            error = "option " + std::string(name) + " needs a non-empty value";
            return false;
        }
        if (folderOrFile != nullptr) {
            *folderOrFile = value;  // repeated options: the last one wins
        } else if (name == "--frames") {
            if (!ParseFrames(value, options.frames)) {
                error = "option --frames takes a whole number of frames from 1, not '" +
                        std::string(value) + "'";
                return false;
            }
        } else if (name == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "option --size takes WIDTHxHEIGHT in landscape, each from 1 to " +
                        std::to_string(sHostOptions::kMaxSide) + ", not '" + std::string(value) + "'";
                return false;
            }
        } else if (!ParseIdiom(value, options.idiom)) {
            error = "option --idiom takes phone or pad, not '" + std::string(value) + "'";
            return false;
        }
    }
    return true;
}

std::string HostUsage(std::string_view programName) {
    std::string usage = "usage: " + std::string(programName) + " [options] [URL]\n";
    usage +=
        "  --data DIR         the read-only game data folder (default: the working folder)\n"
        "  --documents DIR    the writable documents folder\n"
        "                     (default: $XDG_DATA_HOME/mvk/Documents)\n"
        "  --music DIR        the folder of the player's music and playlists\n"
        "                     (default: XDG_MUSIC_DIR, else ~/Music)\n"
        "  --cloud DIR        the folder that stands for the cloud storage\n"
        "                     (default: none)\n"
        "  --idiom phone|pad  the device idiom to lay out for (default phone)\n"
        "  --frames N         stop after N game frames (default: 300 headless,\n"
        "                     until the window is closed in a window)\n"
        "  --screenshot FILE  write the last frame shown as a PNG\n"
        "  --size WxH         the view in points, landscape (default 1024x768)\n"
        "  --headless         no window, even with a display\n"
        "  --fixed-clock      time moves only with the frames, so runs repeat\n"
        "  --input-script FILE\n"
        "                     play the keys, touches and controller of FILE, frame\n"
        "                     by frame from the world's start (tests)\n"
        "  --help             print this and exit\n"
        "  URL                open the URL in the running game, or start one that opens it\n";
    return usage;
}
