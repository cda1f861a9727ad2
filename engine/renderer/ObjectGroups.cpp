#include "engine/renderer/ObjectGroups.h"

bool cObjectGroups::LoadDefinition() { return false; }
void cObjectGroups::SetDefinition(std::span<const uint8_t>) {}
uint16_t cObjectGroups::DefinitionModel(int32_t, int32_t, int32_t) const { return 0; }
void cObjectGroups::SetRowState(int32_t, int32_t) {}
bool cObjectGroups::Register(cWorldModelInstance&) { return true; }
void cObjectGroups::Unregister(cWorldModelInstance&) {}
void cObjectGroups::Refresh() {}
void cObjectGroups::Clear() {}
const cObjectGroups::sRegistration* cObjectGroups::FindRegistration(const cWorldModelInstance&) const {
    return nullptr;
}

cObjectGroups& ObjectGroups() {
    static cObjectGroups groups;
    return groups;
}
