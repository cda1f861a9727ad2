#include "platform/ios/GameWiring.h"

#include "engine/foundation/Seam.h"

void WireGameLayers() {}
