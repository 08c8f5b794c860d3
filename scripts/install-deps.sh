#!/usr/bin/env bash
# Installs the Debian packages Vasquels builds, tests and runs with; does nothing when all are there.
set -euo pipefail

packages=(
    # build, tests, benchmarks
    cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    # fuzzing (make fuzz): clang and its libFuzzer runtime
    clang libclang-rt-14-dev
    # windows, canvas, printing, clipboard, images, vector export
    qt6-base-dev qt6-svg-dev libgl-dev
    # PNG pictures written straight through libpng (light filtering, fast)
    libpng-dev
    # workbooks: .xlsx/.ods (zipped XML), .xls, .xlsx templates
    libzip-dev libpugixml-dev libfreexl-dev libxlsxwriter-dev
    # command line
    libcli11-dev
    # R link
    r-base-core r-cran-factominer r-cran-ggridges r-cran-shiny r-cran-cluster
    # spreadsheet application (optional at run time)
    libreoffice-calc-nogui
    # stable fonts for renders and offscreen tests; Liberation Sans has the letter widths of
    # Arial, the diagrams' default face, so labels keep the spacing they were placed for
    fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
