#include "tools/sampledata/TimeCycleWriter.h"
