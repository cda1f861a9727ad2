#pragma once
// The handheld put in place of what the engine and the scripts ask of it,
// as the shell wires it, for tests of the screens that run the engine's
// side with them but not the whole game. What was registered before comes
// back at the end.

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"
#include "gui/pda/Pda.h"
#include "script/runtime/PdaScriptFields.h"

class cPdaWiring {
public:
    cPdaWiring() = default;
    cPdaWiring(const cPdaWiring&) = delete;
    cPdaWiring& operator=(const cPdaWiring&) = delete;

private:
    cSeamRegistration<iCurrentScreen> mScreen{Pda()};
    cSeamRegistration<iPdaSettings> mSettings{Pda()};
    cSeamRegistration<iNewMailNotices> mMail{Pda()};
    cSeamRegistration<iScreenLayer> mLayer{Pda()};
    cSeamRegistration<iPdaScriptFields> mScriptFields{Pda()};
};
