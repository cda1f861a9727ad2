/*
 * Turns the text of an input script into a list of events sorted by frame. Parse cuts the text
 * into lines and words and gives each line that holds words to a cLineReader of its own, which
 * checks it and appends one event, or a press and its release for a span. The readers share the
 * event list and the controller state, so a line is judged by what the lines before it did. The
 * first fault ends the parse with a message, and the events of an earlier parse stay, because the
 * new list is moved in only at the end.
 */
#include "shell/InputScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/host/HostEvents.h"

namespace {

struct sName {
    std::string_view name;
    int32_t code;
};

constexpr std::array<sName, 10> kButtons = {{
    {"A", kControllerA},
    {"B", kControllerB},
    {"X", kControllerX},
    {"Y", kControllerY},
    {"LeftShoulder", kControllerLeftShoulder},
    {"RightShoulder", kControllerRightShoulder},
    {"DpadUp", kControllerDpadUp},
    {"DpadDown", kControllerDpadDown},
    {"DpadLeft", kControllerDpadLeft},
    {"DpadRight", kControllerDpadRight},
}};

constexpr std::array<sName, 6> kAxes = {{
    {"LeftX", kControllerLeftX},
    {"LeftY", kControllerLeftY},
    {"RightX", kControllerRightX},
    {"RightY", kControllerRightY},
    {"LeftTrigger", kControllerLeftTrigger},
    {"RightTrigger", kControllerRightTrigger},
}};

// Kept out of kButtons because it has no code and no pressure; ReadButton must test for it before
// the table lookup, which would refuse it.
constexpr std::string_view kPauseButton = "Pause";

// A script of a few thousand frames is long; far beyond it is a typo.
constexpr int32_t kLastFrame = 1000000;

// A linear search with an exact, case-sensitive match, so "lefts" or "leftx" finds nothing. The
// callers take a negative result as "no such name", so a code in a table must not be negative.
template <size_t N>
int32_t Lookup(const std::array<sName, N>& names, std::string_view name) {
    for (const sName& entry : names) {
        if (entry.name == name) return entry.code;
    }
    return -1;
}

// Triggers rest at 0 and run to 1, while sticks run from -1 to 1: -0.5 is refused for LeftTrigger
// and taken for LeftX.
bool IsTrigger(int32_t axis) { return axis == kControllerLeftTrigger || axis == kControllerRightTrigger; }

// The words are views into the caller's text and must not outlive it; the events store numbers,
// not these views. A carriage return counts as a blank, so lines ending in CR LF read the same as
// those ending in LF.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
        // Trailing blanks leave an empty stretch at the end of the line, which must not become a
        // word.
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The number must take up the whole text: "12x" stops at the x and fails, as do an empty text, a
// leading plus sign and a value too large for 32 bits.
bool WholeNumber(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    return !text.empty() && failure == std::errc() && last == end;
}

bool Number(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    return !text.empty() && failure == std::errc() && last == end;
}

// What the lines so far have plugged in.
enum class eControllerState : uint8_t { kNone, kBasic, kExtended };

// One line of the script, read into the list of events.
class cLineReader {
public:
    cLineReader(std::vector<cInputScript::sFrameEvent>& events, int32_t line, eControllerState& controller)
        : mEvents(events), mLine(line), mController(controller) {}

    // False with the reason (without the line number).
    bool Read(const std::vector<std::string_view>& words, int32_t& firstFrame, std::string& error) {
        // The words must not be empty, since the first is read unchecked; Parse skips blank lines
        // for this reason. The frames come first because the device readers depend on mFrom, mTo
        // and mSpan.
        if (!ReadFrames(words[0], error)) return false;
        firstFrame = mFrom;
        if (words.size() < 2) {
            error = "a frame with no input";
            return false;
        }
        const std::string_view device = words[1];
        // May be empty, as for "5 key", so each device reader checks the word count before it
        // takes a word.
        const std::span<const std::string_view> rest(words.begin() + 2, words.end());
        if (device == "key") return ReadKey(rest, error);
        if (device == "touch") return ReadTouch(rest, error);
        if (device == "controller") return ReadController(rest, error);
        if (device == "button") return ReadButton(rest, error);
        if (device == "axis") return ReadAxis(rest, error);
        error = "unknown input '" + std::string(device) + "' (key, touch, controller, button or axis)";
        return false;
    }

private:
    bool ReadFrames(std::string_view text, std::string& error) {
        const size_t dash = text.find('-');
        const std::string_view from = text.substr(0, dash);
        // Without a dash both ends are the same word: "5" gives 5 to 5, "5-8" gives 5 to 8. "5-"
        // and "-5" leave one end empty, which WholeNumber refuses.
        const std::string_view to = dash == std::string_view::npos ? from : text.substr(dash + 1);
        if (!WholeNumber(from, mFrom) || !WholeNumber(to, mTo) || mFrom < 1 || mTo > kLastFrame) {
            error = "'" + std::string(text) + "' is no frame from 1 to " + std::to_string(kLastFrame) +
                    " or span of them";
            return false;
        }
        if (mTo < mFrom) {
            error = "the span " + std::string(text) + " ends before it begins";
            return false;
        }
        // Set by the dash, not by the length: "5-5" is a span of one frame and gets its release
        // before frame 6, while "5" gets none.
        mSpan = dash != std::string_view::npos;
        return true;
    }

