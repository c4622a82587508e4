#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What Windows reads from the shipped executables before they run, read
back from the files: each program's application manifest (Windows 10 and 11,
per-monitor DPI awareness v2, UTF-8 code page, long paths, no elevation), the
PE header's minimum Windows version, and the version data of the programs and
of the installer (product, version, copyright).

Usage: pe_resources_test.py VERSION kalvit.exe kalvit-convert.exe SETUP.exe
"""
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

VERSION, KALVIT, CONVERT, SETUP = sys.argv[1:5]
PROGRAMS = {"kalvit.exe": KALVIT, "kalvit-convert.exe": CONVERT}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
RT_MANIFEST, RT_VERSION = 24, 16
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
# (element, namespace, value): the settings each program's manifest holds.
SETTINGS = [
    ("dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2"),
    ("dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true/pm"),
    ("activeCodePage", "http://schemas.microsoft.com/SMI/2019/WindowsSettings", "UTF-8"),
    ("longPathAware", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "true"),
]


def resource(path, kind):
    done = subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), path], capture_output=True, check=True)
    return done.stdout


def manifest(path):
    return ElementTree.fromstring(resource(path, RT_MANIFEST))


def pe_header(path):
    text = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, text=True, check=True).stdout
    fields = dict(re.findall(r"^(\w+Version)\s+(\S+)", text, re.M))
    imports = set(re.findall(r"DLL Name: (\S+)", text))
    return fields, imports


def version_strings(path):
    """The StringFileInfo pairs of the version resource (UTF-16, each name
    and value ended by a zero character)."""
    text = resource(path, RT_VERSION).decode("utf-16-le", "replace")
    names = ["ProductName", "ProductVersion", "FileVersion", "LegalCopyright", "FileDescription", "CompanyName"]
    found = {}
    for name in names:
        match = re.search(name + r"\x00+([^\x00]+)\x00", text)
        if match:
            found[name] = match.group(1)
    return found


class Manifests(unittest.TestCase):
    def test_settings(self):
        for program, path in PROGRAMS.items():
            root = manifest(path)
            for element, namespace, value in SETTINGS:
                with self.subTest(program=program, setting=element):
                    found = root.find(f".//{{{namespace}}}{element}")
                    self.assertIsNotNone(found, "missing")
                    self.assertEqual(found.text.strip(), value)

    def test_supported_systems_are_windows_10_and_11(self):
        for program, path in PROGRAMS.items():
            with self.subTest(program=program):
                ids = [
                    e.get("Id") for e in manifest(path).iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")
                ]
                self.assertEqual(ids, [WINDOWS_10])

    def test_runs_as_invoker(self):
        for program, path in PROGRAMS.items():
            with self.subTest(program=program):
                level = manifest(path).find(f".//{{{ASM_V3}}}requestedExecutionLevel")
                self.assertEqual(level.get("level"), "asInvoker")

    def test_installer_is_dpi_aware(self):
        root = manifest(SETUP)
        aware = [e.text.strip().lower() for e in root.iter() if e.tag.endswith("}dpiAware")]
        self.assertEqual(aware, ["true"])


class Header(unittest.TestCase):
    def test_windows_10_is_the_minimum(self):
        for program, path in PROGRAMS.items():
            fields, _ = pe_header(path)
            for field in ("MajorOSystemVersion", "MajorSubsystemVersion"):
                with self.subTest(program=program, field=field):
                    self.assertEqual(int(fields[field]), 10)

    def test_the_window_needs_windows_10(self):
        """What makes Windows 10 the minimum: the window's imports."""
        _, imports = pe_header(KALVIT)
        self.assertIn("SHCORE.dll", imports)
        self.assertTrue(any(name.startswith("api-ms-win-core-winrt") for name in imports), sorted(imports))


class VersionData(unittest.TestCase):
    def test_product_version_and_copyright(self):
        for name, path in {**PROGRAMS, "installer": SETUP}.items():
            strings = version_strings(path)
            with self.subTest(name=name):
                self.assertEqual(strings.get("ProductName"), "Kalvit")
                self.assertEqual(strings.get("ProductVersion"), VERSION)
                self.assertEqual(strings.get("LegalCopyright"), "© 2026 The Kalvit developers")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
