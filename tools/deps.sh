#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and builds the
# docking library the desktop links. Idempotent: a machine that has them all
# pays one dpkg query, no apt-get call and no build.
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
  qt6-multimedia-dev qt6-speech-dev qt6-speech-flite-plugin qt6-charts-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  qt6-pdf-dev libreoffice-writer-nogui python3-uno poppler-utils python3-reportlab python3-bibtexparser epubcheck
  tidy linkchecker
  qtkeychain-qt6-dev
  qt6-base-private-dev
  xvfb xauth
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

# The docking library of the desktop program (Qt Advanced Docking System).
# Debian 12 packages it for Qt 5 only, so its Debian source package is built
# here for Qt 6, once, into a prefix kept between runs and keyed by the
# version; CMake finds it there (IW_DEPS_PREFIX, see desktop/CMakeLists.txt).
# The deb-src entry mirrors the machine's own deb entries and lives in a
# private list folder, so the machine's sources stay untouched.
ads_version=3.8.3
deps_root=${IW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/inkwarden-deps}
ads_prefix=$deps_root/qtads-$ads_version
if [[ ! -d $ads_prefix/lib/cmake ]]; then
  echo "Building the docking library $ads_version for Qt 6 into $ads_prefix"
  work=$(mktemp -d "${TMPDIR:-/tmp}/iw-qtads.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/sources.list.d" "$work/lists/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] && sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$work/sources.list.d/$(basename "$f").list"
  done
  apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/sources.list.d"
               -o "Dir::State::Lists=$work/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  apt-get "${apt_private[@]}" update -qq
  # Only the original tarball is needed: the Debian patch download may fail.
  (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq qt-advanced-docking-system \
    >"$work/source.log" 2>&1 || true)
  tarball=$(ls "$work"/qt-advanced-docking-system_"$ads_version"*.orig.tar.* 2>/dev/null | head -n 1)
  if [[ -z $tarball ]]; then
    cat "$work/source.log" >&2
    echo "Could not download the source of qt-advanced-docking-system $ads_version" >&2
    exit 1
  fi
  mkdir -p "$work/src"
  tar -xf "$tarball" -C "$work/src" --strip-components=1
  # Its CMake reads the version from git tags, which a tarball lacks.
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DADS_VERSION="$ads_version" \
    -DBUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$ads_prefix.partial" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  cmake --build "$work/build" --parallel "${IW_DEPS_JOBS:-$(nproc)}" >/dev/null
  rm -rf "$ads_prefix.partial"
  cmake --install "$work/build" >/dev/null
  # Only a complete installation takes the prefix's name.
  mv "$ads_prefix.partial" "$ads_prefix"
  rm -rf "$work"
  trap - EXIT
fi
