# Shared build settings and helpers for every target of the project.

# The compiler cache keys every object on paths relative to the checkout,
# so that a clone of the same tree in another folder (CI's) finds what a
# build here made: set on the launcher's command line, this holds for every
# build of the tree, however it is started. The precompiled headers are
# cached only with the two sloppinesses: the macros a header sees are the
# compiler's own check (-Winvalid-pch), and no header reads the clock.
find_program(MVK_CCACHE ccache)
if(MVK_CCACHE)
    set(MVK_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros ${MVK_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${MVK_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MVK_CCACHE_LAUNCHER})
endif()

# lld links a sanitized program several times faster than the system's
# default linker; with some three hundred test and benchmark programs that
# is most of a build that the compiler cache serves.
find_program(MVK_LLD ld.lld)
if(MVK_LLD)
    add_link_options(-fuse-ld=lld)
endif()

add_library(mvk_warnings INTERFACE)
target_compile_options(mvk_warnings INTERFACE -Wall -Wextra)
# GCC 12's optimiser reports overlapping copies inside std::string
# concatenation and uninitialised reads inside std::variant and
# std::function moves that cannot happen (its bugs 105329 and 105562); the
# checks stay on in unoptimised builds and with other compilers. The
# sanitized build is optimised too (-O1, below).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    if(MVK_SANITIZE)
        target_compile_options(mvk_warnings INTERFACE -Wno-restrict -Wno-maybe-uninitialized)
    else()
        target_compile_options(mvk_warnings INTERFACE
            $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-maybe-uninitialized>)
    endif()
endif()
if(MVK_WERROR)
    target_compile_options(mvk_warnings INTERFACE -Werror)
endif()

if(MVK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MVK_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Every library carries the fuzzer's coverage counters; only the fuzz
    # program links libFuzzer itself (-fsanitize=fuzzer). Asserts stay on
    # (a Debug build) and -O1 keeps the runs quick.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all -O1)
    add_link_options(-fsanitize=address,undefined)
elseif(MVK_SANITIZE)
    # Compressed debug sections: the sanitizers' reports still name files and
    # lines, and the build takes a third of the disk. -O1 runs the tests
    # several times faster than -O0; with frame pointers and no sibling
    # calls the reports' stacks stay whole.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all
                        -gz=zlib -O1 -fno-optimize-sibling-calls)
    add_link_options(-fsanitize=address,undefined -gz=zlib)
    # The undefined-behaviour checks' records are data with pointers in them;
    # a position-independent program would carry a relocation for each.
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()

# mvk_add_library(<name> SOURCES ... [DEPS ...])
# A static library of its own folder; the folder's parent is the include
# root, so code includes "engine/foundation/FixedMath.h" style paths.
function(mvk_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE mvk_warnings)
    set_property(GLOBAL APPEND PROPERTY MVK_LIBRARIES ${name})
endfunction()

# mvk_add_layer(<name> [DEPS ...])
# The one static library of a layer of the game (the engine's subsystems,
# the script runtime and library, the PDA and the rest of the gui, the
# missions), which links only the layers below it. The subsystems of one
# layer call each other freely; in one archive they need no repeating on a
# link line, and a program still takes only the objects it uses.
function(mvk_add_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    mvk_add_library(${name} DEPS ${ARG_DEPS})
endfunction()

# mvk_add_layer_sources(<layer> SOURCES ... [DEPS ...])
# A folder's part of its layer's library, with the packages it needs.
function(mvk_add_layer_sources layer)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    target_sources(${layer} PRIVATE ${ARG_SOURCES})
    if(ARG_DEPS)
        target_link_libraries(${layer} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# mvk_precompile_library_headers()
# Each library of many sources compiles the standard headers its sources
# include most once, for all of them: parsing them is half of a typical
# source's compile. Only the standard headers, so a source sees nothing of
# the game it does not include itself, and the layers stay as their
# includes say. A library of a few sources would spend more on its header
# than it saves. Called after every library is defined. A clang build (the
# test tree's, the fuzz build's) precompiles nothing: its headers would name
# the checkout's folder, which the compiler cache must not key on.
set(MVK_PRECOMPILED_STANDARD_HEADERS
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstdlib> <cstring> <functional> <memory> <mutex> <optional>
    <span> <string> <string_view> <utility> <vector>)
function(mvk_precompile_library_headers)
    get_property(libraries GLOBAL PROPERTY MVK_LIBRARIES)
    foreach(library IN LISTS libraries)
        get_target_property(sources ${library} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count GREATER_EQUAL 8)
            target_precompile_headers(${library} PRIVATE ${MVK_PRECOMPILED_STANDARD_HEADERS})
        endif()
    endforeach()
endfunction()

# A test program that runs longer than this has hung.
set(MVK_TEST_TIMEOUT 300)

# The libraries above the engine, with the test game that starts them all
# (tests/TestGame.cmake): a program that links none of them is a program of
# the engine's layers and gets the engine's runtime (mvk_add_test_runtime).
set(MVK_GAME_TOP_LIBRARIES mvk_script mvk_gui mvk_missions mvk_shell mvk_test_game mvk_test_mission_kit
    mvk_test_mission_answers mvk_test_hes_c01_steps)

# mvk_add_test_runtime()
# A sanitized program that links the engine's static libraries carries a
# copy of the whole game, a few hundred megabytes with the sanitizers' data;
# a hundred and more test and benchmark programs would fill the disk. So in
# sanitized builds the libraries with visible symbols go once into shared
# libraries, one placed first on every test and benchmark link line: it
# resolves what the program needs, and the static libraries after it add
# nothing. mvk_test_runtime_engine holds the engine and what is below it
# (and the sample-data writers); mvk_test_runtime the layers above, on top
# of it. A program of the engine's layers links only the first, so a call
# up a layer fails its link as it would in a static build. The
# hidden-visibility libraries (the services' and the UI toolkit's parts)
# keep no process-wide state and stay static. Called after every library is
# defined.
function(mvk_add_test_runtime)
    if(NOT MVK_SHARED_TEST_RUNTIME)
        return()
    endif()
    get_property(libraries GLOBAL PROPERTY MVK_LIBRARIES)
    set(engineMembers "")
    set(topMembers "")
    foreach(library IN LISTS libraries)
        get_target_property(visibility ${library} CXX_VISIBILITY_PRESET)
        if(visibility STREQUAL "hidden")
            continue()
        elseif(library IN_LIST MVK_GAME_TOP_LIBRARIES)
            list(APPEND topMembers ${library})
        else()
            list(APPEND engineMembers ${library})
        endif()
    endforeach()
    mvk_add_runtime_library(mvk_test_runtime_engine "${engineMembers}" "")
    mvk_add_runtime_library(mvk_test_runtime "${topMembers}" mvk_test_runtime_engine)
endfunction()

# mvk_add_runtime_library(<name> <members> <below>)
function(mvk_add_runtime_library name members below)
    # Written only when its text changes, so a new configure relinks nothing.
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/${name}.cpp"
        CONTENT "// Libraries of the game, whole, for the test and benchmark programs.\n")
    add_library(${name} SHARED "${CMAKE_BINARY_DIR}/${name}.cpp")
    set(wholeArchives "")
    foreach(member IN LISTS members)
        list(APPEND wholeArchives "$<TARGET_FILE:${member}>")
    endforeach()
    # The runtime below comes first, so what it holds is not copied again;
    # the members' own dependencies follow the archives, so the system
    # libraries and the hidden static parts they call are linked in too.
    target_link_libraries(${name} PRIVATE ${below}
        -Wl,--whole-archive ${wholeArchives} -Wl,--no-whole-archive ${members})
endfunction()

# mvk_link_test_runtime(<target> <deps>)
# The runtime a test or benchmark program links first (see
# mvk_add_test_runtime): the engine's when it uses nothing above it.
function(mvk_link_test_runtime target)
    if(NOT MVK_SHARED_TEST_RUNTIME)
        return()
    endif()
    set(runtime mvk_test_runtime_engine)
    foreach(dep IN LISTS ARGN)
        if(dep IN_LIST MVK_GAME_TOP_LIBRARIES)
            set(runtime mvk_test_runtime mvk_test_runtime_engine)
        endif()
    endforeach()
    # Both runtimes come before every static library, so none of those
    # lends the program a second copy of what a runtime holds. The C++
    # library follows them at once: the runtimes do not export their copies
    # of its template code, and a reference to one (from the test framework,
    # say) would otherwise pull in whichever archive member happens to hold
    # one, with every global of that member a second time.
    target_link_libraries(${target} PRIVATE ${runtime} stdc++)
endfunction()

# mvk_add_test(<name> SOURCES ... [DEPS ...] [ENV ...] [SHARDS n])
# A GoogleTest program that CTest runs whole: a sanitized process takes a
# few tenths of a second to start, and a game-level test starts its game
# once per process (tests/game/SharedGame.h), so tests that share a
# program share both. SHARDS splits a long program into n CTest entries
# (name/0 ... name/n-1), each a process running every n-th test, so that no
# entry holds up the run. A failing entry's output names its failing tests.
function(mvk_add_test name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    mvk_link_test_runtime(${name} ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} mvk_test_framework GTest::gtest GTest::gmock GTest::gtest_main
        mvk_warnings)
    # The test framework's headers, compiled once for the tree (tests/CMakeLists.txt).
    # (Not in a build that precompiles nothing: see the top CMakeLists.txt.)
    if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        target_precompile_headers(${name} REUSE_FROM mvk_test_framework)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # Any test may reach the game's audio start-up, which must never open the
    # machine's sound device: every test gets the silent driver.
    set(env "ALSOFT_DRIVERS=null" ${ARG_ENV})
    list(REMOVE_DUPLICATES env)
    # Run in the build tree's folder: see mvk_test_paths.
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${MVK_TEST_TIMEOUT})
        return()
    endif()
    mvk_add_test_shards(${name} ${name} ${ARG_SHARDS} "${env}")
endfunction()

# CTest entries name/0 .. name/(shards-1) running the test program target,
# each with its share of the tests the environment's filter leaves.
function(mvk_add_test_shards name target shards env)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}/${shard} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name}/${shard} PROPERTIES TIMEOUT ${MVK_TEST_TIMEOUT}
            ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()

