#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads what the notices of a static Qt build need from Qt's source tree and
writes it as one JSON file beside the built Qt, so the programs' notices can be
made after the source is gone:

    windows-qt-notices.py SOURCE_DIR OUTPUT.json [KEY=VALUE]...

- every third-party piece that Qt's source names in a qt_attribution.json
  file: its name, version, copyright, licence and licence text, and the
  object files that hold its code (its own sources, and Qt's sources that
  include one of its files), so a link map tells whether it was linked;
- for Qt's own sources, by object name, their paths, the licence their SPDX
  line states and their copyright lines, and the folder of each Qt module
  and plugin;
- the licence texts of Qt's LICENSES folder;
- the KEY=VALUE pairs given (how this Qt was built).
"""
import glob
import json
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".mm")
HEADER_SUFFIXES = (".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)")
# Conditions on these systems alone are false in a Windows build.
OTHER_SYSTEMS = re.compile(
    r"\bQ_OS_(DARWIN|MACOS|MAC|OSX|APPLE|IOS|TVOS|WATCHOS|UNIX|LINUX|ANDROID|WASM|QNX|VXWORKS|INTEGRITY|HURD"
    r"|FREEBSD|NETBSD|OPENBSD|SOLARIS|HPUX|AIX|CYGWIN)\b"
)
SPDX = re.compile(r"SPDX-License-Identifier:\s*(.+?)\s*(?:\*/)?$", re.MULTILINE)
TARGET = re.compile(r"qt_internal_add_(?:module|plugin)\(\s*(\w+)")
# Sources of documentation snippets, host tools and bundled libraries: their
# names (main.cpp ...) must not lend their licence lines to Qt's own objects.
NOT_IN_LIBRARIES = re.compile(r"/(doc|tools|3rdparty|examples)/")
COPYRIGHT = re.compile(r"(Copyright \([Cc]\).+?)\s*(?:\*/)?$", re.MULTILINE)


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


def attribution_entries(path):
    """The entries of one qt_attribution.json: an object or a list of them.
    Qt's files repeat keys (the last one counts) and break strings over lines."""
    data = json.loads(read_text(path), strict=False)
    return data if isinstance(data, list) else [data]


def includes(text):
    """The files a source includes, less those under a condition that names
    only other systems than Windows (Q_OS_DARWIN, Q_OS_UNIX ...)."""
    skipped = []  # one entry per open #if: is its current branch skipped?
    found = []
    for line in text.splitlines():
        condition = CONDITION.match(line)
        if condition:
            keyword, rest = condition.groups()
            if keyword in ("if", "ifdef", "ifndef"):
                skipped.append(keyword != "ifndef" and other_systems_only(rest))
            elif keyword == "elif" and skipped:
                skipped[-1] = other_systems_only(rest)
            elif keyword == "else" and skipped:
                skipped[-1] = False
            elif keyword == "endif" and skipped:
                skipped.pop()
            continue
        match = INCLUDE.match(line)
        if match and not any(skipped):
            found.append(match.group(1))
    return found


def other_systems_only(condition):
    return bool(OTHER_SYSTEMS.search(condition)) and "!" not in condition and "WIN" not in condition


def files_under(path):
    if os.path.isfile(path):
        return [path]
    found = []
    for root, _, names in os.walk(path):
        found += [os.path.join(root, name) for name in names]
    return found


def entry_files(directory, entry, tree):
    """The files an entry covers: its Files or Path (beside it, else the one
    file of that name under src/), or else its whole folder; and whether they
    were named."""
    names = entry.get("Files") or entry.get("Path")
    if not names:
        return files_under(directory), False
    covered = []
    for name in names.split():
        matches = glob.glob(os.path.join(directory, name)) or tree.by_name.get(os.path.basename(name), [])[:1]
        for match in matches:
            covered += files_under(match)
    return [os.path.normpath(f) for f in covered], True


def licence_text(directory, entry, licences):
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    if isinstance(files, str):
        files = [files]
    texts = [
        read_text(os.path.join(directory, name)) for name in files if os.path.isfile(os.path.join(directory, name))
    ]
    if not texts and entry.get("LicenseId") in licences:
        texts = [licences[entry["LicenseId"]]]
    return "\n\n".join(text.strip("\n") for text in texts)


