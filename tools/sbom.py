#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the software bill of materials of one Kalvit download as an SPDX 2.3
JSON document (standard library only).

  sbom.py deb PACKAGE.deb OUT.spdx.json
      the Debian package and each package it depends on, at the version
      installed on this machine (dpkg-deb, dpkg-query)
  sbom.py windows COMPONENTS.json VERSION DOWNLOAD OUT.spdx.json
      the Windows zip or installer, the programs in it and every component
      linked into them, from the Windows build's component list
      (build/windows/third-party.json)

The component list is a JSON object {"components": [...]}, each component an
object with "name", "version", "license" (an SPDX licence expression),
"copyright" and "programs" (the executables that link it, such as
"kalvit.exe"). A licence not on the SPDX list is named LicenseRef-...; its
text is under "license_refs" ({"LicenseRef-...": "text"}), and the document
carries it as extracted licensing information.

The document's time is SOURCE_DATE_EPOCH when set (make release sets the last
commit's), so a rebuilt release gets the same document; its namespace is made
from the download's name and checksum.
"""

import datetime
import hashlib
import json
import os
import re
import subprocess
import sys
import urllib.parse
import uuid

AUTHORS = "The Kalvit developers"
KALVIT_LICENSE = "GPL-3.0-or-later"
# The AppStream file in the Debian package is under FSFAP.
DEB_LICENSE = "GPL-3.0-or-later AND FSFAP"
COMPONENT_KEYS = ("name", "version", "license", "copyright", "programs")
NOASSERTION = "NOASSERTION"


class SbomError(Exception):
    pass


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def spdx_id(*parts):
    """SPDXRef-... from free text: letters, digits, "." and "-" only."""
    return "SPDXRef-" + "-".join(re.sub(r"[^A-Za-z0-9.]+", "-", part).strip("-") for part in parts)


# An SPDX licence expression: identifiers (LicenseRef-... included), AND, OR,
# WITH and parentheses. The identifiers themselves are checked against the
# SPDX licence list by the tests, not here.
LICENSE_TOKEN = re.compile(r"\s*(\(|\)|[A-Za-z0-9][A-Za-z0-9.+-]*)")


def check_license_expression(expression, where):
    tokens = []
    position = 0
    while position < len(expression):
        match = LICENSE_TOKEN.match(expression, position)
        if not match:
            if expression[position:].strip() == "":
                break
            raise SbomError(f"{where}: not an SPDX licence expression: {expression!r}")
        tokens.append(match.group(1))
        position = match.end()
    depth = 0
    expect_operand = True
    for token in tokens:
        if token == "(":
            if not expect_operand:
                raise SbomError(f"{where}: misplaced '(' in {expression!r}")
            depth += 1
        elif token == ")":
            depth -= 1
            if depth < 0 or expect_operand:
                raise SbomError(f"{where}: misplaced ')' in {expression!r}")
        elif token in ("AND", "OR", "WITH"):
            if expect_operand:
                raise SbomError(f"{where}: {token} without a licence before it in {expression!r}")
            expect_operand = True
        else:
            if not expect_operand:
                raise SbomError(f"{where}: two licences without AND or OR in {expression!r}")
            expect_operand = False
    if not tokens or expect_operand or depth != 0:
        raise SbomError(f"{where}: incomplete licence expression {expression!r}")


def and_terms(expression):
    """The terms an expression joins by AND outside parentheses."""
    terms, depth, start = [], 0, 0
    for match in re.finditer(r"\(|\)|\bAND\b", expression):
        if match.group() == "(":
            depth += 1
        elif match.group() == ")":
            depth -= 1
        elif depth == 0:
            terms.append(expression[start : match.start()].strip())
            start = match.end()
    return terms + [expression[start:].strip()]


def enclosed(term):
    """Whether the whole term is one pair of parentheses and what is in it."""
    depth = 0
    for position, character in enumerate(term):
        depth += {"(": 1, ")": -1}.get(character, 0)
        if depth == 0:
            return position == len(term) - 1 and term.startswith("(")
    return False


def conjunction(expressions):
    """Every distinct licence term of the expressions, joined by AND (a term
    with OR in parentheses)."""
    parts = []
    for expression in expressions:
        for term in and_terms(expression):
            if re.search(r"\bOR\b", term) and not enclosed(term):
                term = f"({term})"
            if term not in parts:
                parts.append(term)
    return " AND ".join(parts)


def created_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    moment = (
        datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
        if epoch
        else datetime.datetime.now(datetime.timezone.utc)
    )
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def document(download, checksum, packages, relationships, described, extracted=None):
    name = os.path.basename(download)
    namespace = uuid.uuid5(uuid.NAMESPACE_URL, f"kalvit:{name}:{checksum}")
    doc = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        "documentNamespace": f"https://spdx.org/spdxdocs/{name}-{namespace}",
        "creationInfo": {
            "created": created_time(),
            "creators": [f"Organization: {AUTHORS}", "Tool: kalvit-sbom.py"],
        },
        "documentDescribes": [described],
        "packages": packages,
        "relationships": [
            {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": described}
        ]
        + relationships,
    }
    if extracted:
        doc["hasExtractedLicensingInfos"] = extracted
    return doc


def package(spdxid, name, version, license_expression, copyright_text, purpose, **extra):
    entry = {
        "SPDXID": spdxid,
        "name": name,
        "versionInfo": version,
        "downloadLocation": NOASSERTION,
        "filesAnalyzed": False,
        "licenseConcluded": license_expression,
        "licenseDeclared": license_expression,
        "copyrightText": copyright_text,
        "primaryPackagePurpose": purpose,
    }
    entry.update(extra)
    return entry


def relation(element, kind, related, comment=None):
    entry = {"spdxElementId": element, "relationshipType": kind, "relatedSpdxElement": related}
    if comment:
        entry["comment"] = comment
    return entry


# --- The Debian package ---------------------------------------------------


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise SbomError(f"{' '.join(command)} failed: {done.stderr.strip()}")
    return done.stdout


def parse_depends(field):
    """[(text of the entry, [(name, arch or None), ...] alternatives), ...]"""
    entries = []
    for entry in field.split(","):
        entry = " ".join(entry.split())
        if not entry:
            continue
        alternatives = []
        for alternative in entry.split("|"):
            match = re.match(r"\s*([a-z0-9][a-z0-9+.-]+)(?::([a-z0-9-]+))?", alternative)
            if not match:
                raise SbomError(f"cannot read the dependency {alternative!r} in Depends: {field}")
            alternatives.append((match.group(1), match.group(2)))
        entries.append((entry, alternatives))
    return entries


def installed(name, arch):
    """(version, architecture) of an installed package, or None."""
    query = f"{name}:{arch}" if arch and arch != "any" else name
    done = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev}\\t${Version}\\t${Architecture}\\n", query],
        capture_output=True,
        text=True,
        check=False,
    )
    for line in done.stdout.splitlines():
        status, version, architecture = line.split("\t")
        if status.startswith("ii"):
            return version, architecture
    return None


def distro():
    """ "debian-12" from /etc/os-release, for the package URLs."""
    fields = {}
    with open("/etc/os-release", encoding="utf-8") as stream:
        for line in stream:
            key, _, value = line.strip().partition("=")
            fields[key] = value.strip('"')
    return f"{fields.get('ID', 'debian')}-{fields.get('VERSION_ID', 'unknown')}"


def debian_purl(name, version, architecture):
    quoted = urllib.parse.quote(version, safe="")
    return f"pkg:deb/debian/{name}@{quoted}?arch={architecture}&distro={distro()}"


def dependency_package(entry, alternatives):
    for name, arch in alternatives:
        found = installed(name, arch)
        if found:
            version, architecture = found
            spdxid = spdx_id("Package", "deb", name)
            return spdxid, package(
                spdxid,
                name,
                version,
                NOASSERTION,
                NOASSERTION,
                "LIBRARY",
                supplier="Organization: Debian",
                externalRefs=[
                    {
                        "referenceCategory": "PACKAGE-MANAGER",
                        "referenceType": "purl",
                        "referenceLocator": debian_purl(name, version, architecture),
                    }
                ],
                comment=f"Installed version; the package depends on: {entry}",
            )
    raise SbomError(
        f"the dependency '{entry}' is not installed on this machine, so its version is unknown "
        "(scripts/install-deps.sh run installs what the package needs)"
    )


def deb_document(deb):
    control = {field: run("dpkg-deb", "-f", deb, field).strip() for field in ("Package", "Version", "Depends")}
    checksum = sha256(deb)
    main_id = spdx_id("Package", "deb", control["Package"])
    packages = [
        package(
            main_id,
            control["Package"],
            control["Version"],
            DEB_LICENSE,
            f"2026 {AUTHORS}",
            "APPLICATION",
            supplier=f"Organization: {AUTHORS}",
            packageFileName=os.path.basename(deb),
            checksums=[{"algorithm": "SHA256", "checksumValue": checksum}],
        )
    ]
    relationships = []
    for entry, alternatives in parse_depends(control["Depends"]):
        spdxid, dependency = dependency_package(entry, alternatives)
        if any(existing["SPDXID"] == spdxid for existing in packages):
            continue
        packages.append(dependency)
        relationships.append(relation(main_id, "DEPENDS_ON", spdxid, f"Depends: {entry}"))
    return document(deb, checksum, packages, relationships, main_id)


# --- The Windows downloads --------------------------------------------------


LICENSE_REF = re.compile(r"LicenseRef-[A-Za-z0-9.-]+")


def load_components(path):
    """The components and the texts of the licences they name by LicenseRef-."""
    with open(path, encoding="utf-8") as stream:
        data = json.load(stream)
    components = data.get("components") if isinstance(data, dict) else None
    if not isinstance(components, list) or not components:
        raise SbomError(f'{path}: no list of components under "components"')
    for number, component in enumerate(components, 1):
        where = f"{path}: component {number}"
        missing = [key for key in COMPONENT_KEYS if not component.get(key)]
        if missing:
            raise SbomError(f"{where} ({component.get('name', '?')}) lacks {', '.join(missing)}")
        if not isinstance(component["programs"], list):
            raise SbomError(f"{where} ({component['name']}): \"programs\" is not a list")
        check_license_expression(component["license"], f"{where} ({component['name']})")
    texts = data.get("license_refs") or {}
    used = sorted({ref for component in components for ref in LICENSE_REF.findall(component["license"])})
    for ref in used:
        if not isinstance(texts.get(ref), str) or not texts[ref].strip():
            raise SbomError(f'{path}: {ref} is used, but "license_refs" holds no text for it')
    return components, {ref: texts[ref] for ref in used}


def extracted_licences(texts):
    return [{"licenseId": ref, "extractedText": text, "name": ref[len("LicenseRef-") :]} for ref, text in texts.items()]


def windows_document(components_path, version, download):
    components, licence_texts = load_components(components_path)
    checksum = sha256(download)
    name = os.path.basename(download)
    download_id = spdx_id("Download", name)
    programs = sorted({program for component in components for program in component["programs"]})
    program_ids = {program: spdx_id("Program", program) for program in programs}
    packages = [
        package(
            download_id,
            name,
            version,
            conjunction([KALVIT_LICENSE] + [component["license"] for component in components]),
            f"2026 {AUTHORS}; the components' copyrights are listed with them",
            "INSTALL" if name.endswith(".exe") else "ARCHIVE",
            supplier=f"Organization: {AUTHORS}",
            packageFileName=name,
            checksums=[{"algorithm": "SHA256", "checksumValue": checksum}],
        )
    ]
    relationships = []
    for program in programs:
        packages.append(
            package(
                program_ids[program],
                program,
                version,
                KALVIT_LICENSE,
                f"2026 {AUTHORS}",
                "APPLICATION",
                supplier=f"Organization: {AUTHORS}",
            )
        )
        relationships.append(relation(download_id, "CONTAINS", program_ids[program]))
    seen = set()
    for component in components:
        spdxid = spdx_id("Component", component["name"], str(component["version"]))
        if spdxid in seen:
            raise SbomError(f"{components_path}: {component['name']} {component['version']} is listed twice")
        seen.add(spdxid)
        packages.append(
            package(
                spdxid,
                component["name"],
                str(component["version"]),
                component["license"],
                component["copyright"],
                "LIBRARY",
            )
        )
        for program in component["programs"]:
            relationships.append(relation(program_ids[program], "STATIC_LINK", spdxid))
    return document(download, checksum, packages, relationships, download_id, extracted_licences(licence_texts))


def write(doc, out):
    text = json.dumps(doc, indent=2, ensure_ascii=False) + "\n"
    with open(out, "w", encoding="utf-8") as stream:
        stream.write(text)


USAGE = __doc__.split("\n\n")[1]


def main(argv):
    try:
        if len(argv) == 3 and argv[0] == "deb":
            write(deb_document(argv[1]), argv[2])
        elif len(argv) == 5 and argv[0] == "windows":
            write(windows_document(argv[1], argv[2], argv[3]), argv[4])
        else:
            print("usage:\n" + USAGE, file=sys.stderr)
            return 2
    except (SbomError, OSError, ValueError) as error:
        print(f"sbom.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
