#pragma once
// The vigilante job: the police odd job taken up from a police vehicle.
// The police computer on the PDA lists up to three crimes at scenes about
// the player; the one chosen is staged as an encounter, and once every
// criminal is killed or has got away the job shows the result, counts a
// level and ends. Each launch plays one encounter. Every fifth level closes
// a block of five, whose mean kill rate can raise the job's medal. The job
// pays nothing.

#include <array>
#include <cstdint>

#include "missions/odd_jobs/VigilanteEncounter.h"
#include "missions/odd_jobs/VigilanteOffers.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"

namespace vigilante {

// The police models the job's siren answers to.
inline constexpr uint64_t kSirenModels = (uint64_t{1} << 4) | (uint64_t{1} << 18) | (uint64_t{1} << 34);
inline constexpr uint32_t kMedalActivity = 1;
inline constexpr int32_t kFinishDelayFrames = 75;
// The level wraps to 1 here.
inline constexpr int32_t kLevelWrap = 255;

// The progress record's three bytes of the job: the level, the running kill
// average of the block, the average of the last closed block.
int32_t GetVigilanteLevel();
void SetVigilanteLevel(int32_t level);
int32_t GetVigilanteKillAverage();
void SetVigilanteKillAverage(int32_t average);
int32_t GetVigilanteLastAverage();
void SetVigilanteLastAverage(int32_t average);

class cVigilante : public cScriptProcess<cVigilante, 10> {
public:
    cVigilante() = default;
    cVigilante(const cVigilante&) = delete;
    cVigilante& operator=(const cVigilante&) = delete;
    ~cVigilante() override = default;

    void Init();
    // The death and arrest watch of the encounter.
    void OnEnterState() override;

    // --- states and callbacks ---
    void ComputerBitFinished();
    void QuitFromComputer_Finish();
    void BustedOrDead_Finished();
    void SaveOutKillAverage();
    void Normal_Finsih();
    void SlightDelayToFinish();

    void BuildCandidateList();
    void MakeOffer(int32_t index);
    bool PickOfferLocation(int32_t index, sVigOffer& offer);
    void StartEncounter(int32_t choice);
    void Finish(bool completed);
    void AdvanceLevel();
    static void SetSiren(bool on);

    int32_t blockKillSum = 0;
    int32_t blockIndex = 0;
    // The scene table of the player's island (its size is the row count).
    std::span<const sScene> locations;
    std::array<uint32_t, kMaxCandidates> candidates{};
    int32_t candidateCount = 0;
    std::array<sVigOffer, kMaxOffers> offers{};
    cEncounter encounter;
    // Whether the encounter was armed with the death watch (from the
    // choice on).
    bool watching = false;

private:
    int32_t KillPercentageNow() const;
    void StoreKillAverage(int32_t percentage) const;
    // Every end reports once.
    void Report(bool passed);
    bool reported = false;
};

// The module of descriptor 4.
Script& VigilanteModule();

}  // namespace vigilante

// Puts the vigilante job's module into its row of the module table.
void RegisterVigilanteModule();
