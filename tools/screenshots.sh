#!/usr/bin/env bash
# Makes the README's pictures anew: each docs/screens/NAME.keys is a key script
# for zins-replay, and docs/screens/NAME.png the screen it leaves.
#
#   tools/screenshots.sh [BUILD-DIR]     (default: build)
#
# In a .keys file the lines are joined into one script (so a long one can be
# split where it reads well); lines starting with # are comments.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake --preset default
cmake --build "$build" --target zins-replay

for keys in docs/screens/*.keys; do
  png=${keys%.keys}.png
  script=$({ grep -v '^#' "$keys" || true; } | tr -d '\n')
  "$build/zins-replay" --png "$png" "$script"
  echo "$png"
done
