#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a small
# program against it twice: through the CMake package and through pkg-config.
#   InstallConsumerTest.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
document="$source/examples/Poster.tarvo"

cmake --install "$build" --prefix "$prefix" >/dev/null
# Headers that name third-party headers users need not have stay behind.
test ! -e "$prefix/include/TarvoCore/text/FontDetail.hpp"

cmake -S "$source/tests/install/consumer" -B "$tmp/cmake" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/cmake" >/dev/null
"$tmp/cmake/consumer" "$document"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
g++ -O1 -o "$tmp/consumer-pc" "$source/tests/install/consumer/main.cpp" \
  $(pkg-config --cflags --libs tarvocore)
"$tmp/consumer-pc" "$document"
