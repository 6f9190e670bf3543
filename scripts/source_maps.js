// Reading a source map with the source-map package (npm), whose mappings
// parser is the WebAssembly module it ships: build puts that module into the
// bundle. The host calls openSourceMap once, then asks for the files.
//
// openSourceMap's request is three parts on lines of their own: the number
// of lines of the script the map came with (0: not known), the script's
// name (a path or URL, may be empty), then the map's text. A map that cannot
// be used throws an Error whose message is "KIND|DETAIL...": json|why,
// map|why, file|the map's file, line|the line a mapping names|the script's
// lines.
import { SourceMapConsumer } from 'source-map';
import { parseSourceMapInput } from 'source-map/lib/util.js';
import mappingsWasm from 'source-map/lib/mappings.wasm';

SourceMapConsumer.initialize({
  'lib/mappings.wasm': mappingsWasm.buffer.slice(
      mappingsWasm.byteOffset, mappingsWasm.byteOffset + mappingsWasm.length),
});

let opened = null;  // {sources, contents} of the last map opened

function refuse(...parts) {
  throw new Error(parts.join('|'));
}

// The last part of a path or URL, without its query, fragment, %-escapes
// and last extension ("app.js" and "app" are one script, "app.min.js" is
// another); null when it cannot be told.
function scriptName(name) {
  const path = String(name).replace(/[?#].*$/s, '');
  let last = path.slice(
      Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  try {
    last = decodeURIComponent(last);
  } catch (e) {
    return null;
  }
  last = last.replace(/\.[^.]*$/, '');
  return last === '' ? null : last;
}

// Whether the map's `file` names another script than `script`.
function namesAnotherScript(file, script) {
  if (typeof file !== 'string') return false;
  const mapName = scriptName(file);
  const scriptOwn = scriptName(script);
  return mapName !== null && scriptOwn !== null && mapName !== scriptOwn;
}

function readMap(text) {
  try {
    return parseSourceMapInput(text);
  } catch (e) {
    refuse('json', e.message);
  }
}

async function consume(map) {
  try {
    return await new SourceMapConsumer(map);
  } catch (e) {
    refuse('map', e.message);
  }
}

// The last generated line any mapping names (1-based), 0 for none.
function lastMappedLine(consumer) {
  let last = 0;
  try {
    consumer.eachMapping((m) => {
      if (m.generatedLine > last) last = m.generatedLine;
    });
  } catch (e) {
    refuse('map', e.message);
  }
  return last;
}

async function openSourceMap(request) {
  opened = null;
  const firstBreak = request.indexOf('\n');
  const secondBreak = request.indexOf('\n', firstBreak + 1);
  const scriptLines = Number(request.slice(0, firstBreak));
  const script = request.slice(firstBreak + 1, secondBreak);
  const map = readMap(request.slice(secondBreak + 1));
  if (map === null || typeof map !== 'object' || Array.isArray(map)) {
    refuse('map', 'not a source map object');
  }
  if (namesAnotherScript(map.file, script)) refuse('file', map.file);
  const consumer = await consume(map);
  try {
    const last = lastMappedLine(consumer);
    if (scriptLines > 0 && last > scriptLines) {
      refuse('line', last, scriptLines);
    }
    const sources = consumer.sources.slice();
    opened = {
      sources,
      contents: sources.map((s) => consumer.sourceContentFor(s, true)),
    };
  } finally {
    consumer.destroy();
  }
  return String(opened.sources.length);
}

// What the host reads once a map is open.
function sourceCount() {
  return opened ? opened.sources.length : 0;
}
function sourceName(i) {
  return opened.sources[i];
}
function sourceHasContent(i) {
  return typeof opened.contents[i] === 'string';
}
function sourceContent(i) {
  return opened.contents[i];
}

Object.assign(globalThis, {
  openSourceMap,
  sourceCount,
  sourceName,
  sourceHasContent,
  sourceContent,
});
