#!/usr/bin/env bash
# Builds everything and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh

build_dir=${IW_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)"

for program in "$build_dir/desktop/inkwarden" "$build_dir/server/inkwarden-mcp"; do
  if [[ -x $program ]]; then
    exec "$program" "$@"
  fi
done
echo "Built the libraries and tests. The programs are not there yet:"
echo "  inkwarden      (the desktop application) is not built yet"
echo "  inkwarden-mcp  (the MCP server) is not built yet"
