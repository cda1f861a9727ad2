#include "engine/renderer/SequenceCameras.h"
