#!/usr/bin/env bash
# Converts a fresh copy of the bundled sample screen file in a scratch folder and shows the result.
set -euo pipefail
binary=$(realpath "${1:-build/velpanel}")
root=$(cd "$(dirname "$0")/.." && pwd)
scratch="$root/scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$root/examples/menu.scr" "$scratch/"
cd "$scratch"
status=0
"$binary" menu.scr || status=$?
echo
echo "--- exit status: $status; files in $scratch:"
ls -l
echo "--- MENU.VSF (line ends shown as ^M\$):"
cat -A MENU.VSF
if cmp -s MENU.VSF "$root/examples/MENU.VSF"; then
    echo "--- MENU.VSF matches examples/MENU.VSF byte for byte."
else
    echo "--- MENU.VSF differs from examples/MENU.VSF!" >&2
    exit 1
fi
