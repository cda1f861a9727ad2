#include "engine/core/ProgressRecord.h"
