// The peer of the build benchmark: resvg-js renders every SVG file of a
// folder to a PNG file beside it in an output folder, as a build would, and
// prints the seconds it took as one JSON line.
//
//   NODE_PATH=<node_modules> node resvg-build.js <svg folder or file> <output folder>
'use strict';
const fs = require('fs');
const path = require('path');
const { Resvg } = require('@resvg/resvg-js');

const input = process.argv[2];
const output = process.argv[3];
fs.mkdirSync(output, { recursive: true });
const files = fs.statSync(input).isDirectory()
  ? fs.readdirSync(input).filter((name) => name.endsWith('.svg')).map((name) => path.join(input, name))
  : [input];
// The scenes hold no text: loading the system's fonts for every file would
// time the font scan, not the drawing.
const options = { font: { loadSystemFonts: false } };
const start = process.hrtime.bigint();
for (const file of files) {
  const png = new Resvg(fs.readFileSync(file), options).render().asPng();
  fs.writeFileSync(path.join(output, path.basename(file, '.svg') + '.png'), png);
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(JSON.stringify({ files: files.length, seconds }));
