#include "platform/ios/GameWiring.h"

#include "engine/core/FrameInput.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/ControlsInput.h"

void WireGameLayers() {
    // The adapters hold nothing: the controls keep their own state.
    static cControlsPadInput padInput;
    static cControlsControllerInput controllerInput;
    static cControlsKeyInput keyInput;
    static cControlsTouchInput touchInput;
    static cControlsTouchControls touchControls;
    static cControlsFrameInput frameInput;
    cSeam<iPadInput>::Register(padInput);
    cSeam<iControllerInput>::Register(controllerInput);
    cSeam<iKeyInput>::Register(keyInput);
    cSeam<iTouchInput>::Register(touchInput);
    cSeam<iTouchControls>::Register(touchControls);
    cSeam<iFrameInput>::Register(frameInput);
}
