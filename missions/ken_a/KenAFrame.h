#pragma once
// What the story modules of the KEN contact's first act (KEN_A01 to
// KEN_A09) share: their rows (class, mission id, module row, text table,
// callback capacity), the module as the script runtime's usual one over the
// mission's main process and its start routine, the death and arrest watch
// that each main process re-arms on every state change, the two ways out
// through the end report, and the "fade, then" step.
//
//   class cKEN_A04 : public cScriptProcess<cKEN_A04, 10> {
//       void Launch();             // the start routine: the first state
//       void OnEnterState() override {
//           kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways,
//                                   MVK_SCRIPT_FN(cKEN_A04::PlayerDead), MVK_SCRIPT_FN(cKEN_A04::PlayerBusted));
//       }
//       void Failed() { ClearCallbacks(); ...; kena::EndFailed(reasonText, true); }
//       void Passed() { ...; kena::EndPassed(); }
//   };
//   kena::tModule<cKEN_A04> gKEN_A04("CKEN_A04");
//   kena::RegisterModule(948, gKEN_A04);   // the shell's wiring

#include <array>
#include <cstdint>

#include "script/runtime/CameraCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProcess.h"

namespace kena {

inline constexpr uint32_t kFirstMissionId = 945;
inline constexpr uint32_t kModuleCount = 9;

struct sModuleRow {
    const char* moduleClass;  // the module as the module table names it
    uint32_t missionId;
    int32_t descriptor;       // its row of the module table
    const char* textTable;    // its own text table, for LoadMissionText
    // False for KEN_A01, which loads its table after its opening rather
    // than in its start routine.
    bool textAtLaunch;
    uint16_t capacity;        // callback entries of the main process
};

inline constexpr std::array<sModuleRow, kModuleCount> kModules{{
    {"CKEN_A01", 945, 43, "KEN_A01", false, 10},
    {"CKEN_A02", 946, 44, "KEN_A02", true, 10},
    {"CKEN_A03", 947, 45, "KEN_A03", true, 10},
    {"CKEN_A04", 948, 46, "KEN_A04", true, 10},
    {"CKEN_A05", 949, 47, "KEN_A05", true, 10},
    {"CKEN_A06", 950, 48, "KEN_A06", true, 10},
    {"CKEN_A07", 951, 49, "KEN_A07", true, 10},
    {"CKEN_A08", 952, 50, "KEN_A08", true, 10},
    {"CKEN_A09", 953, 51, "KEN_A09", true, 12},
}};

// The row of the mission; null for an id outside 945 to 953.
const sModuleRow* FindModuleRow(uint32_t missionId);

// A story module: Start builds the main process zero-filled and runs its
// Launch; Stop deletes it.
template <class TMain>
using tModule = cScriptModule<TMain, &TMain::Launch>;

// Puts the module in its mission's row of the module table, in place of
// the row's stand-in; false for an id outside the act or a module whose
// class is not the row's.
bool RegisterModule(uint32_t missionId, cOverlay& module);

// How a main process's state-entry hook arms the player's death and arrest
// watch. A mission that arms them only while its own end flag is clear
// tests the flag itself and arms kAlways.
enum class eDeathWatch : uint8_t {
    kWhilePlayerUp,   // both, only while the player is valid and alive
    kDeathWhileAlive, // death only while he is alive, arrest always
    kAlways,          // both, without a test
};

bool IsPlayerUp();

// Called from OnEnterState, where every earlier handle has just died.
template <class P, class C>
void ArmDeathAndArrest(P& process, eDeathWatch watch, const sScriptFn<C>& death, const sScriptFn<C>& arrest) {
    const ScriptPlayer& player = GetScriptPlayer(0);
    const bool up = IsPlayerUp();
    if (watch == eDeathWatch::kWhilePlayerUp && !up) return;
    if (watch != eDeathWatch::kDeathWhileAlive || up) player.OnDeath(process.MakeCallback(death));
    player.OnBusted(process.MakeCallback(arrest));
}

// At a state change: the player is gone or dead and no wasted-or-busted
// handling is under way, so the mission fails at once instead of waiting
// for a death report that will not come.
bool IsPlayerLostUnreported();

// --- the ways out ---
struct sEndReport {
    bool passed = false;
    uint32_t kind = 0;
    uint32_t textId = 0;
    bool operator==(const sEndReport&) const = default;
};

inline constexpr uint32_t kNoReason = 0;
inline constexpr uint32_t kKindNone = 0;
inline constexpr uint32_t kKindMissionReason = 3;

// (0, 3, reason) for a mission reason, (0, 0, 0) for none; with
// wastedOrBustedFirst, also (0, 0, 0) while the player is wasted or busted,
// whatever reason was recorded.
sEndReport FailReport(uint32_t reasonText, bool wastedOrBustedFirst);
void EndFailed(uint32_t reasonText, bool wastedOrBustedFirst);
void EndPassed();
// The pass that is reported only while the player is not wasted or busted;
// false, and nothing sent, otherwise.
bool EndPassedUnlessWastedOrBusted();

// --- fade, then ---
// The screens' fade flags as FadeOut and FadeIn take them, second screen
// first.
struct sFadeScreens {
    bool second = false;
    bool first = true;
};

bool IsScreenFadedOut(const sFadeScreens& screens);

// Fades the player's screens out over frames, then runs then; at once when
// they are already faded out.
template <class P, class C>
void FadeOutThen(P& process, int32_t frames, const sFadeScreens& screens, const sScriptFn<C>& then) {
    if (IsScreenFadedOut(screens)) {
        (static_cast<C&>(process).*then.function)();
        return;
    }
    FadeOut(GetPlayer(0), frames, process.MakeCallback(then), screens.second, screens.first);
}

// Fades them in over frames, then runs then; at once when they are not
// faded out.
template <class P, class C>
void FadeInThen(P& process, int32_t frames, const sFadeScreens& screens, const sScriptFn<C>& then) {
    if (!IsScreenFadedOut(screens)) {
        (static_cast<C&>(process).*then.function)();
        return;
    }
    FadeIn(GetPlayer(0), frames, process.MakeCallback(then), screens.second, screens.first);
}

}  // namespace kena
