#!/usr/bin/env bash
# Runs the render benchmark beside its peers, installing them when missing:
# rsvg-convert from librsvg2-bin through apt, @resvg/resvg-js through npm
# into a temporary folder. Not part of CI.
#
#   bash bench/render/run.sh [build folder]      # default: build
set -euo pipefail
build="${1:-build}"
if ! command -v rsvg-convert >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y librsvg2-bin >/dev/null; else sudo apt-get install -y librsvg2-bin >/dev/null; fi
fi
peers="$(mktemp -d)"
trap 'rm -rf "$peers"' EXIT
# TARVO_RENDER_KEEP names a folder that keeps the scene and the images.
out="${TARVO_RENDER_KEEP:-$peers/out}"
npm install --prefix "$peers" --no-save --silent @resvg/resvg-js >/dev/null
ninja -C "$build" -j 3 tarvo_render_bench >/dev/null
TARVO_RESVG_NODE_PATH="$peers/node_modules" TARVO_RENDER_OUTPUT="$out" \
  "$build/bin/tarvo_render_bench" --benchmark_counters_tabular=true
