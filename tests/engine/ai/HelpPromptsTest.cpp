/*
 * Sets help prompts and scripted actions for two players, then checks that clearing the actions
 * spares the prompts and that the reset empties those.
 */
#include "engine/ai/HelpPrompts.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpPromptsTest, ResetsEmptyThePromptsAndTheScriptedActions) {
    SetPlayerHelpPrompt(0, 1201);
    SetPlayerHelpPrompt(1, 1202);
    SetScriptedPlayerAction(0, 4);
    SetScriptedPlayerAction(1, 9);
    // Index 2 is past the last player: the write is ignored.
    SetPlayerHelpPrompt(2, 5);
    EXPECT_EQ(PlayerHelpPrompt(2), kNoHelpPrompt);

    ClearScriptedPlayerActions();
    EXPECT_EQ(ScriptedPlayerAction(0), kNoScriptedAction);
    EXPECT_EQ(ScriptedPlayerAction(1), kNoScriptedAction);
    EXPECT_EQ(PlayerHelpPrompt(0), 1201);

    ResetHelpPrompts();
    EXPECT_EQ(PlayerHelpPrompt(0), kNoHelpPrompt);
    EXPECT_EQ(PlayerHelpPrompt(1), kNoHelpPrompt);
}

}  // namespace
