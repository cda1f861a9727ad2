#include "engine/renderer/SkidMarks.h"