    bool SingleFrameOnly(const char* what, std::string& error) const {
        if (!mSpan) return true;
        error = std::string(what) + " happens in one frame, not over a span";
        return false;
    }

    // The other fields keep their defaults, which stand for a release: down is false and value is
    // 0. The reference points into the vector, so it is valid only until the next Add.
    cInputScript::sFrameEvent& Add(int32_t frame, cInputScript::eKind kind) {
        cInputScript::sFrameEvent event;
        event.frame = frame;
        event.kind = kind;
        event.line = mLine;
        mEvents.push_back(event);
        return mEvents.back();
    }

    bool ReadKey(std::span<const std::string_view> words, std::string& error) {
        if (words.empty() || words.size() > 2) {
            error = "a key line is 'key NAME down|up', or 'key NAME' over a span";
            return false;
        }
        const int32_t key = HostKeyNumberOfName(words[0]);
        if (key < 0) {
            error = "'" + std::string(words[0]) + "' is no key of the game's key table";
            return false;
        }
        if (mSpan) {
            if (words.size() != 1) {
                error = "a key held over a span takes no down or up";
                return false;
            }
            Add(mFrom, cInputScript::eKind::kKey).code = key;
            mEvents.back().down = true;
            // The release falls one frame after the last: "5-8 key W" goes down before frame 5 and
            // up before frame 9. The limit kLastFrame keeps the sum far from overflow.
            Add(mTo + 1, cInputScript::eKind::kKey).code = key;
            return true;
        }
        if (words.size() != 2 || (words[1] != "down" && words[1] != "up")) {
            error = "a key in one frame goes down or up";
            return false;
        }
        Add(mFrom, cInputScript::eKind::kKey).code = key;
        mEvents.back().down = words[1] == "down";
        return true;
    }

    bool ReadTouch(std::span<const std::string_view> words, std::string& error) {
        if (!SingleFrameOnly("a touch", error)) return false;
        if (words.size() != 3) {
            error = "a touch line is 'touch down|move|up X Y'";
            return false;
        }
        uint8_t phase = cInputScript::kTouchDown;
        if (words[0] == "move") {
            phase = cInputScript::kTouchMove;
        } else if (words[0] == "up") {
            phase = cInputScript::kTouchUp;
        } else if (words[0] != "down") {
            error = "a touch goes down, moves or goes up, not '" + std::string(words[0]) + "'";
            return false;
        }
        float x = 0.0f;
        float y = 0.0f;
        // Only the lower bound can be checked here, as the view's size is not known while parsing;
        // the player clamps the position to the drawable.
        if (!Number(words[1], x) || !Number(words[2], y) || x < 0.0f || y < 0.0f) {
            error = "a touch is at two numbers of points from the view's top-left corner";
            return false;
        }
        cInputScript::sFrameEvent& event = Add(mFrom, cInputScript::eKind::kTouch);
        event.phase = phase;
        event.x = x;
        event.y = y;
        return true;
    }

    bool ReadController(std::span<const std::string_view> words, std::string& error) {
        if (!SingleFrameOnly("plugging a controller in or out", error)) return false;
        if (words.size() == 1 && words[0] == "disconnect") {
            if (mController == eControllerState::kNone) {
                error = "no controller is connected";
                return false;
            }
            // The state changes as lines are read, so it describes the controller at this point of
            // the script, and a button line after this one is refused until another connect.
            mController = eControllerState::kNone;
            Add(mFrom, cInputScript::eKind::kDisconnect);
            return true;
        }
        if (words.size() != 2 || words[0] != "connect" || (words[1] != "basic" && words[1] != "extended")) {
            error = "a controller line is 'controller connect basic|extended' or 'controller disconnect'";
            return false;
        }
        // The script has one controller at a time; changing its profile takes a disconnect line
        // first.
        if (mController != eControllerState::kNone) {
            error = "the script's controller is connected already";
            return false;
        }
        const bool extended = words[1] == "extended";
        mController = extended ? eControllerState::kExtended : eControllerState::kBasic;
        Add(mFrom, cInputScript::eKind::kConnect).extended = extended;
        return true;
    }

    bool NeedsController(std::string& error) const {
        if (mController != eControllerState::kNone) return true;
        error = "no controller is connected";
        return false;
    }

