/*
 * The query returns at once and reports nothing to its caller.
 */
#include "platform/ios/CloudSaves.h"

void StartCloudSaveQuery() {}
