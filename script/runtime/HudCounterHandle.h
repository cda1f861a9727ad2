#pragma once
// A script's owning handle of one HUD counter: a score (3/5) or a clock
// (1:25) bound to the script's variables, which must outlive it. The
// counter goes when the handle is destroyed.

#include <cstdint>

#include "engine/foundation/EventWord.h"

namespace Gui {
class cCounter;
}

class HudCounter {
public:
    HudCounter() = default;
    ~HudCounter() { Destroy(); }
    HudCounter(const HudCounter&) = delete;
    HudCounter& operator=(const HudCounter&) = delete;

    // Replaces a counter the handle holds. A label id up to the main
    // table's last is a main text, a higher one a mission text; a label
    // not loaded gives a number alone.
    void Create(int32_t x, int32_t y, int32_t labelTextId, const int32_t* value, const int32_t* maximum,
                int32_t style, int32_t warningFrames);
    // False when the handle was empty.
    bool Destroy();
    bool Exists() const { return mCounter != nullptr; }

    // An empty handle ignores these and answers 0.
    void SetVisible(bool on);
    void OnExpired(const sCallbackHandle& callback);
    int32_t GetSeconds() const;
    void SetSeconds(int32_t seconds);
    int32_t GetValue() const;
    void Pause();
    void Resume();

    Gui::cCounter* Get() const { return mCounter; }

private:
    Gui::cCounter* mCounter = nullptr;
};
