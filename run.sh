#!/usr/bin/env bash
# Builds everything and starts a program: the desktop application once it
# exists, until then the MCP server.
#
#   ./run.sh [project path]
#
# Without a project path the server works on an empty new project in its
# per-user data folder ("New Project" under
# ${XDG_DATA_HOME:-~/.local/share}/Brackenfold Games/Inkwarden MCP).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh

build_dir=${IW_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build "$build_dir" --parallel "$(nproc)" >&2

if [[ -x $build_dir/desktop/inkwarden ]]; then
  exec "$build_dir/desktop/inkwarden" "$@"
fi
if [[ -x $build_dir/server/inkwarden-mcp ]]; then
  if (($# == 0)); then
    project="${XDG_DATA_HOME:-$HOME/.local/share}/Brackenfold Games/Inkwarden MCP/New Project"
    mkdir -p "$project"
    set -- "$project"
  fi
  exec "$build_dir/server/inkwarden-mcp" "$@"
fi
echo "Built the libraries and tests. The programs are not there yet." >&2
exit 1
