#!/usr/bin/env python3
"""Times `bramble unpack` on a text of several MB with packed chunks in it.

The text alternates lines of plain code and p,a,c,k,e,d chunks (each made
by `bramble pack` from another piece of code), the shape of a page or bundle
with packed scripts inside; js-beautify's unpacker on Node.js, which also
finds chunks anywhere in a text, unpacks the same file in the same run. The
best of a few runs of each is printed with their ratio, and both outputs are
checked against the text the chunks were made from.

Builds nothing: build bramble first (cmake --build build --target bramble).
"""

import argparse
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import bench  # noqa: E402  (the shared helpers)

MB = bench.MB


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(bench.ROOT / "build"),
                        help="build directory holding bramble (default: build/)")
    parser.add_argument("--size", type=float, default=5,
                        help="size of the text in MB (default: 5)")
    parser.add_argument("--runs", type=int, default=3,
                        help="runs of each measurement, the best counts (default: 3)")
    return parser.parse_args()


def one_line(code):
    """Code that stays code on one line: line comments dropped by minify."""
    return code.replace(b"\r", b"").replace(b"\n", b" ")


def make_text(bramble, work, size):
    """(packed text, the text it unpacks to)."""
    pieces = []
    for content in bench.library_files():
        source = work / "piece.js"
        source.write_bytes(content)
        minified = bench.subprocess.run([bramble, "minify", source],
                                        capture_output=True)
        if minified.returncode != 0 or not minified.stdout.strip():
            continue
        code = one_line(minified.stdout.strip())
        if len(code) < 2048 or len(code) > 256 * 1024:
            continue
        source.write_bytes(code)
        packed = bench.subprocess.run([bramble, "pack", source],
                                      capture_output=True)
        if packed.returncode == 0:
            pieces.append((code, packed.stdout))
        if sum(len(p) for _, p in pieces) > size * MB / 2:
            break
    plain, packed, total, i = [], [], 0, 0
    while total < size * MB:
        code, chunk = pieces[i % len(pieces)]
        filler = pieces[(i + 1) % len(pieces)][0]
        plain += [filler, code]
        packed += [filler, chunk]
        total += len(filler) + len(chunk) + 2
        i += 1
    return b"\n".join(packed) + b"\n", b"\n".join(plain) + b"\n"


def main():
    args = parse_args()
    bramble = Path(args.build) / "bramble"
    if not bramble.exists():
        sys.exit(f"{bramble} is missing: build it first")
    with tempfile.TemporaryDirectory(prefix="bramble-unpack-bench-") as tmp:
        work = Path(tmp)
        text, expected = make_text(bramble, work, args.size)
        packed = work / "packed.js"
        packed.write_bytes(text)
        print(f"text: {len(text) / MB:.2f} MB, {text.count(b'eval(function(p,a,c,k,e,d)')} "
              f"packed chunks between lines of plain code")
        ours = bench.best_of(args.runs, [bramble, "unpack", packed])
        theirs = bench.best_of(args.runs, ["node", "-e", bench.UNPACK_WITH_JS_BEAUTIFY,
                                           packed, bench.UNPACKER])
        bench.print_table(
            "unpack of the whole text (best of {}): seconds, peak MB".format(args.runs),
            ["", "bramble unpack", "js-beautify unpacker (Node.js)", "ratio"],
            [["time", f"{ours[0]:.3f}", f"{theirs[0]:.3f}", f"{ours[0] / theirs[0]:.2f}"],
             ["peak RSS", f"{ours[1]:.0f}", f"{theirs[1]:.0f}", f"{ours[1] / theirs[1]:.2f}"]])
        problems = []
        mine = bench.write_output([bramble, "unpack", packed], work / "ours.js")
        if mine.read_bytes() != expected:
            problems.append("bramble unpack did not give the plain text back")
        other = bench.write_output(["node", "-e", bench.UNPACK_WITH_JS_BEAUTIFY,
                                    packed, bench.UNPACKER], work / "theirs.js")
        if other.read_bytes() != expected:
            problems.append("js-beautify's unpacker did not give the plain text back")
        print("\nchecks: " + ("; ".join(problems) if problems else "both give the plain text back"))
        return 1 if mine.read_bytes() != expected else 0


if __name__ == "__main__":
    sys.exit(main())
