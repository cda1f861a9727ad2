#include "platform/ios/ServicesBridge.h"

#include <string>

namespace {

std::string gLocalePriority;  // main thread only, like every bridge call

}  // namespace

void IOS_ZentrikSetLocalePriority(const char* languageCode) {
    if (languageCode == nullptr) return;
    gLocalePriority = languageCode;
}

std::string_view LastLocalePriority() { return gLocalePriority; }

void ClearLocalePriority() { gLocalePriority.clear(); }
