#!/usr/bin/env bash
# Installs the Debian packages ZORPLEX needs to build, run and test, when they are missing.
# Works as root and, through sudo, as a normal user. The console font package is preseeded
# so that installing it never changes the console keymap.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  clang libclang-rt-dev
  libsdl2-dev libpng-dev zlib1g-dev
  hershey-fonts-data console-data
  googletest libgtest-dev libbenchmark-dev
  libglib2.0-dev librsvg2-dev dosbox
  xvfb x11-xkb-utils xdotool libx11-dev clang-format desktop-file-utils strace openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
echo "console-data console-data/keymap/policy select Don't touch keymap" |
  "${as_root[@]}" debconf-set-selections
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
