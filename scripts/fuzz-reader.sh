#!/usr/bin/env bash
# Builds the board file reader's libFuzzer target with clang and AddressSanitizer into build-fuzz/
# and runs it for a bounded time: scripts/fuzz-reader.sh [seconds, default 600].
# Inputs that crash, leak or hang are kept in build-fuzz/findings/; the corpus grows in
# build-fuzz/corpus/ and is reused by the next run. Not part of the test suite.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
seconds=${1:-600}

have_libfuzzer() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local runtime
    runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
    [ -f "$runtime" ] && return 0
    runtime=$(clang++ -print-resource-dir 2>/dev/null)/lib/linux/libclang_rt.fuzzer-x86_64.a
    [ -f "$runtime" ]
}

# The program's own needs first (toolkit, font), as every other script of ours does.
bash scripts/install-deps.sh

if ! have_libfuzzer; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo apt-get install -y clang
fi

cmake -S . -B build-fuzz \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
    -DBUILD_TESTING=OFF -DTABLORA_FUZZ=ON
cmake --build build-fuzz --target boardreader_fuzz -j"$(nproc 2>/dev/null || echo 2)"

mkdir -p build-fuzz/corpus build-fuzz/findings
# Slower than ten seconds for one input counts as a hang. An input that needs more memory than
# a board may take is a finding: what a small file's pictures may show (384 MB) and the bound
# on its items (384 MB), with twice as much again for the toolkit and the sanitizer, and no single
# allocation beyond the largest picture (its decoding, at most 256 MB) with some to spare. Leaks are checked after every input; the check at exit
# would only list the font caches that the toolkit keeps for the life of the process.
seeds=(tests/fuzz/seeds)
[ -d tests/data ] && seeds+=(tests/data)
# fontconfig's own lost buffers are suppressed here as in the tests' sanitizer build.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:leak_check_at_exit=0} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repo/tests/lsan.supp} \
    build-fuzz/tests/fuzz/boardreader_fuzz \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 -malloc_limit_mb=320 -max_len=16384 \
    -dict=tests/fuzz/board.dict -artifact_prefix=build-fuzz/findings/ \
    -print_final_stats=1 \
    build-fuzz/corpus "${seeds[@]}"
