// The checks a case makes, each naming its line of cases.js, the bounded
// waits, and Missing: what a driver throws for a primitive or start option
// it does not give.
export class Missing extends Error {
  constructor(what) {
    super(what);
    this.name = 'Missing';
    this.missing = what;
  }
}
