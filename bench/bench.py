#!/usr/bin/env python3
"""Times the code editor on big texts and bramble's four transforms on a few MB of real code.

The editor: the workbench's own editor is given texts of long lines (a
minified bundle per line) in its real window, under Xvfb when there is no
display, by build/bramble_editor_bench; it prints when the text is taken,
painted and the next click answered, next to the same for a bare QScintilla
widget (build/bramble_qscintilla_bench, the editor the workbench used
before, built where QScintilla is installed) on the same texts.

format is measured against js-beautify's own command line on Node.js (the
version package-lock.json pins, with the options bramble uses) in the same
run, the two taken in turn, on a minified bundle repeated to each size,
with peak resident memory and the growth of the time per doubling of the
input; the window's 格式化 on the same input is timed by
bramble_editor_bench --format, from the click until the window answers; minify, pack and
unpack are measured on inputs that double in size, and the ratio of each
time to the previous size's shows whether the time grows linearly (about 2
for twice the input).

The inputs are made from the JavaScript files of js-beautify and the
packages it needs, as npm installed them into node_modules/: source inputs of the files as they are, minified inputs of
the same files minified by `bramble minify`, each concatenated (and repeated
when the files run out) up to each size. Files given on the command line are
used instead, as both kinds. The bundle (--bundle, e.g. three.min.js) is
made when none is given by joining minified files into one line. Every time is the best of a few runs; the
outputs are checked too: bramble format against the js-beautify command
line, byte for byte, and unpack of pack (bramble's own, and js-beautify's
unpacker of the packed form) against the input.

The decoder's javascript-obfuscator step is timed against webcrack on
Node.js (the version package-lock.json pins, the same options, Node's vm as
its sandbox) on a sample of about 100 KB that javascript-obfuscator makes
from one of js-beautify's source files at its high preset; both outputs
must be the same. Both sides run in one process each (decoder_bench, a
helper next to bramble, for bramble's decoder): "load" is a first call on
a one-line text, which loads the deobfuscator; "first" and "best" are
the first and the best call on the sample after it.

The kinds part times 解密 as people run it, the whole `bramble unpack FILE`
process, next to a whole Node.js process running webcrack once (the same
options and sandbox as above), on four inputs made in the work folder:
js-beautify's CSS beautifier in the jsjiami v7 shape (by the test fixture
generator), a small program under js-confuser's high preset, the CSS
beautifier (40 KB, a decoder in each function) under its low preset, and
moment.js
(Debian's libjs-moment) by javascript-obfuscator's default preset. What each
output computes is checked against the input where that is easy (the
beautifier's results, the program's output), else that it parses; a
`bramble unpack` that fails or takes more than 5 s is a problem.

The unbundle part (--only unbundle) times 拆包 (the decoder's
unbundleText through decoder_bench) next to webcrack's unpacker on Node.js
(unpack only: no deobfuscation, unminifying or JSX; every module's code
asked for), one process each, on webpack bundles of 200 modules that
tests/scripts/bundle.js makes in the work folder: webpack 5 as it is by
default, and with its output held to ES5. It prints the ratio of the best
times and how many modules each found; fewer than 200 from 拆包 is a
problem.

Builds nothing: build first (cmake --build build).
"""

import argparse
import hashlib
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MODULES = ROOT / "node_modules"
JS_BEAUTIFY_CLI = MODULES / "js-beautify/js/bin/js-beautify.js"
UNPACKER = MODULES / "js-beautify/js/lib/unpackers/p_a_c_k_e_r_unpacker.js"
MB = 1 << 20

# Runs js-beautify's unpacker of the p,a,c,k,e,d form on a file (argv[1])
# and writes what it gives to standard output.
UNPACK_WITH_JS_BEAUTIFY = """
const fs = require('fs'), vm = require('vm');
vm.runInThisContext(fs.readFileSync(process.argv[2], 'utf8'));
const packed = fs.readFileSync(process.argv[1], 'utf8');
process.stdout.write(P_A_C_K_E_R.unpack(packed));
"""

# Times webcrack on Node.js in one process, as decoder_bench does for
# bramble: argv INPUT OUTPUT RUNS; run as an ES module from the source tree.
WEBCRACK_ON_NODE = """
import fs from 'node:fs';
import vm from 'node:vm';
const [input, output, runs] = process.argv.slice(1);
const code = fs.readFileSync(input, 'utf8');
const options = () => ({
  deobfuscate: true, unminify: true, unpack: false, jsx: false, mangle: false,
  sandbox: async (setup) => {
    const value = vm.runInNewContext(setup, Object.create(null),
                                     {timeout: 2000});
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  },
});
let started = performance.now();
const { webcrack } = await import('webcrack');
await webcrack('var a = 1;', options());
console.log(`load ${((performance.now() - started) / 1000).toFixed(3)}`);
let best = Infinity, result;
for (let i = 0; i < Number(runs); i++) {
  started = performance.now();
  result = await webcrack(code, options());
  const took = (performance.now() - started) / 1000;
  if (i === 0) console.log(`first ${took.toFixed(3)}`);
  best = Math.min(best, took);
}
console.log(`best ${best.toFixed(3)}`);
fs.writeFileSync(output, result.code);
"""
OBFUSCATE = ROOT / "tests/scripts/obfuscate.js"
OBFUSCATOR_SOURCE = MODULES / "js-beautify/js/src/core/inputscanner.js"
JSJIAMI_SHAPES = ROOT / "tests/scripts/samples/jsjiami_shapes.js"
CONFUSE = ROOT / "tests/scripts/confuse.js"
WEBCRACK_ENTRY = MODULES / "webcrack/dist/index.js"
# js-beautify's CSS beautifier as one file: about 120 KB in the jsjiami v7
# shape, written on one line.
JSJIAMI_SOURCE = MODULES / "js-beautify/js/lib/beautify-css.js"
# Debian's libjs-moment; when it is not installed, js-beautify's HTML
# beautifier, a library of about the same size, is taken instead.
MOMENT = Path("/usr/share/javascript/moment/moment.js")
MOMENT_STAND_IN = MODULES / "js-beautify/js/lib/beautify-html.js"
# js-confuser's high preset adds close to a megabyte whatever it is given,
# how much depending on the seed: this program with seed 5 gives about
# 220 KB.
CONFUSER_SOURCE = b"""\
function twice(text) { return text + text.length * 2; }
console.log(twice('plain'), [1, 2, 3].map(function (n) { return n * n; }).join());
"""
CONFUSER_OPTIONS = '{"preset": "high", "seed": 5}'
# Prints what js-beautify's CSS beautifier (argv[1], a file) gives for a
# few inputs.
CSS_RESULTS = """
const css = require(process.argv[1]);
const text = 'a{color:red;background:url(x.png)}@media (max-width:100px)' +
    '{.b>.c{margin:0 auto;}}/* note */ p::after{content:"x"}';
console.log(JSON.stringify([Object.keys(css), css.css_beautify(text),
    css.css_beautify(text, {indent_size: 2, selector_separator_newline: false})]));
"""

