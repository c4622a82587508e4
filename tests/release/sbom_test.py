#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The bills of materials: tools/sbom.py on a small component list
(third-party.json beside this file) and on a Debian package built here, each
document checked by tools/spdx_check.py and against its inputs (components,
versions, licences as SPDX identifiers, relationships, checksums); the
faults of a component list it must refuse; and the checker itself finding
the faults of broken documents.

Usage: sbom_test.py   (tools/ on PYTHONPATH)
"""
import copy
import datetime
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

import sbom
import spdx_check

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SBOM = os.path.join(ROOT, "tools", "sbom.py")
FIXTURE = os.path.join(HERE, "third-party.json")

EPOCH = 1800000000
# The SPDX licence list that Debian's reuse ships.
REUSE_RESOURCES = "/usr/lib/python3/dist-packages/reuse/resources"


def spdx_identifiers():
    with open(os.path.join(REUSE_RESOURCES, "licenses.json"), encoding="utf-8") as stream:
        licenses = {entry["licenseId"] for entry in json.load(stream)["licenses"]}
    with open(os.path.join(REUSE_RESOURCES, "exceptions.json"), encoding="utf-8") as stream:
        exceptions = {entry["licenseExceptionId"] for entry in json.load(stream)["exceptions"]}
    return licenses, exceptions


LICENSES, EXCEPTIONS = spdx_identifiers()
with open(FIXTURE, encoding="utf-8") as fixture:
    LICENSE_REFS = json.load(fixture)["license_refs"]


def unknown_identifiers(expression):
    """The identifiers of an expression that are on neither SPDX list."""
    tokens = re.findall(r"[()]|[^\s()]+", expression)
    unknown = []
    for before, token in zip([None] + tokens, tokens):
        if token in ("(", ")", "AND", "OR", "WITH") or token.startswith("LicenseRef-"):
            continue
        if token not in (EXCEPTIONS if before == "WITH" else LICENSES):
            unknown.append(token)
    return unknown


def generate(*arguments):
    env = {**os.environ, "SOURCE_DATE_EPOCH": str(EPOCH)}
    return subprocess.run([sys.executable, SBOM, *arguments], capture_output=True, text=True, env=env, check=False)


def sha256(path):
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


def by_id(doc):
    return {entry["SPDXID"]: entry for entry in doc["packages"]}


def pairs(doc, kind):
    """(name, name) of every relationship of one type."""
    packages = by_id(doc)
    return {
        (packages[r["spdxElementId"]]["name"], packages[r["relatedSpdxElement"]]["name"])
        for r in doc["relationships"]
        if r["relationshipType"] == kind
    }


class Folder(unittest.TestCase):
    maxDiff = 4000

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def assertChecked(self, doc):
        """spdx_check finds no problem, the downloads' checksums included."""
        self.assertEqual(spdx_check.check_document(doc) + spdx_check.check_files(doc, [self.dir]), [])


