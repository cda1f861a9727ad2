#include "engine/vehicles/VehicleInfo.h"
