// The URL class that the source-map package resolves its file names with,
// for an engine that has none: the parsing and resolving rules of the URL
// standard that decide a name's form (schemes, the special ones with their
// backslashes and default ports, authorities, "." and ".." segments,
// queries and fragments). It escapes nothing: a name keeps its own
// characters, spaces and non-ASCII letters included.
const SPECIAL = { 'ftp:': '21', 'file:': '', 'http:': '80', 'https:': '443',
  'ws:': '80', 'wss:': '443' };
const SCHEME = /^([A-Za-z][A-Za-z0-9+.-]*):/;

function invalid(input) {
  throw new TypeError(`${input} is not a valid URL`);
}

function isSpecial(scheme) {
  return Object.prototype.hasOwnProperty.call(SPECIAL, scheme);
}

function isSingleDot(segment) {
  return segment === '.' || segment.toLowerCase() === '%2e';
}

function isDoubleDot(segment) {
  return ['..', '.%2e', '%2e.', '%2e%2e'].includes(segment.toLowerCase());
}

// A path's segments after the "." and ".." in `text` have been applied to
// `segments` (those of the base, or none).
function walkPath(segments, text, special) {
  const parts = (special ? text.replace(/\\/g, '/') : text).split('/');
  if (parts[0] === '') parts.shift();  // the leading slash
  const out = segments.slice();
  parts.forEach((part, i) => {
    const last = i === parts.length - 1;
    if (isDoubleDot(part)) {
      out.pop();
      if (last) out.push('');
    } else if (isSingleDot(part)) {
      if (last) out.push('');
    } else {
      out.push(part);
    }
  });
  return out;
}

// Splits "path?query#fragment" into its three parts (null where absent).
function splitTail(text) {
  let rest = text;
  let fragment = null;
  let query = null;
  const hash = rest.indexOf('#');
  if (hash >= 0) {
    fragment = rest.slice(hash + 1);
    rest = rest.slice(0, hash);
  }
  const mark = rest.indexOf('?');
  if (mark >= 0) {
    query = rest.slice(mark + 1);
    rest = rest.slice(0, mark);
  }
  return { path: rest, query, fragment };
}

export class URL {
  constructor(input, base) {
    let text = String(input).replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '')
        .replace(/[\t\n\r]/g, '');
    const baseUrl = base === undefined ? null :
      base instanceof URL ? base : new URL(base);
    const scheme = SCHEME.exec(text);
    if (scheme) {
      this._scheme = scheme[1].toLowerCase() + ':';
      text = text.slice(scheme[0].length);
      const special = isSpecial(this._scheme);
      if (special && baseUrl && baseUrl._scheme === this._scheme &&
          !/^[\\/]/.test(text)) {
        this._resolve(text, baseUrl);
      } else if (this._scheme === 'file:') {
        this._authorityAndRest(
            /^[\\/]{2}/.test(text) ? text.slice(2) : '/' + text, input);
      } else if (special) {
        this._authorityAndRest(text.replace(/^[\\/]*/, ''), input);
      } else if (text.startsWith('//')) {
        this._authorityAndRest(text.slice(2), input);
      } else {
        this._host = null;
        this._port = '';
        const tail = splitTail(text);
        this._opaque = !text.startsWith('/');
        this._segments = this._opaque ? [tail.path] :
          walkPath([], tail.path, false);
        this._query = tail.query;
        this._fragment = tail.fragment;
      }
    } else {
      if (!baseUrl || (baseUrl._opaque && !text.startsWith('#'))) {
        invalid(input);
      }
      this._scheme = baseUrl._scheme;
      this._resolve(text, baseUrl);
    }
    this._user = this._user || '';
    this._password = this._password || '';
  }

  // `text` (no scheme) taken against `base`, whose scheme this has.
  _resolve(text, base) {
    const special = isSpecial(this._scheme);
    const slash = special ? /^[\\/]/ : /^\//;
    const twoSlashes = special ? /^[\\/]{2}/ : /^\/\//;
    if (twoSlashes.test(text)) {
      this._authorityAndRest(text.slice(2), text);
      return;
    }
    this._user = base._user;
    this._password = base._password;
    this._host = base._host;
    this._port = base._port;
    this._opaque = base._opaque;
    const tail = splitTail(text);
    if (slash.test(text)) {
      this._segments = walkPath([], tail.path, special);
    } else if (tail.path === '') {
      this._segments = base._segments.slice();
      if (tail.query === null) tail.query = base._query;
    } else {
      this._segments = walkPath(base._segments.slice(0, -1), tail.path, special);
    }
    this._query = tail.query;
    this._fragment = tail.fragment;
  }

  // "user:password@host:port/path?query#fragment" without the slashes.
  _authorityAndRest(text, input) {
    const special = isSpecial(this._scheme);
    const end = text.search(special ? /[\\/?#]/ : /[/?#]/);
    const authority = end < 0 ? text : text.slice(0, end);
    const rest = end < 0 ? '' : text.slice(end);
    const at = authority.lastIndexOf('@');
    let hostPort = authority;
    if (at >= 0) {
      const userInfo = authority.slice(0, at);
      const colon = userInfo.indexOf(':');
      this._user = colon < 0 ? userInfo : userInfo.slice(0, colon);
      this._password = colon < 0 ? '' : userInfo.slice(colon + 1);
      hostPort = authority.slice(at + 1);
    }
    const portMatch = /:(\d*)$/.exec(hostPort);
    let host = portMatch ? hostPort.slice(0, portMatch.index) : hostPort;
    let port = portMatch ? portMatch[1] : '';
    if (!portMatch && /:[^\]]*$/.test(hostPort) && !hostPort.startsWith('[')) {
      invalid(input);
    }
    if (port !== '') port = String(Number(port));
    if (special) {
      host = host.toLowerCase();
      if (host === '' && this._scheme !== 'file:') invalid(input);
      if (port === SPECIAL[this._scheme]) port = '';
    }
    this._host = host;
    this._port = port;
    this._opaque = false;
    const tail = splitTail(rest);
    this._segments = walkPath([], tail.path, special);
    if (special && this._segments.length === 0) this._segments = [''];
    this._query = tail.query;
    this._fragment = tail.fragment;
  }

  get href() {
    let out = this._scheme;
    if (this._host !== null) {
      out += '//';
      if (this._user !== '' || this._password !== '') {
        out += this._user;
        if (this._password !== '') out += ':' + this._password;
        out += '@';
      }
      out += this._host;
      if (this._port !== '') out += ':' + this._port;
    } else if (!this._opaque && this._segments.length > 1 &&
               this._segments[0] === '') {
      out += '/.';  // keeps "//" at the path's start from reading as a host
    }
    out += this.pathname;
    if (this._query !== null) out += '?' + this._query;
    if (this._fragment !== null) out += '#' + this._fragment;
    return out;
  }

  set href(value) {
    Object.assign(this, new URL(value));
  }

  get pathname() {
    if (this._opaque) return this._segments[0];
    return this._segments.length ? '/' + this._segments.join('/') : '';
  }

  set pathname(value) {
    if (this._opaque) return;
    this._segments = walkPath([], String(value), isSpecial(this._scheme));
  }

  get protocol() { return this._scheme; }
  get username() { return this._user; }
  get password() { return this._password; }
  get hostname() { return this._host === null ? '' : this._host; }
  get port() { return this._port; }
  get host() {
    return this.hostname + (this._port !== '' ? ':' + this._port : '');
  }
  get search() { return this._query ? '?' + this._query : ''; }
  get hash() { return this._fragment ? '#' + this._fragment : ''; }
  toString() { return this.href; }
  toJSON() { return this.href; }
}
