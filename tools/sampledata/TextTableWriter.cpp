#include "tools/sampledata/TextTableWriter.h"
