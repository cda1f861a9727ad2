#include "tools/sampledata/TextureWriter.h"
