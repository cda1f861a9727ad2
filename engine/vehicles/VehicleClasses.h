#pragma once
// Every vehicle class of the "Vehicle" entity pool in one include.

#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Bulldozer.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/JetSki.h"
#include "engine/vehicles/PoliceBoat.h"
#include "engine/vehicles/Tank.h"
#include "engine/vehicles/Tanker.h"
#include "engine/world/EntityPools.h"
