#include "platform/ios/GameWiring.h"

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"
#include "gui/pda/Pda.h"
#include "script/runtime/PdaScriptFields.h"

void WireGameLayers() {
    cSeam<iCurrentScreen>::Register(Pda());
    cSeam<iPdaSettings>::Register(Pda());
    cSeam<iNewMailNotices>::Register(Pda());
    cSeam<iScreenLayer>::Register(Pda());
    cSeam<iPdaScriptFields>::Register(Pda());
}
