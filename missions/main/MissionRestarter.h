#pragma once
// The restart offer of a failed mission: for a while a help line naming the
// mission is shown, and a tap on it fades the screen out, takes the player
// to a fixed restart point and launches the mission again. The offer stays
// while the player stays within 20 units of where it appeared, and lapses
// 330 frames after he has left that circle.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class cMissionTitler;

class cMissionRestarter final : public cScriptProcess<cMissionRestarter, 10> {
public:
    static constexpr uint32_t kOfferFrames = 330;
    static constexpr int32_t kStayRadius = 20 * 4096;
    static constexpr uint16_t kOfferText = 357;
    // The offer's line: text 357, then the mission's name.
    static constexpr size_t kMaxLineUnits = 256;
    // The line stays until the offer takes it away; the offer puts it up
    // again on any frame the help box no longer holds it.
    static constexpr int32_t kLineFrames = 0;

    cMissionRestarter();
    ~cMissionRestarter() override;

    // Writes the offer and starts waiting for its line.
    void Offer(uint32_t missionId, const sFixedVector& point, cMissionTitler* titler);
    // Callbacks cleared, offer withdrawn, its help line and area cleared.
    void Cancel();
    // The titler is going away: an offer that carries it lets go of it.
    void ForgetTitler(const cMissionTitler* titler) {
        if (mTitler == titler) mTitler = nullptr;
    }

    // States.
    void AwaitMessage();
    void DoTimer();
    void ReLaunchMission();
    void PreLaunch();
    void DoLaunch();

    // --- the context help's side ---
    // The offer's line (text 357 and the mission's name) into out,
    // zero-terminated and cut to fit; answers its length.
    size_t BuildOfferLine(std::span<uint16_t> out) const;
    // Puts the line up with the tap that relaunches unless the help box
    // holds it already, and marks it shown.
    void ShowOfferLine();

    bool IsOffered() const { return mOffered != 0; }
    bool IsHelpShown() const { return mHelpShown != 0; }
    // Offered and still waiting for the line to be put up.
    bool IsAwaitingMessage() const { return mOffered != 0 && mHelpShown == 0; }
    uint32_t MissionId() const { return mMissionId; }
    const sFixedVector& Point() const { return mPoint; }
    uint32_t Countdown() const { return mCountdown; }
    const cMissionTitler* Titler() const { return mTitler; }
    bool HasArea() const { return mArea.IsValid(); }

private:
    cMissionTitler* mTitler = nullptr;
    uint32_t mCountdown = 0;
    uint32_t mMissionId = 0;
    sFixedVector mPoint{0, 0, 0};
    Area mArea;
    uint8_t mOffered = 0;
    uint8_t mHelpShown = 0;
    std::array<uint16_t, kMaxLineUnits> mLine{};
    // The tap's call, made once: the line is renewed every frame.
    std::shared_ptr<cPersistentCallBack_Base> mTap;
};

// The main script's restarter: made at its first use, once the script
// runtime's pools exist, and released with the main script (its stop).
cMissionRestarter& MissionRestarter();
// True once the restarter has been made (MissionRestarter makes it).
bool HasMissionRestarter();
void ReleaseMissionRestarter();
// The titler is going away: an offer that carries it lets go of it. Makes
// no restarter when there is none.
void ForgetRestartTitler(const cMissionTitler* titler);
