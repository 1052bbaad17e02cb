#!/bin/sh
# Installs what is missing, builds the program with its installed defaults and starts it with
# the default setup of the build tree: the machine settings file build/etc/xdg/Velmora/Ardevo.conf
# points the program data folder at build/share/ardevo; each user gets a private work path
# (~/.cache/Velmora/Ardevo/Temp), writable copies of the system tables and base texts filled on
# first start (~/.local/share/Velmora/Ardevo) and the case folder <documents>/Ardevo.
# Arguments (a case document to open) are passed on; relative paths are taken from the current
# directory.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target ardevo
XDG_CONFIG_DIRS="$root/build/etc/xdg${XDG_CONFIG_DIRS:+:$XDG_CONFIG_DIRS}"
export XDG_CONFIG_DIRS
exec "$root/build/src/app/ardevo" "$@"
