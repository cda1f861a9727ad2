#pragma once
// The controls answering the engine's input seams for a test's lifetime, as
// the shell wires them: for tests of the player, its tasks and the scripts
// that drive the real pads, touches and on-screen controls.

#include "engine/core/FrameInput.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/ControlsInput.h"

class cWiredControls {
public:
    cWiredControls() = default;
    cWiredControls(const cWiredControls&) = delete;
    cWiredControls& operator=(const cWiredControls&) = delete;

private:
    cControlsPadInput mPadInput;
    cControlsControllerInput mControllerInput;
    cControlsKeyInput mKeyInput;
    cControlsTouchInput mTouchInput;
    cControlsTouchControls mTouchControls;
    cControlsFrameInput mFrameInput;
    cSeamRegistration<iPadInput> mPadRegistration{mPadInput};
    cSeamRegistration<iControllerInput> mControllerRegistration{mControllerInput};
    cSeamRegistration<iKeyInput> mKeyRegistration{mKeyInput};
    cSeamRegistration<iTouchInput> mTouchRegistration{mTouchInput};
    cSeamRegistration<iTouchControls> mTouchControlsRegistration{mTouchControls};
    cSeamRegistration<iFrameInput> mFrameRegistration{mFrameInput};
};
