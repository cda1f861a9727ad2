#include "script/library/CoverManager.h"

cCoverManager::cCoverManager() = default;
bool cCoverManager::AddCoverPoint(const sFixedVector&, const sFixedVector&, int32_t, int32_t, int32_t, int32_t) {
    return false;
}
bool cCoverManager::AddPed(const Ped&, int32_t, bool) { return false; }
bool cCoverManager::RemovePed(const Ped&) { return false; }
void cCoverManager::SetTarget(const Entity&) {}
bool cCoverManager::SetPedTarget(const Ped&, const Entity&) { return false; }
bool cCoverManager::SetRequestedCover(const Ped&, const sFixedVector&) { return false; }
int32_t cCoverManager::FindPedSlot(const Ped&) const { return -1; }
bool cCoverManager::AddPedAIFlag(const Ped&, int32_t) { return false; }
void cCoverManager::SetWaitInCoverFrames(int32_t, int32_t) {}
void cCoverManager::SetOutInOpenFrames(int32_t, int32_t) {}
void cCoverManager::Finish() {}
void cCoverManager::State_Update() {}
void cCoverManager::Callback_Update() {}
void cCoverManager::State_Finished() {}
void cCoverManager::UpdatePointRange() {}
void cCoverManager::AssignCover() {}
int32_t cCoverManager::ChooseCoverPoint(int32_t) const { return -1; }
bool cCoverManager::IsPointUsable(int32_t, int32_t) const { return false; }
void cCoverManager::ReleaseSlot(int32_t) {}
bool cCoverManager::IsSlotVacant(int32_t) const { return true; }
