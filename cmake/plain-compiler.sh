#!/bin/sh
# Compiler launcher of fuzz builds for translation units that are not worth
# instrumenting: runs the same command with the plain compiler in place of
# afl-g++ / afl-gcc (keeping ccache when it is the launcher's next step).
compiler=$1
shift
case "$compiler" in
  *afl-g++*|*afl-c++*) compiler=${TARVO_PLAIN_CXX:-g++} ;;
  *afl-gcc*|*afl-cc*) compiler=${TARVO_PLAIN_CC:-gcc} ;;
esac
if command -v ccache >/dev/null 2>&1; then
  exec ccache "$compiler" "$@"
fi
exec "$compiler" "$@"
