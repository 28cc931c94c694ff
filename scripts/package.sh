#!/usr/bin/env bash
# Installs what is missing, builds, and packs the programs into a Debian package:
# build/package/vantrel_<version>_<architecture>.deb. On a shop computer (Debian 12):
#   sudo apt install ./vantrel_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build_dir=${MERCHDESK_BUILD_DIR:-$root/build}
rm -f "$build_dir"/package/vantrel_*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package"
ls "$build_dir"/package/vantrel_*.deb
