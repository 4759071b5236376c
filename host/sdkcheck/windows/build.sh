#!/bin/sh
# The Windows build of the vessel modules, in three steps for CTest:
#
#   build.sh setup   SOURCE_DIR BUILD_DIR [COMPILER_LAUNCHER]
#       configure with the mingw-w64 toolchain; make the import libraries and the glue
#   build.sh modules SOURCE_DIR BUILD_DIR
#       build every module DLL (each is checked as it links) and see that every
#       entry unit in modules/ became one
#   build.sh fixture SOURCE_DIR BUILD_DIR NAME
#       build host/sdkcheck/fixtures/NAME.cpp as a module of its own
set -eu
step=$1
src=$2
build=$3
jobs=${JOBS:-2}

case $step in
  setup)
    for tool in i686-w64-mingw32-g++-win32 i686-w64-mingw32-windres i686-w64-mingw32-dlltool clang++ node; do
      if ! command -v $tool >/dev/null 2>&1; then
        echo "build.sh: $tool not found (Debian: g++-mingw-w64-i686, binutils-mingw-w64-i686, clang, nodejs)" >&2
        exit 2
      fi
    done
    launcher=${4:+-DCMAKE_CXX_COMPILER_LAUNCHER=$4}
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$src/host/sdkcheck/windows/mingw-i686.cmake" $launcher >/dev/null
    cmake --build "$build" --target sdk_libs host_glue
    ;;
  modules)
    cmake --build "$build" -j"$jobs"
    missing=0
    total=0
    for unit in "$src"/modules/*.cpp; do
      name=$(basename "$unit" .cpp)
      total=$((total + 1))
      [ -f "$build/modules/$name.dll" ] || { echo "no DLL for $name" >&2; missing=$((missing + 1)); }
    done
    echo "windows: $((total - missing)) of $total modules built as 32-bit DLLs, exports and imports checked"
    [ $missing -eq 0 ]
    ;;
  fixture)
    cmake --build "$build" --target "fixture_$4"
    ;;
  *)
    echo "build.sh: unknown step '$step' (setup, modules or fixture)" >&2
    exit 2
    ;;
esac
