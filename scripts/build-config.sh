# shellcheck shell=bash
# The one configuration of build/ (preset default) and build-asan/ (preset asan), shared by scripts/run-demo.sh and
# scripts/test-all.sh so that whichever runs second reuses what the first compiled: the same cache variables, the
# same compiler launcher and the same warnings flag. Sourced from the repository's root, not run:
#
#   source scripts/build-config.sh
#   qintar_configure default && cmake --build --preset default
#
# ccache, when present, is the compiler launcher; paths are taken relative to the clone, so its cache serves other
# clones too. Warnings are errors when CI=true.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
qintar_werror=OFF
[ "${CI:-}" = true ] && qintar_werror=ON

# qintar_configure PRESET
qintar_configure() {
  local launcher=()
  [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] &&
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER"
      -DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER")
  cmake --preset "$1" -DQINTAR_WERROR="$qintar_werror" "${launcher[@]}" >/dev/null
}
