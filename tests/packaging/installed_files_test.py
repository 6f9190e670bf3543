#!/usr/bin/env python3
"""The installed programs as a machine gets them.

--mode install: `cmake --install` into a staging folder (DESTDIR) under the
configured prefix. --mode deb: the .deb that cpack makes, unpacked with
dpkg-deb, and its control fields. The same checks run on both trees: every
file in place and nothing else, the menu entry and the metainfo pass the
desktop's own validators and point at installed files, the installed bramble
runs, the licences are there.
"""

import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

APP_ID = "org.brambleworkshop.Brambleworkshop"
EXECUTABLES = {"bin/brambleworkshop", "bin/bramble"}
DATA_FILES = {
    f"share/applications/{APP_ID}.desktop",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/doc/brambleworkshop/LICENSE",
    "share/doc/brambleworkshop/THIRD-PARTY-NOTICES",
}

ARGS = None


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    entry, group = {}, None
    for line in path.read_text("utf-8").splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line:
            key, _, value = line.partition("=")
            entry[key] = value
    return entry


def package_of_library(library_path):
    """The Debian package that holds a library file."""
    real = os.path.realpath(library_path)
    for path in (library_path, real, real.replace("/usr/lib/", "/lib/", 1)):
        found = run(["dpkg", "-S", path])
        if found.returncode == 0:
            return found.stdout.split(":")[0]
    raise AssertionError(f"no package holds {library_path}")


def linked_libraries(executable):
    """name -> path of each library the executable names (DT_NEEDED)."""
    dynamic = run(["readelf", "-d", str(executable)]).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]",
                            dynamic))
    # The dynamic loader, named when a library uses thread-local storage, is
    # libc6's and shows in ldd without "=>".
    needed = {name for name in needed if not name.startswith("ld-linux")}
    libraries = {}
    for line in run(["ldd", str(executable)]).stdout.splitlines():
        match = re.match(r"\s*(\S+) => (\S+)", line)
        if match and match.group(1) in needed:
            libraries[match.group(1)] = match.group(2)
    assert set(libraries) == needed, (needed, libraries)
    return libraries


class InstalledFilesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="bramble-install-")
        root = pathlib.Path(cls.work.name) / "root"
        build = os.path.abspath(ARGS.build)
        if ARGS.mode == "install":
            done = run(["cmake", "--install", build, "--prefix", ARGS.prefix],
                       env={**os.environ, "DESTDIR": str(root)})
            assert done.returncode == 0, done.stdout + done.stderr
            cls.prefix = root / ARGS.prefix.lstrip("/")
        else:
            out = pathlib.Path(cls.work.name) / "deb"
            done = run(["cpack", "--config", f"{build}/CPackConfig.cmake",
                        "-B", str(out)], cwd=build)
            assert done.returncode == 0, done.stdout + done.stderr
            debs = list(out.glob("*.deb"))
            assert len(debs) == 1, debs
            cls.deb = debs[0]
            done = run(["dpkg-deb", "-x", str(cls.deb), str(root)])
            assert done.returncode == 0, done.stderr
            cls.prefix = root / "usr"
        cls.root = root

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_every_file_is_in_place_and_nothing_else(self):
        found = {str(p.relative_to(self.prefix))
                 for p in self.prefix.rglob("*") if not p.is_dir()}
        self.assertEqual(found, EXECUTABLES | DATA_FILES)
        for name in EXECUTABLES:
            self.assertEqual((self.prefix / name).stat().st_mode & 0o777,
                             0o755, name)
        for name in DATA_FILES:
            self.assertEqual((self.prefix / name).stat().st_mode & 0o777,
                             0o644, name)

    def test_menu_entry_validates_and_names_installed_files(self):
        path = self.prefix / f"share/applications/{APP_ID}.desktop"
        checked = run(["desktop-file-validate", str(path)])
        self.assertEqual((checked.returncode, checked.stdout), (0, ""),
                         checked.stderr)
        entry = desktop_entry(path)
        self.assertEqual(entry["Name"], "Brambleworkshop")
        self.assertRegex(entry["Name[zh_CN]"], r"[\u4e00-\u9fff]")
        self.assertEqual(entry["Type"], "Application")
        self.assertIn(f"bin/{entry['Exec'].split()[0]}", EXECUTABLES)
        self.assertTrue((self.prefix / "share/icons/hicolor/scalable/apps" /
                         f"{entry['Icon']}.svg").is_file())
        # The desktop ties the window to the entry by WM_CLASS; the window
        # class is the one other copies look for.
        self.assertEqual(entry["StartupWMClass"], "Vantrel")

    def test_metainfo_validates_and_agrees_with_the_menu_entry(self):
        path = self.prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
        checked = run(["appstreamcli", "validate", "--no-net", str(path)])
        self.assertEqual(checked.returncode, 0, checked.stdout)
        if ARGS.mode == "deb":
            # Under /usr the tree check also finds the menu entry.
            checked = run(["appstreamcli", "validate-tree", "--no-net",
                           str(self.root)])
            self.assertEqual(checked.returncode, 0, checked.stdout)
        component = ET.parse(path).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(component.find("releases/release").get("version"),
                         ARGS.version)
        self.assertEqual(component.findtext("project_license"), "MIT")
        for binary in component.iterfind("provides/binary"):
            self.assertIn(f"bin/{binary.text}", EXECUTABLES)
        entry = desktop_entry(self.prefix /
                              f"share/applications/{APP_ID}.desktop")
        names = {n.get("{http://www.w3.org/XML/1998/namespace}lang"): n.text
                 for n in component.iterfind("name")}
        self.assertEqual(names, {None: entry["Name"],
                                 "zh-CN": entry["Name[zh_CN]"]})

    def test_icon_is_a_square_svg(self):
        path = self.prefix / f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"
        svg = ET.parse(path).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        _, _, width, height = svg.get("viewBox").split()
        self.assertEqual(width, height)

    def test_installed_programs_run_from_their_place(self):
        bramble = self.prefix / "bin/bramble"
        got = run([str(bramble), "--version"])
        self.assertEqual((got.returncode, got.stdout),
                         (0, f"bramble {ARGS.version}\n"))
        got = run([str(bramble), "format"], input="if(a){b()}")
        self.assertEqual((got.returncode, got.stdout),
                         (0, "if (a) {\n    b()\n}"), got.stderr)
        for name in EXECUTABLES:
            ldd = run(["ldd", str(self.prefix / name)])
            self.assertEqual(ldd.returncode, 0, name)
            self.assertNotIn("not found", ldd.stdout, name)

    def test_licences_cover_the_program_and_what_it_embeds(self):
        docs = self.prefix / "share/doc/brambleworkshop"
        self.assertTrue((docs / "LICENSE").read_text().startswith(
            "MIT License\n"))
        notice = (docs / "THIRD-PARTY-NOTICES").read_text("utf-8")
        beautify = pathlib.Path(ARGS.source) / "node_modules/js-beautify"
        version = json.loads((beautify / "package.json").read_text())["version"]
        self.assertIn(f"\njs-beautify {version} (npm)\nLicence: MIT\n", notice)
        self.assertIn((beautify / "LICENSE").read_text().strip(), notice)

    def test_package_depends_on_what_the_programs_need(self):
        if ARGS.mode != "deb":
            self.skipTest("the control fields are the .deb's")
        fields = {}
        for name in ("Package", "Version", "Architecture", "Depends"):
            fields[name] = run(["dpkg-deb", "-f", str(self.deb),
                                name]).stdout.strip()
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(
            (fields["Package"], fields["Version"], fields["Architecture"]),
            ("brambleworkshop", ARGS.version, arch))
        depends = dict(
            re.fullmatch(r"(\S+)(?: \((.*)\))?", item.strip()).groups()
            for item in fields["Depends"].split(","))
        # Every library the executables link comes with a dependency.
        build = pathlib.Path(ARGS.build)
        for executable in ("brambleworkshop", "bramble"):
            for library, path in linked_libraries(build / executable).items():
                self.assertIn(package_of_library(path), depends, library)
        # What is loaded or used without being linked.
        for needed in ("qt6-qpa-plugins", "fonts-wqy-microhei", "libcurl4"):
            self.assertIn(needed, depends)
        # Each dependency is a real package, satisfied on this machine.
        for package, relation in depends.items():
            installed = run(["dpkg-query", "-W", "-f", "${Version}", package])
            self.assertEqual(installed.returncode, 0, package)
            if relation:
                op, version = relation.split()
                ok = run(["dpkg", "--compare-versions", installed.stdout,
                          {">=": "ge", "=": "eq", "<<": "lt"}[op], version])
                self.assertEqual(ok.returncode, 0, f"{package} {relation}")
        listing = run(["dpkg-deb", "-c", str(self.deb)]).stdout.splitlines()
        self.assertTrue(all(" root/root " in line for line in listing))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["install", "deb"], required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--prefix", default="/usr/local")
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])
