#include "tools/sampledata/Bitmap2dWriter.h"