def copyright_text(directory, entry):
    """Its Copyright, or the text of its CopyrightFile."""
    text = entry.get("Copyright", "")
    if isinstance(text, list):
        text = "\n".join(text)
    path = os.path.join(directory, entry.get("CopyrightFile", ""))
    if not text and entry.get("CopyrightFile") and os.path.isfile(path):
        text = read_text(path)
    return text.strip()


class SourceTree:
    """Qt's sources under src/: who includes what, and each one's licence line."""

    def __init__(self, root):
        self.root = root
        self.files = [
            f for f in files_under(os.path.join(root, "src")) if f.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES)
        ]
        self.by_name = {}
        for path in self.files:
            self.by_name.setdefault(os.path.basename(path), []).append(path)
        self.includers = {}  # included file -> files that include it
        self.licences = {}  # object name -> its sources: path, SPDX expressions, copyright lines
        self.targets = {}  # Qt module or plugin -> the folder of its CMakeLists.txt
        for path in self.files:
            text = read_text(path)
            for included in includes(text):
                target = self.resolve(path, included)
                if target:
                    self.includers.setdefault(target, set()).add(path)
            if path.endswith(SOURCE_SUFFIXES) and not NOT_IN_LIBRARIES.search(path):
                head = text[:3000]
                self.licences.setdefault(os.path.basename(path) + ".obj", []).append(
                    {
                        "path": os.path.relpath(path, root),
                        "licences": sorted(set(SPDX.findall(head))),
                        "copyrights": sorted(set(COPYRIGHT.findall(head))),
                    }
                )
        for path in files_under(os.path.join(root, "src")):
            if os.path.basename(path) == "CMakeLists.txt":
                for target in TARGET.findall(read_text(path)):
                    self.targets.setdefault(target, os.path.relpath(os.path.dirname(path), root))

    def resolve(self, includer, included):
        """The file an #include names: beside the includer, by its path's tail,
        or by a name that only one file under src/ has."""
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), included))
        if os.path.isfile(beside):
            return beside
        candidates = self.by_name.get(os.path.basename(included), [])
        tail = [part for part in included.split("/") if part not in ("", ".", "..")]
        if len(tail) > 1:
            matching = [c for c in candidates if c.split(os.sep)[-len(tail) :] == tail]
            if len(matching) == 1:
                return matching[0]
        return candidates[0] if len(candidates) == 1 else None

    def objects_of(self, covered, named):
        """The object files holding code of the covered files: those compiled
        on their own, and the sources that include one of them directly (a
        library's own headers only when its entry names them: code that calls
        a library includes its headers without holding its code)."""
        objects = {os.path.basename(f) + ".obj" for f in covered if f.endswith(SOURCE_SUFFIXES)}
        followed = [f for f in covered if named or f.endswith(SOURCE_SUFFIXES)]
        for path in followed:
            for includer in self.includers.get(path, ()):
                if includer.endswith(SOURCE_SUFFIXES):
                    objects.add(os.path.basename(includer) + ".obj")
        return sorted(objects)


def main():
    root, output, *pairs = sys.argv[1:]
    licences = {
        os.path.splitext(name)[0]: read_text(os.path.join(root, "LICENSES", name))
        for name in sorted(os.listdir(os.path.join(root, "LICENSES")))
    }
    tree = SourceTree(root)
    pieces = []
    for path in sorted(glob.glob(os.path.join(root, "src", "**", "qt_attribution.json"), recursive=True)):
        directory = os.path.dirname(path)
        for entry in attribution_entries(path):
            covered, named = entry_files(directory, entry, tree)
            pieces.append(
                {
                    "id": entry.get("Id", ""),
                    "name": entry.get("Name", ""),
                    "version": entry.get("Version", ""),
                    "licence": entry.get("License", ""),
                    "licence_id": entry.get("LicenseId", ""),
                    "copyright": copyright_text(directory, entry),
                    "homepage": entry.get("Homepage", ""),
                    "attribution_file": os.path.relpath(path, root),
                    "licence_text": licence_text(directory, entry, licences),
                    "objects": tree.objects_of(covered, named),
                }
            )
    data = dict(pair.split("=", 1) for pair in pairs)
    data.update(
        {
            "third_party": pieces,
            "own_sources": dict(sorted(tree.licences.items())),
            "targets": dict(sorted(tree.targets.items())),
            "licences": licences,
        }
    )
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output + ".tmp", "w", encoding="utf-8") as file:
        json.dump(data, file, ensure_ascii=False, indent=1)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
