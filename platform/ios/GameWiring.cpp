#include "platform/ios/GameWiring.h"

#include "engine/core/SectorGrid.h"
#include "engine/core/ServicesRequests.h"
#include "engine/foundation/FontVariant.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/foundation/PadReset.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/Seam.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GestureTrail.h"
#include "engine/renderer/ModelCache.h"
#include "gui/controls/Pads.h"
#include "gui/controls/PlatformInput.h"
#include "gui/controls/TouchState.h"
#include "platform/ios/PadInput.h"
#include "platform/ios/PlatformEvents.h"
#include "platform/ios/ServicesBridge.h"
#include "script/runtime/ScriptSequences.h"

void WireGameLayers() {
    // Stateless adapters over the higher layers' own singletons.
    static cInstalledModelCache models;
    static cSequenceHeapPointers sequences;
    static cSectorHeapPointers sectors;
    static cFontVariantFlag fontVariant;
    static cMainPadReset pads;
    static cTouchStateFinger strokeFinger;
    static cGestureTrail gestureTrail;
    static cServicesBridge services;
    static cKeyboardPadMode keyboardPad;
    static cPlatformEventForwarder platformEvents;
    cSeam<iUnusedModels>::Register(models);
    cSeam<iSequenceHeapPointers>::Register(sequences);
    cSeam<iSectorHeapPointers>::Register(sectors);
    cSeam<iFontVariant>::Register(fontVariant);
    cSeam<iPadReset>::Register(pads);
    cSeam<iStrokeFinger>::Register(strokeFinger);
    cSeam<iGestureTrailDrawing>::Register(gestureTrail);
    cSeam<iServicesRequests>::Register(services);
    cSeam<iKeyboardPad>::Register(keyboardPad);
    cSeam<iPlatformEventSink>::Register(platformEvents);
}
