#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Signing as `make windows KALVIT_SIGN_KEY=... KALVIT_SIGN_CERT=...` does it
(app/windows/sign.cmake), with a throwaway self-signed certificate: both
programs and the installer get signatures that osslsigncode verifies against
that certificate, and the signed files still work (kalvit-convert converts,
the installer installs, in a wine prefix of their own).

Usage: signing_test.py SIGN_CMAKE WINE_RUN PREFIX kalvit.exe kalvit-convert.exe SETUP.exe
"""
import os
import sys
import tempfile
import unittest

import kalvit_testing

SIGN_CMAKE, WINE_RUN, PREFIX, KALVIT, CONVERT, SETUP = sys.argv[1:7]
BOUND = 600  # seconds for one program under wine; a busy machine needs far less


def run(*args):
    """A command run to its end within the bound: a Ran."""
    return kalvit_testing.run(list(args), None, guard=BOUND, text=True)


def verify(path, certificate):
    return run("osslsigncode", "verify", "-CAfile", certificate, "-in", path)


class Signing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.key = os.path.join(cls.folder.name, "key.pem")
        cls.cert = os.path.join(cls.folder.name, "cert.pem")
        made = run(
            "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Kalvit test signer", "-addext", "extendedKeyUsage=codeSigning",
            "-keyout", cls.key, "-out", cls.cert,
        )  # fmt: skip
        if made.status != 0:
            raise RuntimeError(made.err)
        cls.signed = {}
        for path in (KALVIT, CONVERT, SETUP):
            out = os.path.join(cls.folder.name, os.path.basename(path))
            done = run(
                "cmake",
                f"-DKEY={cls.key}",
                f"-DCERT={cls.cert}",
                f"-DUNSIGNED={path}",
                f"-DSIGNED={out}",
                "-P",
                SIGN_CMAKE,
            )
            if done.status != 0:
                raise RuntimeError(done.out + done.err)
            cls.signed[os.path.basename(path)] = out

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_signatures_verify(self):
        for name, path in self.signed.items():
            with self.subTest(file=name):
                done = verify(path, self.cert)
                self.assertEqual(done.status, 0, done.out + done.err)
                self.assertIn("Signature verification: ok", done.out)

    def test_unsigned_files_do_not_verify(self):
        for path in (KALVIT, CONVERT, SETUP):
            with self.subTest(file=os.path.basename(path)):
                self.assertNotEqual(verify(path, self.cert).status, 0)

    def test_signed_files_still_work(self):
        converted = run(WINE_RUN, PREFIX, self.signed[os.path.basename(CONVERT)], "-f", "37")
        self.assertEqual(converted.out, "98.6\n")
        installed = run(WINE_RUN, PREFIX, self.signed[os.path.basename(SETUP)], "/S")
        self.assertEqual(installed.status, 0, installed.err)
        version = run(WINE_RUN, PREFIX, "C:\\Program Files\\Kalvit\\kalvit.exe", "--version")
        # --version's first line; the copyright and licence lines follow it.
        self.assertEqual(version.out.splitlines()[:1], ["kalvit (Kalvit) 1.0"])


if __name__ == "__main__":
    kalvit_testing.main()
