#pragma once
// Support for the test tooling of runs with nobody at the screen (headless
// runs, tests end to end): it finds what the library's screens draw by its
// text and taps it through the game window's own pointer path
// (ZentrikHost::PointerEvent), so a script plays a person who reads the
// screen. Nothing here acts by itself: the tooling calls it on the main
// thread, between the game's frames (after ZentrikHost::DrawWindows).

#include <cstdint>
#include <optional>
#include <string_view>

#include "services/facade/ZentrikExport.h"

// A rectangle of the game's window in pixels from its top-left corner.
struct sWindowRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double CenterX() const { return x + width / 2.0; }
    double CenterY() const { return y + height / 2.0; }
};

class ZentrikTooling {
public:
    ZentrikTooling() = delete;

    // The pointer the tooling's taps use: one of its own, apart from every
    // finger and device of the game's window.
    static constexpr int64_t kPointer = -1;

    // Where, in pixels of the game's window, a library screen shows the
    // text that reads `text` so that a tap at its centre reaches it; none
    // when no such text is drawn (see cWindowSystem::FindDrawnText).
    ZENTRIK_EXPORT static std::optional<sWindowRect> FindDrawnText(std::string_view text);
    // A tap at the centre of that text, down then up; false when the text
    // is not drawn or no screen took the tap.
    ZENTRIK_EXPORT static bool TapDrawnText(std::string_view text);

    class SkipSignIn;
};

// A player who skips signing in when the game starts: once the sign-in
// screen's options show "Skip Sign in" (in the language in use), it taps it,
// and if the launch legal screen follows, its check box and then "Next".
// One tap at most per Step, each only once its text is drawn, so the screens
// get their frames in between as they would with a person. It leaves alone
// everything but the game-start options, and ends after one skip.
class ZentrikTooling::SkipSignIn {
public:
    enum class eProgress : uint8_t {
        Waiting,  // what it taps next is not drawn yet
        Tapped,   // it tapped this step
        Done,     // skipped: no sign-in or legal screen is up any more
    };

    // Call once a frame.
    ZENTRIK_EXPORT eProgress Step();

private:
    enum class eStage : uint8_t { Skip, Accept, Next, Leave, Done };

    eStage mStage = eStage::Skip;
};
