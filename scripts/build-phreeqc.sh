#!/usr/bin/env bash
# Builds the console PHREEQC from the source snapshot in ../shared/deps/phreeqc (offline, about
# 75 s on two cores) into BUILD/ext/phreeqc, for the tests that run a real PHREEQC. Vasquels
# neither ships nor installs PHREEQC. Does nothing when the program is already built; prints
# nothing and succeeds when the snapshot is not there (the tests that need PHREEQC then skip).
# Usage: scripts/build-phreeqc.sh [BUILD]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
snapshot_dir="../shared/deps/phreeqc"
tarball=$(ls "$snapshot_dir"/phreeqc-*.tar.gz 2>/dev/null | head -n 1 || true)
[ -n "$tarball" ] || exit 0
name=$(basename "$tarball" .tar.gz)
prefix="$build/ext/phreeqc"
stamp="$prefix/.built-$name"
[ -x "$prefix/bin/phreeqc" ] && [ -f "$stamp" ] && exit 0

echo "build-phreeqc: building $name into $prefix" >&2
(cd "$snapshot_dir" && sha256sum --quiet -c SHA256SUMS)
rm -rf "$prefix" && mkdir -p "$prefix"
tar -xzf "$tarball" -C "$prefix"
cmake -S "$prefix/$name" -B "$prefix/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=OFF -DPHRQC_USE_GMP=OFF >/dev/null
cmake --build "$prefix/build" -j "$(nproc)" >/dev/null
cmake --install "$prefix/build" --prefix "$prefix" >/dev/null
mkdir -p "$prefix/database"
cp "$prefix/$name"/database/*.dat "$prefix/database/"
rm -rf "$prefix/build" "$prefix/$name"
touch "$stamp"
