#include "script/library/CoverPed.h"

sFixedVector CoverFacing(int32_t) { return {}; }
int32_t CoverDistance(const sFixedVector&, const sFixedVector&) { return 0; }
int32_t CoverDistance(const Entity&, const sFixedVector&) { return -4096; }
int64_t CoverSide(const sCoverPoint&, const sFixedVector&) { return 0; }

cCoverPed::cCoverPed() = default;
cCoverPed::~cCoverPed() = default;
void cCoverPed::SetTarget(const Entity&) {}
void cCoverPed::ResetCover(bool) {}
bool cCoverPed::IsTargetWithin(int32_t) const { return false; }
void cCoverPed::MoveToPoint(const sFixedVector&) {}
void cCoverPed::ReleasePoint() {}
bool cCoverPed::IsPedAlive() const { return false; }
void cCoverPed::OnEnterState() {}
void cCoverPed::State_Idle() {}
void cCoverPed::State_HasTarget() {}
void cCoverPed::State_MoveToOpen() {}
void cCoverPed::State_MoveToCover() {}
void cCoverPed::State_WaitInCover() {}
void cCoverPed::State_MoveFromCover() {}
void cCoverPed::State_OutInOpen() {}
void cCoverPed::State_HasLostCover() {}
void cCoverPed::State_NoCoverFound() {}
void cCoverPed::State_Attack() {}
void cCoverPed::State_Dead() {}
void cCoverPed::State_Finished() {}
void cCoverPed::Callback_MoveToCover() {}
void cCoverPed::Callback_WaitInCover() {}
void cCoverPed::Callback_MoveFromCover() {}
void cCoverPed::Callback_OutInOpen() {}
void cCoverPed::Callback_NearTarget() {}
void cCoverPed::Callback_FindTarget() {}
void cCoverPed::CheckCover() {}
void cCoverPed::AcquiredTarget() {}
void cCoverPed::Callback_Damaged() {}
void cCoverPed::Callback_Reset() {}
void cCoverPed::Reset() {}
void cCoverPed::Callback_DiveCol() {}
void cCoverPed::Callback_DiveExp() {}
void cCoverPed::Callback_Resume() {}
void cCoverPed::Callback_OnFire() {}
void cCoverPed::CoverPanic() {}
void cCoverPed::Callback_Dead() {}
bool cCoverPed::TargetIsCovered() const { return false; }
void cCoverPed::Dive() {}
void cCoverPed::DiveIfDrawn(uint32_t, uint32_t, int32_t) {}
void cCoverPed::StepOutTo(const sFixedVector&) {}
void cCoverPed::StandAndShoot() {}
void cCoverPed::ForgetHandles() {}
uint32_t cCoverPed::FacingMoveWord() const { return 0; }
uint32_t cCoverPed::OutInOpenWord() const { return 0; }