# Runs webcrack once on a file, as the decoder is run by `bramble unpack`:
# argv INPUT OUTPUT WEBCRACK_ENTRY; the whole process is what is timed.
WEBCRACK_ONCE = """
import fs from 'node:fs';
import vm from 'node:vm';
import { pathToFileURL } from 'node:url';
const [input, output, entry] = process.argv.slice(1);
const { webcrack } = await import(pathToFileURL(entry).href);
const result = await webcrack(fs.readFileSync(input, 'utf8'), {
  deobfuscate: true, unminify: true, unpack: false, jsx: false, mangle: false,
  sandbox: async (setup) => {
    const value = vm.runInNewContext(setup, Object.create(null),
                                     {timeout: 2000});
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  },
});
fs.writeFileSync(output, result.code);
"""
UNPACK_LIMIT = 5.0  # seconds

# Times webcrack's unpacker on Node.js in one process, as decoder_bench
# does for 拆包: argv INPUT RUNS WEBCRACK_ENTRY. The least webcrack does to
# unpack (no deobfuscation, unminifying or JSX), and each module's code is
# asked for, as 拆包 gives all of it. Prints "load", "first", "best" and
# "modules", the number it found.
UNBUNDLE_ON_NODE = """
import fs from 'node:fs';
import { pathToFileURL } from 'node:url';
const [input, runs, entry] = process.argv.slice(1);
const code = fs.readFileSync(input, 'utf8');
const options = () => ({
  deobfuscate: false, unminify: false, jsx: false, mangle: false, unpack: true,
});
const unpack = async (text) => {
  const result = await webcrack(text, options());
  const modules = result.bundle ? [...result.bundle.modules.values()] : [];
  return modules.map((module) => module.code).length;
};
let started = performance.now();
const { webcrack } = await import(pathToFileURL(entry).href);
await unpack('var a = 1;');
console.log(`load ${((performance.now() - started) / 1000).toFixed(3)}`);
let best = Infinity, found = 0;
for (let i = 0; i < Number(runs); i++) {
  started = performance.now();
  found = await unpack(code);
  const took = (performance.now() - started) / 1000;
  if (i === 0) console.log(`first ${took.toFixed(3)}`);
  best = Math.min(best, took);
}
console.log(`best ${best.toFixed(3)}`);
console.log(`modules ${found}`);
"""
BUNDLE = ROOT / "tests/scripts/bundle.js"
UNBUNDLE_MODULES = 200
# Runs webcrack's unminify once on a file, as `bramble unminify` runs it:
# argv INPUT OUTPUT WEBCRACK_ENTRY; the whole process is what is timed.
WEBCRACK_UNMINIFY_ONCE = """
import fs from 'node:fs';
import { pathToFileURL } from 'node:url';
const [input, output, entry] = process.argv.slice(1);
const { webcrack } = await import(pathToFileURL(entry).href);
const result = await webcrack(fs.readFileSync(input, 'utf8'), {
  deobfuscate: false, unminify: true, unpack: false, jsx: false, mangle: false,
});
fs.writeFileSync(output, result.code);
"""
ESBUILD = MODULES / ".bin/esbuild"
TERSER = MODULES / ".bin/terser"
LIBRARY_RESULTS = ROOT / "tests/scripts/library_results.js"
# What the bundle of at least 4 MB is made of, each in a function of its
# own: three's builds bundled by esbuild, then plain libraries, then copies
# of the smallest until the minified whole is big enough (about 4.8 MB).
BUNDLE_PIECES = [
    ("three/build/three.webgpu.js", True),
    ("three/build/three.module.js", True),
    ("three/build/three.webgpu.nodes.js", True),
    ("lodash/lodash.js", False),
    ("js-beautify/js/lib/beautify.js", False),
    ("js-beautify/js/lib/beautify-html.js", False),
    ("js-beautify/js/lib/beautify-css.js", False),
]
UNMINIFY_BUNDLE_SIZE = 4 * MB


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build"),
                        help="build directory holding bramble (default: build/)")
    parser.add_argument("--sizes", default="1,2,4",
                        help="input sizes in MB, comma-separated (default: 1,2,4)")
    parser.add_argument("--runs", type=int, default=3,
                        help="runs of each measurement, the best counts (default: 3)")
    parser.add_argument("--bundle", metavar="FILE",
                        help="a minified bundle (e.g. three.min.js) for the "
                        "editor and format inputs (default: made from "
                        "node_modules/)")
    parser.add_argument("--format-sizes", default="0.67,4,12",
                        help="sizes of the format inputs in MB: the bundle "
                        "repeated, one copy per line (default: 0.67,4,12)")
    parser.add_argument("--editor-sizes", default="5.3,20",
                        help="sizes of the editor's long-line texts in MB "
                        "(default: 5.3,20; empty: skip the editor)")
    parser.add_argument("--peer-editor-max", type=float, default=6,
                        help="largest text in MB given to the QScintilla peer, "
                        "which takes minutes on bigger ones (default: 6)")
    parser.add_argument("--only", choices=["editor", "format", "transforms", "deobfuscate",
                                 "kinds", "startup", "unbundle",
                                 "unminify"],
                        help="run one part only")
    parser.add_argument("--deobfuscate-only", action="store_true",
                        help="only the javascript-obfuscator sample (as --only deobfuscate)")
    parser.add_argument("--keep", metavar="DIR",
                        help="make the inputs and outputs in DIR and keep them")
    parser.add_argument("files", nargs="*",
                        help="inputs to use instead of the made ones")
    return parser.parse_args()


