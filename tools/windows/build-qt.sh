#!/bin/bash
# Builds Qt 6 for 64-bit Windows (x86_64-w64-mingw32) from Debian's own
# source packages of the host Qt's version: qtbase (Core, Gui, Widgets,
# Network, Sql with SQLite, Test) and qtserialport, with SQLite from
# Debian's sqlite3 source as a static library inside the SQL driver. The
# folder (common.sh: ortan_qt_win_prefix, or ORTAN_QT_WIN) is named by the
# three versions and reused once built: a stamp written at the very end
# marks it finished, so a half-built folder is built again. The installed
# Qt refers to its folder by absolute paths: the folder must not move.
#
#   bash tools/windows/build-qt.sh     prints the folder on its last line
#
# ORTAN_JOBS sets the parallel jobs (2), ORTAN_QT_WIN_WORK the scratch
# folder of sources and build trees (removed after a good build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
ortan_install_windows_packages

prefix=$(ortan_qt_win_prefix)
jobs=${ORTAN_JOBS:-2}
mkdir -p "$(dirname "$prefix")"
# Two builds at once (two checkouts, a developer and CI) would share the
# folder: the second waits for the first and then takes its result.
exec 9>"$prefix.lock"
flock 9
if ortan_qt_win_ready "$prefix"; then
  echo "Qt for Windows is built: $prefix"
  echo "$prefix"
  exit 0
fi

qtbase_version=$(ortan_source_version qt6-base-dev)
serialport_version=$(ortan_source_version qt6-serialport-dev)
sqlite_version=$(ortan_source_version libsqlite3-dev)
work=${ORTAN_QT_WIN_WORK:-/var/tmp/ortandesk-qt-win-build/$(basename "$prefix")}
echo "Building Qt for Windows into $prefix (sources and build trees in $work)"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
start=$SECONDS

# --- The sources, through a temporary apt set-up of its own: the machine's
# Debian sources with Types: deb-src, separate lists and cache, so that
# the machine's apt configuration and lists stay as they are.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
found=0
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  grep -qi '^URIs:.*debian' "$sources" || continue
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
  found=1
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  grep -Ei '^deb[[:space:]].*debian' "$list" | sed 's/^deb[[:space:]]/deb-src /' \
    >>"$apt_dir/sources.list.d/from-lists.list" || true
  [ -s "$apt_dir/sources.list.d/from-lists.list" ] && found=1
done
if [ "$found" = 0 ]; then
  echo "No Debian package sources found under /etc/apt to fetch the source packages from" >&2
  exit 1
fi
apt_options=(-o Dir::Etc::SourceList="$apt_dir/none.list"
             -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
             -o Dir::State::Lists="$apt_dir/lists"
             -o Dir::Cache="$apt_dir/cache"
             -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update -qq
cd "$work"
apt-get "${apt_options[@]}" source -qq \
  "qt6-base=$qtbase_version" "qt6-serialport=$serialport_version" "sqlite3=$sqlite_version"
qtbase_src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
serialport_src=$(find "$work" -maxdepth 1 -type d -name 'qt6-serialport-*' | head -n1)
sqlite_src=$(find "$work" -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
for tree in "$qtbase_src" "$serialport_src" "$sqlite_src"; do
  [ -d "$tree" ] || { echo "A source package did not unpack under $work" >&2; exit 1; }
done

# --- The toolchain file, copied into the folder: Qt's qt.toolchain.cmake
# names it by its absolute path, which must outlive this checkout.
toolchain=$prefix/share/ortandesk/mingw-w64-posix.cmake
mkdir -p "$(dirname "$toolchain")"
cp "$here/mingw-w64-posix.cmake" "$toolchain"

# --- SQLite: Debian's source is the full tree; its amalgamation is made by
# the host's build, then compiled alone for Windows into a static library.
echo "SQLite $sqlite_version ($((SECONDS - start)) s)"
mkdir -p "$work/sqlite-host"
(cd "$work/sqlite-host" && "$sqlite_src/configure" --disable-tcl --disable-readline >/dev/null \
  && make -s sqlite3.c sqlite3.h >/dev/null)
mkdir -p "$prefix/include" "$prefix/lib" "$work/sqlite-win"
x86_64-w64-mingw32-gcc-posix -O2 -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite-win/sqlite3.o" \
  -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 \
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_RTREE -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_FOREIGN_KEYS=0
x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite-win/sqlite3.o"
cp "$work/sqlite-host/sqlite3.h" "$work/sqlite-host/sqlite3ext.h" "$prefix/include/" 2>/dev/null \
  || cp "$work/sqlite-host/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$prefix/include/"

# --- qtbase. The options as measured: Debian's qtbase source bundles no
# SQLite (hence -system-sqlite) and no wintab (hence no tablet events);
# direct2d stays on, since without it qwindows.dll does not link.
echo "qtbase $qtbase_version ($((SECONDS - start)) s)"
mkdir -p "$work/qtbase-build"
cd "$work/qtbase-build"
"$qtbase_src/configure" -prefix "$prefix" \
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
  -qt-host-path /usr -release -nomake examples -nomake tests \
  -no-opengl -no-dbus -no-icu -no-openssl -no-feature-tabletevent \
  -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz \
  -sql-sqlite -system-sqlite -no-sql-mysql -no-sql-psql -no-sql-odbc \
  -no-sql-db2 -no-sql-ibase -no-sql-oci \
  -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
     -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a"
cmake --build . --parallel "$jobs"
cmake --install . >/dev/null

# --- qtserialport, configured by the new Qt's own module script.
echo "qtserialport $serialport_version ($((SECONDS - start)) s)"
mkdir -p "$work/serialport-build"
cd "$work/serialport-build"
"$prefix/bin/qt-configure-module" "$serialport_src"
cmake --build . --parallel "$jobs"
cmake --install . >/dev/null

for needed in bin/Qt6Core.dll bin/Qt6Widgets.dll bin/Qt6Sql.dll bin/Qt6Test.dll bin/Qt6SerialPort.dll \
              plugins/platforms/qwindows.dll plugins/sqldrivers/qsqlite.dll; do
  [ -f "$prefix/$needed" ] || { echo "The build made no $needed" >&2; exit 1; }
done
ortan_qt_win_stamp_text >"$prefix/ortandesk-built"
cd /
[ -n "${ORTAN_KEEP_WORK:-}" ] || rm -rf "$work"
echo "Qt for Windows built in $((SECONDS - start)) s: $prefix"
echo "$prefix"
