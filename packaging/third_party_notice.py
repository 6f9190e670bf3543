#!/usr/bin/env python3
"""Writes the notice of the third-party code built into the programs.

Each npm package named (or found among the inputs of an esbuild metafile)
contributes its name, version, declared licence and the text of the licence
file it ships in node_modules; each extra entry contributes a licence file
given by path. A package without a licence file is an error, so that nothing
embedded goes unlisted.

  third_party_notice.py --node-modules DIR --output FILE
      [--npm NAME]... [--esbuild-metafile FILE]... [--extra TITLE=FILE]...
      [--licence-for NAME=FILE]...
"""

import argparse
import json
import pathlib
import re
import sys

LICENCE_FILE = re.compile(r"^(licen[cs]e|copying)([-.][\w.-]*)?$",
                          re.IGNORECASE)
RULE = "=" * 79
THIN_RULE = "-" * 79


def package_dirs_in_metafile(metafile, node_modules):
    """The folders of the npm packages whose files esbuild bundled."""
    inputs = json.loads(pathlib.Path(metafile).read_text("utf-8"))["inputs"]
    found = []
    for path in inputs:
        _, marker, rest = path.partition("node_modules/")
        if not marker:
            continue  # the bundle's own entry code
        parts = rest.split("/")
        # Down to the innermost package: a/node_modules/@s/b/lib/x.js.
        depth = 0
        while True:
            depth += 2 if parts[depth].startswith("@") else 1
            if depth < len(parts) and parts[depth] == "node_modules":
                depth += 1
                continue
            break
        found.append(node_modules.joinpath(*parts[:depth]))
    return found


def licence_file(package_dir):
    candidates = sorted(p for p in package_dir.iterdir()
                        if p.is_file() and LICENCE_FILE.match(p.name))
    return candidates[0] if candidates else None


def declared_licence(manifest):
    licence = manifest.get("license", manifest.get("licenses", ""))
    if isinstance(licence, list):
        licence = " OR ".join(
            item.get("type", "") if isinstance(item, dict) else str(item)
            for item in licence)
    elif isinstance(licence, dict):
        licence = licence.get("type", "")
    return licence or "not declared"


def npm_entry(package_dir, licence_for):
    manifest_path = package_dir / "package.json"
    if not manifest_path.is_file():
        raise SystemExit(f"third_party_notice: {package_dir} is not an npm "
                         "package (no package.json): run tools/install-deps.sh")
    manifest = json.loads(manifest_path.read_text("utf-8"))
    text_path = licence_file(package_dir) or licence_for.get(manifest["name"])
    if text_path is None:
        raise SystemExit(
            f"third_party_notice: {manifest['name']} {manifest['version']} "
            f"ships no licence file in {package_dir}; give its licence text "
            "with --licence-for NAME=FILE or --extra instead")
    heading = [f"{manifest['name']} {manifest['version']} (npm)",
               f"Licence: {declared_licence(manifest)}"]
    homepage = manifest.get("homepage")
    if homepage:
        heading.append(f"Home: {homepage}")
    return heading, text_path


def entry_text(heading, text_path):
    text = pathlib.Path(text_path).read_text("utf-8", errors="replace")
    return "\n".join([RULE, *heading, THIN_RULE, text.strip("\n"), ""])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--node-modules", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("--npm", action="append", default=[])
    parser.add_argument("--esbuild-metafile", action="append", default=[])
    parser.add_argument("--extra", action="append", default=[])
    parser.add_argument("--licence-for", action="append", default=[],
                        help="NAME=FILE: the licence text of an npm package "
                             "that ships none")
    args = parser.parse_args()
    licence_for = {}
    for item in args.licence_for:
        name, equals, path = item.partition("=")
        if not equals or not pathlib.Path(path).is_file():
            raise SystemExit(f"third_party_notice: --licence-for {item}: "
                             "expected NAME=FILE with an existing file")
        licence_for[name] = path

    package_dirs = [args.node_modules / name for name in args.npm]
    for metafile in args.esbuild_metafile:
        package_dirs += package_dirs_in_metafile(metafile, args.node_modules)

    entries = {}  # by heading, so a package bundled twice is listed once
    for package_dir in package_dirs:
        heading, text_path = npm_entry(package_dir, licence_for)
        entries.setdefault(heading[0], (heading, text_path))
    for extra in args.extra:
        title, equals, path = extra.partition("=")
        if not equals or not pathlib.Path(path).is_file():
            raise SystemExit(f"third_party_notice: --extra {extra}: expected "
                             "TITLE=FILE with an existing file")
        entries.setdefault(title, ([title], path))

    parts = [
        "Brambleworkshop includes the third-party software listed below. Each",
        "part is used under its own licence, whose text follows its name.",
        "",
    ]
    for key in sorted(entries, key=str.lower):
        parts.append(entry_text(*entries[key]))
    args.output.write_text("\n".join(parts), "utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
