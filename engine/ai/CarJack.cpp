#include "engine/ai/CarJack.h"

#include "engine/peds/Ped.h"

// The pair's steps come next; until then both tasks hold and do nothing.

cJackMaster::cJackMaster(cPed* jacker, cEntity* vehicle, uint32_t seat) : iMasterTask(false), mSeat(seat) {
    mJacker.Assign(jacker);
    mVehicle.Assign(vehicle);
}

cPed* cJackMaster::Jacker() const { return mJacker.Get<cPed>(); }
cEntity* cJackMaster::Vehicle() const { return mVehicle.Get<cEntity>(); }

void cJackMaster::Process(sTaskContext& context, sTaskResult& result) { iMasterTask::Process(context, result); }

void cJackMaster::OnDelete() { iMasterTask::OnDelete(); }

void cJackMaster::Callpoint2() { mPhase = kPhaseDone; }

iSlaveTask* cJackMaster::CreateSlave() { return new cJackSlave(this, false, false, nullptr); }

cJackSlave::cJackSlave(iMasterTask* master, bool jackerSeated, bool fightBack, cPed* jacker)
    : iSlaveTask(master), mJackerSeated(jackerSeated ? 1 : 0), mFightBack(fightBack ? 1 : 0) {
    mJacker.Assign(jacker);
}

cPed* cJackSlave::Victim() const { return mVictim.Get<cPed>(); }
cPed* cJackSlave::Jacker() const { return mJacker.Get<cPed>(); }
cEntity* cJackSlave::Vehicle() const { return mVehicle.Get<cEntity>(); }

void cJackSlave::Process(sTaskContext& context, sTaskResult& result) { iSlaveTask::Process(context, result); }

void cJackSlave::OnDelete() { iSlaveTask::OnDelete(); }

void cJackSlave::Order(int32_t phase) {
    mPhase = static_cast<uint32_t>(phase);
    if (mPhase == kPhaseGetOut) mWaitFrames = 0;
}
