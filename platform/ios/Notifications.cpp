/*
 * One notification center for the process, built on first use.
 */
#include "platform/ios/Notifications.h"

cNotificationCenter& DefaultNotificationCenter() {
    static cNotificationCenter center;
    return center;
}
