#pragma once
// The script commands that hand a front-end screen its work and take its
// answer back: the race selection menu, the vigilante computer and the
// brief screen's message log. The records outlive the screens, which are
// rebuilt on every visit.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"

// --- the race selection menu ---

struct sRaceSelectEntry {
    int32_t raceActivityId = 0;
    int32_t nameTextId = 0;
    int32_t laps = 0;
    // The course's preview polyline; the caller keeps it alive while the
    // menu is open.
    const sFixedVector* previewPoints = nullptr;
    int32_t previewPointCount = 0;
};

struct sRaceSelectMenu {
    static constexpr uint8_t kMaxEntries = 3;
    static constexpr int32_t kAppId = 43;
    std::optional<sCallbackHandle> select;
    std::optional<sCallbackHandle> cancel;
    std::array<sRaceSelectEntry, kMaxEntries> entries{};
    uint8_t entryCount = 0;
    // Always the index of a listed entry (0 while there is none).
    uint8_t selectedIndex = 0;
    int32_t scriptId = 0;
    int32_t districtIndex = 0;
};

// The one record; built on first use and kept to the end, so that the
// handles in it do not outlive the weak-reference bookkeeping.
sRaceSelectMenu& RaceSelectMenu();

// Empties the record for the module's script and district.
void ResetRaceSelectMenu(int32_t scriptId, int32_t districtIndex);
// Appends an entry; false (and nothing stored) once three are listed or
// for a negative point count.
bool AddRaceSelectEntry(int32_t raceActivityId, int32_t nameTextId, int32_t laps,
                        const sFixedVector* previewPoints, int32_t previewPointCount);
// Keeps the handles and opens the race selection screen with the entry
// preselected; an index that names no listed entry preselects the first.
void OpenRaceSelectMenu(int32_t preselectedIndex, const sCallbackHandle& select, const sCallbackHandle& cancel);
// The screen's answers. Selecting an index that names no listed entry is
// refused (false, nothing stored or fired).
bool SelectRaceSelectEntry(int32_t index);
void CancelRaceSelectMenu();

// Both records empty, as at program start: the game's reset, so that no
// handle of a process of the last game is kept.
void ResetFrontendBridges();

// --- the vigilante computer ---

struct sVigilanteOffer {
    int32_t textId = 0;
    int32_t vehicleModel = 0;
    int32_t threatTextId = 0;
    // The map position in bits 0-25, the criminal count in bits 26-31.
    uint32_t packed = 0;
};

// The model of an offer on foot, which has no vehicle to name.
inline constexpr int32_t kVigilanteOnFootModel = 127;

struct sVigilanteComputer {
    static constexpr uint8_t kMaxOffers = 3;
    static constexpr int32_t kAppId = 51;
    static constexpr int32_t kNoChoice = -1;
    std::optional<sCallbackHandle> callback;
    std::array<sVigilanteOffer, kMaxOffers> offers{};
    uint8_t offerCount = 0;
    // -1, or the index of an offer that was listed when it was chosen.
    int32_t choice = kNoChoice;
    uint8_t done = 0;
    // Set when the screen has closed: the callback waits for the PDA to
    // have closed behind it.
    uint8_t callbackPending = 0;
};

sVigilanteComputer& VigilanteComputer();

// Keeps the callback, clears the last choice and opens the vigilante
// screen.
void OpenVigilanteComputer(const sCallbackHandle& callback);
// Appends an offer; false (and nothing stored) once three are listed.
bool AddVigilanteOffer(int32_t textId, int32_t vehicleModel, int32_t threatTextId, uint32_t packed);
int32_t GetVigilanteChoice();
bool IsVigilanteComputerDone();
// The screen's close: the choice (refused unless -1 or a listed offer's
// index, which then stores -1), the list emptied, the callback armed.
void CloseVigilanteComputer(int32_t choice);
// The PDA's update while the game runs: once the PDA has gone back to the
// HUD behind the screen, the callback fires once and is forgotten.
void StepVigilanteComputer();

