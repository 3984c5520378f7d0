# The stages of tools/test: each prints one line, then its summary; only what failed is shown in
# full, and the whole output of each step stays in its build folder. Needs root (the source
# folder) and jobs.

stage_start=0
stage() {  # <title> <log folder>
  stage_start=$SECONDS
  echo "== $1 (logs: ${2#"$root/"})"
}
elapsed() { echo "$((SECONDS - stage_start))"; }

configure() {  # <build dir> <cmake options...>
  local dir=$1; shift
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" -G Ninja -DZEMBRA_WERROR=ON "$@" > "$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "FAILED: configuring $dir"
    return 1
  fi
}

build() {  # <build dir> [targets...]: shows the compiler's messages, not the progress lines
  local dir=$1; shift
  if ! ninja -C "$dir" -j "$jobs" "$@" > "$dir/build.log" 2>&1; then
    grep -v -E '^\[[0-9]+/[0-9]+\] ' "$dir/build.log" || true
    echo "FAILED: building in $dir"
    return 1
  fi
  echo "   built in $(elapsed) s: $(grep -c -E '^\[[0-9]+/[0-9]+\] ' "$dir/build.log" || true) steps"
}

run_tests() {  # <build dir>: the failed tests' output and ctest's summary
  local dir=$1 status=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 > "$dir/test.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$dir/test.log" || true
    echo "FAILED: tests in $dir"
    return "$status"
  fi
  echo "   $(grep -E '^[0-9]+% tests passed' "$dir/test.log"); the stage took $(elapsed) s"
}

run_fuzz() {  # <build dir> <target> <name> <seeds> <seconds> <limit per input, s>: a crash, leak, slow input or sanitizer report
  local dir=$1 target=$2 name=$3 seeds=$4 seconds=$5 limit=$6
  local corpus="$dir/$name-corpus" artifacts="$dir/$name-artifacts" log="$dir/$name-fuzz.log"
  # The run grows its own copy of the seeds; what it finds stays in the build tree.
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp "$seeds/"* "$corpus/"
  if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout="$limit" -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1; then
    # The report starts where the sanitizer, libFuzzer or the target speaks up.
    local report
    report=$(sed -n '/==[0-9]*==ERROR\|ERROR: libFuzzer\|runtime error:\|deadly signal\|^FAULT: /,$p' "$log")
    if [ -n "$report" ]; then echo "$report"; else tail -n 80 "$log"; fi
    echo "FAILED: fuzz: a crash, leak, slow input or sanitizer report; the input is in $artifacts"
    return 1
  fi
  echo "   $(grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"); the stage took $(elapsed) s"
}
