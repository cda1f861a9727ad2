#include "engine/peds/BulletTracers.h"

void DrawBulletTracers() {}
