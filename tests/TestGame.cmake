# The game of the test and benchmark programs: the process's shared game,
# the sample game session and the shell harness on the sample data, the
# record of the world's state, the shell's game played from an input script,
# the headless script runner with its injectors, the mini-games' harness
# the hands that play mini-games by a finger and the player who plays the
# game through from a new game or a save.
# One static library, compiled once for every program that runs the game.
add_library(mvk_test_game STATIC
    tests/game/SharedGame.cpp
    tests/game/FirstMissionStandIn.cpp
    tests/game/SampleGameSession.cpp
    tests/game/WorldState.cpp
    tests/game/WorldStateSections.cpp
    tests/game/ScriptedRun.cpp
    tests/game/FrameDrawing.cpp
    tests/game/WalkAt.cpp
    tests/shell/ShellHarness.cpp
    tests/script/runtime/HeadlessScriptRunner.cpp
    tests/script/runtime/ScriptInjectors.cpp
    tests/gui/minigames/MiniGameHarness.cpp
    tests/gui/minigames/MiniGameHands.cpp
    tests/game/PlayThrough.cpp
)
target_include_directories(mvk_test_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mvk_test_game
    PUBLIC mvk_shell mvk_platform_host mvk_missions mvk_script mvk_gui mvk_engine    PRIVATE mvk_warnings)
mvk_use_sample_data(mvk_test_game)
