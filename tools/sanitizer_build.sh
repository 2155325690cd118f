# Sourced by the scripts that run the clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer (fuzz.sh, soak.sh).
# sanitizer_build DIR TARGET...: configures DIR once, then builds the targets.
sanitizer_build() {
  local build=$1
  shift
  export CCACHE_DIR=${CCACHE_DIR:-/work/.ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_NOHASHDIR=1
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DORTAN_FUZZ=ON "${launcher[@]}" >/dev/null
  fi
  cmake --build "$build" -j2 --target "$@" >/dev/null
}
