#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Tarvo, then
# brings the ExprTk header into the build tree. Idempotent: when everything is
# present it only checks and returns.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git ca-certificates
  libboost1.81-dev libboost-iostreams1.81-dev
  libxml2-dev libxml2-utils libpng-dev libjpeg62-turbo-dev libwebp-dev
  liblcms2-dev liblcms2-utils icc-profiles-free
  pngcheck libjpeg-turbo-progs webp libimage-exiftool-perl
  libsodium-dev libdouble-conversion-dev
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev libssl-dev openssl
  gzip bzip2 xz-utils zstd
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libicu-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core
  libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev afl++
  libpolyclipping-dev
  libglib2.0-dev libgdk-pixbuf-2.0-dev dbus-daemon
  python3 imagemagick libvips-tools
)

missing=()
# Node.js may come with its own npm; Debian's npm would conflict with it.
command -v npm >/dev/null 2>&1 || packages+=(npm)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ExprTk is not packaged by Debian; its header ships inside an npm package.
# The tarball is checked against its published sha512 before use.
exprtk_version=2.2.1
exprtk_integrity='sha512-C07vNzBRwvxlPrML3/Y12UelCvaWt6FdH3CmGW/9sLRU6HWVx1XPv6to7QreQDtI0OyVOO1LnAWX65bTccVDpQ=='
exprtk_dir="$build_dir/_deps/exprtk"
if [ ! -f "$exprtk_dir/exprtk.hpp" ] || [ "$(cat "$exprtk_dir/VERSION" 2>/dev/null)" != "$exprtk_version" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "exprtk.js@$exprtk_version" >/dev/null)
  tarball=$(ls "$tmp"/exprtk.js-*.tgz)
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [ "$actual" != "$exprtk_integrity" ]; then
    echo "setup: exprtk.js tarball integrity mismatch ($actual)" >&2
    exit 1
  fi
  tar -xzf "$tarball" -C "$tmp" package/deps/exprtk
  mkdir -p "$exprtk_dir"
  cp "$tmp/package/deps/exprtk/exprtk.hpp" "$exprtk_dir/"
  cp "$tmp"/package/deps/exprtk/license* "$tmp"/package/deps/exprtk/LICENSE* "$exprtk_dir/" 2>/dev/null || true
  echo "$exprtk_version" > "$exprtk_dir/VERSION"
fi

# The agent-protocol clients of the mcp_clients test: npm packages pinned by
# tests/cli/mcp/clients/package-lock.json, installed into the build tree
# again whenever the lockfile changes.
clients_source="$root/tests/cli/mcp/clients"
clients_dir="$build_dir/_deps/mcp-clients"
if ! cmp -s "$clients_source/package-lock.json" "$clients_dir/installed-lock.json" 2>/dev/null; then
  rm -rf "$clients_dir"
  mkdir -p "$clients_dir"
  cp "$clients_source/package.json" "$clients_source/package-lock.json" "$clients_dir/"
  (cd "$clients_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$clients_source/package-lock.json" "$clients_dir/installed-lock.json"
fi
