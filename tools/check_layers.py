#!/usr/bin/env python3
"""Keeps the game's layers one-way.

A source file includes headers of its own layer and lower ones only, and a
library links libraries of its own layer and lower ones only, without
cycles. A test file ranks as the folder it mirrors, and a test program (or a
library of the tests) as the highest of its sources: it links nothing above
that, so the engine's tests run without the layers above it. Prints each
finding as path:line (relative to the tree) and exits 1; prints a one-line
summary and exits 0 when there is none.

Usage: tools/check_layers.py [--root DIR]   (default: this checkout)
"""

import argparse
import os
import re
import sys

# Folder -> layer, bottom to top. The longest folder that holds a path gives
# its layer; tools/ and bench/ hold none and are not checked.
LAYERS = {
    "platform/host": 0,
    "platform/base": 1,
    "engine/foundation": 2,
    "engine/core": 3,
    "engine/renderer": 3,
    "engine/world": 3,
    "engine/ai": 3,
    "engine/peds": 3,
    "engine/vehicles": 3,
    "engine/audio": 3,
    "script": 4,
    "gui": 5,
    "missions": 6,
    "services": 7,
    "ui": 7,
    "shell": 8,
}
CHECKED = sorted({folder.split("/")[0] for folder in LAYERS})
TOP = max(LAYERS.values())

# tests/<folder>/ takes the layer of <folder>, except where its tests need
# the whole game: the test game (tests/game, the game started as the shell
# starts it) and the fuzz targets (the loaders of every layer) rank with the
# shell on top, and so do the tests of the script runtime, the gui and the
# missions, whose programs start the game through the shell's wiring and
# the test game. The sample-data builder's tests (tests/tools) read what it
# writes back through whichever layer reads it; like tools/ itself they
# rank nowhere, so their files are not checked and give a program no rank.
TESTS = "tests"
TEST_FOLDERS = {
    "tests/game": TOP,
    "tests/fuzz": TOP,
    "tests/script": TOP,
    "tests/gui": TOP,
    "tests/missions": TOP,
    "tests/tools": None,
}
# The maker of test programs (its wrappers make them too), the keywords that
# open its argument lists, and the kinds add_library and add_executable take
# before their sources.
TEST_MAKERS = {"mvk_add_test"}
KEYWORD = re.compile(r"^[A-Z][A-Z0-9_]*$")
TARGET_KINDS = {"STATIC", "SHARED", "OBJECT", "MODULE", "INTERFACE", "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE"}
LIBRARY_MAKER = "mvk_add_library"
# A layer's one library is made (with its links) where the layers are
# listed, and filled by its folders; it belongs to their layer.
LAYER_MAKER = "mvk_add_layer"
LAYER_SOURCES = "mvk_add_layer_sources"
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    parts = path.split("/")
    if parts[0] == TESTS and len(parts) > 1:
        for folder, layer in TEST_FOLDERS.items():
            if parts[:2] == folder.split("/"):
                return layer
        return layer_of("/".join(parts[1:]))
    best = None
    for folder, layer in LAYERS.items():
        prefix = folder.split("/")
        if parts[:len(prefix)] == prefix and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return None if best is None else best[1]


def tree_files(root, suffixes, tops=CHECKED):
    """The files under the given folders, as sorted paths relative to root."""
    found = []
    for top in tops:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in files:
                if name.endswith(suffixes):
                    found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def check_includes(root, files):
    findings = []
    for path in files:
        layer = layer_of(path)
        if layer is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = layer_of(match.group(1))
                if target is not None and target > layer:
                    findings.append(f"{path}:{number}: includes {match.group(1)} (layer {target}) from layer {layer}")
    return findings


COMMAND_NAME = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")
UNQUOTED = re.compile(r'[^\s()#"]+')


def line_end(text, at):
    end = text.find("\n", at)
    return len(text) if end < 0 else end


def cmake_commands(text):
    """Each command of a CMake file: (name, line, [(argument, line), ...])."""
    commands = []
    at, line, size = 0, 1, len(text)
    while at < size:
        match = COMMAND_NAME.match(text, at)
        if text[at] == "#":
            at = line_end(text, at)
            continue
        if not match:
            line += text[at] == "\n"
            at += 1
            continue
        name, start, arguments, depth = match.group(1).lower(), line, [], 1
        at = match.end()
        while at < size and depth > 0:
            char = text[at]
            if char == "#":
                at = line_end(text, at)
            elif char in "()":
                depth += 1 if char == "(" else -1
                at += 1
            elif char == '"':
                end = at + 1
                while end < size and text[end] != '"':
                    end += 2 if text[end] == "\\" else 1
                arguments.append((text[at + 1:end], line))
                line += text.count("\n", at, end)
                at = end + 1
            elif char.isspace():
                line += char == "\n"
                at += 1
            else:
                word = UNQUOTED.match(text, at)
                arguments.append((word.group(0), line))
                at = word.end()
        commands.append((name, start, arguments))
    return commands


