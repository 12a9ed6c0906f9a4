# Shared by the run and test scripts.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

launcher_args=()
if command -v ccache >/dev/null 2>&1; then
    launcher_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure_and_build <build dir name> <target> [cmake args...]
configure_and_build() {
    local dir="$root/build/$1" target="$2"
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja "${launcher_args[@]}" "$@"
    cmake --build "$dir" --target "$target" -j "${BUILD_JOBS:-$jobs}"
}
