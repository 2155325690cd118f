#!/bin/bash
# Builds OrtanDesk for 64-bit Windows with MinGW-w64 and makes its installer
# ortandesk-<version>-win64.exe (NSIS) and the same files as
# ortandesk-<version>-win64.zip in the top folder: a Release build of the
# two programs in build-windows, on Qt for Windows from build-qt.sh (built
# first when its folder is not there yet).
#
#   bash tools/windows/build.sh        WINDOWS_BUILD=<dir> to build elsewhere
#
# tools/windows/test.sh builds the test suites in the same folder and runs
# them, the installer and the programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/windows/build-qt.sh >"${ORTAN_QT_WIN_LOG:-/dev/stdout}"
source tools/windows/common.sh
qt=$(ortan_qt_win_prefix)
build=${WINDOWS_BUILD:-build-windows}
jobs=${ORTAN_JOBS:-2}

# Paths relative to the checkout, so that another checkout's build reuses
# what the compiler cache holds.
export CCACHE_BASEDIR="$PWD"
# Installing (and so packaging) must not build the tests.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/tools/windows/mingw-w64-posix.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/wine \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$jobs" --target ortandesk ortandesk-cli
(cd "$build" && cpack >/dev/null)

version=$(sed -n 's/^inline constexpr char kOrtanDeskVersion\[\] = "\(.*\)";$/\1/p' \
            "$build/src/generated/ortandesk_version.h")
for package in "ortandesk-$version-win64.exe" "ortandesk-$version-win64.zip"; do
  mv "$build/$package" .
  echo "Built $package"
done
