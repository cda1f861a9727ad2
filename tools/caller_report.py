#!/usr/bin/env python3
"""Lists what the product code builds and nobody uses.

Three lists over engine/, gui/, platform/, services/, script/, missions/,
ui/ and shell/ (tests/, tools/ and bench/ are not read: a use there does not
count):

1. Functions and methods with no caller outside their own files. A
   function's own files are the header that declares it, the files of the
   same stem beside it (Foo.cpp, Foo-inl.h, Foo.inl) and, for a method, every
   file that defines a member of its class (the sibling .cpp files of the
   class family). "unused" means no use at all in the product, "own files"
   a use only there. Private methods and file-local functions (static, in
   an unnamed namespace, or declared in a .cpp only) are listed only when
   unused, and so are a virtual that another class overrides (a hook its
   own class calls) and a method whose own files take its address
   (&cClass::Name, or a name handed to a macro such as MVK_SCRIPT_FN: a
   state or callback its class registers). Constructors, destructors,
   operators, deleted functions and overrides (called through their base)
   are not listed.
2. Data members written (assigned, incremented, set in a constructor's
   initialiser list or by a designated initialiser) and never read.
3. Event words (the enumerators of the enums named e...Event, such as
   kPedEventFired or kPlayerEventBusted) posted and never subscribed,
   subscribed and never posted, or neither (a constant set to a word, as
   kDiveEvent = kPlayerEventTask155, counts as the word); and the script
   broadcast's hooks (the On... members passed to Broadcast) that no script
   process overrides, or whose broadcast no producer reaches (depth 2).

Then the allowlist's stale entries: those that name something listed no
more (it has its caller now) or nothing that exists.

How it reads the code, and so what it can miss: it is a tokenizer with a
brace tracker, not a compiler. A use is any mention of the name (a call, a
member pointer, a table entry) outside comments and strings, credited to
every function or member of that name whose header the using file includes
(directly or not); so a name shared by two classes that one file sees both
of counts as used for both, overloads count as one, and a use that comes
through a template, a macro argument or a function pointer built elsewhere
counts wherever the name is written. Overrides are credited by name alone.
A member handed on by reference or whose address is taken counts as read
(the callee may only write it), and so does one filled through a method
call of its own (mList.push_back); one read only by copying its whole
record (memcpy, a byte view) is listed though it is read; positional
aggregate initialisers are not seen as writes. An event counts as posted
or subscribed where its word is named on a line (or else in a function)
that calls Post...,
Fire..., Broadcast... or Subscribe..., On..., and only when that function
has a caller that itself has a caller (depth 2, by the same name rule;
main counts as reached): words computed from numbers alone, events kept as
named sEvent members (outside those enums) and enums whose words do not
read k...Event (the services' application events) are not followed.
Nested classes of one name in two namespaces count as one class.

Usage: tools/caller_report.py [--root DIR] [--allowlist FILE] [--out FILE]
Writes the report to FILE (default build/caller-report.txt under the root),
prints the counts per top folder and where the report is; exits 0 unless it
cannot run at all.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

PRODUCT = ("engine", "gui", "platform", "services", "script", "missions", "ui", "shell")
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl", ".mm")
HEADER_EXTENSIONS = (".h", ".hpp", ".inl")

KEYWORDS = set("""
alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class
concept const consteval constexpr constinit const_cast continue co_await co_return
co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept
nullptr operator private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void
volatile wchar_t while final override size_t int8_t int16_t int32_t int64_t uint8_t
uint16_t uint32_t uint64_t std
""".split())
ASSIGN_OPS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}
WRITE_HINTS = ASSIGN_OPS | {"++", "--", "[", ".", "->"}
# The last field of a use: read (False), written (True) or its address taken.
ADDRESS = 2
POST_NAME = re.compile(r"^(Post|Fire|Raise|Broadcast|Trigger|Notify)")
SUBSCRIBE_NAME = re.compile(r"^(Subscribe|On[A-Z]|Listen)")
EVENT_ENUM = re.compile(r"^e\w*Event$")

TOKEN = re.compile(
    r"[A-Za-z_]\w*|\d[\w.']*|::|->\*?|<<=|>>=|\+\+|--|[-+*/%&|^!=<>]=|&&|\|\||\.\.\.|\S")


# --- reading a file ---------------------------------------------------------

LITERAL = re.compile(
    r"""\d[\w']*|//[^\n]*|/\*.*?\*/|\bR"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""",
    re.S)


def blank_literal(match):
    text = match.group()
    first = text[0]
    if first.isdigit():
        return text
    if first == "/":
        return "\n" * text.count("\n")
    return first * 2 + "\n" * text.count("\n") if first in "'\"" else '""' + "\n" * text.count("\n")


