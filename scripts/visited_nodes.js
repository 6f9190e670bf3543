      // The nodes one call of Babel's visitQueue has visited. The call is
      // made for every list and every single child walked, and most see one
      // node or a few: the first is kept in a field, the next ones in a short
      // array, and a Set is made only for a long list. (A Set for every call
      // took a tenth of 还原's time on a big bundle here, most of it in the
      // collections that sweep the Sets.)
      class VisitedNodes {
        constructor() {
          this.first = null;
          this.more = null;
        }
        has(node) {
          if (node === this.first) return node !== null;
          const more = this.more;
          if (more === null) return false;
          return Array.isArray(more) ? more.includes(node) : more.has(node);
        }
        add(node) {
          if (this.first === null) {
            this.first = node;
          } else if (this.more === null) {
            this.more = [node];
          } else if (!Array.isArray(this.more)) {
            this.more.add(node);
          } else if (this.more.length < 16) {
            this.more.push(node);
          } else {
            this.more = new Set(this.more);
            this.more.add(node);
          }
        }
      }
