#!/bin/sh
# Checks one module DLL as the simulator would load it: it exports the six
# entry points, and it imports only from the host, the sound plug-in, the C
# run-time and the three system libraries a vessel module may use.
#
#   check_dll.sh OBJDUMP DLL [EXPORT...]     (default: the six entry points)
set -u
objdump=$1
dll=$2
shift 2
[ $# -gt 0 ] || set -- ovcInit ovcExit InitModule ExitModule ModuleDate GetModuleVersion
name=$(basename "$dll")
info=$("$objdump" -p "$dll") || exit 1
exports=$(printf '%s\n' "$info" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
status=0
for e in "$@"; do
  printf '%s\n' "$exports" | grep -qx "$e" || { echo "$name: does not export $e" >&2; status=1; }
done
for d in $(printf '%s\n' "$info" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  case $(printf '%s' "$d" | tr 'A-Z' 'a-z') in
    host.exe | soundplugin.dll | msvcrt.dll | kernel32.dll | user32.dll | gdi32.dll) ;;
    *) echo "$name: imports $d" >&2; status=1 ;;
  esac
done
exit $status
