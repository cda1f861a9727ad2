#pragma once
// One stroke a tattoo asks for: its kind names the template the stroke
// recogniser scores it against and the frame of the pulsing guide picture
// traced over. The gesture drives the recogniser for its one stroke and
// ends matched or missed.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"

struct cSprite;

namespace Gui {

class cContainerWnd;
class cWnd;

class cTattooingGesture {
public:
    enum eState : int32_t {
        kStart = 0,
        kWaiting = 1,
        kStroke = 2,
        kMissed = 3,
        kMatched = 4,
    };
    static constexpr int32_t kKindCount = 30;
    // A tattoo table's empty place.
    static constexpr int32_t kNoKind = 30;
    static constexpr int32_t kNoGuide = -1;
    struct sKind {
        const char* name;
        int32_t guideFrame;
    };
    static constexpr std::array<sKind, kKindCount> kKinds{{
        {"a", 0},  {"b", 3},  {"c", 0},  {"d", 0},  {"e", 0},  {"f", 4},  {"f2", 3}, {"g", 1},
        {"h", 0},  {"i", 0},  {"j", kNoGuide}, {"k", 1}, {"l", 2}, {"m", 1}, {"n", 2}, {"o", 3},
        {"p", 3},  {"q", 0},  {"r", 1},  {"s", 1},  {"t", 1},  {"a2", 1}, {"a3", 2}, {"a4", 0},
        {"a5", 1}, {"a6", 2}, {"b2", 4}, {"b3", 5}, {"d2", 0}, {"k2", 1},
    }};
    static constexpr int32_t kGuideLayer = 3;
    static constexpr int32_t kGuideAnchor = 3;
    static constexpr float kGuideAlpha = 0.5f;
    static constexpr float kPulseAngle = 1.0f;
    static constexpr float kPulseStep = 0.3f;

    // kind 0 to 29; the container and the guide set stay the caller's.
    cTattooingGesture(int32_t kind, cContainerWnd* container, const cSpriteFrames* guides, int16_t x, int16_t y);
    // Removes the guide window.
    virtual ~cTattooingGesture();
    cTattooingGesture(const cTattooingGesture&) = delete;
    cTattooingGesture& operator=(const cTattooingGesture&) = delete;

    // The recogniser's callbacks: it stops and lets them go.
    virtual void OnMatched(const char* name);
    virtual void OnMissed(const char* name);

    // The guide window, hidden at half alpha; none for a kind without a
    // guide frame or a set without that frame.
    void CreateGuide();
    // One frame; true once the stroke is matched or missed.
    bool Update();

    int32_t Kind() const { return mKind; }
    int32_t State() const { return mState; }
    const char* Name() const { return mName; }
    int16_t GuideX() const { return mX; }
    int16_t GuideY() const { return mY; }
    // The guide's window and sprite; null without a guide.
    cWnd* GuideWindow() const;
    void SetGuideAlpha(float alpha) const;
    void SetGuideVisible(bool visible) const;
    void SetGuidePulse(bool on) const;

private:
    cSprite* GuideSprite() const;
    int32_t mKind;
    int32_t mState = kStart;
    uint8_t mGuideId = 0;
    cContainerWnd* mContainer;
    const cSpriteFrames* mGuides;
    int16_t mX;
    int16_t mY;
    // The recogniser keeps a pointer to the candidate list.
    const char* mName;
};

}  // namespace Gui