def parse_cmake(root, paths):
    """Each file's commands outside function bodies, and each function's
    parameters and body: calls inside a body are its template, not targets."""
    bodies, outside = {}, {}
    for path in paths:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            commands = cmake_commands(source.read())
        outside[path], function = [], None
        for command in commands:
            name, _, arguments = command
            if name == "function" and arguments:
                function = (arguments[0][0].lower(), [arg for arg, _ in arguments[1:]])
                bodies[function[0]] = (function[1], [])
            elif name == "endfunction":
                function = None
            elif function:
                bodies[function[0]][1].append(command)
            else:
                outside[path].append(command)
    return bodies, outside


def wrappers_of(seeds, bodies):
    """The seeds and each function that passes its own name on to one of them
    (a folder's wrapper)."""
    makers, grown = set(seeds), True
    while grown:
        grown = False
        for function, (parameters, body) in bodies.items():
            if function in makers or not parameters:
                continue
            if any(name in makers and arguments and arguments[0][0] == "${" + parameters[0] + "}"
                   for name, _, arguments in body):
                makers.add(function)
                grown = True
    return makers


def cmake_paths(root, tops):
    return tree_files(root, ("CMakeLists.txt", ".cmake"), tops)


def read_cmake(root):
    """The libraries of the tree and their links.

    A library is made with mvk_add_library or a function that passes its own
    name on to it (a folder's wrapper); it belongs to the layer of the folder
    its CMakeLists.txt is in.
    """
    paths = cmake_paths(root, CHECKED)
    if os.path.exists(os.path.join(root, "CMakeLists.txt")):
        paths.insert(0, "CMakeLists.txt")
    bodies, outside = parse_cmake(root, paths)
    makers = wrappers_of({LIBRARY_MAKER}, bodies)

    libraries, links, layered = {}, [], {}
    for path, commands in outside.items():
        layer = layer_of(os.path.dirname(path))
        for name, line, arguments in commands:
            if name == LAYER_SOURCES and arguments:
                layered.setdefault(arguments[0][0], set()).add(layer)
            elif (name in makers or name == LAYER_MAKER) and arguments:
                library = arguments[0][0]
                libraries[library] = (path, line, layer)
                words = [arg for arg, _ in arguments]
                if "DEPS" in words:
                    for dependency, at in arguments[words.index("DEPS") + 1:]:
                        if dependency == "SOURCES":
                            break
                        links.append((library, dependency, path, at))
            elif name == "target_link_libraries" and arguments:
                for dependency, at in arguments[1:]:
                    if dependency not in LINK_KEYWORDS:
                        links.append((arguments[0][0], dependency, path, at))
    # A layer library whose folders span layers gets the lowest of them, so
    # that each upward link of it shows.
    for library, layers in layered.items():
        if library in libraries:
            path, line, _ = libraries[library]
            known = sorted(layer for layer in layers if layer is not None)
            libraries[library] = (path, line, known[0] if known else None)
    links = [link for link in links if link[0] in libraries and link[1] in libraries]
    return libraries, links


def keyword_list(arguments, keyword):
    """The arguments after keyword up to the next keyword."""
    found, inside = [], False
    for argument, line in arguments:
        if KEYWORD.match(argument):
            inside = argument == keyword
        elif inside:
            found.append((argument, line))
    return found


def source_path(source, folder):
    """A source of a target as a path under the tree, or None when it is
    made at build time. A .cmake file is included from the top CMakeLists,
    so its relative paths start at the tree (folder "")."""
    for variable in ("${PROJECT_SOURCE_DIR}/", "${CMAKE_SOURCE_DIR}/"):
        if source.startswith(variable):
            return source[len(variable):]
    if source.startswith("${CMAKE_CURRENT_SOURCE_DIR}/"):
        source = source[len("${CMAKE_CURRENT_SOURCE_DIR}/"):]
    if "$" in source:
        return None
    return os.path.normpath(os.path.join(folder, source)).replace(os.sep, "/")


