#include "engine/renderer/Trails.h"

void cTrails::DrawAll() {}

cTrails& Trails() {
    static cTrails trails;
    return trails;
}
