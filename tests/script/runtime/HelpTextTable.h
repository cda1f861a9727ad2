#pragma once
// A main text table for tests whose code shows help texts by id: the help
// box takes a text only when its table holds it. The table is written from
// its file layout ("DS_WQT", the count, each entry as its length and its
// units) into a test bundle, loaded for the life of the object and unloaded
// with the help box emptied after.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/HUDText.h"
#include "tests/platform/host/TestFolders.h"

class cHelpTextTable {
public:
    // Every id up to the highest gets a text of its own ("text <id>").
    explicit cHelpTextTable(const std::vector<uint16_t>& ids) {
        MakeTextHeap();
        RomArchive().InitWithoutResourceManager();
        uint16_t count = 0;
        for (const uint16_t id : ids) count = std::max<uint16_t>(count, static_cast<uint16_t>(id + 1));
        std::vector<uint8_t> bytes = {'D', 'S', '_', 'W', 'Q', 'T'};
        Append(bytes, count);
        for (uint16_t id = 0; id < count; ++id) {
            const std::string text = "text " + std::to_string(id);
            Append(bytes, static_cast<uint16_t>(text.size()));
            for (const char c : text) Append(bytes, static_cast<uint16_t>(c));
        }
        WriteWholeFile(mFolders.Bundle() / "E_MAIN.wqt", bytes);
        EXPECT_TRUE(LoadMainText("E_MAIN.wqt"));
    }
    ~cHelpTextTable() {
        HUDText::Shutdown();
        UnloadMainText();
    }
    cHelpTextTable(const cHelpTextTable&) = delete;
    cHelpTextTable& operator=(const cHelpTextTable&) = delete;

private:
    static void Append(std::vector<uint8_t>& out, uint16_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }

    cTestFolders mFolders;
};