def measure(command, stdout=subprocess.DEVNULL):
    """Runs a command; gives (seconds, peak resident MB, exit status, what
    it wrote to standard error)."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                               stdout=stdout, stderr=subprocess.PIPE)
    # The pipe is read only after the exit: a command that writes more than
    # a pipe holds to standard error would block, which none here does.
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - started
    error = process.stderr.read().decode("utf-8", "replace").strip()
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss / 1024, process.returncode, error


def run(command, stdout=subprocess.DEVNULL):
    """Runs a command that must succeed; gives (seconds, peak resident
    MB)."""
    seconds, peak, status, error = measure(command, stdout)
    if status != 0:
        raise RuntimeError(f"{' '.join(map(str, command))}: exit "
                           f"{status}: {error}")
    return seconds, peak


def best_of(runs, command):
    results = [run(command) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results)


def write_output(command, path):
    with open(path, "wb") as out:
        run(command, stdout=out)
    return path


def beautify_packages():
    """The folders of js-beautify and the packages it needs, from
    package-lock.json (node_modules/ holds other packages too)."""
    lock = json.loads((ROOT / "package-lock.json").read_text())["packages"]
    todo, found = ["node_modules/js-beautify"], set()
    while todo:
        path = todo.pop()
        if path in found:
            continue
        found.add(path)
        entry = lock[path]
        for name in [*entry.get("dependencies", {}),
                     *entry.get("optionalDependencies", {})]:
            base = path  # looked up as Node.js does: nearest folder first
            while True:
                candidate = f"{base}/node_modules/{name}"
                if candidate in lock:
                    todo.append(candidate)
                    break
                if "/node_modules/" not in base:
                    if f"node_modules/{name}" in lock:
                        todo.append(f"node_modules/{name}")
                    break
                base = base.rsplit("/node_modules/", 1)[0]
    return found


def package_of(path):
    """The node_modules/... folder of the package that holds `path`."""
    parts = path.relative_to(ROOT).parts
    at = max(i for i, part in enumerate(parts) if part == "node_modules")
    end = at + (3 if parts[at + 1].startswith("@") else 2)
    return "/".join(parts[:end])


def library_files():
    """The distinct JavaScript files of js-beautify and the packages it
    needs, in a fixed order."""
    packages = beautify_packages()
    seen, files = set(), []
    for path in sorted(MODULES.rglob("*")):
        if path.suffix not in (".js", ".cjs", ".mjs") or not path.is_file():
            continue
        if package_of(path) not in packages:
            continue
        content = path.read_bytes()
        digest = hashlib.sha256(content).digest()
        if digest in seen or not content.strip():
            continue
        seen.add(digest)
        # A "#!" line is only allowed at the very start of a script.
        if content.startswith(b"#!"):
            content = content.split(b"\n", 1)[-1]
        files.append(content)
    return files


def concatenate(pieces, size):
    """Pieces joined by line breaks, repeated as needed, to about `size`."""
    out, total, i = [], 0, 0
    while total < size:
        piece = pieces[i % len(pieces)]
        if out and total + len(piece) - size > size - total:
            break  # stopping short is nearer
        out.append(piece)
        total += len(piece) + 1
        i += 1
    return b"\n".join(out)


def make_inputs(bramble, work, sizes):
    files = library_files()
    minified = []
    for content in files:
        source = work / "piece.js"
        source.write_bytes(content)
        result = subprocess.run([bramble, "minify", source],
                                capture_output=True)
        if result.returncode == 0 and result.stdout.strip():
            minified.append(result.stdout)
    print(f"inputs from {len(files)} files of node_modules/ "
          f"({sum(map(len, files)) / MB:.2f} MB; {len(minified)} minified "
          f"without error: {sum(map(len, minified)) / MB:.2f} MB)")
    sources, minifieds = [], []
    for size in sizes:
        label = f"{size:g}MB"
        source = work / f"source-{label}.js"
        source.write_bytes(concatenate(files, size * MB))
        sources.append(source)
        small = work / f"minified-{label}.js"
        small.write_bytes(concatenate(minified, size * MB))
        minifieds.append(small)
    return sources, minifieds


def make_bundle(bramble, work):
    """One long line of minified code from the files of node_modules/."""
    pieces = []
    for content in library_files():
        source = work / "piece.js"
        source.write_bytes(content)
        result = subprocess.run([bramble, "minify", source],
                                capture_output=True)
        code = result.stdout.strip()
        if result.returncode == 0 and code:
            pieces.append(code.replace(b"\n", b";"))
    bundle = work / "bundle.min.js"
    bundle.write_bytes(b";".join(pieces))
    return bundle


def repeated(bundle, size, path):
    """The bundle's line repeated, one copy per line, to about `size` bytes
    (at least one copy)."""
    line = Path(bundle).read_bytes().strip(b"\n")
    copies = max(1, round(size / (len(line) + 1)))
    path.write_bytes(b"\n".join([line] * copies) + b"\n")
    return path


def same_bytes(a, b):
    return Path(a).read_bytes() == Path(b).read_bytes()


def size_mb(path):
    return Path(path).stat().st_size / MB


def print_table(title, header, rows):
    print(f"\n{title}")
    widths = [max(len(str(row[i])) for row in [header] + rows)
              for i in range(len(header))]
    for row in [header] + rows:
        print("  " + "  ".join(str(cell).rjust(w) for cell, w in
                               zip(row, widths)))


def interleaved(runs, commands):
    """Runs the commands in turn, `runs` rounds, so that a slow spell of the
    machine falls on all of them alike; gives for each its times and its
    peak resident MB."""
    times = [[] for _ in commands]
    peaks = [0.0 for _ in commands]
    for _ in range(runs):
        for i, command in enumerate(commands):
            seconds, peak = run(command)
            times[i].append(seconds)
            peaks[i] = max(peaks[i], peak)
    return times, peaks


def bench_format(bramble, inputs, runs, work):
    """format next to Node.js, with the window's 格式化 (through
    bramble_editor_bench --format, under one display for all inputs) where
    the editor bench and a display are there."""
    window_bench = Path(bramble).parent / "bramble_editor_bench"
    display, xvfb = (start_display() if os.access(window_bench, os.X_OK)
                     else (None, None))
    try:
        return format_rows(bramble, inputs, runs, work, window_bench, display)
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()


def format_rows(bramble, inputs, runs, work, window_bench, display):
    rows, problems, previous = [], [], None
    for path in inputs:
        ours_cmd = [bramble, "format", path]
        peer_cmd = ["node", JS_BEAUTIFY_CLI, "-m", "0", "-e", "\\n", path]
        peer = write_output(peer_cmd, work / "format-peer.js")
        try:
            ours = write_output(ours_cmd, work / "format-ours.js")
            (t_ours_all, t_peer_all), (mem_ours, mem_peer) = interleaved(
                runs, [ours_cmd, peer_cmd])
        except RuntimeError as failure:
            problems.append(f"format of {path.name}: {failure}")
            t_peer, mem_peer = best_of(runs, peer_cmd)
            rows.append([path.name, f"{size_mb(path):.2f}", "failed",
                         f"{t_peer:.3f}", "-", "-", "-", "-", "-",
                         f"{mem_peer:.0f}", "-", "-", "-", "-"])
            continue
        identical = same_bytes(ours, peer)
        if not identical:
            problems.append(f"format of {path.name}: bramble's output differs "
                            "from the js-beautify command line's")
        t_ours, t_peer = min(t_ours_all), min(t_peer_all)
        median_ratio = statistics.median(t_ours_all) / statistics.median(
            t_peer_all)
        window = ["-", "-"]
        if display is not None:
            answer = time_editor([window_bench, "--format", path], runs,
                                 display)["answer"] / 1000
            window = [f"{answer:.3f}", f"{answer / t_peer:.2f}"]
        size = size_mb(path)
        if previous:
            doublings = math.log2(size / previous[0])
            growth = [f"{(t_ours / previous[1]) ** (1 / doublings):.2f}",
                      f"{(t_peer / previous[2]) ** (1 / doublings):.2f}"]
        else:
            growth = ["-", "-"]
        previous = (size, t_ours, t_peer)
        rows.append([path.name, f"{size:.2f}", f"{t_ours:.3f}",
                     f"{t_peer:.3f}", f"{t_ours / t_peer:.2f}",
                     f"{median_ratio:.2f}"] + window +
                    [f"{mem_ours:.0f}", f"{mem_peer:.0f}",
                     f"{mem_ours / mem_peer:.2f}"] + growth +
                    ["yes" if identical else "NO"])
    print_table("format: bramble against js-beautify's command line on "
                "Node.js (seconds, best of %d runs taken in turn, and the "
                "ratio of the medians; the window: 格式化 from the click "
                "until the window answers, best of %d, over node's best; peak "
                "MB resident; time factor per doubling of the input, 2.00 "
                "when linear)" % (runs, runs),
                ["input", "MB", "bramble", "node", "bramble/node",
                 "median ratio", "window", "window/node", "bramble RSS",
                 "node RSS", "RSS ratio", "bramble x/doubling",
                 "node x/doubling", "same output"],
                rows)
    return problems


def growth_rows(times, inputs, start_up):
    rows, previous = [], None
    for (seconds, memory), path in zip(times, inputs):
        size = size_mb(path)
        net = max(seconds - start_up, 1e-6)
        if previous:
            ratios = [f"{size / previous[0]:.2f}",
                      f"{seconds / previous[1]:.2f}",
                      f"{net / previous[2]:.2f}"]
        else:
            ratios = ["-", "-", "-"]
        rows.append([path.name, f"{size:.2f}", f"{seconds:.3f}",
                     f"{memory:.0f}"] + ratios)
        previous = (size, seconds, net)
    return rows


def bench_growth(name, bramble, inputs, runs, work):
    # The same command on a one-word input (packed, for unpack): starting
    # the program and executing its script, the part that does not grow.
    tiny = work / "tiny.js"
    tiny.write_bytes(b"x")
    if name == "unpack":
        tiny = write_output([bramble, "pack", tiny], work / "tiny-packed.js")
    start_up, _ = best_of(runs, [bramble, name, tiny])
    times = [best_of(runs, [bramble, name, path]) for path in inputs]
    print_table(f"{name}: time against the previous input's (seconds, "
                f"best of {runs}; start-up on a one-word input "
                f"{start_up:.3f} s; linear growth gives time ratios equal to "
                "the size ratio)",
                ["input", "MB", "bramble", "MB RSS", "size ratio",
                 "time ratio", "net of start-up"],
                growth_rows(times, inputs, start_up))


def start_display(black_root=False):
    """A display for the editor: the one in use, or a new Xvfb (with the
    process to stop afterwards). With `black_root`, always a new Xvfb whose
    root window is black, so that a window not yet painted shows black."""
    if os.environ.get("DISPLAY") and not black_root:
        return os.environ["DISPLAY"], None
    if shutil.which("Xvfb") is None:
        return None, None
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end)] +
                            (["-br"] if black_root else []) +
                            ["-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"],
                            pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as displayfd:
        number = displayfd.readline().strip()
    return f":{number}", xvfb


def time_editor(command, runs, display):
    """Best of `runs` of each figure an editor bench command prints, in
    ms."""
    env = dict(os.environ, DISPLAY=display)
    best = {}
    for _ in range(runs):
        out = subprocess.run(command, capture_output=True, text=True,
                             env=env, check=True).stdout
        for key, value in re.findall(r"(\w+)_ms=([\d.]+)", out):
            best[key] = min(best.get(key, math.inf), float(value))
    return best


def bench_editor(build, bundle, sizes, runs, peer_max, work):
    ours = build / "bramble_editor_bench"
    peer = build / "bramble_qscintilla_bench"
    if not os.access(ours, os.X_OK):
        print(f"\neditor: no {ours}; skipped")
        return
    display, xvfb = start_display()
    if display is None:
        print("\neditor: no display and no Xvfb; skipped")
        return
    has_peer = os.access(peer, os.X_OK)
    rows = []
    try:
        for size in sizes:
            text = repeated(bundle, size * MB, work / f"lines-{size:g}MB.js")
            mine = time_editor([ours, text], runs, display)
            if has_peer and size_mb(text) <= peer_max:
                theirs = time_editor([peer, text], 1, display)
                ratio = f"{mine['answer'] / theirs['answer']:.3f}"
                theirs = [f"{theirs['paint']:.0f}", f"{theirs['answer']:.0f}"]
            else:
                theirs, ratio = ["-", "-"], "-"
            lines = text.read_bytes().count(b"\n")
            rows.append([text.name, f"{size_mb(text):.2f}", str(lines),
                         f"{mine['set_text']:.0f}", f"{mine['paint']:.0f}",
                         f"{mine['answer']:.0f}", f"{mine['key']:.0f}"] +
                        theirs + [ratio])
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
    print_table("editor: a text of long lines, from the moment the editor is "
                f"given it (ms; ours best of {runs}; QScintilla, the editor "
                "used before, once; word wrap on)",
                ["input", "MB", "lines", "taken", "painted", "answers",
                 "key shown", "QScintilla painted", "QScintilla answers",
                 "ours/QScintilla"], rows)


def bench_startup(build, runs):
    """From start to a painted window: the workbench next to a bare Qt 6
    window (a main window with a plain text edit), in turns on a fresh Xvfb
    whose black root tells an unpainted window from a painted one."""
    timer = build / "bramble_start_bench"
    programs = [build / "brambleworkshop", build / "bramble_bare_window"]
    for needed in [timer] + programs:
        if not os.access(needed, os.X_OK):
            print(f"\nstart-up: no {needed}; skipped")
            return
    display, xvfb = start_display(black_root=True)
    if display is None:
        print("\nstart-up: no Xvfb; skipped")
        return
    env = dict(os.environ, DISPLAY=display)
    times = [{"mapped": [], "painted": []} for _ in programs]
    try:
        for _ in range(max(runs, 10)):
            for i, program in enumerate(programs):
                done = subprocess.run([timer, program], capture_output=True,
                                      text=True, env=env)
                if done.returncode != 0:
                    print(f"start-up: {program.name}: {done.stderr.strip()}")
                    continue
                for key, value in re.findall(r"(\w+)_ms=([\d.]+)",
                                             done.stdout):
                    times[i][key].append(float(value))
    finally:
        xvfb.terminate()
        xvfb.wait()
    rows = []
    for program, figures in zip(programs, times):
        rows.append([program.name] +
                    [f"{statistics.median(figures[k]):.1f}"
                     for k in ("mapped", "painted")] +
                    [f"{min(figures['painted']):.1f}"])
    ratio = (statistics.median(times[0]["painted"]) /
             statistics.median(times[1]["painted"]))
    rows.append(["workbench/bare", "", f"{ratio:.2f}", ""])
    print_table(f"start-up: from the start to the window on the screen (ms, "
                f"median of {max(runs, 10)} in turns)",
                ["program", "mapped", "painted", "painted, best"], rows)


def check_round_trips(bramble, sources, work):
    packed, problems = [], []
    for path in sources:
        pack = write_output([bramble, "pack", path], work / f"packed-{path.name}")
        packed.append(pack)
        ours = write_output([bramble, "unpack", pack], work / "unpacked-ours.js")
        if not same_bytes(ours, path):
            problems.append(f"bramble unpack of bramble pack of {path.name} "
                            "is not the input")
        theirs = write_output(["node", "-e", UNPACK_WITH_JS_BEAUTIFY, pack,
                               UNPACKER], work / "unpacked-theirs.js")
        if not same_bytes(theirs, path):
            problems.append(f"js-beautify's unpacker of bramble pack of "
                            f"{path.name} is not the input")
    checks = 2 * len(sources)
    print(f"\npack, then unpack by bramble and by js-beautify's unpacker: "
          f"{checks - len(problems)} of {checks} give the input back byte for "
          "byte")
    return packed, problems


def timings(command):
    """Runs a helper that prints "name seconds" lines; gives them, and the
    peak resident MB."""
    with tempfile.TemporaryFile() as out:
        _, rss = run(command, stdout=out)
        out.seek(0)
        lines = out.read().decode().split()
    return dict(zip(lines[0::2], map(float, lines[1::2]))), rss


def bench_deobfuscate(build, runs, work):
    sample = work / "obfuscated-high.js"
    with open(sample, "wb") as out, open(OBFUSCATOR_SOURCE, "rb") as source:
        subprocess.run(["node", OBFUSCATE,
                        '{"optionsPreset": "high-obfuscation", "seed": 1}'],
                       stdin=source, stdout=out, check=True)
    ours_out, node_out = work / "deobfuscated-ours.js", work / "deobfuscated-node.js"
    ours, ours_rss = timings([build / "decoder_bench", sample, ours_out,
                              str(runs)])
    node, node_rss = timings(["node", "--input-type=module", "-e",
                              WEBCRACK_ON_NODE, sample, node_out, str(runs)])
    same = same_bytes(ours_out, node_out)
    rows = [[name, f"{ours[name]:.3f}", f"{node[name]:.3f}",
             f"{ours[name] / node[name]:.2f}"]
            for name in ("load", "first", "best")]
    print_table(f"deobfuscate {sample.stat().st_size / 1024:.0f} KB of "
                f"javascript-obfuscator output (high preset): the decoder "
                f"against webcrack on Node.js, seconds (peak RSS "
                f"{ours_rss:.0f} MB against {node_rss:.0f} MB; same output: "
                f"{'yes' if same else 'NO'})",
                ["call", "bramble", "node", "bramble/node"], rows)
    return [] if same else ["deobfuscate: the decoder's output differs from "
                            "webcrack's on Node.js"]


def made(command, path, source):
    """Writes what `command` gives for `source` (bytes) to `path`."""
    with open(path, "wb") as out:
        subprocess.run(command, input=source, stdout=out, check=True)
    return path


def make_kinds(work):
    """The obfuscated inputs: (name, path, how its results are checked)."""
    moment = MOMENT if MOMENT.is_file() else MOMENT_STAND_IN
    if moment != MOMENT:
        print(f"no {MOMENT} (apt-get install libjs-moment): "
              f"{moment.name} instead")
    return [
        ("jsjiami v7", made(["node", JSJIAMI_SHAPES, "v7", "1", "compact"],
                            work / "kind-jsjiami-v7.js",
                            JSJIAMI_SOURCE.read_bytes()), "css"),
        ("js-confuser high", made(["node", CONFUSE, CONFUSER_OPTIONS],
                                  work / "kind-js-confuser-high.js",
                                  CONFUSER_SOURCE), "output"),
        ("js-confuser low, a library",
         made(["node", CONFUSE, '{"preset": "low", "seed": 1}'],
              work / "kind-js-confuser-low.js", JSJIAMI_SOURCE.read_bytes()),
         "css"),
        (f"{moment.stem}, javascript-obfuscator",
         made(["node", OBFUSCATE, '{"optionsPreset": "default", "seed": 1}'],
              work / f"kind-{moment.stem}-obfuscated.js",
              moment.read_bytes()), "parses"),
    ]


def results(check, path):
    """What the code in `path` computes, as far as `check` looks; None when
    it fails."""
    command = {
        "css": ["node", "-e", CSS_RESULTS, str(path)],
        "output": ["node", str(path)],
        "parses": ["node", "--check", str(path)],
    }[check]
    done = subprocess.run(command, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    return done.stdout if done.returncode == 0 else None


def kilobytes(path, made=True):
    return f"{path.stat().st_size / 1024:.0f}" if made else "-"


def bench_kinds(bramble, runs, work):
    """解密 as a whole `bramble unpack` process next to a whole Node.js
    process running webcrack once, on the obfuscators people bring."""
    rows, reports, problems = [], [], []
    for name, sample, check in make_kinds(work):
        ours_out = work / f"decoded-ours-{sample.name}"
        node_out = work / f"decoded-node-{sample.name}"
        ours_times, ours_rss, node_times, node_rss = [], 0.0, [], 0.0
        report, status, node_error = "", 0, None
        for _ in range(runs):
            if status == 0:
                with open(ours_out, "wb") as out:
                    seconds, peak, status, report = measure(
                        [bramble, "unpack", sample], out)
                ours_times.append(seconds)
                ours_rss = max(ours_rss, peak)
            if node_error is None:
                seconds, peak, code, error = measure(
                    ["node", "--input-type=module", "-e", WEBCRACK_ONCE,
                     sample, node_out, WEBCRACK_ENTRY])
                if code != 0:
                    node_error = error.splitlines()[-1] if error else code
                node_times.append(seconds)
                node_rss = max(node_rss, peak)
        expected = results(check, sample)
        if expected is None:
            problems.append(f"{name}: the input itself fails its check")
        ours, node = min(ours_times), min(node_times)
        if status != 0:
            problems.append(f"{name}: bramble unpack exits {status}: {report}")
        elif ours > UNPACK_LIMIT:
            problems.append(f"{name}: bramble unpack takes {ours:.2f} s, "
                            f"above {UNPACK_LIMIT:g} s")
        ours_same = status == 0 and results(check, ours_out) == expected
        node_same = node_error is None and results(check, node_out) == expected
        if status == 0 and not ours_same:
            problems.append(f"{name}: bramble unpack's output does not "
                            + ("parse" if check == "parses"
                               else "compute what the input computes"))
        rows.append([name, kilobytes(sample),
                     f"{ours:.3f}" if status == 0 else "failed",
                     f"{node:.3f}" if node_error is None else "failed",
                     f"{ours / node:.2f}" if status == 0 and node_error is None
                     else "-", f"{ours_rss:.0f}",
                     f"{node_rss:.0f}", kilobytes(ours_out, status == 0),
                     kilobytes(node_out, node_error is None),
                     check, "yes" if ours_same else "NO",
                     "yes" if node_same else "NO"])
        report = report.splitlines()[-1] if report else ""
        reports.append(f"  {name}: {report.removeprefix('bramble: unpack: ')}")
        if node_error is not None:
            reports.append(f"  {name}: webcrack on Node.js failed: {node_error}")
    print_table(f"解密 by kind of obfuscator: `bramble unpack FILE` against a "
                f"Node.js process running webcrack once (deobfuscate and "
                f"unminify, Node's vm as its sandbox); whole processes, "
                f"seconds, best of {runs}, peak MB resident, the size of "
                f"what each gives; check: the "
                f"output computes what the input does (css, output) or "
                f"parses (node --check) -- goal: ≤ 1.0× webcrack, nothing "
                f"above {UNPACK_LIMIT:g} s",
                ["input", "KB", "bramble", "node", "bramble/node",
                 "bramble RSS", "node RSS", "bramble out KB", "node out KB",
                 "check", "bramble same",
                 "webcrack same"], rows)
    print("what bramble unpack reports:")
    print("\n".join(reports))
    return problems


def bench_unbundle(build, runs, work):
    """拆包 (the decoder's unbundleText, through decoder_bench) next to
    webcrack's unpacker on Node.js, in one process each, on webpack bundles
    of 200 modules made now: webpack 5 as it is by default and with its
    output held to ES5 (function expressions, the shape webcrack knows)."""
    rows, problems = [], []
    for kind in ("webpack", "webpack-legacy"):
        sample = made(["node", BUNDLE, kind, str(UNBUNDLE_MODULES)],
                      work / f"bundle-{kind}-{UNBUNDLE_MODULES}.js", b"")
        ours_out = work / f"unbundled-{kind}.js"
        ours, ours_rss = timings([build / "decoder_bench", sample, ours_out,
                                  str(runs), "unbundleText"])
        node, node_rss = timings(["node", "--input-type=module", "-e",
                                  UNBUNDLE_ON_NODE, sample, str(runs),
                                  WEBCRACK_ENTRY])
        # decoder_bench writes the program's own bytes: GB18030.
        text = ours_out.read_text("gb18030")
        found = len(re.findall(r"^// (?:模块 |入口模块)", text, re.M))
        if found != UNBUNDLE_MODULES:
            problems.append(f"unbundle: {found} modules of "
                            f"{UNBUNDLE_MODULES} in the {kind} bundle")
        rows.append([kind, kilobytes(sample), f"{ours['load']:.3f}",
                     f"{ours['first']:.3f}", f"{ours['best']:.3f}",
                     f"{node['load']:.3f}", f"{node['first']:.3f}",
                     f"{node['best']:.3f}",
                     f"{ours['best'] / node['best']:.2f}",
                     f"{ours_rss:.0f}", f"{node_rss:.0f}",
                     str(found), str(int(node['modules']))])
    print_table(f"拆包 of a webpack bundle of {UNBUNDLE_MODULES} modules "
                f"against webcrack's unpacker on Node.js (unpack only, each "
                f"module's code asked for), one process each, seconds, best "
                f"of {runs}; modules found by each -- goal: ≤ 1.0× webcrack",
                ["bundle", "KB", "bramble load", "bramble first",
                 "bramble best", "node load", "node first", "node best",
                 "bramble/node", "bramble RSS", "node RSS", "bramble modules",
                 "webcrack modules"], rows)


def make_unminify_inputs(work):
    """three minified by terser (CommonJS, so that its maths can be run),
    and a bundle of about 4 MB that esbuild minifies."""
    three_plain = work / "three-plain.js"
    subprocess.run([ESBUILD, MODULES / "three/build/three.module.js", "--bundle",
                    "--format=cjs", "--log-level=warning",
                    f"--outfile={three_plain}"], check=True)
    three = work / "three-terser.min.js"
    subprocess.run([TERSER, three_plain, "--compress", "--mangle",
                    "--toplevel", "--output", three], check=True)
    pieces = []
    for path, bundled in BUNDLE_PIECES:
        if bundled:
            out = work / ("piece-" + Path(path).name)
            subprocess.run([ESBUILD, MODULES / path, "--bundle", "--format=iife",
                            "--log-level=warning", f"--outfile={out}"], check=True)
            pieces.append(out.read_bytes())
        else:
            pieces.append((MODULES / path).read_bytes())
    if MOMENT.is_file():
        pieces.append((MOMENT.parent / "moment-with-locales.js").read_bytes())
    # Minified, the pieces come to about 3.6 MB; copies of them, the
    # smallest first, make up the rest.
    joined, bundle = work / "bundle-joined.js", work / "bundle-4MB.min.js"
    order = pieces + sorted(pieces, key=len)
    with open(joined, "wb") as out:
        for count, piece in enumerate(order):
            out.write(b";(function(){\n" + piece + b"\n})();\n")
            out.flush()
            if count + 1 < len(pieces):
                continue
            subprocess.run([ESBUILD, joined, "--minify", "--log-level=warning",
                            f"--outfile={bundle}"], check=True)
            if bundle.stat().st_size >= UNMINIFY_BUNDLE_SIZE:
                break
    return [("three (terser)", three, "three"),
            ("bundle (esbuild)", bundle, "parses")]


def unminify_results(check, path):
    """What the code in `path` computes (three's maths) or that it parses;
    None when it fails."""
    command = (["node", LIBRARY_RESULTS, "three", path] if check == "three"
               else ["node", "--check", path])
    done = subprocess.run(command, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
    return done.stdout if done.returncode == 0 else None


def bench_unminify(bramble, runs, work):
    """还原 as a whole `bramble unminify` process (webcrack's unminify, the
    helpers' passes and js-beautify's layout) next to a whole Node.js
    process running webcrack's unminify once."""
    rows, problems = [], []
    for name, sample, check in make_unminify_inputs(work):
        ours_out = work / f"unminified-ours-{sample.name}"
        node_out = work / f"unminified-node-{sample.name}"
        ours_times, ours_rss, node_times, node_rss = [], 0.0, [], 0.0
        status, report, node_error = 0, "", None
        for _ in range(runs):
            if status == 0:
                with open(ours_out, "wb") as out:
                    seconds, peak, status, report = measure(
                        [bramble, "unminify", sample], out)
                ours_times.append(seconds)
                ours_rss = max(ours_rss, peak)
            if node_error is None:
                seconds, peak, code, error = measure(
                    ["node", "--input-type=module", "-e", WEBCRACK_UNMINIFY_ONCE,
                     sample, node_out, WEBCRACK_ENTRY])
                if code != 0:
                    node_error = error.splitlines()[-1] if error else code
                node_times.append(seconds)
                node_rss = max(node_rss, peak)
        ours, node = min(ours_times), min(node_times)
        if status != 0:
            problems.append(f"{name}: bramble unminify exits {status}: {report}")
        if node_error is not None:
            problems.append(f"{name}: webcrack on Node.js failed: {node_error}")
        expected = unminify_results(check, sample)
        same = status == 0 and unminify_results(check, ours_out) == expected
        if expected is None:
            problems.append(f"{name}: the input itself fails its check")
        elif status == 0 and not same:
            problems.append(f"{name}: bramble unminify's output does not "
                            + ("parse" if check == "parses"
                               else "compute what the input computes"))
        rows.append([name, kilobytes(sample),
                     f"{ours:.2f}" if status == 0 else "failed",
                     f"{node:.2f}" if node_error is None else "failed",
                     f"{ours / node:.2f}" if status == 0 and node_error is None
                     else "-", f"{ours_rss:.0f}", f"{node_rss:.0f}",
                     kilobytes(ours_out, status == 0),
                     kilobytes(node_out, node_error is None), check,
                     "yes" if same else "NO"])
    print_table(f"还原: `bramble unminify FILE` against a Node.js process "
                f"running webcrack's unminify once (no deobfuscation); whole "
                f"processes, seconds, best of {runs}, peak MB resident, the "
                f"size of what each gives; check: the output computes what "
                f"the input does (three's maths) or parses (node --check) -- "
                f"goal: ≤ 1.0× webcrack",
                ["input", "KB", "bramble", "node", "bramble/node",
                 "bramble RSS", "node RSS", "bramble out KB", "node out KB",
                 "check", "same"], rows)
    return problems


def main():
    args = parse_args()
    bramble = Path(args.build).resolve() / "bramble"
    if not os.access(bramble, os.X_OK):
        sys.exit(f"bench: no {bramble}: build it first "
                 f"(cmake --build {args.build} --target bramble)")
    if not os.access(bramble.parent / "decoder_bench", os.X_OK):
        sys.exit(f"bench: no decoder_bench in {args.build}: build it first")
    for needed in (JS_BEAUTIFY_CLI, UNPACKER, OBFUSCATE, OBFUSCATOR_SOURCE,
                   JSJIAMI_SHAPES, CONFUSE, WEBCRACK_ENTRY, JSJIAMI_SOURCE):
        if not needed.is_file():
            sys.exit(f"bench: no {needed}: run tools/install-deps.sh")
    if shutil.which("node") is None:
        sys.exit("bench: no node: run tools/install-deps.sh")
    work = Path(args.keep or tempfile.mkdtemp(prefix="bramble-bench-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        if args.deobfuscate_only or args.only == "deobfuscate":
            problems = bench_deobfuscate(bramble.parent, args.runs, work)
            for problem in problems:
                print(f"PROBLEM: {problem}")
            return 1 if problems else 0
        if args.only == "startup":
            bench_startup(bramble.parent, args.runs)
            return 0
        if args.only == "unbundle":
            problems = bench_unbundle(bramble.parent, args.runs, work)
        if args.only == "unminify":
            problems = bench_unminify(bramble, args.runs, work)
            for problem in problems:
                print(f"PROBLEM: {problem}")
            return 1 if problems else 0
        if args.only == "kinds":
            problems = bench_kinds(bramble, args.runs, work)
            for problem in problems:
                print(f"PROBLEM: {problem}")
            return 1 if problems else 0
        problems = []
        bundle = (Path(args.bundle).resolve() if args.bundle
                  else make_bundle(bramble, work))
        print(f"bundle: {bundle} ({size_mb(bundle):.2f} MB)")
        editor_sizes = [float(s) for s in args.editor_sizes.split(",") if s]
        if args.only in (None, "editor") and editor_sizes:
            bench_editor(bramble.parent, bundle, editor_sizes, args.runs,
                         args.peer_editor_max, work)
        node = subprocess.run(["node", "--version"], capture_output=True,
                              text=True).stdout.strip()
        peer = subprocess.run(["node", JS_BEAUTIFY_CLI, "--version"],
                              capture_output=True, text=True).stdout.strip()
        print(f"\nbramble: {bramble}; peer: js-beautify {peer} on Node.js {node}")
        if args.only in (None, "format"):
            sizes = [float(s) for s in args.format_sizes.split(",")]
            inputs = [repeated(bundle, size * MB, work / f"bundle-{size:g}MB.js")
                      for size in sizes]
            if args.files:
                inputs = [Path(f).resolve() for f in args.files]
            problems += bench_format(bramble, inputs, args.runs, work)
        if args.only in (None, "transforms"):
            if args.files:
                sources = [Path(f).resolve() for f in args.files]
            else:
                sizes = [float(s) for s in args.sizes.split(",")]
                sources, _ = make_inputs(bramble, work, sizes)
            bench_growth("minify", bramble, sources, args.runs, work)
            bench_growth("pack", bramble, sources, args.runs, work)
            packed, round_trip_problems = check_round_trips(bramble, sources,
                                                            work)
            problems += round_trip_problems
            bench_growth("unpack", bramble, packed, args.runs, work)
        if args.only is None:
            bench_startup(bramble.parent, args.runs)
            problems += bench_deobfuscate(bramble.parent, args.runs, work)
            problems += bench_kinds(bramble, args.runs, work)
            problems += bench_unbundle(bramble.parent, args.runs, work)
            problems += bench_unminify(bramble, args.runs, work)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print(f"PROBLEM: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as failure:
        sys.exit(f"bench: {failure}")
