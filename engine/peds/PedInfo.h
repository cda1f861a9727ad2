#pragma once
// The ped table ("pedinfo.bin"): one row per ped type. What exists so far is
// its life: loaded at start-up and freed at shutdown. Its rows arrive with
// the peds; until then Load reads nothing.

class cPedInfo {
public:
    static bool Load();
    static void Free();
    static bool IsLoaded() { return sLoaded; }

private:
    static inline bool sLoaded = false;
};
