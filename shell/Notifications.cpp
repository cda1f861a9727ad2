/*
 * Gives all callers one shared notification centre, built on first use.
 */
#include "shell/Notifications.h"

cNotificationCenter& DefaultNotificationCenter() {
    static cNotificationCenter center;
    return center;
}