class WindowsDownloads(Folder):
    def setUp(self):
        super().setUp()
        with open(FIXTURE, encoding="utf-8") as stream:
            self.components = json.load(stream)["components"]
        with zipfile.ZipFile(self.path("kalvit-1.0-windows-x64.zip"), "w") as archive:
            archive.writestr("kalvit-1.0/kalvit.exe", b"MZ program")
            archive.writestr("kalvit-1.0/kalvit-convert.exe", b"MZ converter")
        with open(self.path("kalvit-1.0-setup.exe"), "wb") as stream:
            stream.write(b"MZ installer " + bytes(range(256)))

    def document(self, download, components=FIXTURE):
        out = self.path(download + ".spdx.json")
        done = generate("windows", components, "1.0", self.path(download), out)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out, encoding="utf-8") as stream:
            return json.load(stream)

    def test_each_download_lists_its_programs_and_every_linked_component(self):
        for download, purpose in (("kalvit-1.0-windows-x64.zip", "ARCHIVE"), ("kalvit-1.0-setup.exe", "INSTALL")):
            with self.subTest(download):
                doc = self.document(download)
                self.assertChecked(doc)
                packages = by_id(doc)
                described = packages[doc["documentDescribes"][0]]
                self.assertEqual(described["packageFileName"], download)
                self.assertEqual(described["primaryPackagePurpose"], purpose)
                self.assertEqual(
                    described["checksums"], [{"algorithm": "SHA256", "checksumValue": sha256(self.path(download))}]
                )
                self.assertEqual(pairs(doc, "CONTAINS"), {(download, "kalvit.exe"), (download, "kalvit-convert.exe")})
                expected_links = {(p, c["name"]) for c in self.components for p in c["programs"]}
                self.assertEqual(pairs(doc, "STATIC_LINK"), expected_links)
                named = {entry["name"]: entry for entry in doc["packages"]}
                for component in self.components:
                    entry = named[component["name"]]
                    self.assertEqual(entry["versionInfo"], component["version"])
                    self.assertEqual(entry["licenseConcluded"], component["license"])
                    self.assertEqual(entry["licenseDeclared"], component["license"])
                    self.assertEqual(entry["copyrightText"], component["copyright"])
                for program in ("kalvit.exe", "kalvit-convert.exe"):
                    self.assertEqual(
                        (named[program]["versionInfo"], named[program]["licenseDeclared"]), ("1.0", "GPL-3.0-or-later")
                    )
                # The download's licence: Kalvit's and every component's terms, once each.
                self.assertEqual(
                    described["licenseConcluded"],
                    "GPL-3.0-or-later AND LGPL-3.0-only AND (FTL OR GPL-2.0-only) AND MIT AND BSD-3-Clause"
                    " AND GPL-3.0-or-later WITH GCC-exception-3.1 AND LicenseRef-MinGW-w64-public-domain",
                )
                # A licence off the SPDX list travels with its text.
                self.assertEqual(
                    [(info["licenseId"], info["extractedText"]) for info in doc["hasExtractedLicensingInfos"]],
                    [("LicenseRef-MinGW-w64-public-domain", LICENSE_REFS["LicenseRef-MinGW-w64-public-domain"])],
                )
                for entry in doc["packages"]:
                    for field in ("licenseConcluded", "licenseDeclared"):
                        self.assertEqual(unknown_identifiers(entry[field]), [], f"{entry['name']} {field}")
                created = datetime.datetime.fromtimestamp(EPOCH, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
                self.assertEqual(doc["creationInfo"]["created"], created)

    def test_licences_joined_keep_their_meaning(self):
        # expressions, their conjunction
        rows = [
            (["MIT", "MIT AND Zlib", "Zlib"], "MIT AND Zlib"),
            (["FTL OR GPL-2.0-only", "MIT"], "(FTL OR GPL-2.0-only) AND MIT"),
            (["(MIT OR Zlib) AND IJG"], "(MIT OR Zlib) AND IJG"),
            (["(MIT AND Zlib) OR (IJG)"], "((MIT AND Zlib) OR (IJG))"),
            (
                ["GPL-3.0-or-later WITH GCC-exception-3.1", "GPL-3.0-or-later"],
                "GPL-3.0-or-later WITH GCC-exception-3.1 AND GPL-3.0-or-later",
            ),
        ]
        for expressions, expected in rows:
            with self.subTest(expressions):
                self.assertEqual(sbom.conjunction(expressions), expected)

    def test_same_inputs_give_the_same_document_and_another_download_another_namespace(self):
        first = self.document("kalvit-1.0-setup.exe")
        second = self.document("kalvit-1.0-setup.exe")
        self.assertEqual(first, second)
        with open(self.path("kalvit-1.0-setup.exe"), "ab") as stream:
            stream.write(b"rebuilt")
        third = self.document("kalvit-1.0-setup.exe")
        self.assertNotEqual(first["documentNamespace"], third["documentNamespace"])

    def test_a_faulty_component_list_is_refused_by_name(self):
        def change(index, **fields):
            def apply(components):
                components[index].update(fields)
                for key, value in fields.items():
                    if value is None:
                        del components[index][key]

            return apply

        rows = [
            ("no version", change(1, version=None), "FreeType) lacks version"),
            ("no licence", change(2, license=""), "HarfBuzz) lacks license"),
            ("no copyright", change(0, copyright=None), "lacks copyright"),
            ("no programs", change(3, programs=[]), "lacks programs"),
            ("programs not a list", change(3, programs="kalvit.exe"), '"programs" is not a list'),
            ("operator at the end", change(0, license="LGPL-3.0-only AND"), "incomplete licence expression"),
            ("two licences side by side", change(0, license="MIT BSD-3-Clause"), "two licences without AND or OR"),
            ("unclosed parenthesis", change(0, license="(MIT OR FTL"), "incomplete licence expression"),
            ("stray parenthesis", change(0, license="MIT)"), "misplaced ')'"),
            ("not an expression", change(0, license="MIT; GPL"), "not an SPDX licence expression"),
            ("listed twice", lambda c: c.append(copy.deepcopy(c[0])), "is listed twice"),
            ("no components", lambda c: c.clear(), 'no list of components under "components"'),
        ]
        rows.append(("a LicenseRef without its text", change(0, license="LicenseRef-Unknown"), "LicenseRef-Unknown"))
        for number, (name, mutate, message) in enumerate(rows):
            with self.subTest(name):
                components = copy.deepcopy(self.components)
                refs = dict(LICENSE_REFS)
                mutate(components)
                faulty = self.path("faulty.json")
                with open(faulty, "w", encoding="utf-8") as stream:
                    json.dump({"components": components, "license_refs": refs}, stream)
                out = self.path(f"faulty-{number}.spdx.json")
                done = generate("windows", faulty, "1.0", self.path("kalvit-1.0-setup.exe"), out)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(out))

    def test_the_checker_finds_broken_documents(self):
        good = self.document("kalvit-1.0-windows-x64.zip")

        def drop(field):
            return lambda doc: doc.pop(field)

        def set_package(index, **fields):
            return lambda doc: doc["packages"][index].update(fields)

        rows = [
            ("no spdxVersion", drop("spdxVersion"), "spdxVersion is None"),
            ("wrong data licence", lambda d: d.update(dataLicense="MIT"), "dataLicense is 'MIT'"),
            (
                "namespace with #",
                lambda d: d.update(documentNamespace="https://example.org/doc#1"),
                "documentNamespace",
            ),
            ("no creators", lambda d: d["creationInfo"].update(creators=[]), "creators is empty"),
            ("creator without kind", lambda d: d["creationInfo"].update(creators=["kalvit"]), "creator 'kalvit'"),
            ("local time", lambda d: d["creationInfo"].update(created="2027-01-15 08:00"), "created"),
            ("no packages", lambda d: d.update(packages=[]), "lists no packages"),
            ("no download location", lambda d: d["packages"][2].pop("downloadLocation"), "downloadLocation is missing"),
            ("bad SPDXID", set_package(1, SPDXID="SPDXRef-kalvit exe"), "is not SPDXRef-"),
            ("SPDXID twice", set_package(2, SPDXID=good["packages"][1]["SPDXID"]), "is used twice"),
            ("files analysed, no code", set_package(0, filesAnalyzed=True), "packageVerificationCode"),
            (
                "short checksum",
                set_package(0, checksums=[{"algorithm": "SHA256", "checksumValue": "ab12"}]),
                "64 lower-case hex",
            ),
            ("odd purpose", set_package(0, primaryPackagePurpose="DOWNLOAD"), "primaryPackagePurpose"),
            ("empty version", set_package(3, versionInfo=""), "versionInfo is empty"),
            ("unknown relationship", lambda d: d["relationships"][1].update(relationshipType="LINKS"), "type 'LINKS'"),
            (
                "dangling relationship",
                lambda d: d["relationships"][1].update(relatedSpdxElement="SPDXRef-X"),
                "'SPDXRef-X'",
            ),
            (
                "an undeclared LicenseRef",
                lambda d: d.pop("hasExtractedLicensingInfos"),
                "names LicenseRef-MinGW-w64-public-domain, which is not declared",
            ),
            (
                "a LicenseRef without text",
                lambda d: d["hasExtractedLicensingInfos"][0].update(extractedText=""),
                "no extractedText",
            ),
            (
                "describes nothing",
                lambda d: (d.pop("documentDescribes"), d["relationships"].pop(0)),
                "DESCRIBES no element",
            ),
        ]
        self.assertEqual(spdx_check.check_document(good), [])
        for name, mutate, message in rows:
            with self.subTest(name):
                doc = copy.deepcopy(good)
                mutate(doc)
                problems = spdx_check.check_document(doc)
                self.assertTrue(any(message in problem for problem in problems), problems)
        with open(self.path("kalvit-1.0-windows-x64.zip"), "ab") as stream:
            stream.write(b"changed after the document was made")
        problems = spdx_check.check_files(good, [self.dir])
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("kalvit-1.0-windows-x64.zip: SHA256 recorded", problems[0])


