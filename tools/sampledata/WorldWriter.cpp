#include "tools/sampledata/WorldWriter.h"
