// Columns of points kept within a fixed budget, as the server keeps its
// samples: the most recent half in full, every other older point dropped each
// time the budget is passed, so older history is coarser the older it is.
export class ThinnedColumns {
  constructor(columns, budget = 3000) {
    this.budget = budget;
    this.recent = Math.floor(budget / 2);
    this.cols = Array.from({ length: columns }, () => []);
  }
  get length() { return this.cols[0].length; }
  push(row) {
    row.forEach((v, i) => this.cols[i].push(v));
    if (this.length > this.budget) this.thin();
  }
  thin() {
    const old = this.length - this.recent;
    this.cols = this.cols.map((c) => [...c.slice(0, old).filter((_, i) => i % 2 === 0), ...c.slice(old)]);
  }
}
