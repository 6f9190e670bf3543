// 拆包 (see unbundle.js): what the last unbundleText found, for the caller
// to read field by field: the bundle's kind ('' when the text is none) and
// its modules [{id, path, entry, code}].
var unbundled = {kind: '', modules: []};

// Resolves to the modules one after another, each under a comment line
// with its id and path, or to the text itself when it is no bundle;
// rejects with the parser's message on a syntax error.
async function unbundleText(text) {
    unbundled = {kind: '', modules: []};
    brambleLoadWebcrack();
    try {
        unbundled = await WC.unbundle(String(text));
    } catch (e) {
        // Babel sets its errors' message after making them: the error
        // record is made from a fresh one.
        if (e instanceof SyntaxError) throw new SyntaxError(e.message);
        throw e;
    }
    return unbundled.text;
}
