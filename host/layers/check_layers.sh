#!/bin/sh
# The host's engine must not depend on its services: no file under SRC/engine
# includes a header of SRC/services, whether by its folder or by a bare name
# that only the services folder holds. Prints every offending line as
# file:line and fails when there is one.
# usage: check_layers.sh SRC
src=$1
[ -d "$src/engine" ] && [ -d "$src/services" ] || { echo "$src: no engine/ and services/ folders"; exit 2; }
bad=0
for f in "$src"/engine/*; do
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f" | while IFS= read -r hit; do
    line=${hit%%:*}
    name=$(printf '%s\n' "$hit" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
    base=${name##*/}
    case "$name" in
      *services/*) ;;
      */*) continue ;;
      *) [ -e "$src/services/$base" ] && [ ! -e "$src/engine/$base" ] || continue ;;
    esac
    echo "$f:$line: the engine includes a services header \"$name\""
  done
done | { out=$(cat); [ -z "$out" ] && exit 0; printf '%s\n' "$out"; exit 1; }
