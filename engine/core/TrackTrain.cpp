#include "engine/core/TrackTrain.h"
