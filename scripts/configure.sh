#!/usr/bin/env bash
# Configures BUILD_DIR with the given -DNAME=VALUE options when it has no cache yet or when
# its cache holds another value for one of them; otherwise does nothing (a configure costs
# seconds, and a changed option would otherwise need a deleted build folder).
#   scripts/configure.sh BUILD_DIR -DNAME=VALUE...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/configure.sh BUILD_DIR -DNAME=VALUE...}
shift
cache=$build/CMakeCache.txt

differs() {
  [ -f "$cache" ] || return 0
  local opt name want have
  for opt in "$@"; do
    opt=${opt#-D}
    name=${opt%%=*}
    want=${opt#*=}
    name=${name%%:*}  # -DNAME:TYPE=VALUE
    have=$(sed -n "s/^$name:[A-Z]*=//p" "$cache" | head -n1)
    # A compiler given by name is kept in the cache as its full path.
    [ "$have" = "$want" ] || [ "$(basename -- "$have")" = "$want" ] || return 0
  done
  return 1
}

if differs "$@"; then
  cmake -S . -B "$build" "$@" >/dev/null
fi
