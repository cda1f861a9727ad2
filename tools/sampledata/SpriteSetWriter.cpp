#include "tools/sampledata/SpriteSetWriter.h"
