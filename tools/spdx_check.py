#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the structure of SPDX 2.3 JSON documents (standard library only):
the fields SPDX 2.3 requires of a document, its creation data and each
package, the form of identifiers, checksums and times, that relationships
join elements the document defines, and, given the files, that each package
naming a file carries that file's SHA-256.

  spdx_check.py DOCUMENT.spdx.json [--files DIR]...

Prints one line per problem and exits 1 when there is any.
"""

import hashlib
import json
import os
import re
import sys

SPDX_ID = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
CREATED = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
CREATOR = re.compile(r"^(Person|Organization|Tool): \S")
SUPPLIER = re.compile(r"^(Person|Organization): \S|^NOASSERTION$")
HEX_LENGTHS = {"SHA1": 40, "SHA224": 56, "SHA256": 64, "SHA384": 96, "SHA512": 128, "MD5": 32}
PURPOSES = {
    "APPLICATION",
    "FRAMEWORK",
    "LIBRARY",
    "CONTAINER",
    "OPERATING-SYSTEM",
    "DEVICE",
    "FIRMWARE",
    "SOURCE",
    "ARCHIVE",
    "FILE",
    "INSTALL",
    "OTHER",
}
# The relationship types of SPDX 2.3 (section 11.1).
RELATIONSHIPS = {
    "DESCRIBES",
    "DESCRIBED_BY",
    "CONTAINS",
    "CONTAINED_BY",
    "DEPENDS_ON",
    "DEPENDENCY_OF",
    "DEPENDENCY_MANIFEST_OF",
    "BUILD_DEPENDENCY_OF",
    "DEV_DEPENDENCY_OF",
    "OPTIONAL_DEPENDENCY_OF",
    "PROVIDED_DEPENDENCY_OF",
    "TEST_DEPENDENCY_OF",
    "RUNTIME_DEPENDENCY_OF",
    "EXAMPLE_OF",
    "GENERATES",
    "GENERATED_FROM",
    "ANCESTOR_OF",
    "DESCENDANT_OF",
    "VARIANT_OF",
    "DISTRIBUTION_ARTIFACT",
    "PATCH_FOR",
    "PATCH_APPLIED",
    "COPY_OF",
    "FILE_ADDED",
    "FILE_DELETED",
    "FILE_MODIFIED",
    "EXPANDED_FROM_ARCHIVE",
    "DYNAMIC_LINK",
    "STATIC_LINK",
    "DATA_FILE_OF",
    "TEST_CASE_OF",
    "BUILD_TOOL_OF",
    "DEV_TOOL_OF",
    "TEST_OF",
    "TEST_TOOL_OF",
    "DOCUMENTATION_OF",
    "OPTIONAL_COMPONENT_OF",
    "METAFILE_OF",
    "PACKAGE_OF",
    "AMENDS",
    "PREREQUISITE_FOR",
    "HAS_PREREQUISITE",
    "REQUIREMENT_DESCRIPTION_FOR",
    "SPECIFICATION_FOR",
    "OTHER",
}


def text(value):
    return isinstance(value, str) and value.strip() != ""


def check_document(doc):
    """The problems found in one document, as lines of text."""
    problems = []
    if not isinstance(doc, dict):
        return ["the document is not a JSON object"]
    expected = {"spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT"}
    for field, value in expected.items():
        if doc.get(field) != value:
            problems.append(f"{field} is {doc.get(field)!r}, not {value!r}")
    if not text(doc.get("name")):
        problems.append("the document has no name")
    namespace = doc.get("documentNamespace")
    if not text(namespace) or not re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:\S+$", namespace) or "#" in namespace:
        problems.append(f"documentNamespace {namespace!r} is not an absolute URI without '#'")
    problems += check_creation(doc.get("creationInfo"))

    packages = doc.get("packages")
    if not isinstance(packages, list) or not packages:
        problems.append("the document lists no packages")
        packages = []
    ids = {"SPDXRef-DOCUMENT"}
    for number, entry in enumerate(packages, 1):
        problems += check_package(entry, f"package {number}")
        spdxid = entry.get("SPDXID") if isinstance(entry, dict) else None
        if spdxid in ids:
            problems.append(f"package {number}: SPDXID {spdxid} is used twice")
        ids.add(spdxid)
    problems += check_relationships(doc, ids)
    problems += check_licence_references(doc, packages)
    return problems


def check_licence_references(doc, packages):
    """Every LicenseRef- a package names is declared with its text, once."""
    problems = []
    declared = set()
    for number, info in enumerate(doc.get("hasExtractedLicensingInfos", []), 1):
        ref = info.get("licenseId") if isinstance(info, dict) else None
        if not isinstance(ref, str) or not re.fullmatch(r"LicenseRef-[A-Za-z0-9.-]+", ref):
            problems.append(f"extracted licence {number}: licenseId {ref!r} is not LicenseRef- and letters, digits")
        elif ref in declared:
            problems.append(f"extracted licence {number}: {ref} is declared twice")
        if not isinstance(info, dict) or not text(info.get("extractedText")):
            problems.append(f"extracted licence {number}: no extractedText")
        declared.add(ref)
    for entry in packages:
        if not isinstance(entry, dict):
            continue
        for field in ("licenseConcluded", "licenseDeclared"):
            for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", str(entry.get(field, ""))):
                if ref not in declared:
                    problems.append(f"package {entry.get('name', '?')}: {field} names {ref}, which is not declared")
    return problems


def check_creation(info):
    if not isinstance(info, dict):
        return ["creationInfo is missing"]
    problems = []
    if not isinstance(info.get("created"), str) or not CREATED.match(info["created"]):
        problems.append(f"creationInfo.created {info.get('created')!r} is not YYYY-MM-DDThh:mm:ssZ")
    creators = info.get("creators")
    if not isinstance(creators, list) or not creators:
        problems.append("creationInfo.creators is empty")
    else:
        problems += [
            f"creator {c!r} is not 'Person: ', 'Organization: ' or 'Tool: '"
            for c in creators
            if not CREATOR.match(str(c))
        ]
    return problems


def check_package(entry, where):
    if not isinstance(entry, dict):
        return [f"{where} is not a JSON object"]
    where = f"{where} ({entry.get('name', '?')})"
    problems = []
    if not isinstance(entry.get("SPDXID"), str) or not SPDX_ID.match(entry["SPDXID"]):
        problems.append(f"{where}: SPDXID {entry.get('SPDXID')!r} is not SPDXRef- and letters, digits, '.', '-'")
    for field in ("name", "downloadLocation"):
        if not text(entry.get(field)):
            problems.append(f"{where}: {field} is missing")
    for field in ("versionInfo", "licenseConcluded", "licenseDeclared", "copyrightText"):
        if field in entry and not text(entry[field]):
            problems.append(f"{where}: {field} is empty")
    if entry.get("filesAnalyzed", True) is not False and "packageVerificationCode" not in entry:
        problems.append(f"{where}: filesAnalyzed is not false, yet there is no packageVerificationCode")
    if "primaryPackagePurpose" in entry and entry["primaryPackagePurpose"] not in PURPOSES:
        problems.append(f"{where}: primaryPackagePurpose {entry['primaryPackagePurpose']!r} is not an SPDX 2.3 one")
    if "supplier" in entry and not SUPPLIER.match(str(entry["supplier"])):
        problems.append(f"{where}: supplier {entry['supplier']!r} is not 'Person: ' or 'Organization: '")
    for checksum in entry.get("checksums", []):
        algorithm = checksum.get("algorithm")
        value = str(checksum.get("checksumValue", ""))
        if algorithm not in HEX_LENGTHS:
            problems.append(f"{where}: checksum algorithm {algorithm!r} unknown")
        elif not re.fullmatch(f"[0-9a-f]{{{HEX_LENGTHS[algorithm]}}}", value):
            problems.append(f"{where}: {algorithm} {value!r} is not {HEX_LENGTHS[algorithm]} lower-case hex digits")
    return problems


def check_relationships(doc, ids):
    problems = []
    relationships = doc.get("relationships")
    if not isinstance(relationships, list):
        return ["relationships is missing"]
    described = {
        r.get("relatedSpdxElement")
        for r in relationships
        if isinstance(r, dict)
        and r.get("spdxElementId") == "SPDXRef-DOCUMENT"
        and r.get("relationshipType") == "DESCRIBES"
    }
    described |= set(doc.get("documentDescribes", []))
    if not described:
        problems.append("the document DESCRIBES no element")
    for number, r in enumerate(relationships, 1):
        if not isinstance(r, dict):
            problems.append(f"relationship {number} is not a JSON object")
            continue
        if r.get("relationshipType") not in RELATIONSHIPS:
            problems.append(f"relationship {number}: type {r.get('relationshipType')!r} is not an SPDX 2.3 one")
        for end in ("spdxElementId", "relatedSpdxElement"):
            if r.get(end) not in ids:
                problems.append(f"relationship {number}: {end} {r.get(end)!r} is not an element of the document")
    for spdxid in described - ids:
        problems.append(f"the document describes {spdxid!r}, which it does not define")
    return problems


def check_files(doc, folders):
    """Each package whose packageFileName is found in one of the folders
    carries that file's SHA-256; at least one package names a file."""
    problems = []
    named = [p for p in doc.get("packages", []) if isinstance(p, dict) and p.get("packageFileName")]
    if not named:
        return ["no package names the file it describes (packageFileName)"]
    for entry in named:
        name = entry["packageFileName"]
        paths = [os.path.join(folder, name) for folder in folders if os.path.isfile(os.path.join(folder, name))]
        if not paths:
            problems.append(f"{name}: not found in {', '.join(folders)}")
            continue
        with open(paths[0], "rb") as stream:
            actual = hashlib.sha256(stream.read()).hexdigest()
        recorded = [c.get("checksumValue") for c in entry.get("checksums", []) if c.get("algorithm") == "SHA256"]
        if recorded != [actual]:
            problems.append(f"{name}: SHA256 recorded {recorded}, the file's is {actual}")
    return problems


def main(argv):
    documents = []
    folders = []
    arguments = iter(argv)
    for argument in arguments:
        if argument == "--files":
            folders.append(next(arguments, "."))
        else:
            documents.append(argument)
    if not documents:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    failed = False
    for path in documents:
        try:
            with open(path, encoding="utf-8") as stream:
                doc = json.load(stream)
        except (OSError, ValueError) as error:
            print(f"{path}: {error}")
            failed = True
            continue
        problems = check_document(doc) + (check_files(doc, folders) if folders else [])
        for problem in problems:
            print(f"{path}: {problem}")
        failed = failed or bool(problems)
        if not problems:
            print(f"{path}: SPDX 2.3, {len(doc['packages'])} packages, {len(doc['relationships'])} relationships")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
