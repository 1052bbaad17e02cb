#!/bin/sh
# Builds every fuzz target with clang in build-fuzz, makes their seed corpora from the tests'
# fixtures (fuzz_seeds of the test build in build/) and runs each target for FUZZ_SECONDS seconds (30 by default). A crash, a sanitizer
# report or a broken promise of a target fails the run; the input that did it is left in
# build-fuzz/fuzz-artifacts/.
set -e
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
targets="formula_fuzz zip_fuzz xml_packet_fuzz binary_packet_fuzz isam_table_fuzz survey_pdf_fuzz survey_lines_fuzz surveyxml_fuzz rtf_fuzz dxf_fuzz"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DARDEVO_BUILD_TESTS=OFF -DARDEVO_BUILD_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$jobs" --target $targets

# The seeds come from the test build (scripts/test.sh), made here when it is missing.
if [ ! -d build ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDEVO_BUILD_TESTS=ON >/dev/null
fi
cmake --build build -j "$jobs" --target fuzz_seeds
seeds=build-fuzz/fuzz-seeds
rm -rf "$seeds"
build/fuzz/seeds/fuzz_seeds "$seeds"
mkdir -p "$seeds/formula_fuzz" build-fuzz/fuzz-artifacts
cp fuzz/case/formula/corpus/* "$seeds/formula_fuzz/"
for pair in rtf_fuzz:platform/rtf surveyxml_fuzz:importers/surveyxml dxf_fuzz:platform/dxf; do
    mkdir -p "$seeds/${pair%%:*}"
    cp "fuzz/${pair#*:}/corpus/"* "$seeds/${pair%%:*}/"
done

failed=""
for target in $targets; do
    binary=$(find build-fuzz/fuzz -type f -name "$target" | head -n 1)
    corpus=build-fuzz/fuzz-corpus/$target
    mkdir -p "$corpus"
    dict=""
    [ "$target" = formula_fuzz ] && dict="-dict=fuzz/case/formula/formula.dict"
    [ "$target" = rtf_fuzz ] && dict="-dict=fuzz/platform/rtf/rtf.dict"
    [ "$target" = dxf_fuzz ] && dict="-dict=fuzz/platform/dxf/dxf.dict"
    echo "== $target: $seconds s"
    # shellcheck disable=SC2086
    if ! QT_QPA_PLATFORM=offscreen "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz-artifacts/$target-" $dict \
        "$corpus" "$seeds/$target" >"build-fuzz/fuzz-artifacts/$target.log" 2>&1; then
        tail -n 60 "build-fuzz/fuzz-artifacts/$target.log"
        failed="$failed $target"
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build-fuzz/fuzz-artifacts/$target.log" | tail -n 2
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz targets failed:$failed"
    exit 1
fi
