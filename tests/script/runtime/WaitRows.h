#pragma once
// The probe's waits of one process as "kind | subject | can fire" lines,
// sorted, so a test can compare the whole list at once.

#include <algorithm>
#include <string>
#include <vector>

#include "script/runtime/ScriptProbe.h"

inline std::vector<std::string> WaitRows(const cScriptProcessBase& process) {
    cScriptProbe& probe = ScriptProbe();
    std::vector<std::string> out;
    for (const sScriptWait& wait : probe.ListWaits(process)) {
        const bool canFire = wait.outlook == eWaitOutlook::kCanFire;
        out.push_back(std::string(probe.WaitKindName(wait.kind)) + " | " + wait.subject + " | " +
                      (canFire ? "can fire" : "cannot fire"));
    }
    std::ranges::sort(out);
    return out;
}
