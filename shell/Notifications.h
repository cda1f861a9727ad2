#pragma once
// The shell's default notification centre: the delegate observes the
// notifications the shell's own objects post there. Main thread.

#include "platform/host/system/NotificationCenter.h"

cNotificationCenter& DefaultNotificationCenter();
