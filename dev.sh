#!/usr/bin/env bash
# Set-up, build and run in one step, on Debian 12:
#   ./dev.sh start   installs what building and running zins needs, builds
#                    zins alone and starts it in its window
#   ./dev.sh test    installs the rest (tests, fuzzing, tools), builds
#                    everything, runs the whole test suite (also under the
#                    sanitizers, the Windows programs under Wine, and the
#                    fuzz targets briefly)
#   ./dev.sh fuzz [seconds]   each fuzz target for longer (default 600 s)
#   ./dev.sh monkey [keys]    the monkey test with more keys (default 10,000,000)
#   ./dev.sh web [PORT]   builds the web page (build-web/site/) and serves it
#                    on http://localhost:PORT/ (default 8000)
# All are idempotent: with everything in place they only build what changed.
set -euo pipefail
cd "$(dirname "$0")"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Debian packages that building and running zins needs: all ./dev.sh start
# installs. (CMake finds libpng for zins-replay even when only zins is built.)
program_packages=(g++ cmake ninja-build libsdl2-dev libpng-dev)

# Debian packages the tests, the tools and the packaging need besides; the
# other commands install these too.
packages=(
  "${program_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  # {fmt}, whose shortest digits the tests hold against std::to_chars
  libfmt-dev
  # zins-plan --xlsx writes its workbooks through libxlsxwriter; the tests read them back
  libxlsxwriter-dev python3-openpyxl
  # the end-to-end tests: an X server, keys, screenshots, a window manager,
  # the NumLock switched by another program, the clipboard read
  xvfb xauth xdotool imagemagick x11-xkb-utils x11-utils openbox python3 python3-xlib numlockx xclip
  # the desktop entry, the AppStream metainfo and the .deb
  desktop-file-utils appstream dpkg-dev file lintian
  # a German locale, for the test that the process's locale leaves figures alone
  locales
)

install_missing() {  # package names
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "dev.sh: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# de_DE.UTF-8, generated the Debian way (listed in /etc/locale.gen), so that
# NumberParse.ProcessLocaleDoesNotMatter runs instead of being skipped.
german_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  echo "dev.sh: generating the locale de_DE.UTF-8"
  "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
}

# build/ holds both: start configures it without the tests (their libraries
# may be missing), test switches them on in the same folder.
build_program() {
  [ -f build/CMakeCache.txt ] || cmake --preset default -DZINS_TESTS=OFF -DZINS_BENCHMARKS=OFF
  cmake --build build --target zins
}

