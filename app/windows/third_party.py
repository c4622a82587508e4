#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The third-party components linked into the Windows programs, found in the
linker's map of each program, with their notices:

    third_party.py --map kalvit.exe=kalvit.map --map kalvit-convert.exe=... \\
        --own BUILD_DIR --qt-prefix QT --qt-data QT/share/kalvit/qt-notices.json \\
        --copying COPYING --version 1.0 \\
        --notices THIRD-PARTY-NOTICES.txt --copying-out COPYING.txt --json third-party.json

Every file the link took (an archive member or an object file) belongs to
Kalvit itself (under BUILD_DIR), to Qt (under QT: a Qt module or plugin, or
a third-party piece that Qt's source names in a qt_attribution.json file), or
to a Debian package of the MinGW-w64 toolchain (a piece of PIECES below).
A file of none of them stops the run: every linked component has a notice.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

# Debian's copyright-file licence names -> SPDX identifiers (others become
# LicenseRef-MinGW-w64-<name>).
DEBIAN_LICENCES = {
    "expat": "MIT",
    "BSD-3-clause": "BSD-3-Clause",
    "BSD-2-clause": "BSD-2-Clause",
    "BSD-2-clause-NetBSD": "BSD-2-Clause",
    "ISC": "ISC",
    "ZPL-2.1": "ZPL-2.1",
}
# Older or loose names in Qt's attribution files -> SPDX identifiers.
LOOSE_IDS = {"GPL-2.0": "GPL-2.0-only", "LGPL-2.1": "LGPL-2.1-only", "or": "OR", "and": "AND", "with": "WITH"}


@dataclass
class Piece:
    """A component outside Qt: the linked files of a Debian package that are
    its, its licence and where its notice text comes from."""

    name: str
    package: str  # the package that ships its files (dpkg -S)
    files: str  # regular expression on the linked file's name
    copyright: str
    licence: str = ""  # SPDX expression; without it, made from the stanzas' licences
    stanzas: str = ""  # regular expression on the Files: lines of the package's copyright file
    texts: list = field(default_factory=list)  # functions giving further licence texts


def gcc_exception():
    """The GCC Runtime Library Exception 3.1, as Debian's GCC copyright file holds it."""
    text = read("/usr/share/doc/gcc-mingw-w64-base/copyright")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("presumption that third-party software is unaffected", start)
    return text[start : text.index("\n\n", end)]


def gpl3():
    """The GNU General Public License, version 3"""
    return read("/usr/share/common-licenses/GPL-3")


# The MinGW-w64 pieces a static link may take.
PIECES = [
    Piece(
        name="GCC runtime libraries (libstdc++, libgcc)",
        package="g\\+\\+-mingw-w64-x86-64-posix|gcc-mingw-w64-x86-64-posix",
        files=r"lib(stdc\+\+|supc\+\+|gcc|gcc_eh|ssp|ssp_nonshared|atomic|quadmath)\.a|crt(begin|end|fastmath)\.o",
        licence="GPL-3.0-or-later WITH GCC-exception-3.1",
        copyright="Copyright (C) 1986-2022 Free Software Foundation, Inc.",
        texts=[gcc_exception, gpl3],
    ),
    Piece(
        name="winpthreads (MinGW-w64 POSIX threads)",
        package="mingw-w64-x86-64-dev",
        files=r"lib(win)?pthread\.a",
        copyright="Copyright (c) 2011-2016 mingw-w64 project; Copyright (c) 2010 Lockless Inc.",
        stanzas=r"mingw-w64-libraries/winpthreads/(?!tests)",
    ),
    Piece(
        name="MinGW-w64 runtime (start-up code, C runtime glue, import libraries)",
        package="mingw-w64-x86-64-dev",
        files=r"(?!lib(win)?pthread\.a).*\.(a|o)",  # all else of the package: winpthreads has its own
        copyright="Copyright (c) 2009-2016 the mingw-w64 project and the contributors named below",
        stanzas=r"\*$|mingw-w64-crt/(?!profile/|testcases/)",  # not the profiler and tests
    ),
]


def read(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


# ---- the link map ----


def linked_files(map_path):
    """(file, member) for every archive member the link took and every object
    file it loaded; member is None for an object file."""
    lines = read(map_path).splitlines()
    taken = set()
    in_members = False
    for line in lines:
        if line.startswith("Archive member included"):
            in_members = True
            continue
        if in_members and line and not line.startswith(" "):
            match = re.match(r"(.+\.a)\((.+)\)$", line)
            if match:
                taken.add((os.path.realpath(match.group(1)), match.group(2)))
            elif not line.startswith(" "):
                in_members = line.startswith("/") or line.startswith(".")
        match = re.match(r"LOAD (.+\.(o|obj))$", line)
        if match:
            taken.add((os.path.realpath(match.group(1)), None))
    return taken


# ---- Qt ----


class Qt:
    def __init__(self, prefix, data_path):
        self.prefix = os.path.realpath(prefix)
        self.data = json.loads(read(data_path))
        self.version = self.data["qt_version"]
        self.targets = self.imported_targets()
        self.by_object = {}
        for piece in self.data["third_party"]:
            for name in piece["objects"]:
                self.by_object.setdefault(name, []).append(piece)

    def imported_targets(self):
        """Installed file (relative to the prefix) -> the Qt target it belongs to."""
        owners = {}
        for root, _, names in os.walk(os.path.join(self.prefix, "lib", "cmake")):
            for name in names:
                if not name.endswith("Targets-release.cmake"):
                    continue
                text = read(os.path.join(root, name))
                for block in re.finditer(r"set_target_properties\(Qt6::(\w+) PROPERTIES(.*?)\n\s*\)", text, re.S):
                    target = re.sub(r"_(resources_\d+|init)$", "", block.group(1))
                    for path in re.findall(r'"\$\{_IMPORT_PREFIX\}/([^"]+)"', block.group(2)):
                        owners[os.path.normpath(path)] = target
        return owners

    def owns(self, path):
        return path.startswith(self.prefix + os.sep)

    def components(self, path, member):
        """The components a linked Qt file belongs to: (key, details) pairs."""
        relative = os.path.normpath(os.path.relpath(path, self.prefix))
        target = self.targets.get(relative)
        if target is None:
            raise LookupError(f"{path}: no Qt target installs it")
        name = member or os.path.basename(path)
        found = []
        for piece in self.pieces_of(target, name):
            found.append(("qt-3rdparty:" + piece["id"], self.third_party(piece)))
        if not target.startswith("Bundled"):
            found.append(("qt:" + target, self.module(target, name)))
        if not found:
            raise LookupError(f"{path}({name}): a file of Qt's bundled {target} that no qt_attribution.json names")
        return found

    def pieces_of(self, target, name):
        """The third-party pieces an object holds. A name that several pieces
        share (adler32.c in zlib and FreeType) counts for those of the
        bundled library whose name it is linked from, if any."""
        pieces = self.by_object.get(name, [])
        if target.startswith("Bundled") and len(pieces) > 1:
            key = target[len("Bundled") :].lower()
            own = [p for p in pieces if key in p["attribution_file"].lower()]
            pieces = own or pieces
        elif len(pieces) > 1:
            pieces = [p for p in pieces if "/3rdparty/" not in p["attribution_file"]] or pieces
        return pieces

    def own_sources(self, target, name):
        """The sources an object of a Qt module or plugin may come from: of
        those with its name, the ones in the target's folder if any."""
        sources = self.data["own_sources"].get(name, [])
        folder = self.data["targets"].get(target)
        inside = [s for s in sources if folder and s["path"].startswith(folder + "/")]
        return inside or sources

    def module(self, target, name):
        """A Qt module or plugin: the licences and copyright lines of its
        linked sources (generated ones, such as moc's, are under the module's
        own licence, LGPL-3.0-only)."""
        licences = set()
        copyrights = set()
        sources = self.own_sources(target, name)
        for source in sources:
            licences.update(chosen_licence(expression) for expression in source["licences"])
            copyrights.update(source["copyrights"])
        if not sources:
            licences.add("LGPL-3.0-only")
        kind = "plugin " if target.endswith("Plugin") else ""
        return {
            "name": f"Qt {kind}{target}",
            "version": self.version,
            "licences": licences,
            "copyrights": copyrights,
            "origin": f"Qt {self.version} (qtbase), Debian source package qt6-base {self.data['qt_source_version']}",
            "texts": {},
            "references": {},
        }

    def third_party(self, piece):
        licence = spdx(piece["licence_id"] or piece["licence"])
        return {
            "name": piece["name"],
            "version": piece["version"].split("\n")[0].strip() or f"as bundled with Qt {self.version}",
            "licences": {licence},
            "copyrights": {piece["copyright"].strip()},
            "origin": f"bundled with Qt {self.version} ({piece['attribution_file']})",
            "texts": {piece["name"]: piece["licence_text"]},
            "references": {ref: piece["licence_text"] for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", licence)},
        }


def chosen_licence(expression):
    """Qt's own files offer a choice (LicenseRef-Qt-Commercial OR
    LGPL-3.0-only OR ...): Kalvit takes LGPL-3.0-only where offered, else the
    free ones."""
    options = [o.strip() for o in expression.split(" OR ") if o.strip() != "LicenseRef-Qt-Commercial"]
    if "LGPL-3.0-only" in options:
        return "LGPL-3.0-only"
    return options[0] if len(options) == 1 else "(" + " OR ".join(options) + ")"


def spdx(expression):
    """An attribution's licence as an SPDX expression: loose names made exact,
    names SPDX does not know made LicenseRef- identifiers."""
    if not expression:
        return "LicenseRef-Unstated"
    words = re.split(r"(\s+|\(|\))", expression)
    out = []
    for word in words:
        word = LOOSE_IDS.get(word, word)
        if word.strip() and word not in ("AND", "OR", "WITH", "(", ")") and not re.fullmatch(r"[A-Za-z0-9.+-]+", word):
            word = "LicenseRef-" + re.sub(r"[^A-Za-z0-9.-]+", "-", word).strip("-")
        out.append(word)
    return "".join(out)


# ---- Debian packages ----


def owning_packages(paths):
    """path -> the Debian package that ships it (one dpkg -S for all)."""
    done = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True)
    owners = {}
    for line in done.stdout.splitlines():
        package, _, path = line.partition(": ")
        owners[path.strip()] = package.split(":")[0].strip()
    return owners


def package_version(package):
    return subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True, check=True
    ).stdout


def upstream_version(debian_version):
    return re.sub(r"^\d+:", "", debian_version).split("-")[0].split("+")[0]


def copyright_stanzas(package, pattern):
    """The paragraphs of a package's machine-readable copyright file whose
    Files match, followed by the licence texts they name; and those texts
    by licence name."""
    text = read(f"/usr/share/doc/{package}/copyright")
    paragraphs = [p for p in re.split(r"\n\s*\n", text) if p.strip()]
    chosen, licences = [], {}
    for paragraph in paragraphs:
        files = re.search(r"^Files:(.*(?:\n[ \t].*)*)", paragraph, re.M)
        if files and any(re.match(pattern, f) for f in files.group(1).split()):
            chosen.append(paragraph)
            licence = re.search(r"^License:\s*(\S.*)$((?:\n[ \t].*)*)", paragraph, re.M)
            for name in re.split(r"\s+(?:and|or)\s+", licence.group(1).strip()):
                licences.setdefault(name, debian_text(licence.group(2)))
    for paragraph in paragraphs:
        first, _, body = paragraph.partition("\n")
        name = first[len("License:") :].strip()
        if first.startswith("License:") and name in licences:
            chosen.append(paragraph)
            licences[name] = licences[name] or debian_text(body)
    return "\n\n".join(chosen), licences


def debian_text(body):
    """A licence text as a copyright file holds it: indented, "." for an empty line."""
    lines = [line[1:] if line.startswith(" ") else line for line in body.strip("\n").splitlines()]
    return "\n".join("" if line.strip() == "." else line for line in lines)


def debian_licence_id(name):
    return DEBIAN_LICENCES.get(name, "LicenseRef-MinGW-w64-" + re.sub(r"[^A-Za-z0-9.-]+", "-", name))


class System:
    """Linked files of the toolchain's Debian packages."""

    def __init__(self):
        self.package_of = {}
        self.known = {}

    def learn(self, paths):
        self.package_of.update(owning_packages(sorted(set(paths) - set(self.package_of))))

    def components(self, path, member):
        if path not in self.package_of:
            self.learn([path])
        package = self.package_of.get(path)
        for piece in PIECES:
            if package and re.fullmatch(piece.package, package) and re.fullmatch(piece.files, os.path.basename(path)):
                if (piece.name, package) not in self.known:
                    self.known[piece.name, package] = self.details(piece, package)
                return [("system:" + piece.name, self.known[piece.name, package])]
        where = f"{path}({member})" if member else path
        raise LookupError(f"{where} (package {package or 'none'}): no notice for it in PIECES")

    def details(self, piece, package):
        texts = {}
        licence = piece.licence
        references = {}
        if piece.stanzas:
            text, licences = copyright_stanzas(package, piece.stanzas)
            texts[f"{piece.name}: Debian's copyright file of {package}"] = text
            ids = list(dict.fromkeys(debian_licence_id(name) for name in licences))
            licence = licence or " AND ".join(ids)
            references = {
                debian_licence_id(n): t for n, t in licences.items() if debian_licence_id(n).startswith("LicenseRef-")
            }
        for text in piece.texts:
            texts[text.__doc__.split(",")[0].strip()] = text()
        return {
            "name": piece.name,
            "version": upstream_version(package_version(package)),
            "licences": {licence},
            "copyrights": {piece.copyright},
            "origin": f"Debian package {package} {package_version(package)}",
            "texts": texts,
            "references": references,
        }


# ---- all of it ----


def components(maps, own_dir, qt, system):
    """key -> details with the programs that link it, for every linked file."""
    found = {}
    unknown = []
    own_dir = os.path.realpath(own_dir) + os.sep
    linked = {program: sorted(linked_files(path), key=lambda f: (f[0], f[1] or "")) for program, path in maps}
    system.learn(path for files in linked.values() for path, _ in files if not qt.owns(path))
    for program, files in linked.items():
        for path, member in files:
            if path.startswith(own_dir) or path.endswith(".ltrans.o"):
                continue  # Kalvit's own code (.ltrans.o: its link-time optimised parts)
            try:
                owners = qt.components(path, member) if qt.owns(path) else system.components(path, member)
            except LookupError as error:
                unknown.append(f"{program}: {error}")
                continue
            for key, details in owners:
                entry = found.setdefault(key, {**details, "programs": set(), "files": set()})
                entry["licences"] |= details["licences"]
                entry["copyrights"] |= details["copyrights"]
                entry["programs"].add(program)
                entry["files"].add(os.path.basename(path))
    if unknown:
        raise SystemExit("linked without a notice:\n  " + "\n  ".join(sorted(set(unknown))))
    return found


def licence_expression(licences):
    ordered = sorted(licences)
    return ordered[0] if len(ordered) == 1 else " AND ".join(f"({e})" if " OR " in e else e for e in ordered)


def ordered(found):
    """Qt's modules first, then the pieces bundled with Qt, then the toolchain's."""
    rank = {"qt": 0, "qt-3rdparty": 1, "system": 2}
    return sorted(found.items(), key=lambda item: (rank[item[0].split(":")[0]], item[1]["name"].lower()))


def json_document(found, version):
    references = {}
    for component in found.values():
        references.update(component["references"])
    return {
        "format": "kalvit-third-party 1",
        "product": "Kalvit",
        "version": version,
        "license_refs": dict(sorted(references.items())),
        "components": [
            {
                "name": c["name"],
                "version": c["version"],
                "license": licence_expression(c["licences"]),
                "copyright": "\n".join(sorted(c["copyrights"])),
                "programs": sorted(c["programs"]),
                "origin": c["origin"],
                "linked_files": sorted(c["files"]),
            }
            for _, c in ordered(found)
        ],
    }


# Each component's notice starts with this line (licence texts hold numbered
# and underlined headings of their own).
SECTION = "*" * 79


def rule(title, char="="):
    return f"{title}\n{char * len(title)}\n"


def notices_text(found, version, qt):
    recipe = qt.data
    parts = [
        rule(f"Kalvit {version} for Windows: third-party notices"),
        "kalvit.exe and kalvit-convert.exe are Kalvit, free software under the GNU General Public\n"
        "License, version 3 or later (COPYING.txt). Linked into them, statically, are the\n"
        "components below, each under its own licence. This list is made from the linker's\n"
        "record of what it put into each program.\n",
    ]
    listing = []
    for number, (_, c) in enumerate(ordered(found), 1):
        programs = ", ".join(sorted(c["programs"]))
        listing.append(f"{number:3}. {c['name']} {c['version']} ({programs}): {licence_expression(c['licences'])}")
    parts.append("\n".join(listing) + "\n")
    parts.append(
        rule("Using Kalvit with another Qt", "-")
        + f"Qt {qt.version} is linked statically into kalvit.exe under the GNU Lesser General Public\n"
        "License, version 3 (LGPL-3.0-only, its text below). You may rebuild kalvit.exe with\n"
        "another or a changed Qt:\n"
        f"- Kalvit's source: the archive kalvit-{version}.tar.xz published with this release (README.md\n"
        "  and docs/windows.md in it say how to build; `make windows` builds for Windows).\n"
        f"- Qt's source: Debian's source package {recipe['qt_source_package']} version {recipe['qt_source_version']}\n"
        f"  (`apt-get source {recipe['qt_source_package']}={recipe['qt_source_version']}`), with Debian's MinGW-w64\n"
        "  compilers (posix threads); Kalvit's scripts/windows-qt.sh is the recipe.\n"
        "- Qt's configure options:\n"
        f"    {recipe['configure_options']}\n"
        "  Change them, or Qt's source, and give the result to Kalvit's build as\n"
        "  KALVIT_WINDOWS_QT=<Qt prefix> cmake --preset windows.\n"
    )
    shared = {}
    for number, (_, c) in enumerate(ordered(found), 1):
        section = [
            SECTION,
            rule(f"{number}. {c['name']} {c['version']}", "-"),
            f"Linked into: {', '.join(sorted(c['programs']))} ({', '.join(sorted(c['files']))})",
            f"Origin: {c['origin']}",
            f"Licence: {licence_expression(c['licences'])}",
            "Copyright:",
            *["  " + line.strip() for text in sorted(c["copyrights"]) for line in text.splitlines() if line.strip()],
            "",
        ]
        for title, text in c["texts"].items():
            section += [f"--- {title} ---", text.strip("\n"), ""]
        for licence in c["licences"]:
            for identifier in re.findall(r"[A-Za-z0-9.+-]+", licence):
                if identifier in qt.data["licences"] and not c["texts"]:
                    shared[identifier] = qt.data["licences"][identifier]
                    section.append(f'Licence text: {identifier}, under "Licence texts" at the end.')
        parts.append("\n".join(section))
    parts.append(rule("Licence texts", "-"))
    for identifier, text in sorted(shared.items()):
        parts.append(rule(identifier, "~") + text.strip("\n") + "\n")
    return "\n".join(parts)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as file:
        file.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--map", action="append", required=True, help="PROGRAM=LINK_MAP")
    parser.add_argument("--own", required=True)
    parser.add_argument("--qt-prefix", required=True)
    parser.add_argument("--qt-data", required=True)
    parser.add_argument("--copying", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--notices", required=True)
    parser.add_argument("--copying-out", required=True)
    parser.add_argument("--json", required=True)
    args = parser.parse_args()
    if not os.path.isfile(args.qt_data):
        sys.exit(f"{args.qt_data} is missing: scripts/windows-qt.sh notices writes it")
    qt = Qt(args.qt_prefix, args.qt_data)
    maps = [tuple(item.split("=", 1)) for item in args.map]
    found = components(maps, args.own, qt, System())
    # A byte-order mark: Notepad then reads the names' accented letters as UTF-8.
    write(args.notices, "\ufeff" + crlf(notices_text(found, args.version, qt)))
    write(args.copying_out, crlf(read(args.copying)))
    write(args.json, json.dumps(json_document(found, args.version), ensure_ascii=False, indent=2) + "\n")


if __name__ == "__main__":
    main()