def strip_source(text):
    """The text with comments, string and character literals blanked (lines
    kept), preprocessor lines blanked; the #define bodies are returned apart
    as (line, text), since their names are uses."""
    stripped = LITERAL.sub(blank_literal, text)
    lines = stripped.split("\n")
    defines = []
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.lstrip().startswith("#"):
            first = k
            body = [line]
            while lines[k].rstrip().endswith("\\") and k + 1 < len(lines):
                lines[k] = ""
                k += 1
                body.append(lines[k])
            lines[k] = ""
            directive = " ".join(part.rstrip("\\") for part in body)
            m = re.match(r"\s*#\s*define\s+\w+(\([^)]*\))?(.*)", directive)
            if m:
                defines.append((first + 1, m.group(2)))
        k += 1
    return "\n".join(lines), defines


def tokenize(text):
    tokens, lines = [], []
    findall = TOKEN.findall
    for number, line in enumerate(text.split("\n"), 1):
        if line:
            found = findall(line)
            if found:
                tokens += found
                lines += [number] * len(found)
    return tokens, lines


def is_ident(token):
    return token[0].isalpha() or token[0] == "_"


def split_top(tokens, separator):
    """tokens split at separator where no bracket is open."""
    parts, current, depth = [], [], 0
    for t in tokens:
        if t in "([{":
            depth += 1
        elif t in ")]}":
            depth -= 1
        if t == separator and depth == 0:
            parts.append(current)
            current = []
        else:
            current.append(t)
    parts.append(current)
    return parts


def strip_template(header):
    """The header without its leading template <...> clauses and attributes."""
    i = 0
    while i < len(header):
        if header[i] == "template" and i + 1 < len(header) and header[i + 1] == "<":
            depth, j = 0, i + 1
            while j < len(header):
                if header[j] == "<":
                    depth += 1
                elif header[j] == ">":
                    depth -= 1
                    if depth == 0:
                        break
                elif header[j] == ">>":
                    depth -= 2
                    if depth <= 0:
                        break
                j += 1
            i = j + 1
        elif header[i] == "[" and i + 1 < len(header) and header[i + 1] == "[":
            j = i
            while j + 1 < len(header) and not (header[j] == "]" and header[j + 1] == "]"):
                j += 1
            i = j + 2
        else:
            break
    return header[i:]


class Entity:
    """A function (all overloads of one name in one scope) or a data member."""

    def __init__(self, kind, scope, name):
        self.kind = kind  # "function" or "member"
        self.scope = scope  # the class ("cPed"), "Gui::" style namespace, or "" for a free function
        self.name = name
        self.cls = None  # the class name of a method or member
        self.sites = []  # (path, line) of declarations and definitions
        self.decl_files = set()
        self.local = False
        self.private = False
        self.override = False
        self.virtual = False
        self.skip = False

    def key(self):
        return f"{self.scope}::{self.name}" if self.scope else self.name


class FileInfo:
    def __init__(self, path):
        self.path = path
        self.includes = []
        self.uses = []  # (name, line, function key or None, class of the function, write flag)
        self.class_defs = set()  # classes whose members this file defines out of line
        self.classes = set()  # classes declared here


