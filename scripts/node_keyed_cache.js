      // Babel's caches of paths and scopes, keyed by node: what a WeakMap
      // would hold is kept on the node itself, under a symbol of the cache's
      // kind. A WeakMap of a million nodes is three times slower here than
      // in Node.js, and its every entry is work for each collection. An
      // entry counts only for the cache that made it (clearing makes a new
      // cache) and for the very node it was made on (a copy of a node made
      // with spread or Object.assign takes the symbol with it). A node that
      // takes no new properties keeps its entries in a WeakMap.
      class NodeKeyedCache {
        constructor(key) {
          this.key = key;
          this.sealed = void 0;
        }
        get(node) {
          if (node == null) return void 0;
          const held = node[this.key];
          if (held !== void 0 && held.cache === this && held.node === node) return held.value;
          return this.sealed === void 0 ? void 0 : this.sealed.get(node);
        }
        has(node) {
          return this.get(node) !== void 0;
        }
        set(node, value) {
          if (Object.isExtensible(node)) {
            node[this.key] = { cache: this, node, value };
          } else {
            if (this.sealed === void 0) this.sealed = new WeakMap();
            this.sealed.set(node, value);
          }
          return this;
        }
        delete(node) {
          if (node == null) return false;
          const held = node[this.key];
          if (held !== void 0 && held.cache === this && held.node === node) {
            node[this.key] = void 0;
            return true;
          }
          return this.sealed === void 0 ? false : this.sealed.delete(node);
        }
      }
      const PATHS_KEY = Symbol("babel paths");
      const SCOPE_KEY = Symbol("babel scope");
