#!/usr/bin/env bash
# Curved booleans against paper.js: installs the npm package `paper` into a
# temporary folder, times the shapes of CurvedPeerBench.cpp there, runs our
# side from the math benchmark program and prints both medians and the ratio
# (ours over paper.js's).
#   bench/math/curved-peer.sh [build folder]       (default: build)
set -euo pipefail

# The one place that names the peer's version; the figures in notes are
# measured against it.
paper_version=0.12.18

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-"$root/build"}
bench="$build/bin/tarvo_math_bench"
[ -x "$bench" ] || { echo "curved-peer: $bench is missing; build tarvo_math_bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund "paper@$paper_version" >/dev/null)

cat > "$work/peer.js" <<'JS'
const paper = require('paper/dist/paper-core.js');
paper.setup(new paper.Size(200, 200));
const frac = (x) => x - Math.floor(x);
function circle(cx, cy, r) {
  const k = 0.5522847498307936 * r;
  const p = new paper.Path({ insert: false });
  p.moveTo(new paper.Point(cx + r, cy));
  p.cubicCurveTo([cx + r, cy + k], [cx + k, cy + r], [cx, cy + r]);
  p.cubicCurveTo([cx - k, cy + r], [cx - r, cy + k], [cx - r, cy]);
  p.cubicCurveTo([cx - r, cy - k], [cx - k, cy - r], [cx, cy - r]);
  p.cubicCurveTo([cx + k, cy - r], [cx + r, cy - k], [cx + r, cy]);
  p.closePath();
  return p;
}
function wavy(count, cx, cy, phase) {
  const at = (a) => { const r = 10 + 1.5 * Math.sin(37 * a + phase); return [cx + r * Math.cos(a), cy + r * Math.sin(a)]; };
  const step = 2 * Math.PI / count;
  const p = new paper.Path({ insert: false });
  p.moveTo(new paper.Point(at(0)));
  for (let i = 0; i < count; ++i) {
    const a0 = i * step, a1 = (i + 1) * step;
    const p0 = at(a0), p3 = at(a1);
    const s = step / 3 / 2e-6;
    const m0 = at(a0 + 1e-6), n0 = at(a0 - 1e-6), m1 = at(a1 + 1e-6), n1 = at(a1 - 1e-6);
    p.cubicCurveTo([p0[0] + (m0[0] - n0[0]) * s, p0[1] + (m0[1] - n0[1]) * s],
                   [p3[0] - (m1[0] - n1[0]) * s, p3[1] - (m1[1] - n1[1]) * s], p3);
  }
  p.closePath();
  return p;
}
function median(f, runs) {
  const t = [];
  for (let i = 0; i < runs; ++i) { const s = process.hrtime.bigint(); f(); t.push(Number(process.hrtime.bigint() - s) / 1e6); }
  t.sort((a, b) => a - b);
  return t[Math.floor(runs / 2)];
}
const circles = [];
for (let i = 1; i <= 1000; ++i) circles.push(circle(100 * frac(i * 0.618033988749895), 100 * frac(i * 0.7548776662466927), 2 + 4 * frac(i * 0.5698402909980532)));
// All circles in one compound path united with nothing: one pass over all
// crossings, as fast as paper.js unites many shapes.
const all = new paper.CompoundPath({ children: circles, insert: false });
const unite = median(() => all.unite(new paper.Path({ insert: false }), { insert: false }), 3);
const a = wavy(2000, 0, 0, 0), b = wavy(2000, 1.3, 0.7, 1);
const intersect = median(() => a.intersect(b, { insert: false }), 5);
console.log(JSON.stringify({ paperPeerUniteCircles: unite, paperPeerIntersectOutlines: intersect }));
JS

peer=$(cd "$work" && node peer.js)
ours=$("$bench" --benchmark_filter='paperPeer' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null)
echo "peer: paper.js $paper_version"
python3 - "$peer" "$ours" <<'PY'
import json, sys
peer = json.loads(sys.argv[1])
ours = {b["run_name"]: b["real_time"] for b in json.loads(sys.argv[2])["benchmarks"] if b.get("aggregate_name") == "median"}
print(f"{'work':32} {'ours ms':>10} {'paper.js ms':>12} {'ratio':>7}")
for name, p in peer.items():
    o = ours.get(name)
    print(f"{name:32} {o:10.1f} {p:12.1f} {o / p:7.2f}")
PY
