#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The third-party notices of the Windows downloads against what the links
took: every component found in the programs' link maps has its notice (name,
version, licence, copyright, licence text) in THIRD-PARTY-NOTICES.txt and its
entry in third-party.json; both text files are CR LF; the zip holds them.

Usage: third_party_notices_test.py BUILD_DIR QT_PREFIX QT_DATA
           NOTICES.txt COPYING.txt third-party.json ZIP PROGRAM=MAP...
(app/windows, for the build's own notices code third_party.py, on PYTHONPATH)
"""
import json
import os
import re
import sys
import unittest
import zipfile

import third_party

BUILD_DIR, QT_PREFIX, QT_DATA, NOTICES, COPYING, JSON, ZIP = sys.argv[1:8]
MAPS = [tuple(arg.split("=", 1)) for arg in sys.argv[8:]]
SPDX_LISTS = "/usr/lib/python3/dist-packages/reuse/resources"

QT = third_party.Qt(QT_PREFIX, QT_DATA)
FOUND = third_party.components(MAPS, BUILD_DIR, QT, third_party.System())
# Pieces a static link of these programs cannot do without: if one is not
# found, the maps were not read.
EXPECTED = {
    "kalvit.exe": ["Qt Core", "Qt Gui", "Qt Widgets", "GCC runtime", "winpthreads", "MinGW-w64 runtime"],
    "kalvit-convert.exe": ["GCC runtime", "winpthreads", "MinGW-w64 runtime"],
}


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def sections(text):
    """Title -> body of each component's notice (after a line of stars, its
    title "12. Name version" underlined)."""
    found = {}
    for part in text.split("\r\n" + third_party.SECTION + "\r\n")[1:]:
        title, _, body = part.partition("\r\n")
        found[re.sub(r"^\d+\. ", "", title)] = body.replace("\r\n", "\n")
    return found


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.raw = read_bytes(NOTICES)
        cls.text = cls.raw.decode("utf-8-sig")
        cls.sections = sections(cls.text)
        with open(JSON, encoding="utf-8") as file:
            cls.json = json.load(file)

    def test_the_maps_name_the_pieces_any_static_link_takes(self):
        for program, names in EXPECTED.items():
            linked = [c["name"] for c in FOUND.values() if program in c["programs"]]
            for name in names:
                with self.subTest(program=program, piece=name):
                    self.assertTrue(any(n.startswith(name) for n in linked), linked)

    def test_every_linked_component_has_its_notice(self):
        for component in FOUND.values():
            title = f"{component['name']} {component['version']}"
            with self.subTest(component=title):
                self.assertTrue(title in self.sections, "no notice")
                body = self.sections[title]
                self.assertIn("Licence: " + third_party.licence_expression(component["licences"]), body)
                linked = [line for line in body.splitlines() if line.startswith("Linked into: ")]
                for program in component["programs"]:
                    self.assertIn(program, linked[0])
                for line in component["copyrights"]:
                    self.assertIn(line.strip().splitlines()[0].strip(), body)
                texts = [t for t in component["texts"].values() if t.strip()]
                for text in texts:
                    self.assertIn(text.strip().splitlines()[0], body)
                if not texts:
                    shared = re.findall(r'Licence text: (\S+), under "Licence texts"', body)
                    self.assertTrue(shared, "no licence text")
                    for identifier in shared:
                        self.assertIn("\r\n" + identifier + "\r\n" + "~" * len(identifier), self.text)

    def test_json_lists_the_same_components(self):
        expected = sorted(
            (c["name"], c["version"], third_party.licence_expression(c["licences"]), sorted(c["programs"]))
            for c in FOUND.values()
        )
        listed = sorted((c["name"], c["version"], c["license"], c["programs"]) for c in self.json["components"])
        self.assertEqual(listed, expected)
        for component in self.json["components"]:
            with self.subTest(component=component["name"]):
                self.assertTrue(component["copyright"].strip())

    def test_licences_are_spdx_expressions(self):
        """Every identifier is on the SPDX list (as Debian's reuse ships it)
        or a LicenseRef- whose text the JSON holds."""
        known = set()
        for name, key in (("licenses.json", "licenseId"), ("exceptions.json", "licenseExceptionId")):
            with open(os.path.join(SPDX_LISTS, name), encoding="utf-8") as file:
                data = json.load(file)
            known |= {entry[key] for entry in data.get("licenses", data.get("exceptions", []))}
        for component in self.json["components"]:
            for word in re.findall(r"[A-Za-z0-9.+:-]+", component["license"]):
                if word in ("AND", "OR", "WITH"):
                    continue
                with self.subTest(component=component["name"], identifier=word):
                    if word.startswith("LicenseRef-"):
                        self.assertTrue(self.json["license_refs"].get(word, "").strip())
                    else:
                        self.assertIn(word, known)

    def test_says_how_to_use_another_qt(self):
        for needed in (QT.data["qt_source_version"], QT.data["configure_options"], "scripts/windows-qt.sh"):
            with self.subTest(needed=needed):
                self.assertIn(needed, self.text)

    def test_line_ends_are_cr_lf(self):
        for path in (NOTICES, COPYING):
            with self.subTest(file=os.path.basename(path)):
                raw = read_bytes(path)
                self.assertIn(b"\r\n", raw)
                self.assertNotIn(b"\n", raw.replace(b"\r\n", b""))

    def test_zip_holds_licence_and_notices(self):
        with zipfile.ZipFile(ZIP) as archive:
            stem = os.path.basename(ZIP)[: -len("-windows-x64.zip")]
            self.assertEqual(archive.read(stem + "/THIRD-PARTY-NOTICES.txt"), self.raw)
            self.assertEqual(archive.read(stem + "/COPYING.txt"), read_bytes(COPYING))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