def installed_version(name):
    done = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True, text=True, check=True)
    return done.stdout


class DebianPackage(Folder):
    def build(self, depends):
        root = self.path("root")
        os.makedirs(os.path.join(root, "DEBIAN"), exist_ok=True)
        with open(os.path.join(root, "DEBIAN", "control"), "w", encoding="utf-8") as stream:
            stream.write(
                "Package: kalvit-probe\nVersion: 1.0\nArchitecture: all\n"
                "Maintainer: Kalvit developers <maintainers@example.org>\n"
                f"Depends: {depends}\nDescription: probe\n"
            )
        deb = self.path("kalvit-probe_1.0_all.deb")
        subprocess.run(["dpkg-deb", "--root-owner-group", "--build", root, deb], capture_output=True, check=True)
        return deb

    def test_the_package_and_the_installed_version_of_each_dependency(self):
        depends = "libc6 (>= 2.34), no-such-package-kalvit | coreutils (>= 8), dpkg, libc6"
        deb = self.build(depends)
        out = deb + ".spdx.json"
        done = generate("deb", deb, out)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out, encoding="utf-8") as stream:
            doc = json.load(stream)
        self.assertChecked(doc)
        named = {entry["name"]: entry for entry in doc["packages"]}
        self.assertEqual(sorted(named), ["coreutils", "dpkg", "kalvit-probe", "libc6"])
        main = named["kalvit-probe"]
        self.assertEqual(doc["documentDescribes"], [main["SPDXID"]])
        self.assertEqual((main["versionInfo"], main["packageFileName"]), ("1.0", os.path.basename(deb)))
        self.assertEqual(main["checksums"], [{"algorithm": "SHA256", "checksumValue": sha256(deb)}])
        self.assertEqual(
            pairs(doc, "DEPENDS_ON"),
            {("kalvit-probe", "libc6"), ("kalvit-probe", "coreutils"), ("kalvit-probe", "dpkg")},
        )
        comments = sorted(r.get("comment") for r in doc["relationships"] if r["relationshipType"] == "DEPENDS_ON")
        self.assertEqual(
            comments,
            ["Depends: dpkg", "Depends: libc6 (>= 2.34)", "Depends: no-such-package-kalvit | coreutils (>= 8)"],
        )
        arch = subprocess.run(
            ["dpkg", "--print-architecture"], capture_output=True, text=True, check=True
        ).stdout.strip()
        for name in ("libc6", "coreutils", "dpkg"):
            version = installed_version(name)
            self.assertEqual(named[name]["versionInfo"], version)
            locator = named[name]["externalRefs"][0]["referenceLocator"]
            self.assertTrue(locator.startswith(f"pkg:deb/debian/{name}@"), locator)
            self.assertIn(version.replace("+", "%2B").replace(":", "%3A"), locator)
            self.assertIn("?arch=", locator)
        self.assertIn(f"arch={arch}", named["libc6"]["externalRefs"][0]["referenceLocator"])

    def test_a_dependency_that_is_not_installed_is_named(self):
        deb = self.build("libc6, no-such-package-kalvit (>= 1)")
        done = generate("deb", deb, deb + ".spdx.json")
        self.assertEqual(done.returncode, 1)
        self.assertIn("the dependency 'no-such-package-kalvit (>= 1)' is not installed", done.stderr)


if __name__ == "__main__":
    unittest.main()