# mvk_add_bench(<name> SOURCES ... [DEPS ...])
function(mvk_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    mvk_link_test_runtime(${name} ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark mvk_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # Beside the tests, each benchmark runs once briefly, so that one that
    # stops or trips the sanitizers is seen; its timings mean nothing
    # there. Benchmark worlds live until exit by design, so leaks at exit
    # are not reported.
    if(MVK_BUILD_TESTS)
        add_test(NAME bench/${name} COMMAND ${name} --benchmark_min_time=0.001 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(bench/${name} PROPERTIES LABELS bench ENVIRONMENT
            "ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0")
    endif()
endfunction()

# mvk_test_paths(<target> <NAME> <path> [<NAME> <path> ...])
# The files and folders a test or benchmark program reads (sources under
# the checkout, programs and data of the build tree), as string macros
# relative to the build tree's folder, which CTest runs every test and
# benchmark in. No compile line then names the checkout's folder, so a
# fresh clone of the same tree gets every object from the compiler cache.
function(mvk_test_paths target)
    set(paths ${ARGN})
    set(definitions "")
    list(LENGTH paths left)
    while(left GREATER 1)
        list(POP_FRONT paths name path)
        list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\"")
        list(LENGTH paths left)
    endwhile()
    target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# mvk_use_sample_sources(<target> <NAME> ...)
# The sources under tools/sample that the target reads, each as the macro
# MVK_SAMPLE_<NAME> (see mvk_test_paths).
set(MVK_SAMPLE_SOURCE_PATHS
    GESTURE_SOURCE gestures/gestures.txt
    PAK_SOURCES pak
    PEDINFO peds/pedinfo.txt
    PLAN city/plan.txt
    POPINFO peds/popinfo.txt
    SOUND_BANKS sound/banks.txt
    SOURCE .
    STREAMS streams/streams.txt
    TEXT text
    TIMECYCLE_SOURCE timecycle/timecycle.txt
    WORLD_SOURCE world/world.txt)
function(mvk_use_sample_sources target)
    set(paths "")
    foreach(name ${ARGN})
        list(FIND MVK_SAMPLE_SOURCE_PATHS ${name} at)
        if(at LESS 0)
            message(FATAL_ERROR "mvk_use_sample_sources: no sample source ${name}")
        endif()
        math(EXPR at "${at} + 1")
        list(GET MVK_SAMPLE_SOURCE_PATHS ${at} relative)
        set(path "${PROJECT_SOURCE_DIR}/tools/sample")
        if(NOT relative STREQUAL ".")
            string(APPEND path "/${relative}")
        endif()
        list(APPEND paths MVK_SAMPLE_${name} "${path}")
    endforeach()
    mvk_test_paths(${target} ${paths})
endfunction()

# mvk_use_sample_data(<target>)
# The target reads the built sample data set of this tree (tools/), named
# by MVK_SAMPLE_DATA.
function(mvk_use_sample_data target)
    add_dependencies(${target} mvk_sample_data_set)
    mvk_test_paths(${target} MVK_SAMPLE_DATA "${MVK_SAMPLE_DATA_DIR}")
endfunction()
