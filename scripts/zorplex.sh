#!/usr/bin/env bash
# Installs what is missing, builds, and opens the shell in a window. Its files live in
# ~/.local/share/zorplex (or $XDG_DATA_HOME/zorplex), or in the folder given as argument.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build" >/dev/null
exec "$here/build/zorplex" "$@"
