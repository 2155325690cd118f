#!/bin/bash
# The Windows build tested under Wine, as .ci/run does after the Linux part:
#  1. builds Qt for Windows (once), the programs, the installer and the zip
#     (build.sh), then the test suites that need no pseudo-terminal, and
#     runs them through Wine with ctest;
#  2. installs the installer silently, starts both installed programs (the
#     window offscreen until it is shown) and drives the installed command
#     line against the native simulators (tests/windows: a mapped COM port,
#     the T58, the D16 switch and the XB64 through ser2net), then
#     uninstalls it silently.
# Wine runs in a prefix of its own inside the build folder, never the
# user's ~/.wine.
#
#   bash tools/windows/test.sh        WINDOWS_BUILD=<dir> as for build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/windows/build.sh
source tools/windows/common.sh
qt=$(ortan_qt_win_prefix)
build=${WINDOWS_BUILD:-build-windows}
jobs=${ORTAN_JOBS:-2}
version=$(sed -n 's/^project(OrtanDesk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export CCACHE_BASEDIR="$PWD"

export WINEPREFIX="$PWD/$build/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Qt's variables reach a Windows program only as WINEQT_*: offscreen, with
# the Liberation fonts, Qt Test's output on the standard error, and regular
# expressions without the JIT (as the programs set for themselves:
# src/platform/platform_win.cpp).
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/liberation2
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_ENABLE_REGEXP_JIT=0
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1

echo "== The suites without a pseudo-terminal, under Wine"
cmake --build "$build" -j"$jobs"
runtime() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
WINEPATH="Z:$qt/bin;Z:$(runtime libstdc++-6.dll);Z:$(runtime libwinpthread-1.dll)" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs"

echo "== The installer, silently"
wine "ortandesk-$version-win64.exe" /S
installed="$WINEPREFIX/drive_c/Program Files/OrtanDesk"
for file in bin/ortandesk.exe bin/ortandesk-cli.exe bin/qt.conf plugins/platforms/qwindows.dll \
            plugins/sqldrivers/qsqlite.dll translations/qtbase_ru.qm Uninstall.exe; do
  [ -f "$installed/$file" ] || { echo "Not installed: $file" >&2; exit 1; }
done
find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'OrtanDesk.lnk' | grep -q . \
  || { echo "No Start menu entry" >&2; exit 1; }
cli="$installed/bin/ortandesk-cli.exe"
[ "$(wine "$cli" --version | tr -d '\r')" = "ortandesk-cli $version" ]
shown=$(ORTANDESK_QUIT_WHEN_SHOWN=1 timeout 120 wine "$installed/bin/ortandesk.exe" 2>&1) \
  || { echo "The installed window did not show: $shown" >&2; exit 1; }
echo "$shown" | grep 'window shown'

echo "== The installed command line against the native simulators"
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build build -j"$jobs" --target tst_windows_programs
ORTANDESK_WINDOWS_CLI="$cli" build/tests/windows/tst_windows_programs

echo "== The uninstaller, silently"
wine "$installed/Uninstall.exe" /S
# It runs on from a copy of itself once started.
for _ in $(seq 60); do
  [ -f "$installed/bin/ortandesk.exe" ] || break
  sleep 1
done
[ ! -f "$installed/bin/ortandesk.exe" ] || { echo "The uninstaller left the program" >&2; exit 1; }
wineserver -k 2>/dev/null || true
echo "Windows build tested under Wine"