def read_test_cmake(root):
    """The test programs and the tests' own libraries and programs, each
    ranked by the highest layer of its sources, and their links.

    A test program is made with mvk_add_test or a function that passes its
    own name on to it; add_library, add_executable and mvk_add_library in
    the tests' CMake files make the others. A target none of whose sources
    has a layer has none.
    """
    paths = cmake_paths(root, [TESTS])
    everywhere = cmake_paths(root, ["cmake"]) + cmake_paths(root, CHECKED)
    bodies, outside = parse_cmake(root, everywhere + paths)
    makers = wrappers_of(TEST_MAKERS | {LIBRARY_MAKER}, bodies)

    sources, made, links = {}, {}, []
    for path in paths:
        folder = "" if path.endswith(".cmake") else os.path.dirname(path)
        for name, line, arguments in outside[path]:
            if not arguments:
                continue
            target, rest = arguments[0][0], arguments[1:]
            if name in makers:
                listed, deps = keyword_list(rest, "SOURCES"), keyword_list(rest, "DEPS")
            elif name in ("add_library", "add_executable"):
                if any(argument in ("ALIAS", "IMPORTED") for argument, _ in rest):
                    continue
                listed, deps = [arg for arg in rest if arg[0] not in TARGET_KINDS], []
            elif name == "target_sources" and target in made:
                listed, deps = [arg for arg in rest if arg[0] not in LINK_KEYWORDS], []
            elif name == "target_link_libraries" and target in made:
                listed, deps = [], [arg for arg in rest if arg[0] not in LINK_KEYWORDS]
            else:
                continue
            made.setdefault(target, (path, line))
            for source, _ in listed:
                resolved = source_path(source, folder)
                if resolved is not None:
                    sources.setdefault(target, []).append(resolved)
            links += [(target, dependency, path, at) for dependency, at in deps]

    targets = {}
    for target, (path, line) in made.items():
        known = [layer for layer in map(layer_of, sources.get(target, [])) if layer is not None]
        targets[target] = (path, line, max(known) if known else None)
    return targets, links


def check_links(libraries, links):
    findings = []
    for library, dependency, path, line in links:
        if library not in libraries or dependency not in libraries:
            continue
        layer, target = libraries[library][2], libraries[dependency][2]
        if layer is not None and target is not None and target > layer:
            findings.append(f"{path}:{line}: {library} depends on {dependency} (layer {target}) from layer {layer}")
    return findings


def check_cycles(libraries, links):
    """Each set of libraries that reach each other through their links: a
    link line would have to repeat them."""
    graph = {library: [] for library in libraries}
    where = {}
    for library, dependency, path, line in links:
        if dependency not in graph[library]:
            graph[library].append(dependency)
            where[(library, dependency)] = (path, line)

    # Tarjan's strongly connected components, without recursion.
    index, low, stack, on_stack, components = {}, {}, [], set(), []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(graph[start]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(graph[successor])))
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    component = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        component.append(member)
                        if member == node:
                            break
                    if len(component) > 1 or node in graph[node]:
                        components.append(sorted(component))

    findings = []
    for component in sorted(components):
        cycle = shortest_cycle(component[0], graph, set(component))
        path, line = where[(cycle[0], cycle[1])]
        members = ", ".join(component)
        findings.append(f"{path}:{line}: cycle of {len(component)} libraries: {members} "
                        f"({' -> '.join(cycle)})")
    return findings


def shortest_cycle(start, graph, members):
    """The shortest way from start through its links back to it."""
    previous, frontier = {start: None}, [start]
    while frontier:
        following = []
        for node in frontier:
            for successor in graph[node]:
                if successor == start:
                    cycle = [start]
                    while node is not None:
                        cycle.insert(0, node)
                        node = previous[node]
                    return cycle
                if successor in members and successor not in previous:
                    previous[successor] = node
                    following.append(successor)
        frontier = following
    return [start, start]


def main():
    parser = argparse.ArgumentParser(description="Checks that includes and links go down the layers only.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the tree to check (default: this checkout)")
    root = parser.parse_args().root

    sources = tree_files(root, (".h", ".cpp"), CHECKED + [TESTS])
    libraries, links = read_cmake(root)
    tests, test_links = read_test_cmake(root)
    includes = check_includes(root, sources)
    # A test target's links rank against the tree's libraries and the tests'
    # own; the tree's cycles are the tree's libraries' alone.
    upward_links = check_links(libraries, links) + check_links({**libraries, **tests}, test_links)
    cycles = check_cycles(libraries, links)
    for finding in includes + upward_links + cycles:
        print(finding)
    checked = f"{len(sources)} files, {len(libraries)} libraries, {len(tests)} test targets"
    if includes or upward_links or cycles:
        print(f"layers: upward includes {len(includes)}, upward links {len(upward_links)}, "
              f"library cycles {len(cycles)} ({checked})")
        return 1
    print(f"layers: every include and link goes down or within a layer, no library cycle ({checked})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
