// The peer of the sprite-packing benchmark: packs the sprite sizes of a JSON
// file ([[w, h], ...]) with maxrects-packer the way our BestFit sizing packs
// them (one growing sheet of at most 16384 x 16384, 2 pixels between sprites
// and at the edges, no rotation) and prints the milliseconds per pack and
// the occupancy (sprite area over sheet area) as one JSON line.
//
//   node maxrects-peer.js sizes.json 20
//
// The package comes from npm into the build tree (NODE_PATH points there).
'use strict';
const fs = require('fs');
const path = require('path');

const sizes = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const iterations = Math.max(1, parseInt(process.argv[3] || '10', 10));
const padding = 2;

// The package is an ES module; its main file is a script bundle that the
// loader does not run as CommonJS, so the module bundle beside it is taken.
let MaxRectsPacker = null;

function pack() {
    const packer = new MaxRectsPacker(16384, 16384, padding,
        { smart: true, pot: false, square: false, allowRotation: false, border: padding });
    packer.addArray(sizes.map(([width, height], index) => ({ width, height, data: index })));
    return packer;
}

async function main() {
    const entry = require.resolve('maxrects-packer');
    ({ MaxRectsPacker } = await import(path.join(path.dirname(entry), 'maxrects-packer.mjs')));
    if (iterations > 1) {
        pack(); // warm up the JIT
    }
    const start = process.hrtime.bigint();
    let packer = null;
    for (let i = 0; i < iterations; ++i) {
        packer = pack();
    }
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;

    let spriteArea = 0;
    for (const [width, height] of sizes) {
        spriteArea += width * height;
    }
    let sheetArea = 0;
    for (const bin of packer.bins) {
        sheetArea += bin.width * bin.height;
    }
    process.stdout.write(JSON.stringify({
        msPerPack: elapsed / iterations,
        occupancy: sheetArea > 0 ? spriteArea / sheetArea : 0,
        sheets: packer.bins.length,
    }) + '\n');
}

main().catch((error) => {
    process.stderr.write(String(error) + '\n');
    process.exit(1);
});
