#include "tools/sampledata/ModelWriter.h"
