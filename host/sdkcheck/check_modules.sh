#!/bin/sh
# Compiles vessel-module translation units against the API headers alone, as a
# build for the simulator would see them: nothing of the headless host's own
# (TALVOR_VESSEL_MODULE keeps its driver header out), every warning an error,
# string constants never passed where the API takes char *.
#
#   check_modules.sh strict SOURCE_DIR [FILE...]
#
# The project's compiler, 64-bit, where a pointer squeezed into a DWORD fails.
# (The 32-bit Windows build of host/sdkcheck/windows checks the rest.)
# Without FILE, every .cpp under launcher/, launchsite/, spentparts/ and modules/.
set -u
pass=$1
src=$2
shift 2

case $pass in
  strict) cxx=${CXX:-g++}; flags="-Wwrite-strings" ;;
  *) echo "check_modules.sh: unknown pass '$pass' (strict)" >&2; exit 2 ;;
esac

if [ $# -eq 0 ]; then
  set -- $(cd "$src" && find launcher launchsite spentparts modules -name '*.cpp' | sort)
fi

failed=0
total=0
for f in "$@"; do
  case $f in /*) path=$f ;; *) path=$src/$f ;; esac
  total=$((total + 1))
  if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror $flags -DTALVOR_VESSEL_MODULE \
      -I"$src/host/include" -I"$src/launcher" -I"$src/launchsite" -I"$src/spentparts" "$path"; then
    echo "FAILED ($pass): $f" >&2
    failed=$((failed + 1))
  fi
done
echo "$pass: $((total - failed)) of $total translation units compile against the API headers alone"
[ $failed -eq 0 ]
