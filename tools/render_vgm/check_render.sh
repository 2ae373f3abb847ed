#!/bin/sh
# Renders the small test VGM and prints sox's measurements of each note.
# usage: check_render.sh path/to/render_vgm
set -e
render=${1:-render_vgm}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$(dirname "$0")/make_test_vgm.py" "$dir/test.vgm"
"$render" "$dir/test.vgm" "$dir/fm.wav"
echo "== first second, left: channel 1, A4 (both sides)"
sox "$dir/fm.wav" -n trim 0.1 0.8 remix 1 stat 2>&1 | grep -E 'Rough|Maximum amp|RMS +amp|Length'
echo "== second second, left: silent"
sox "$dir/fm.wav" -n trim 1.1 0.8 remix 1 stat 2>&1 | grep -E 'Maximum amp'
echo "== second second, right: channel 4, A5"
sox "$dir/fm.wav" -n trim 1.1 0.8 remix 2 stat 2>&1 | grep -E 'Rough|Maximum amp'
echo "== whole file"
sox "$dir/fm.wav" -n stats 2>&1 | grep -E 'Pk lev|Length|Bit-depth'
