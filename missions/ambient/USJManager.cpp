#include "missions/ambient/USJManager.h"

#include <cstddef>

void cUSJManager::Setup() { SetState(MVK_SCRIPT_FN(cUSJManager::Update)); }

bool cUSJManager::IsJumpDone(int32_t jump) const {
    return jump >= 0 && jump < kJumpCount && mJumpDone[static_cast<size_t>(jump)] != 0;
}

void cUSJManager::SetJumpDone(int32_t jump, bool done) {
    if (jump >= 0 && jump < kJumpCount) mJumpDone[static_cast<size_t>(jump)] = done ? 1 : 0;
}

void cUSJManager::Update() {}