build() {  # extra cmake arguments configure build/ again with them
  if [ $# -gt 0 ] || ! grep -qx 'ZINS_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null; then
    cmake --preset default -DZINS_TESTS=ON -DZINS_BENCHMARKS=ON "$@"
  fi
  cmake --build build
}

# --- Robustness: sanitizer builds and fuzz targets ---------------------------
# The suite again under AddressSanitizer + UndefinedBehaviorSanitizer
# (build-asan/), the tone queue and device tests under ThreadSanitizer
# (build-tsan/), and the libFuzzer targets of tests/fuzz for a short time
# (build-fuzz/, clang-14; g++ has no libFuzzer). See README.md, "Robustness".
packages+=(clang-14 libclang-rt-14-dev)

build_preset() {  # preset, then cmake --build arguments
  local preset=$1; shift
  [ -f "build-$preset/CMakeCache.txt" ] || cmake --preset "$preset"
  cmake --build "build-$preset" "$@"
}

build_asan() {
  build_preset asan
  # LeakSanitizer cannot run everywhere (it needs ptrace): without it, the
  # rest of AddressSanitizer still runs.
  if ! ASAN_OPTIONS=detect_leaks=1 build-asan/zins_tests --gtest_list_tests >/dev/null 2>&1; then
    echo "dev.sh: LeakSanitizer does not work here; leaks go unchecked" >&2
    export ZINS_ASAN_OPTIONS=detect_leaks=0
  fi
}

sanitizer_tests() {
  build_asan
  ctest --preset asan -j "$(nproc)"
  build_preset tsan --target zins_tests
  ctest --preset tsan -j "$(nproc)"
}

# Runs every fuzz target for the given seconds, side by side, from its seed
# corpus; what a run adds to the corpus stays in build-fuzz/found/<target>.
# A failing input is left as build-fuzz/crash-* (rerun: build-fuzz/fuzz-<target> FILE);
# one input running 30 s is a hang (timeout-*): generous, as all targets share
# the cores.
run_fuzzers() {
  local seconds=$1 target source failed=0
  build_preset fuzz --target zins-fuzzers
  local fuzz_targets=() pids=()
  for source in tests/fuzz/*.cpp; do fuzz_targets+=("$(basename "$source" .cpp)"); done
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/found/$target"
    (cd build-fuzz && exec "./fuzz-$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        "found/$target" "../tests/fuzz/corpus/$target" >"fuzz-$target.log" 2>&1) &
    pids+=($!)
  done
  for i in "${!fuzz_targets[@]}"; do
    target=${fuzz_targets[$i]}
    if wait "${pids[$i]}"; then
      echo "fuzz-$target: $(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/fuzz-$target.log") runs in $seconds s"
    else
      echo "fuzz-$target FAILED; the end of build-fuzz/fuzz-$target.log:" >&2
      tail -n 40 "build-fuzz/fuzz-$target.log" >&2
      failed=1
    fi
  done
  return "$failed"
}

# The monkey test in the sanitizer build with the given number of keys, run
# directly: ctest would stop it at the suite's time limit for one test.
run_monkey() {
  build_asan
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:${ZINS_ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ZINS_MONKEY_KEYS=$1 \
    build-asan/zins_tests --gtest_filter='*Monkey.*'
}
# --- end of robustness ------------------------------------------------------

# --- Other platforms: the same figures everywhere -----------------------------
# The evaluation type in software (SoftExtended) wherever long double is not
# the x87 format. The suite with it forced on x86-64 (build-soft/), the unit
# tests cross-built for aarch64 under qemu-user (build-aarch64/), and
# zins-replay for aarch64 and for WebAssembly under node against the native
# one: every key script and random loans and savings plans
# (tests/cross_replay_diff.py). See README.md, "Other platforms". The
# WebAssembly zins-replay is built in build-web/, from the core the page runs
# (no build folder of its own).
packages+=(libmpfr-dev g++-aarch64-linux-gnu qemu-user-static emscripten nodejs)

cross_platform_tests() {
  local plans=${ZINS_CROSS_PLANS:-3000}
  [ -f build-soft/CMakeCache.txt ] || cmake --preset soft-wide -DZINS_WERROR=ON
  cmake --build build-soft
  ctest --test-dir build-soft -LE '^(e2e|packaging)$' -j "$(nproc)" --output-on-failure
  [ -f build-aarch64/CMakeCache.txt ] || cmake --preset aarch64 -DZINS_WERROR=ON
  cmake --build build-aarch64
  ctest --preset aarch64 -j "$(nproc)"
  tests/cross_replay_diff.py --plans "$plans" --jobs "$(nproc)" \
    --other 'qemu-aarch64-static -L /usr/aarch64-linux-gnu build-aarch64/zins-replay'
  build_web -DZINS_WERROR=ON
  cmake --build build-web --target zins-replay
  NODE_PATH=/usr/share/nodejs tests/cross_replay_diff.py --plans "$plans" --jobs "$(nproc)" \
    --other 'node --no-experimental-fetch build-web/zins-replay.js'
}
# --- end of other platforms --------------------------------------------------

# --- Windows: the three programs for 64-bit Windows, tested under Wine -------
# Cross-built with Debian's MinGW-w64 (preset windows, build-windows/; its
# first configure builds SDL2 from Debian's source package libsdl2), packed
# as build-windows/zins-windows-x86_64.zip and an installer, and run under
# Debian's wine64 against the Linux build: zins-replay.exe through the same
# key scripts and random plans as the other platforms, zins-plan.exe, the
# console texts, zins.exe in an X window (tests/windows/wine_test.py). The
# Wine prefix is build-windows/wine/, made once. See README.md, "Windows".
# The stage installs its packages itself: where they will not install, or
# SDL2's source cannot be fetched, or Wine does not start, that is the
# machine's state, and the stage says so loudly and lets the suite go on; a
# build or a comparison that fails fails the suite.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 nsis dpkg-dev)

windows_did_not_run() {  # why
  echo "dev.sh: THE WINDOWS TESTS DID NOT RUN: $1" >&2
}

windows_tests() (
  if ! install_missing "${windows_packages[@]}"; then
    windows_did_not_run "the packages ${windows_packages[*]} did not install"
    return 0
  fi
  if [ ! -f build-windows/build.ninja ] && ! cmake --preset windows -DZINS_WERROR=ON; then
    if [ -f build-windows/sdl2/FETCH-FAILED ]; then
      windows_did_not_run "$(cat build-windows/sdl2/FETCH-FAILED) (see build-windows/sdl2/fetch.log)"
      return 0
    fi
    return 1
  fi
  cmake --build --preset windows
  # The programs tested are those of the ZIP, unpacked as a user would.
  unpacked=build-windows/unpacked
  rm -rf "$unpacked"
  python3 -m zipfile -e build-windows/zins-windows-x86_64.zip "$unpacked"
  windows_dir="$unpacked/zins-windows-x86_64"
  # No window of Wine's but the one the window test opens on its own X server.
  unset DISPLAY WAYLAND_DISPLAY
  export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if ! tests/windows/wine_test.py prepare; then
    windows_did_not_run "Wine does not start here (wine64 wineboot, see above)"
    return 0
  fi
  status=0
  tests/cross_replay_diff.py --plans "${ZINS_CROSS_PLANS:-3000}" --jobs "$(nproc)" \
    --other "/usr/lib/wine/wine64 $windows_dir/zins-replay.exe" || status=1
  tests/windows/wine_test.py --windows-dir "$windows_dir" plan console window || status=1
  tests/windows/wine_test.py stop || true
  return "$status"
)
# --- end of Windows ----------------------------------------------------------

# --- The web page: WebAssembly, a canvas, Web Audio (build-web/) -----------
# The page built with Debian's emscripten (preset web) and its tests in
# Debian's headless Chromium, driven by playwright-core from npm (tests/web/,
# installed with npm ci from its lock file; no browser is downloaded). See
# README.md, "In a browser".
# What building the page needs (./dev.sh web installs only these; python3
# serves it; {fmt}'s headers write the shortest figures, which emscripten's
# C++ library has no std::to_chars for), and what its tests add.
web_packages=(emscripten python3 libfmt-dev)
# poppler-utils: pdftotext reads back the plan view's print (planview.test.js).
web_test_packages=(chromium poppler-utils)
# A Node.js and npm already on PATH serve (some machines have another
# distribution's, which Debian's npm package would conflict with).
command -v node >/dev/null || web_test_packages+=(nodejs)
command -v npm >/dev/null || web_test_packages+=(npm)
packages+=("${web_packages[@]}" "${web_test_packages[@]}")

build_web() {  # extra cmake arguments for a first configure
  export NODE_PATH=/usr/share/nodejs
  [ -f build-web/CMakeCache.txt ] || cmake --preset web "$@"
  cmake --build --preset web
}

# The port of ./dev.sh web, checked before anything is installed or built:
# a number from 1 to 65535 (at most five digits, so that the shell's
# arithmetic never sees a larger one).
check_port_number() {  # port
  if ! [[ "$1" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$1))" -lt 1 ] || [ "$((10#$1))" -gt 65535 ]; then
    echo "dev.sh: '$1' is not a port number (1 to 65535)" >&2
    exit 2
  fi
}

# ... and free on the loopback address, before the build (the server checks
# again when it starts: another program may take it meanwhile).
check_port_free() {  # port
  python3 -c '
import socket, sys
port = int(sys.argv[1])
with socket.socket() as probe:
    try:
        probe.bind(("127.0.0.1", port))
    except OSError as error:
        sys.exit(f"dev.sh: cannot serve on port {port}: {error.strerror} (another port: ./dev.sh web PORT)")
' "$((10#$1))"
}

# Python's http.server on the loopback address, serving build-web/site/ alone;
# a port taken since the check ends in one line.
serve_web() {  # port
  local port="$((10#$1))"
  exec python3 -c '
import functools, http.server, sys
port = int(sys.argv[1])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory="build-web/site")
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    sys.exit(f"dev.sh: cannot serve on port {port}: {error.strerror} (another port: ./dev.sh web PORT)")
print(f"dev.sh: the page is on http://localhost:{port}/ (Ctrl+C ends)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
' "$port"
}

# Needs build/zins-replay, whose pictures the canvas must show.
web_tests() {
  build_web -DZINS_WERROR=ON
  (
    cd tests/web
    # npm ci only when the lock file changed since the last install.
    if ! cmp -s package-lock.json node_modules/.zins-installed-lock.json; then
      local npm_status=0
      npm ci --no-audit --no-fund >npm-ci.log 2>&1 || npm_status=$?
      cat npm-ci.log
      if [ "$npm_status" -ne 0 ]; then
        # A registry this machine cannot reach, or reaches only through a
        # certificate it does not trust, is the machine's state, not the
        # page's: say so loudly and go on with the rest of the suite. Any
        # other failure of npm ci fails the suite.
        if grep -qE 'SELF_SIGNED_CERT|UNABLE_TO_(GET_ISSUER|VERIFY)|CERT_|ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH' npm-ci.log; then
          echo "dev.sh: THE BROWSER TESTS DID NOT RUN: npm could not fetch playwright-core and axe-core" \
               "(the registry is unreachable or its certificate is not trusted here; see tests/web/npm-ci.log)" >&2
          exit 0
        fi
        exit 1
      fi
      cp package-lock.json node_modules/.zins-installed-lock.json
    fi
    # A hung test fails after 5 minutes with its name (node 20 and later);
    # an older node without --test-timeout gets the limit for the whole run.
    local limit=(--test-timeout=300000)
    node --test-timeout=1 -e '' 2>/dev/null || limit=()
    ZINS_REPLAY="$PWD/../../build/zins-replay" ZINS_WEB_DIR="$PWD/../../build-web/site" \
      timeout --kill-after=10 1800 node --test "${limit[@]}"
  )
}
# --- end of the web page ------------------------------------------------------

# Runs a step of the suite and says how long it took, so that a slow CI run
# shows where its time went.
timed() {
  local start=$SECONDS
  "$@"
  echo "dev.sh: $1 took $((SECONDS - start)) s ($SECONDS s so far)"
}

case "${1:-}" in
  start)
    install_missing "${program_packages[@]}"
    build_program
    exec build/zins
    ;;
  test)
    timed install_missing "${packages[@]}"
    timed german_locale
    timed build -DZINS_WERROR=ON  # the suite's build treats warnings as errors
    timed ctest --test-dir build --output-on-failure -j "$(nproc)"
    # The slowest inputs of an even spread of the input grid, for a few
    # seconds: a report of speed, which fails only on a crash.
    timed bench/tools/schedule_bench.py slowest --budget 4 --show 5
    timed web_tests
    timed cross_platform_tests
    timed windows_tests
    timed sanitizer_tests
    timed run_fuzzers "${ZINS_FUZZ_SECONDS:-20}"
    ;;
  fuzz)
    install_missing "${packages[@]}"
    run_fuzzers "${2:-600}"
    ;;
  monkey)
    install_missing "${packages[@]}"
    run_monkey "${2:-10000000}"
    ;;
  web)
    port="${2:-8000}"
    check_port_number "$port"
    install_missing cmake ninja-build "${web_packages[@]}"
    check_port_free "$port"
    build_web
    serve_web "$port"
    ;;
  *)
    echo "usage: ./dev.sh start | test | fuzz [seconds] | monkey [keys] | web [port]" >&2
    exit 2
    ;;
esac
