#include "missions/hes/hesc01bboat.h"

#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

cPlayerBoat::~cPlayerBoat() {
    if (Player().IsValid()) {
        Player().SetPlayerFlagB(false);
        Player().SetPlayerByteA(0);
    }
}

void cPlayerBoat::GOTODEST() {}

void cPlayerBoatCam::UpdateBoatCamera(bool /*snap*/, bool /*aim*/) {}
void cPlayerBoatCam::WAIT() {}

}  // namespace hesc01
