#!/bin/bash
# Builds the Debian package ortandesk_<version>_<arch>.deb in the top folder
# from a clean Release build of the two programs alone (build-package), with
# Debian's hardening flags, and checks it with lintian.
#
#   bash tools/package.sh        PACKAGE_BUILD=<dir> to build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The package's own tools: dpkg-shlibdeps (dpkg-dev) finds the libraries'
# packages, rsvg-convert draws the icon's bitmaps, lintian judges the result.
tools=(dpkg-dev librsvg2-bin lintian)
missing=()
for package in "${tools[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

build=${PACKAGE_BUILD:-build-package}
rm -rf "$build"
# The flags every Debian package is built with (stack protector, fortified
# functions, read-only relocations, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# Installing (and so packaging) must not build the tests and benchmarks.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target ortandesk ortandesk-cli ortandesk-package-files
(cd "$build" && cpack -G DEB >/dev/null)

version=$(sed -n 's/^inline constexpr char kOrtanDeskVersion\[\] = "\(.*\)";$/\1/p' \
            "$build/src/generated/ortandesk_version.h")
package=ortandesk_${version}_$(dpkg --print-architecture).deb
mv "$build/$package" .
echo "Built $package"
# An error fails the script; warnings are shown.
lintian --fail-on error "$package"
