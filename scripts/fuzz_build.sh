# shellcheck shell=bash
# Sourced by the fuzzing scripts. fuzz_build ROOT installs what is missing and builds the
# libFuzzer harnesses with clang, under AddressSanitizer and UBSan, into ROOT/build/fuzz;
# afterwards fuzz_dir is that folder and fuzz_findings the folder for what they find.
fuzz_build() {
  local root=$1
  "$root/scripts/deps.sh" --test
  fuzz_dir="$root/build/fuzz"
  CXX=clang++ "$root/scripts/build.sh" "$fuzz_dir" -DRAVELIN_BUILD_FUZZ=ON -DRAVELIN_SANITIZE=ON \
    -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  fuzz_findings="$fuzz_dir/findings"
  mkdir -p "$fuzz_findings"
}

# fuzz_failed NAME RC: says where the input that failed is and how to run it again.
fuzz_failed() {
  echo "$1 failed (exit $2); the input that did it is in $fuzz_findings/$1-*." >&2
  echo "Run it again with: $fuzz_dir/fuzz/$1 $fuzz_findings/$1-<file>; once mended, add it to" \
    "fuzz/corpus/${1#fuzz_}." >&2
}
