#!/bin/sh
# Makes the two import libraries the Windows modules link against, from the
# API headers alone: the host's (every function and class the headers declare
# dllimport) and the sound plug-in's (its five published functions).
#
#   importlibs.sh CXX SOURCE_DIR OUT_DIR
set -eu
cxx=$1
src=$2
out=$3
mkdir -p "$out"

# clang reads the headers for the same target, with the cross compiler's C++
# library headers, and names every declaration as that compiler will.
cxxinc=""
for d in $(echo | "$cxx" -x c++ -E -v - 2>&1 | sed -n '/search starts here:/,/End of search/p' | grep '^ .*c++'); do
  cxxinc="$cxxinc -isystem $d"
done
printf '#include "hostapi.h"\n#include "soundplugin.h"\n' > "$out/api.cpp"
dump() {
  for f in "$@"; do
    clang++ --target=i686-w64-mingw32 -std=c++20 -fsyntax-only -nostdinc++ $cxxinc \
      -I"$src/host/windows" -I"$src/host/include" -Xclang -ast-dump=json -Xclang -ast-dump-filter="$f" "$out/api.cpp"
  done
}
dump VESSEL oapi LightEmitter > "$out/host.json"
dump ConnectToOrbiterSoundDLL3 SoundOptionOnOff3 RequestLoadVesselWave3 PlayVesselWave3 StopVesselWave3 > "$out/sound.json"

node "$src/host/sdkcheck/importdef.mjs" host.exe --imported < "$out/host.json" > "$out/host.def"
node "$src/host/sdkcheck/importdef.mjs" soundplugin.dll \
  --names=ConnectToOrbiterSoundDLL3,SoundOptionOnOff3,RequestLoadVesselWave3,PlayVesselWave3,StopVesselWave3 \
  < "$out/sound.json" > "$out/sound.def"
[ "$(sed '1,2d' "$out/sound.def" | wc -l)" -eq 5 ] || { echo "importlibs.sh: the sound plug-in's five functions were not all found" >&2; exit 1; }

dlltool=${cxx%g++*}dlltool
"$dlltool" -d "$out/host.def" -l "$out/libhost.a"
"$dlltool" -d "$out/sound.def" -l "$out/libsound.a"
rm -f "$out/host.json" "$out/sound.json"
