#!/usr/bin/env python3
"""The third-party notice's generator on a small node_modules of its own:
packages named, packages found in an esbuild metafile (scoped, nested, named
twice), extra licence files, and a package without a licence file."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def add_package(node_modules, name, version, licence_name, licence_text,
                **manifest):
    folder = node_modules / name
    folder.mkdir(parents=True)
    (folder / "package.json").write_text(
        json.dumps({"name": name.split("node_modules/")[-1],
                    "version": version, **manifest}))
    if licence_name:
        (folder / licence_name).write_text(licence_text)


class ThirdPartyNoticeTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        self.folder = pathlib.Path(self.work.name)
        self.node_modules = self.folder / "node_modules"
        add_package(self.node_modules, "plain", "1.0.0", "LICENSE",
                    "plain licence text\n", license="MIT",
                    homepage="https://plain.example")
        add_package(self.node_modules, "@scope/inner", "2.1.0", "LICENSE.md",
                    "scoped licence text", license="ISC")
        add_package(self.node_modules, "bundled", "3.0.0", "licence.txt",
                    "bundled licence text", licenses=[{"type": "BSD-2-Clause"}])
        add_package(self.node_modules, "bundled/node_modules/nested", "0.5.0",
                    "COPYING", "nested licence text", license="Apache-2.0")
        add_package(self.node_modules, "bare", "1.0.0", None, None,
                    license="MIT")
        self.extra = self.folder / "Scintilla-License.txt"
        self.extra.write_text("extra licence text")

    def notice(self, *args):
        output = self.folder / "NOTICE"
        done = subprocess.run(
            [sys.executable, SCRIPT, "--node-modules", str(self.node_modules),
             "--output", str(output), *args], capture_output=True, text=True)
        text = output.read_text("utf-8") if output.exists() else None
        return done, text

    def test_lists_every_package_once_with_its_licence_text(self):
        metafile = self.folder / "meta.json"
        metafile.write_text(json.dumps({"inputs": {
            "entry.js": {},
            "node_modules/bundled/lib/index.js": {},
            "node_modules/bundled/node_modules/nested/x.js": {},
            "node_modules/@scope/inner/lib/y.js": {},
            "node_modules/@scope/inner/lib/z.js": {},
        }}))
        done, text = self.notice(
            "--npm", "plain", "--npm", "@scope/inner",
            "--esbuild-metafile", str(metafile),
            "--extra", f"Scintilla 5.3.3={self.extra}")
        self.assertEqual(done.returncode, 0, done.stderr)
        headings = [
            "@scope/inner 2.1.0 (npm)\nLicence: ISC\n",
            "bundled 3.0.0 (npm)\nLicence: BSD-2-Clause\n",
            "nested 0.5.0 (npm)\nLicence: Apache-2.0\n",
            "plain 1.0.0 (npm)\nLicence: MIT\nHome: https://plain.example\n",
            "Scintilla 5.3.3\n",
        ]
        places = [text.find("\n" + heading) for heading in headings]
        self.assertNotIn(-1, places, text)
        self.assertEqual(places, sorted(places), "listed by name")
        for licence in ("plain", "scoped", "bundled", "nested", "extra"):
            self.assertEqual(text.count(f"{licence} licence text"), 1, licence)

    def test_a_package_without_licence_file_is_an_error(self):
        done, text = self.notice("--npm", "plain", "--npm", "bare")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("bare 1.0.0 ships no licence file", done.stderr)
        self.assertIsNone(text)

    def test_a_missing_package_or_extra_file_is_an_error(self):
        for args in (["--npm", "absent"],
                     ["--extra", f"Lexilla={self.folder / 'absent.txt'}"],
                     ["--extra", str(self.extra)]):
            done, _ = self.notice(*args)
            self.assertNotEqual(done.returncode, 0, args)
            self.assertIn("third_party_notice:", done.stderr, args)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main(verbosity=2)
