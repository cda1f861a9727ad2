#include "script/runtime/ScriptEmailManager.h"

// No mission script has registered its mails yet: none matches.
int32_t cScriptEmailManager::GetUnlockMission(uint32_t /*body*/, uint32_t /*subject*/) { return kNoMission; }
