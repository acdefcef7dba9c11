#!/usr/bin/env bash
# Checks that no layer includes a layer above it: platform knows nothing of the product, the data
# modules and the shell nothing of windows, windows nothing of the application, and only the
# Firebird layer talks to the client library's interface.
set -u
cd "$(dirname "$0")/.."
fail=0
check() { # folders, forbidden include pattern, what it means
  local hits
  hits=$(grep -rnE "#include \"($2)" $1 --include=*.h --include=*.cpp 2>/dev/null)
  if [[ -n "$hits" ]]; then
    echo "$3:"; echo "$hits"; fail=1
  fi
}
check "platform" "data/|shell/|desk/|lists/|definitions/|app/" "platform includes the product"
check "data shell" "desk/|lists/|definitions/|app/" "a data module or the shell includes a window"
check "data" "platform/grid/" "a data module includes the grid widgets"
check "desk lists definitions owner" "app/" "a window includes the application"
grep -rnE "#include <firebird/" desk lists definitions owner data shell app 2>/dev/null && {
  echo "only the Firebird layer includes the client interface"; fail=1; }
exit $fail
