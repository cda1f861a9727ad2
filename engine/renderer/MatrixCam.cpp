#include "engine/renderer/MatrixCam.h"