class Parser:
    """One file's declarations and uses."""

    def __init__(self, model, info, text):
        self.model = model
        self.info = info
        self.local_file = not info.path.endswith(HEADER_EXTENSIONS)
        stripped, defines = strip_source(text)
        for m in re.finditer(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
            info.includes.append(m.group(1))
        self.tokens, self.lines = tokenize(stripped)
        for line, body in defines:
            for name in re.findall(r"[A-Za-z_]\w*", body):
                if name not in KEYWORDS:
                    info.uses.append((name, line, None, None, False))

    # scopes: ("ns", name, anonymous) ("class", name, access) ("func", key, cls)
    # ("block",) ("init", continues_header) ("enum", enum name)
    def run(self):
        tokens, lines = self.tokens, self.lines
        stack = [("ns", "", False)]
        header, header_start = [], 0
        function = None  # the scope entry of the function whose body is read
        i, n = 0, len(tokens)
        while i < n:
            t = tokens[i]
            top = stack[-1]
            if function is not None:
                if t == "{":
                    stack.append(("block",))
                elif t == "}":
                    if stack.pop() is function:
                        function = None
                elif (t[0].isalpha() or t[0] == "_") and t not in KEYWORDS:
                    self.use(i, function)
                i += 1
                continue
            if top[0] in ("init", "enum"):
                if t == "{":
                    stack.append(("init", True))
                elif t == "}":
                    stack.pop()
                    if top[0] == "enum":
                        header = []
                elif top[0] == "enum" and is_ident(t) and tokens[i - 1] in ("{", ","):
                    self.model.add_enumerator(top[1], t, self.info.path, lines[i],
                                              tokens[i + 2] if i + 2 < n and tokens[i + 1] == "=" else None)
                elif is_ident(t) and t not in KEYWORDS:
                    if tokens[i - 1] == "." and i + 1 < n and tokens[i + 1] == "=":
                        self.use(i, None, write=True)  # a designated initialiser
                    else:
                        self.use(i, None)
                i += 1
                continue
            # namespace or class scope
            if t == ":" and top[0] == "class" and len(header) == 1 and header[0] in ("public", "private", "protected"):
                stack[-1] = ("class", top[1], header[0])
                header = []
            elif t == ";":
                self.statement(header, header_start, stack, None)
                header = []
            elif t == "{":
                kind = self.classify(header)
                if kind == "ns":
                    names = [h for h in header if is_ident(h) and h not in ("namespace", "inline", "extern")]
                    stack.append(("ns", "::".join(names), not names and "namespace" in header))
                    header = []
                elif kind == "class":
                    name, access = self.class_head(header, stack)
                    stack.append(("class", name, access))
                    header = []
                elif kind == "enum":
                    stripped = strip_template(header)
                    names = [h for h in stripped if is_ident(h) and h not in ("enum", "class", "struct")]
                    stack.append(("enum", names[0] if names else ""))
                    self.statement(header, header_start, stack, None, enum=True)
                elif kind == "init_in_ctor":
                    stack.append(("init", True))
                    header.append("{")
                    # A brace initialiser of the constructor's list: the
                    # header goes on after it.
                    j = self.skip_braces(i)
                    for k in range(i + 1, j):
                        if is_ident(tokens[k]) and tokens[k] not in KEYWORDS:
                            self.use(k, None)
                    header.append("}")
                    stack.pop()
                    i = j + 1
                    continue
                elif kind == "func":
                    key, cls = self.statement(header, header_start, stack, i)
                    function = ("func", key, cls)
                    stack.append(function)
                    header = []
                else:
                    stack.append(("init", True))
            elif t == "}":
                if len(stack) > 1:
                    stack.pop()
                header = []
            else:
                if not header:
                    header_start = i
                header.append(t)
            i += 1

    def skip_braces(self, i):
        depth = 0
        for j in range(i, len(self.tokens)):
            if self.tokens[j] == "{":
                depth += 1
            elif self.tokens[j] == "}":
                depth -= 1
                if depth == 0:
                    return j
        return len(self.tokens) - 1

    @staticmethod
    def current_function(stack):
        for s in reversed(stack):
            if s[0] == "func":
                return s
        return None

    def classify(self, header):
        if "namespace" in header or header[:1] == ["extern"] and len(header) == 1:
            return "ns"
        stripped = strip_template(header)
        if stripped[:1] == ["enum"]:
            return "enum"
        if stripped[:1] in (["class"], ["struct"], ["union"]) or stripped[:2] in (["typedef", "struct"],):
            return "class"
        if "(" in header:
            first = header.index("(")
            before = header[:first]
            if "=" in before and not (len(before) >= 2 and before[-2] == "operator"):
                return "init"
            # A brace initialiser in a constructor's list follows a name;
            # the body follows ")", "}" or a qualifier.
            close = self.close_paren(header, first)
            if close is not None and ":" in header[close + 1:]:
                last = header[-1]
                if is_ident(last) and last not in ("const", "noexcept", "override", "final", "mutable") or last == ">":
                    return "init_in_ctor"
            return "func"
        return "init"

    @staticmethod
    def close_paren(header, first):
        depth = 0
        for j in range(first, len(header)):
            if header[j] == "(":
                depth += 1
            elif header[j] == ")":
                depth -= 1
                if depth == 0:
                    return j
        return None

    def class_head(self, header, stack):
        stripped = strip_template(header)
        j = 1
        if stripped[:2] == ["typedef", "struct"]:
            j = 2
        while j < len(stripped) and (stripped[j] == "alignas" or stripped[j] in ("(", ")") or stripped[j].isdigit()):
            j += 1
        name = ""
        # the class name: the last name before ":" or the end, past any
        # qualifier (Gui::cWnd) and "final"
        colon = len(stripped)
        for k in range(j, len(stripped)):
            if stripped[k] == ":":
                colon = k
                break
        names = [h for h in stripped[j:colon] if is_ident(h) and h not in ("final", "alignas") and not h.isdigit()]
        if names:
            name = names[-1]
        elif stripped[:2] == ["typedef", "struct"]:
            name = ""
        bases = []
        if colon < len(stripped):
            for part in split_top(stripped[colon + 1:], ","):
                part = [p for p in part if p not in ("public", "private", "protected", "virtual")]
                base = ""
                for p in part:
                    if p == "<":
                        break
                    if is_ident(p):
                        base = p
                if base:
                    bases.append(base)
        outer = [s[1] for s in stack if s[0] == "class"]
        if name:
            self.model.add_class(name, self.info.path, outer[-1] if outer else None, bases)
            self.info.classes.add(name)
        access = "private" if stripped[:1] == ["class"] else "public"
        return name or "<anonymous>", access

    def use(self, i, function, write=None):
        tokens = self.tokens
        name = tokens[i]
        if write is None:
            tokens = self.tokens
            following = tokens[i + 1] if i + 1 < len(tokens) else ""
            write = (following in WRITE_HINTS or (i > 0 and tokens[i - 1] in ("++", "--"))) and self.is_write(i)
            if not write and self.address_taken(i):
                write = ADDRESS
        key = function[1] if function else None
        cls = function[2] if function else None
        self.info.uses.append((name, self.lines[i], key, cls, write))

    def address_taken(self, i):
        """&Name, &cClass::Name, or a name handed to a macro (MVK_SCRIPT_FN(cClass::Name)),
        which is how a class registers its own states and callbacks."""
        tokens = self.tokens
        j = i - 1
        if j >= 1 and tokens[j] == "::":
            j -= 2
        if j < 0:
            return False
        if tokens[j] == "&":
            return True
        return tokens[j] == "(" and j > 0 and tokens[j - 1].isupper() and is_ident(tokens[j - 1])

    def is_write(self, i):
        tokens, n = self.tokens, len(self.tokens)
        if i > 0 and tokens[i - 1] in ("++", "--") and (i < 2 or tokens[i - 2] not in (".", "->")):
            return True
        j = i + 1
        while j < n:
            t = tokens[j]
            if t == "[":
                depth = 0
                while j < n:
                    if tokens[j] == "[":
                        depth += 1
                    elif tokens[j] == "]":
                        depth -= 1
                        if depth == 0:
                            break
                    j += 1
                j += 1
            elif t in (".", "->") and j + 1 < n and is_ident(tokens[j + 1]) and (j + 2 >= n or tokens[j + 2] != "("):
                j += 2
            else:
                break
        return j < n and (tokens[j] in ASSIGN_OPS or tokens[j] in ("++", "--"))

    def statement(self, header, start, stack, body_index, enum=False):
        """A declaration at namespace or class scope; returns the key and the
        class of the function whose body starts at body_index."""
        top = stack[-1]
        in_class = top[0] == "class"
        anonymous_ns = any(s[0] == "ns" and s[2] for s in stack)
        namespace = "::".join(s[1] for s in stack if s[0] == "ns" and s[1])
        raw = header
        header = strip_template(header)
        if not in_class and len(header) >= 3 and header[-2] == "=" and is_ident(header[-1]) and is_ident(header[-3]):
            # a constant that names another (kDiveEvent = kPlayerEventTask155)
            self.model.constants[header[-1]].add(header[-3])
        if not header or header[0] in ("using", "typedef", "friend", "static_assert", "return", "namespace") or enum:
            return None, None
        if header[0] in ("class", "struct", "union", "enum") and "(" not in header:
            return None, None
        tokens_offset = start + (len(raw) - len(header))
        if "(" in header:
            first = header.index("(")
            before = header[:first]
            if "=" in before and not (len(before) >= 2 and before[-2] == "operator"):
                if in_class:
                    self.member_declarators(header, tokens_offset, top[1])
                return None, None
            if not before:
                return None, None
            name = before[-1]
            if not is_ident(name) or name in KEYWORDS:
                return None, None
            qualifier = []
            k = len(before) - 2
            while k >= 1 and before[k] == "::" and is_ident(before[k - 1]):
                qualifier.insert(0, before[k - 1])
                k -= 2
            prev = before[k] if k >= 0 else None
            if prev in ("<", ",", "(") or (len(before) == 1 and not qualifier and not in_class and body_index is None):
                # a type in a template argument, or a call at namespace scope
                # (a macro): no declaration
                if len(before) == 1 and not in_class:
                    self.info.uses.append((name, self.lines[tokens_offset + first - 1], None, None, False))
                return None, None
            close = self.close_paren(header, first)
            tail = header[close + 1:] if close is not None else []
            line = self.lines[tokens_offset + first - 1]
            cls = top[1] if in_class else (qualifier[-1] if qualifier else None)
            is_ctor = name == cls or prev == "~" or "operator" in before or (qualifier and name == qualifier[-1])
            if qualifier:
                self.info.class_defs.add(qualifier[-1])
            # A constructor's initialiser list writes its members.
            if close is not None and ":" in tail:
                colon = tail.index(":")
                for part in split_top(tail[colon + 1:], ","):
                    if part and is_ident(part[0]):
                        self.info.uses.append((part[0], line, None, cls, True))
                        for t in part[1:]:
                            if is_ident(t) and t not in KEYWORDS:
                                self.info.uses.append((t, line, None, cls, False))
            # default arguments are uses
            if close is not None:
                for part in split_top(header[first + 1:close], ","):
                    if "=" in part:
                        for t in part[part.index("=") + 1:]:
                            if is_ident(t) and t not in KEYWORDS:
                                self.info.uses.append((t, line, None, None, False))
            if is_ctor or name.isupper() and not in_class and not qualifier:
                return (f"{cls}::{name}" if cls else name), cls
            if in_class:
                scope = top[1]
            elif qualifier:
                scope = "::".join(qualifier)
            else:
                scope = namespace
            local = not in_class and not qualifier and (anonymous_ns or "static" in header[:first])
            if local:
                scope = f"{self.info.path}:{scope}" if scope else self.info.path
            entity = self.model.function(scope, name)
            entity.local = entity.local or local
            entity.sites.append((self.info.path, line))
            if body_index is None:
                entity.decl_files.add(self.info.path)
            if in_class:
                entity.cls = top[1]
                if top[2] == "private":
                    entity.private = True
            elif qualifier:
                entity.cls = qualifier[-1]
            if "override" in tail or "final" in tail:
                entity.override = True
            if "virtual" in header[:first]:
                entity.virtual = True
            if tail[:3] == ["=", "delete"] or "delete" in tail and "=" in tail:
                entity.skip = True
            key = entity.key()
            return key, entity.cls
        if in_class:
            self.member_declarators(header, tokens_offset, top[1])
        return None, None

    def member_declarators(self, header, offset, cls):
        if header[0] in ("static", "constexpr", "inline") and ("constexpr" in header or "const" in header):
            return
        if "static" in header[:3]:
            return
        for part in split_top(header, ","):
            name = None
            for k, t in enumerate(part):
                if t in ("=", "{", "[", ":", "("):
                    break
                if is_ident(t) and t not in KEYWORDS:
                    name = t
                    index = k
            if name is None:
                continue
            entity = self.model.member(cls, name)
            entity.sites.append((self.info.path, self.lines[offset + header.index(part[0]) if part else offset]))
            # uses inside a default initialiser
            for t in part[index + 1:]:
                if is_ident(t) and t not in KEYWORDS:
                    self.info.uses.append((t, self.lines[offset], None, None, False))


# --- the model of the whole tree ---------------------------------------------

class Model:
    def __init__(self, root):
        self.root = root
        self.files = {}
        self.functions = {}
        self.members = {}
        self.classes = defaultdict(set)  # class -> declaring files
        self.outer = {}
        self.bases = defaultdict(set)
        self.enumerators = {}  # name -> (enum, path, line, alias)
        self.constants = defaultdict(set)  # name -> namespace-scope constants set to it
        self.closure_memo = {}
        self.ancestor_memo = {}

    def function(self, scope, name):
        key = (scope, name)
        entity = self.functions.get(key)
        if entity is None:
            entity = self.functions[key] = Entity("function", scope, name)
        return entity

    def member(self, cls, name):
        key = (cls, name)
        entity = self.members.get(key)
        if entity is None:
            entity = self.members[key] = Entity("member", cls, name)
            entity.cls = cls
        return entity

    def add_class(self, name, path, outer, bases):
        self.classes[name].add(path)
        if outer:
            self.outer[name] = outer
        self.bases[name].update(bases)

    def add_enumerator(self, enum, name, path, line, alias):
        if EVENT_ENUM.match(enum) and re.match(r"^k\w*Event", name):
            self.enumerators[name] = (enum, path, line, alias if alias and alias in self.enumerators else None)

    def paths(self):
        found = []
        for top in PRODUCT:
            base = os.path.join(self.root, top)
            for folder, dirs, names in os.walk(base):
                dirs.sort()
                for name in sorted(names):
                    if name.endswith(SOURCE_EXTENSIONS):
                        full = os.path.join(folder, name)
                        found.append(os.path.relpath(full, self.root).replace(os.sep, "/"))
        return found

    def read_files(self, paths):
        for path in paths:
            with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as handle:
                text = handle.read()
            info = FileInfo(path)
            self.files[path] = info
            Parser(self, info, text).run()
        return self

    def read(self, jobs):
        """Reads every product file, in jobs processes for a large tree; the
        parts merge in a fixed order, so the result is the same."""
        paths = self.paths()
        if jobs <= 1 or len(paths) < 200:
            self.read_files(paths)
            return
        chunks = [paths[i::jobs] for i in range(jobs)]
        import concurrent.futures
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            parts = list(pool.map(read_part, [(self.root, chunk) for chunk in chunks]))
        for part in parts:
            self.merge(part)
        self.files = {path: self.files[path] for path in sorted(self.files)}

    def merge(self, part):
        self.files.update(part.files)
        for target, source in ((self.functions, part.functions), (self.members, part.members)):
            for key, entity in source.items():
                mine = target.get(key)
                if mine is None:
                    target[key] = entity
                    continue
                mine.sites += entity.sites
                mine.decl_files |= entity.decl_files
                mine.cls = mine.cls or entity.cls
                for flag in ("local", "private", "override", "virtual", "skip"):
                    setattr(mine, flag, getattr(mine, flag) or getattr(entity, flag))
        for name, files in part.classes.items():
            self.classes[name] |= files
        self.outer.update(part.outer)
        for name, bases in part.bases.items():
            self.bases[name] |= bases
        for name, value in part.enumerators.items():
            self.enumerators.setdefault(name, value)
        for name, constants in part.constants.items():
            self.constants[name] |= constants

    def closure(self, path):
        """The product headers path includes, directly or not."""
        memo = self.closure_memo
        if path in memo:
            return memo[path]
        memo[path] = frozenset()
        result = set()
        info = self.files.get(path)
        if info:
            for include in info.includes:
                target = include if include in self.files else None
                if target is None:
                    local = os.path.normpath(os.path.join(os.path.dirname(path), include)).replace(os.sep, "/")
                    target = local if local in self.files else None
                if target:
                    result.add(target)
                    result |= self.closure(target)
        memo[path] = frozenset(result)
        return memo[path]

    def family(self, entity):
        files = set(f for f, _ in entity.sites)
        cls = entity.cls
        seen = set()
        while cls and cls not in seen:
            seen.add(cls)
            files |= self.classes.get(cls, set())
            files |= self.class_def_files.get(cls, set())
            cls = self.outer.get(cls)
        for path in list(files):
            if path.endswith(HEADER_EXTENSIONS):
                stem = os.path.splitext(path)[0]
                for suffix in (".cpp", ".cc", ".mm", "-inl.h", "_inl.h", "Inl.h", ".inl"):
                    if stem + suffix in self.files:
                        files.add(stem + suffix)
        return files

    def ancestors(self, cls):
        cached = self.ancestor_memo.get(cls)
        if cached is not None:
            return cached
        result, todo = set(), [cls]
        while todo:
            c = todo.pop()
            if c in result:
                continue
            result.add(c)
            todo.extend(self.bases.get(c, ()))
        self.ancestor_memo[cls] = result
        return result

    def index(self):
        self.class_def_files = defaultdict(set)
        for info in self.files.values():
            for cls in info.class_defs:
                self.class_def_files[cls].add(info.path)
        self.uses = defaultdict(list)
        for info in self.files.values():
            path = info.path
            for name, line, key, cls, write in info.uses:
                self.uses[name].append((path, line, key, cls, write))
        # the family, its headers and the declaring sites of every entity
        for entity in list(self.functions.values()) + list(self.members.values()):
            entity.family = self.family(entity)
            entity.headers = {f for f in entity.family if f.endswith(HEADER_EXTENSIONS)}
            entity.site_set = set(entity.sites)
            entity.visible_cache = {}

    def visible(self, entity, path):
        if entity.override or not entity.headers:
            return True
        cache = entity.visible_cache
        seen = cache.get(path)
        if seen is None:
            seen = cache[path] = path in entity.family or not entity.headers.isdisjoint(self.closure(path))
        return seen

    def outside_uses(self, entity):
        """The uses of a function outside its own files."""
        result = []
        for use in self.uses.get(entity.name, ()):
            path = use[0]
            if path in entity.family:
                continue
            if self.visible(entity, path):
                result.append(use)
        return result

    def any_use(self, entity):
        for use in self.uses.get(entity.name, ()):
            if (use[0], use[1]) in entity.site_set and use[2] is None:
                continue
            if use[0] in entity.family or self.visible(entity, use[0]):
                # a use inside the function's own body is recursion, not a caller
                if use[2] is not None and use[2] == entity.key():
                    continue
                return True
        return False

    def function_by_key(self, key):
        if key is None:
            return None
        scope, _, name = key.rpartition("::")
        return self.functions.get((scope, name))

    def live(self, entity, depth):
        """True when something uses entity: a use outside its own files
        (for depth above 0, in a function that is live at depth - 1), a use
        in its own files by a function live at the same depth, or a use at
        namespace scope (a table)."""
        if entity is None:
            return True
        memo_key = (id(entity), depth)
        memo = self.live_memo
        if memo_key in memo:
            return memo[memo_key]
        memo[memo_key] = False  # a cycle reaches nothing by itself
        own_key = entity.key()
        result = False
        for use in self.uses.get(entity.name, ()):
            path, line, key = use[0], use[1], use[2]
            if key is None and (path, line) in entity.site_set:
                continue
            if key == own_key:
                continue
            inside = path in entity.family
            if not inside and not self.visible(entity, path):
                continue
            caller = self.function_by_key(key)
            if key is None or caller is None or key == "main":
                result = True
            elif inside:
                result = self.live(caller, depth)
            else:
                result = depth == 0 or self.live(caller, depth - 1)
            if result:
                break
        memo[memo_key] = result
        return result


def read_part(job):
    root, paths = job
    return Model(root).read_files(paths)


# --- the three lists ----------------------------------------------------------

def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def first_site(entity):
    headers = [s for s in entity.sites if s[0].endswith(HEADER_EXTENSIONS)]
    return min(headers or entity.sites)


def overridden_elsewhere(model, entity, overrides):
    for other in overrides.get(entity.name, ()):
        if other.cls and entity.cls in model.ancestors(other.cls) and other.cls != entity.cls:
            return True
    return False


def address_taken_at_home(model, entity):
    for path, line, key, cls, write in model.uses.get(entity.name, ()):
        if write == ADDRESS and path in entity.family:
            return True
    return False


def uncalled_functions(model):
    overrides = defaultdict(list)
    for entity in model.functions.values():
        if entity.override:
            overrides[entity.name].append(entity)
    items = []
    for entity in model.functions.values():
        if entity.skip or entity.override or not entity.sites or entity.name == "main":
            continue
        local = entity.local or entity.private or not any(f.endswith(HEADER_EXTENSIONS) for f, _ in entity.sites)
        if model.outside_uses(entity):
            continue
        used = model.any_use(entity)
        if local and used:
            continue
        if used and entity.virtual and overridden_elsewhere(model, entity, overrides):
            continue  # a hook that its own class calls and others fill in
        if used and entity.cls and address_taken_at_home(model, entity):
            continue  # a state or callback that its own class registers
        path, line = first_site(entity)
        label = entity.key() if not entity.local else entity.name
        items.append((path, line, label, "own files" if used else "unused", entity))
    return items


def unread_members(model):
    items = []
    for entity in model.members.values():
        if not entity.sites:
            continue
        lineage_cache = {}
        writes, reads = [], 0
        for use in model.uses.get(entity.name, ()):
            path, line, key, cls, write = use
            if (path, line) in entity.site_set and key is None and not write:
                continue
            if path in entity.family:
                ok = True
            elif cls is not None:
                if cls not in lineage_cache:
                    lineage_cache[cls] = entity.cls in model.ancestors(cls)
                ok = lineage_cache[cls] or model.visible(entity, path)
            else:
                ok = model.visible(entity, path)
            if not ok:
                continue
            if write is True:
                writes.append((path, line))
            else:
                reads += 1
                break
        if writes and not reads:
            path, line = first_site(entity)
            w = min(writes)
            items.append((path, line, entity.key(), f"written at {w[0]}:{w[1]}", entity))
    return items


def event_sites(model, name):
    """(kind, path, line, live) of each mention of an event word."""
    sites = []
    enum_path = model.enumerators.get(name, (None, None))[1]
    for path, line, key, cls, write in model.uses.get(name, ()):
        if key is None and path == enum_path:
            continue
        info = model.files[path]
        kind = statement_kind(model, info, line, key)
        if kind is None:
            continue
        function = model.function_by_key(key)
        sites.append((kind, path, line, key, function is None or model.live(function, 1)))
    return sites


def statement_kind(model, info, line, key):
    names = model.statement_names.get((info.path, line))
    if names is None:
        return None
    for candidates in (names, [key.rpartition("::")[2]] if key else [], model.body_names.get(key, ())):
        post = any(POST_NAME.match(n) for n in candidates)
        subscribe = any(SUBSCRIBE_NAME.match(n) for n in candidates)
        if post != subscribe:
            return "post" if post else "subscribe"
    return None


def index_statements(model):
    """The names each line and each function body calls, for the events."""
    model.statement_names = {}
    model.body_names = defaultdict(set)
    for info in model.files.values():
        by_line = defaultdict(set)
        for name, line, key, cls, write in info.uses:
            by_line[line].add(name)
            if key:
                model.body_names[key].add(name)
        for line, names in by_line.items():
            model.statement_names[(info.path, line)] = names


def events(model):
    index_statements(model)
    items = []
    groups = defaultdict(list)
    for name, (enum, path, line, alias) in model.enumerators.items():
        if name.endswith("Count") or name.endswith("First") or name.endswith("Last"):
            continue
        groups[alias or name].append(name)
        groups[alias or name].extend(sorted(model.constants.get(name, ())))
    for head, names in groups.items():
        enum, path, line, _ = model.enumerators[head]
        sites = []
        for name in names:
            sites += event_sites(model, name)
        posted = [s for s in sites if s[0] == "post" and s[4]]
        subscribed = [s for s in sites if s[0] == "subscribe" and s[4]]
        if posted and subscribed:
            continue
        dormant = [s for s in sites if not s[4]]
        if posted:
            what = "posted, never subscribed"
        elif subscribed:
            what = "subscribed, never posted"
        else:
            what = "neither posted nor subscribed"
        shown = posted or subscribed
        if shown:
            where = min((s[1], s[2]) for s in shown)
            what += f" ({'posted' if shown[0][0] == 'post' else 'subscribed'} at {where[0]}:{where[1]})"
        for kind in ("post", "subscribe"):
            through = sorted({s[3] for s in dormant if s[0] == kind and s[3]})
            if through:
                more = f" and {len(through) - 3} more" if len(through) > 3 else ""
                what += f"; {'posted' if kind == 'post' else 'subscribed'} only in {', '.join(through[:3])}{more}, which nothing reaches"
        label = " = ".join(sorted(names, key=lambda n: n != head))
        items.append((path, line, label, what, None))
    # The script broadcast: hooks handed to Broadcast.
    hooks = {}
    for use in model.uses.get("Broadcast", ()):
        path, line, key, cls, write = use
        names = model.statement_names.get((path, line), set())
        for hook in names:
            if hook.startswith("On") and (cls, hook) in model.functions:
                hooks.setdefault(hook, []).append((path, line, key, cls))
    for hook, sites in sorted(hooks.items()):
        base = sites[0][3]
        base_entity = model.functions[(base, hook)]
        overriders = [e for (scope, name), e in model.functions.items()
                      if name == hook and e.override and base in model.ancestors(scope) and scope != base]
        reached = any(model.function_by_key(key) is None or model.live(model.function_by_key(key), 2)
                      for _, _, key, _ in sites)
        if overriders and reached:
            continue
        if not overriders and not reached:
            what = "broadcast hook: neither reached nor overridden"
        elif not overriders:
            what = "broadcast hook: broadcast, overridden by no script process"
        else:
            what = "broadcast hook: overridden, but no producer reaches its broadcast"
        path, line = first_site(base_entity)
        items.append((path, line, base_entity.key(), what, base_entity))
    return items


# --- the allowlist --------------------------------------------------------------

def read_allowlist(path):
    entries = []
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            parts = text.split(None, 1)
            entries.append((number, parts[0], parts[1].strip() if len(parts) > 1 else ""))
    return entries


def matches(entry, label):
    if entry == label:
        return True
    if "::" in entry:
        # the class may be written with its namespace (kena01::cKEN_A01::Name);
        # a member's entry never covers a free function of the same name
        return label.endswith("::" + entry) or ("::" in label and entry.endswith("::" + label))
    return label.rpartition("::")[2] == entry or entry in label.split(" = ")


def known(model, entry):
    name = entry.rpartition("::")[2]
    if name in model.enumerators:
        return True
    for (scope, n), e in list(model.functions.items()) + list(model.members.items()):
        if n == name and ("::" not in entry or matches(entry, e.key())):
            return True
    return False


# --- the report -----------------------------------------------------------------

def build_report(root, allowlist_path, jobs=1):
    model = Model(root)
    model.read(jobs)
    model.index()
    model.live_memo = {}
    lists = [
        ("functions with no caller outside tests and their own files", uncalled_functions(model)),
        ("values written and never read", unread_members(model)),
        ("events posted and never subscribed, or subscribed and never posted", events(model)),
    ]
    entries = read_allowlist(allowlist_path)
    used_entries = set()
    kept_lists = []
    for title, items in lists:
        kept = []
        for item in items:
            hit = [e for e in entries if matches(e[1], item[2])]
            if hit:
                used_entries.update(e[0] for e in hit)
            else:
                kept.append(item)
        kept_lists.append((title, sorted(kept, key=lambda i: (i[0], i[1], i[2])), len(items) - len(kept)))
    stale = []
    allow_rel = os.path.relpath(os.path.abspath(allowlist_path), root)
    if allow_rel.startswith(".."):
        allow_rel = allowlist_path
    for number, name, reason in entries:
        if number in used_entries:
            if not reason:
                stale.append((allow_rel, number, name, "gives no reason"))
            continue
        why = "now has its caller (nothing it names is listed)" if known(model, name) else "names nothing that exists"
        stale.append((allow_rel, number, name, why))
    return model, kept_lists, stale


def write_report(kept_lists, stale, out):
    counts = defaultdict(lambda: [0, 0, 0])
    lines = []
    lines.append("# What the product code builds and nobody uses (tools/caller_report.py).")
    lines.append("# One finding a line: path:line  name  what; sections by folder. Allowlist: "
                 "tools/caller_report_allowlist.txt.")
    for index, (title, items, allowed) in enumerate(kept_lists):
        lines.append("")
        lines.append(f"== {index + 1}. {title}: {len(items)} ({allowed} allowlisted)")
        by_folder = defaultdict(list)
        for item in items:
            by_folder[folder_of(item[0])].append(item)
            counts[item[0].split("/")[0]][index] += 1
        for folder in sorted(by_folder):
            lines.append(f"-- {folder} ({len(by_folder[folder])})")
            for path, line, label, what, _ in by_folder[folder]:
                lines.append(f"{path}:{line}  {label}  {what}")
    lines.append("")
    lines.append(f"== 4. stale allowlist entries: {len(stale)}")
    for path, number, name, why in stale:
        lines.append(f"{path}:{number}  {name}  {why}")
    summary = []
    for top in PRODUCT:
        c = counts.get(top, [0, 0, 0])
        summary.append(f"{top}: {c[0]} functions, {c[1]} values, {c[2]} events")
    lines.insert(2, "# " + "; ".join(summary))
    folder = os.path.dirname(out)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(out, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")
    return summary


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--allowlist", default=None)
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    allowlist = args.allowlist or os.path.join(root, "tools", "caller_report_allowlist.txt")
    out = args.out or os.path.join(root, "build", "caller-report.txt")
    jobs = max(1, min(4, os.cpu_count() or 1))
    _, kept_lists, stale = build_report(root, allowlist, jobs)
    summary = write_report(kept_lists, stale, out)
    for line in summary:
        print("caller report: " + line)
    print(f"caller report: {len(stale)} stale allowlist entries")
    print(f"caller report: written to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
