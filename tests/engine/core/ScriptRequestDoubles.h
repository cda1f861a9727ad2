#pragma once
// Stand-ins for the scripts' help box, screen messages and mission control
// while they live: each keeps what the engine asked of it, and answers
// from the fields a test sets.

#include <cstdint>
#include <vector>

#include "engine/core/HelpBox.h"
#include "engine/core/MissionControl.h"
#include "engine/core/ScreenMessages.h"
#include "engine/foundation/Seam.h"

// One text at a time: the last shown is up until it is cleared. The help
// counts as accepted while armed and the prompt is tapped.
class cHelpBoxDouble : public iHelpBox {
public:
    struct sShown {
        uint16_t textId;
        int32_t frames;
        bool atFront;
        bool replace;
        bool operator==(const sShown&) const = default;
    };

    void ShowHelp(uint16_t textId, int32_t frames, bool atFront, bool replace) override {
        shown.push_back({textId, frames, atFront, replace});
        current = textId;
    }
    int32_t CurrentHelpText() override { return current; }
    void ClearHelp() override { current = kNoHelpText; }
    void ClearAllHelp() override { current = kNoHelpText; }
    void SetPromptByte(uint8_t value) override { promptByte = value; }
    uint8_t ActionPressedByte() override { return actionPressed; }
    void SetAcceptArmed(bool on) override { armed = on; }
    bool WasAccepted() override { return armed && actionPressed != 0; }

    // The last text shown; all zero before the first.
    sShown Last() const { return shown.empty() ? sShown{} : shown.back(); }

    std::vector<sShown> shown;
    int32_t current = kNoHelpText;
    uint8_t promptByte = 0;
    uint8_t actionPressed = 0;
    bool armed = false;

private:
    cSeamRegistration<iHelpBox> mRegistration{*this};
};

class cScreenMessagesDouble : public iScreenMessages {
public:
    struct sBigMessage {
        uint16_t textId;
        int32_t font;
        int32_t duration;
        bool showNow;
        bool clearObjectives;
        bool operator==(const sBigMessage&) const = default;
    };

    void ShowMarkerText(uint16_t textId) override { markerTexts.push_back(textId); }
    void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t duration, bool showNow,
                            bool clearObjectives) override {
        bigMessages.push_back({textId, font, duration, showNow, clearObjectives});
    }

    std::vector<uint16_t> markerTexts;
    std::vector<sBigMessage> bigMessages;

private:
    cSeamRegistration<iScreenMessages> mRegistration{*this};
};

class cMissionControlDouble : public iMissionControl {
public:
    struct sEnd {
        bool passed;
        uint32_t kind;
        uint32_t textId;
        bool operator==(const sEnd&) const = default;
    };

    void SetWorldStartRequest(bool on) override { worldStart = on; }
    void EndMission(bool passed, uint32_t kind, uint32_t textId) override { ends.push_back({passed, kind, textId}); }
    void SetPlayerControlLock(int32_t enabled, int32_t option) override {
        controlLock = enabled;
        controlOption = option;
    }
    void SetPlayerCutsceneMode(bool on) override { cutsceneMode = on; }
    bool IsPlayerWastedOrBusted() override { return wastedOrBusted; }

    bool wastedOrBusted = false;
    bool worldStart = false;
    std::vector<sEnd> ends;
    int32_t controlLock = -1;
    int32_t controlOption = -1;
    bool cutsceneMode = false;

private:
    cSeamRegistration<iMissionControl> mRegistration{*this};
};
