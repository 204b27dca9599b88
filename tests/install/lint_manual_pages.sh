#!/usr/bin/env bash
# Lints every manual page given: mandoc at warning level and groff (tables included) with all
# warnings on. Any message fails, so the pages stay free of warnings.
set -uo pipefail
status=0
for page in "$@"; do
    messages=$(mandoc -Tlint -Wwarning "$page" 2>&1; groff -t -ww -z -man "$page" 2>&1)
    if [ -n "$messages" ]; then
        echo "$messages"
        status=1
    fi
done
exit $status
