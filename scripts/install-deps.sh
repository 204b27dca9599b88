#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are missing.
# Usage: scripts/install-deps.sh [build|package|package...]
#   (none: what `make test` needs; build: what `make` and `make install` need, no test tool;
#    package: what `make package` needs)
set -euo pipefail
build=(cmake g++ make libcli11-dev nlohmann-json3-dev)
# dpkg-shlibdeps finds the Depends, and it needs file.
package=("${build[@]}" dpkg-dev file)
packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
    # The tests: GoogleTest, the terminal's (tmux, python3), the manual pages' (man-db, mandoc),
    # the package's (lintian), the installed library's consumers (pkg-config), those of vsf
    # render and diff (tidy, git, and a browser driven by Selenium), and lint's diffs (patch).
    packages=("${package[@]}" libgtest-dev tmux python3 man-db mandoc lintian pkg-config
              tidy git chromium chromium-driver python3-selenium patch)
elif [ "$*" = build ]; then
    packages=("${build[@]}")
elif [ "$*" = package ]; then
    packages=("${package[@]}")
fi
missing=()
for p in "${packages[@]}"; do
    # Installed, not merely known: a removed package keeps a status entry of its own.
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then exec sudo "$0" "${missing[@]}"; fi
    echo "please install as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq "${missing[@]}" >/dev/null