    bool ReadButton(std::span<const std::string_view> words, std::string& error) {
        if (words.empty() || words.size() > 2) {
            error = "a button line is 'button NAME PRESSURE', or 'button NAME [PRESSURE]' over a span";
            return false;
        }
        if (!NeedsController(error)) return false;
        if (words[0] == kPauseButton) {
            if (!SingleFrameOnly("a press of the pause button", error)) return false;
            if (words.size() != 1) {
                error = "the pause button is pressed, with no pressure";
                return false;
            }
            Add(mFrom, cInputScript::eKind::kPause);
            return true;
        }
        const int32_t button = InputScriptButton(words[0]);
        if (button < 0) {
            error = "'" + std::string(words[0]) + "' is no controller button";
            return false;
        }
        // Full pressure is the default for a span alone. A single-frame line must name its
        // pressure, because the value holds from then on and 0 is how such a line lets go.
        float pressure = 1.0f;
        if (words.size() == 2) {
            if (!Number(words[1], pressure) || pressure < 0.0f || pressure > 1.0f) {
                error = "a button's pressure goes from 0 to 1";
                return false;
            }
        } else if (!mSpan) {
            error = "a button in one frame takes its pressure";
            return false;
        }
        // The fields of press are filled in before the second Add, which may move the vector's
        // storage and leave the reference dangling. The release needs no value, as 0 is the
        // default.
        cInputScript::sFrameEvent& press = Add(mFrom, cInputScript::eKind::kButton);
        press.code = button;
        press.value = pressure;
        if (mSpan) Add(mTo + 1, cInputScript::eKind::kButton).code = button;
        return true;
    }

    bool ReadAxis(std::span<const std::string_view> words, std::string& error) {
        if (words.size() != 2) {
            error = "an axis line is 'axis NAME VALUE'";
            return false;
        }
        if (!NeedsController(error)) return false;
        // Tested after NeedsController, so that a missing controller and a basic one get different
        // messages.
        if (mController != eControllerState::kExtended) {
            error = "a basic controller has no sticks or triggers";
            return false;
        }
        const int32_t axis = InputScriptAxis(words[0]);
        if (axis < 0) {
            error = "'" + std::string(words[0]) + "' is no controller axis";
            return false;
        }
        float value = 0.0f;
        const float low = IsTrigger(axis) ? 0.0f : -1.0f;
        if (!Number(words[1], value) || value < low || value > 1.0f) {
            error = std::string(words[0]) + (IsTrigger(axis) ? " goes from 0 to 1" : " goes from -1 to 1");
            return false;
        }
        cInputScript::sFrameEvent& set = Add(mFrom, cInputScript::eKind::kAxis);
        set.code = axis;
        set.value = value;
        // Puts the axis back to its default value of 0 one frame after the span, the middle for a
        // stick and fully released for a trigger.
        if (mSpan) Add(mTo + 1, cInputScript::eKind::kAxis).code = axis;
        return true;
    }

    std::vector<cInputScript::sFrameEvent>& mEvents;
    int32_t mLine;
    eControllerState& mController;
    int32_t mFrom = 0;
    int32_t mTo = 0;
    bool mSpan = false;
};

}  // namespace

int32_t InputScriptButton(std::string_view name) { return Lookup(kButtons, name); }

int32_t InputScriptAxis(std::string_view name) { return Lookup(kAxes, name); }

bool cInputScript::Parse(std::string_view text, std::string& error) {
    std::vector<sFrameEvent> events;
    // Lives outside the loop because it must carry over from line to line, while a new reader is
    // made for each.
    eControllerState controller = eControllerState::kNone;
    int32_t previousFrame = 1;
    int32_t line = 0;
    size_t at = 0;
    // The test lets at equal the size, so a text without a final newline still has its last line
    // read, and an empty text gives one blank line and an empty script. When no newline is left,
    // at becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++line;
        if (const size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
        const std::vector<std::string_view> words = Words(content);
        if (words.empty()) continue;
        int32_t frame = 0;
        std::string why;
        cLineReader reader(events, line, controller);
        if (!reader.Read(words, frame, why)) {
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        // Out of order is most likely a typo in a frame number.
        if (frame < previousFrame) {
            error = "line " + std::to_string(line) + ": frame " + std::to_string(frame) +
                    " comes after frame " + std::to_string(previousFrame) + " of an earlier line";
            return false;
        }
        // Only first frames are compared, so "5-20 key W" may be followed by a line for frame 6.
        // Equal frames are allowed.
        previousFrame = frame;
    }
    // The releases of spans fall among later lines' inputs.
    std::stable_sort(events.begin(), events.end(),
                     [](const sFrameEvent& a, const sFrameEvent& b) { return a.frame < b.frame; });
    mEvents = std::move(events);
    return true;
}

bool cInputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the input script " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which Parse takes as a script with no events.
    text << file.rdbuf();
    if (!Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
