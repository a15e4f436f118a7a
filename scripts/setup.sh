# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
velmo_install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs.
VELMO_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev libopencv-dev
    libsqlite3-dev libarchive-dev libqrencode-dev libzbar-dev)
# What the tests and benchmarks need on top.
VELMO_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    clang-format clang-tidy python3 xvfb xauth x11-xkb-utils xdotool xclip numlockx imagemagick x11-utils fonts-dejavu-core dpkg-dev)

# velmo_build_preset NAME: configures and builds one of CMakePresets.json's builds.
velmo_build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" --parallel "$(nproc)"
}

# velmo_configure_and_build DIR [cmake options]: a Release build, the one users get, unless the
# options name another build type.
velmo_configure_and_build() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
