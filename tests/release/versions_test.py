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
import xml.etree.ElementTree as ElementTree
import zipfile

PROBLEMS = []


def same(what, found, expected):
    status = "ok" if found == expected else "DIFFERS"
    print(f"{status:8} {what}: {found!r}")
    if found != expected:
        PROBLEMS.append(f"{what}: {found!r}, not {expected!r}")


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def check_sources(source, version):
    """The version, and the release's date, in the files that name them."""
    same("scripts/version.sh", output(os.path.join(source, "scripts", "version.sh")).strip(), version)
    metainfo = ElementTree.parse(os.path.join(source, "app", "desktop", "org.tervelo.kalvit.metainfo.xml"))
    releases = metainfo.getroot().findall("./releases/release")
    newest = releases[0] if releases else ElementTree.Element("release")
    same("newest AppStream release", newest.get("version"), version)
    changelog = read(os.path.join(source, "app", "desktop", "changelog"))
    match = re.match(r"kalvit \(([^)]+)\)", changelog)
    same("Debian changelog", match.group(1) if match else None, version)
    match = re.search(r"^ -- .*>  (.+)$", changelog, re.MULTILINE)
    date = email.utils.parsedate_to_datetime(match.group(1)).date().isoformat() if match else None
    match = re.search(r"^Kalvit (\S+) \((\d{4}-\d\d-\d\d)\)$", read(os.path.join(source, "NEWS")), re.MULTILINE)
    same("NEWS, newest release", match.groups() if match else None, (version, date))
    same("AppStream release date", newest.get("date"), date)


def check_program(name, path, version):
    first_line = output(path, "--version").splitlines()[0]
    same(f"{name} --version", first_line, f"{name} (Kalvit) {version}")


def check_windows_template(source, version):
    """The .rc template takes both version strings from CMake's project
    version, and the numeric one is made from its parts."""
    template = read(os.path.join(source, "app", "windows", "kalvit.rc.in"))
    rules = read(os.path.join(source, "app", "windows", "CMakeLists.txt"))
    for key in ("FileVersion", "ProductVersion"):
        same(f"kalvit.rc.in {key}", re.search(rf'VALUE "{key}", "([^"]*)"', template).group(1), "@PROJECT_VERSION@")
    for key in ("FILEVERSION", "PRODUCTVERSION"):
        same(
            f"kalvit.rc.in {key}",
            re.search(rf"^{key} (\S+)", template, re.MULTILINE).group(1),
            "@KALVIT_VERSION_COMMAS@",
        )
    commas = re.search(r"set\(KALVIT_VERSION_COMMAS ([^)]*)\)", rules)
    same(
        "app/windows/CMakeLists.txt KALVIT_VERSION_COMMAS",
        commas.group(1) if commas else None,
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0",
    )
    name = re.search(r"set\(package_name ([^)]*)\)", rules)
    same("app/windows/CMakeLists.txt download name", name.group(1) if name else None, "kalvit-${PROJECT_VERSION}")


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


def check_release(source, version, dist):
    arch = output("dpkg", "--print-architecture").strip()
    downloads = {
        "source archive": f"kalvit-{version}.tar.xz",
        "Debian package": f"kalvit_{version}_{arch}.deb",
        "Windows zip": f"kalvit-{version}-windows-x64.zip",
        "Windows installer": f"kalvit-{version}-setup.exe",
    }
    for what, name in downloads.items():
        same(f"{what} in {dist}", name if os.path.isfile(os.path.join(dist, name)) else sorted(os.listdir(dist)), name)
    if PROBLEMS:
        return
    with tarfile.open(os.path.join(dist, downloads["source archive"])) as archive:
        same(
            "the source archive's folder",
            sorted({m.name.split("/")[0] for m in archive.getmembers()}),
            [f"kalvit-{version}"],
        )
    deb = os.path.join(dist, downloads["Debian package"])
    same("the package's Version", output("dpkg-deb", "-f", deb, "Version").strip(), version)
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        for program in ("kalvit", "kalvit-convert"):
            check_program(program, os.path.join(folder, "usr", "bin", program), version)
        with zipfile.ZipFile(os.path.join(dist, downloads["Windows zip"])) as archive:
            same("the zip's folder", sorted({name.split("/")[0] for name in archive.namelist()}), [f"kalvit-{version}"])
            for program in ("kalvit.exe", "kalvit-convert.exe"):
                path = archive.extract(f"kalvit-{version}/{program}", folder)
                numeric, file_version, product_version = version_resource(path)
                parts = (version.split(".") + ["0", "0", "0"])[:4]
                same(f"{program} version resource, numeric", numeric, ".".join(parts))
                same(f"{program} FileVersion", file_version, version)
                same(f"{program} ProductVersion", product_version, version)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--kalvit")
    parser.add_argument("--kalvit-convert")
    parser.add_argument("--release")
    args = parser.parse_args()
    check_sources(args.source, args.version)
    if args.release:
        check_release(args.source, args.version, args.release)
    else:
        if not (args.kalvit and args.kalvit_convert):
            parser.error("give --kalvit and --kalvit-convert, or --release")
        check_program("kalvit", args.kalvit, args.version)
        check_program("kalvit-convert", args.kalvit_convert, args.version)
        check_windows_template(args.source, args.version)
    for problem in PROBLEMS:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if PROBLEMS else 0


if __name__ == "__main__":
    sys.exit(main())
