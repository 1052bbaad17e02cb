#!/bin/sh
# Installs the Debian packages needed to build, run and test the program.
# Idempotent: does nothing (and prints nothing) when everything is already there.
set -e

PACKAGES="
build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
qt6-svg-dev libgl-dev
libzip-dev zipcmp zipmerge ziptool unzip zip
libqpdf-dev qpdf
libpoppler-qt6-dev libpoppler-private-dev poppler-utils
libgsf-1-dev
libdxflib-dev
libsane-dev sane-utils
libhunspell-dev hunspell-it
libexiv2-dev
libvips-dev libvips-tools
libssl-dev openssl ca-certificates xdg-utils
fonts-liberation2
img2pdf
googletest libgtest-dev libgmock-dev libbenchmark-dev
clang clang-format libclang-rt-14-dev
python3 python3-xlrd python3-reportlab
libreoffice-calc-nogui libreoffice-writer-nogui
unrtf catdoc antiword
dbus dbus-x11 xvfb xauth
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
