#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: a
# machine that has them all pays one dpkg query and no apt-get call.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libcmark-gfm-dev
  zip unzip python3 libxml2-utils python3-html5lib python3-networkx graphviz
  wamerican-huge hunspell hunspell-en-us pandoc
  qt6-l10n-tools clang-format qt6-declarative-dev
  qt6-svg-dev librsvg2-bin
  qt6-pdf-dev libreoffice-writer-nogui python3-uno poppler-utils python3-reportlab python3-bibtexparser epubcheck
  tidy linkchecker
  qtkeychain-qt6-dev
)
# The MCP server's client test runs the official SDK under node; Debian's
# nodejs and npm are installed only when no node is there (a newer node from
# elsewhere conflicts with Debian's package).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
