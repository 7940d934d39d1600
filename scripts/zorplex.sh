#!/usr/bin/env bash
# Installs what the shell needs when it is missing, builds the programs, installs them for
# this user and opens the shell in a window. The programs go to ~/.local (to /usr/local when
# run as root; ZORPLEX_PREFIX names another place), with a desktop entry and its icon, so
# that `zorplex` works from any new terminal. When that bin folder is not on PATH, a marked
# block in the shell's start-up file puts it there. The shell's files live in
# ~/.local/share/zorplex (or $XDG_DATA_HOME/zorplex), or in the folder given as argument.
# ZORPLEX_BUILD_DIR names the build folder (default: build in the source tree).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORPLEX_BUILD_DIR:-$here/build}"

if [ -n "${ZORPLEX_PREFIX:-}" ]; then
  prefix="$ZORPLEX_PREFIX"
elif [ "$(id -u)" -eq 0 ]; then
  prefix=/usr/local
else
  prefix="$HOME/.local"
fi
bindir="$prefix/bin"

# The start-up file that a new interactive shell of this user reads.
startup_file() {
  case "$(basename "${SHELL:-/bin/sh}")" in
    bash) echo "$HOME/.bashrc" ;;
    zsh) echo "${ZDOTDIR:-$HOME}/.zshrc" ;;
    fish) echo "" ;;
    *) echo "$HOME/.profile" ;;
  esac
}

# The folder as a shell word for the block: "$HOME/..." when it is in the home folder and
# plain, so the block still holds when the home folder moves; else the path in quotes.
folder_word() {
  local rest="${1#"$HOME"/}"
  if [ "$rest" != "$1" ] && [[ "$rest" =~ ^[A-Za-z0-9._/-]+$ ]]; then
    printf '"$HOME/%s"' "$rest"
  else
    printf "'%s'" "${1//\'/\'\\\'\'}"
  fi
}

readonly marker_begin="# >>> zorplex: its bin folder on PATH >>>"
readonly marker_end="# <<< zorplex <<<"

# Puts bindir on the PATH of new terminals when it is not on this one's, in the way
# Debian's ~/.profile adds ~/.local/bin, once: the block is marked and never written twice.
ensure_on_path() {
  case ":$PATH:" in *":$bindir:"*) return 0 ;; esac
  local file
  file="$(startup_file)"
  if [ -z "$file" ]; then
    echo "zorplex: add $bindir to PATH (fish_add_path $bindir) to type zorplex in a terminal."
    return 0
  fi
  if [ -f "$file" ] && grep -qxF "$marker_begin" "$file"; then
    echo "zorplex: $file puts $bindir on PATH; a new terminal has the zorplex command."
    return 0
  fi
  local word
  word="$(folder_word "$bindir")"
  {
    [ -s "$file" ] && [ -n "$(tail -c 1 "$file")" ] && echo
    echo "$marker_begin"
    echo "if [ -d $word ] ; then"
    echo "    case \":\$PATH:\" in"
    echo "        *:$word:*) ;;"
    echo "        *) PATH=$word:\"\$PATH\" ;;"
    echo "    esac"
    echo "fi"
    echo "$marker_end"
  } >>"$file"
  echo "zorplex: added $bindir to PATH in $file; a new terminal has the zorplex command."
}

# Only what the shell needs: its packages, and the programs without the tests. A build
# folder made by the test command keeps its tests, but only the programs are built here.
"$here/scripts/install-deps.sh"
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -f "$build/CMakeCache.txt" ] || configure+=(-DZORPLEX_TESTS=OFF)
cmake -S "$here" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorplex1 zcmd zorplex zorplex_icons >/dev/null
if ! log="$(cmake --install "$build" --prefix "$prefix" 2>&1)"; then
  echo "$log" >&2
  echo "zorplex: cannot install into $prefix" >&2
  exit 1
fi
if grep -q '^-- Installing:' <<<"$log"; then
  echo "zorplex: installed in $bindir, with a desktop entry in $prefix/share/applications."
fi
ensure_on_path
exec "$bindir/zorplex" "$@"
