// The peer of the render benchmark: resvg-js draws an SVG file a number of
// times and prints the median milliseconds of a render and of a render plus
// its PNG encode as one JSON line; the last image's RGBA pixels go to a file
// and its PNG beside it.
//
//   NODE_PATH=<node_modules> node resvg-peer.js scene.svg resvg.rgba 9
//
// Text uses Liberation Sans from the system's fonts.
'use strict';
const fs = require('fs');
const { Resvg } = require('@resvg/resvg-js');

const svg = fs.readFileSync(process.argv[2]);
const pixelsFile = process.argv[3];
const runs = Math.max(1, parseInt(process.argv[4] || '9', 10));
const options = {
  font: {
    loadSystemFonts: false,
    fontFiles: ['/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf'],
    defaultFontFamily: 'Liberation Sans',
  },
};

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const render = [];
const png = [];
let pixels = null;
for (let i = 0; i < runs; ++i) {
  let start = process.hrtime.bigint();
  const image = new Resvg(svg, options).render();
  render.push(Number(process.hrtime.bigint() - start) / 1e6);
  pixels = image.pixels;
  start = process.hrtime.bigint();
  new Resvg(svg, options).render().asPng();
  png.push(Number(process.hrtime.bigint() - start) / 1e6);
}
fs.writeFileSync(pixelsFile, pixels);
fs.writeFileSync(pixelsFile.replace(/\.rgba$/, '') + '.png', new Resvg(svg, options).render().asPng());
console.log(JSON.stringify({ renderMs: median(render), pngMs: median(png) }));
