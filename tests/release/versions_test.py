#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""One version everywhere: CMake's project version is the one that
scripts/version.sh reads, the newest AppStream release, the Debian
changelog's, the one NEWS opens with, the first line of --version of both
programs, and the Windows version resource and download names.

  versions_test.py --source DIR --version V --kalvit PATH --kalvit-convert PATH
      the source tree and the programs of a build (the ctest run; the Windows
      resource is checked where the .rc template takes it from CMake)
  versions_test.py --source DIR --version V --release DIST
      a finished release folder (make release): the download names, the
      package's control data and programs, the archive's folder, and the
      version resource of both Windows programs in the zip
"""
import argparse
import email.utils
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

ARGS = None  # the command line


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def check_sources(case, source, version):
    """The version, and the release's date, in the files that name them."""
    case.same("scripts/version.sh", output(os.path.join(source, "scripts", "version.sh")).strip(), version)
    metainfo = ElementTree.parse(os.path.join(source, "app", "desktop", "org.tervelo.kalvit.metainfo.xml"))
    releases = metainfo.getroot().findall("./releases/release")
    newest = releases[0] if releases else ElementTree.Element("release")
    case.same("newest AppStream release", newest.get("version"), version)
    changelog = read(os.path.join(source, "app", "desktop", "changelog"))
    match = re.match(r"kalvit \(([^)]+)\)", changelog)
    case.same("Debian changelog", match.group(1) if match else None, version)
    match = re.search(r"^ -- .*>  (.+)$", changelog, re.MULTILINE)
    date = email.utils.parsedate_to_datetime(match.group(1)).date().isoformat() if match else None
    match = re.search(r"^Kalvit (\S+) \((\d{4}-\d\d-\d\d)\)$", read(os.path.join(source, "NEWS")), re.MULTILINE)
    case.same("NEWS, newest release", match.groups() if match else None, (version, date))
    case.same("AppStream release date", newest.get("date"), date)


def check_program(case, name, path, version):
    first_line = output(path, "--version").splitlines()[0]
    case.same(f"{name} --version", first_line, f"{name} (Kalvit) {version}")


def check_windows_template(case, source, version):
    """The .rc template takes both version strings from CMake's project
    version, and the numeric one is made from its parts."""
    template = read(os.path.join(source, "app", "windows", "kalvit.rc.in"))
    rules = read(os.path.join(source, "app", "windows", "CMakeLists.txt"))
    for key in ("FileVersion", "ProductVersion"):
        case.same(
            f"kalvit.rc.in {key}", re.search(rf'VALUE "{key}", "([^"]*)"', template).group(1), "@PROJECT_VERSION@"
        )
    for key in ("FILEVERSION", "PRODUCTVERSION"):
        case.same(
            f"kalvit.rc.in {key}",
            re.search(rf"^{key} (\S+)", template, re.MULTILINE).group(1),
            "@KALVIT_VERSION_COMMAS@",
        )
    commas = re.search(r"set\(KALVIT_VERSION_COMMAS ([^)]*)\)", rules)
    case.same(
        "app/windows/CMakeLists.txt KALVIT_VERSION_COMMAS",
        commas.group(1) if commas else None,
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0",
    )
    name = re.search(r"set\(package_name ([^)]*)\)", rules)
    case.same("app/windows/CMakeLists.txt download name", name.group(1) if name else None, "kalvit-${PROJECT_VERSION}")


def version_resource(exe_path):
    """(numeric file version, FileVersion, ProductVersion) of a Windows
    program, from its version resource (wrestool of icoutils extracts it)."""
    data = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe_path], capture_output=True, check=True).stdout
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        return None, None, None
    file_ms, file_ls = struct.unpack_from("<II", data, fixed + 8)
    numeric = f"{file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}"

    def string(key):
        start = data.find((key + "\0").encode("utf-16-le"))
        if start < 0:
            return None
        start += len(key + "\0") * 2
        while data[start : start + 2] == b"\0\0":
            start += 2
        end = start
        while data[end : end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")

    return numeric, string("FileVersion"), string("ProductVersion")


def check_release(case, source, version, dist):
    arch = output("dpkg", "--print-architecture").strip()
    downloads = {
        "source archive": f"kalvit-{version}.tar.xz",
        "Debian package": f"kalvit_{version}_{arch}.deb",
        "Windows zip": f"kalvit-{version}-windows-x64.zip",
        "Windows installer": f"kalvit-{version}-setup.exe",
    }
    missing = [name for name in downloads.values() if not os.path.isfile(os.path.join(dist, name))]
    for what, name in downloads.items():
        case.same(f"{what} in {dist}", name if name not in missing else sorted(os.listdir(dist)), name)
    if missing:
        return
    with tarfile.open(os.path.join(dist, downloads["source archive"])) as archive:
        case.same(
            "the source archive's folder",
            sorted({m.name.split("/")[0] for m in archive.getmembers()}),
            [f"kalvit-{version}"],
        )
    deb = os.path.join(dist, downloads["Debian package"])
    case.same("the package's Version", output("dpkg-deb", "-f", deb, "Version").strip(), version)
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        for program in ("kalvit", "kalvit-convert"):
            check_program(case, program, os.path.join(folder, "usr", "bin", program), version)
        with zipfile.ZipFile(os.path.join(dist, downloads["Windows zip"])) as archive:
            case.same(
                "the zip's folder", sorted({name.split("/")[0] for name in archive.namelist()}), [f"kalvit-{version}"]
            )
            for program in ("kalvit.exe", "kalvit-convert.exe"):
                path = archive.extract(f"kalvit-{version}/{program}", folder)
                numeric, file_version, product_version = version_resource(path)
                parts = (version.split(".") + ["0", "0", "0"])[:4]
                case.same(f"{program} version resource, numeric", numeric, ".".join(parts))
                case.same(f"{program} FileVersion", file_version, version)
                case.same(f"{program} ProductVersion", product_version, version)


class Versions(unittest.TestCase):
    """Each version found is a subTest, printed with its verdict."""

    def same(self, what, found, expected):
        print(f"{'ok' if found == expected else 'DIFFERS':8} {what}: {found!r}")
        with self.subTest(what):
            self.assertEqual(found, expected)


class Sources(Versions):
    def test_the_files_that_name_the_version(self):
        check_sources(self, ARGS.source, ARGS.version)


class Build(Versions):
    def test_both_programs_say_it(self):
        check_program(self, "kalvit", ARGS.kalvit, ARGS.version)
        check_program(self, "kalvit-convert", ARGS.kalvit_convert, ARGS.version)

    def test_the_windows_version_resource_takes_it(self):
        check_windows_template(self, ARGS.source, ARGS.version)


class Release(Versions):
    def test_every_download_carries_it(self):
        check_release(self, ARGS.source, ARGS.version, ARGS.release)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--kalvit")
    parser.add_argument("--kalvit-convert")
    parser.add_argument("--release")
    ARGS = parser.parse_args()
    if not ARGS.release and not (ARGS.kalvit and ARGS.kalvit_convert):
        parser.error("give --kalvit and --kalvit-convert, or --release")
    cases = [Sources, Release if ARGS.release else Build]
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case) for case in cases)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
