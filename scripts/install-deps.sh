#!/usr/bin/env bash
# Installs the Debian packages ZORPLEX needs, when they are missing: those that build and
# run the shell, and with --tests also those that build and run its tests, benchmarks and
# fuzz harnesses. Works as root and, through sudo, as a normal user. The console font
# package is preseeded so that installing it never changes the console keymap.
set -euo pipefail

# What building and running the shell takes: the compiler and build tools, SDL and the Xlib
# headers (the shell's window and the launcher's look for it), PNG and zlib, xxHash, the fonts,
# GIO and librsvg for pictures and icons, libelf to tell graphical programs, DOSBox for DOS
# programs.
shell_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libxxhash-dev
  hershey-fonts-data console-data
  libglib2.0-dev librsvg2-dev libelf-dev dosbox
)
# What the test command adds: clang and its sanitizer runtimes, GoogleTest and Google
# Benchmark, a private X server with a window manager and the tools that drive it, the
# format check, the desktop entry's validator, strace for the system-call tests.
test_packages=(
  clang libclang-rt-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb x11-xkb-utils xdotool x11-utils openbox
  clang-format desktop-file-utils strace
)

packages=("${shell_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  --list) printf '%s\n' "${shell_packages[@]}"; exit 0 ;;
  --list-tests) printf '%s\n' "${test_packages[@]}"; exit 0 ;;
  *)
    echo "usage: install-deps.sh [--tests | --list | --list-tests]" >&2
    exit 2
    ;;
esac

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
