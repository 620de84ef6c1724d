#!/usr/bin/env bash
# An installed game runs from any folder and finds its assets beside its prefix;
# ZORVEX_ASSETS_DIR and --assets DIR point it elsewhere, and a game without assets says so.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
game=$work/prefix/bin/zorvex
export ZORVEX_DATA_DIR=$work/data
cd /

fail() { echo "install test: $*" >&2; exit 1; }

[ -f "$work/prefix/share/zorvex2/tracks/RichmondRaceway.json" ] || fail "the tracks were not installed"
"$game" --headless --frames 60 2>/dev/null | grep -q "frames: 60" || fail "the installed game did not run"

mv "$work/prefix/share/zorvex2" "$work/moved"
set +e
"$game" --headless --frames 1 >"$work/out" 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || fail "a game without assets exited $code, not 2"
grep -q "no game assets in '$work/prefix/share/zorvex2'" "$work/out" || fail "no assets: $(cat "$work/out")"

ZORVEX_ASSETS_DIR=$work/moved "$game" --headless --frames 60 2>/dev/null | grep -q "frames: 60" ||
    fail "ZORVEX_ASSETS_DIR was not followed"
"$game" --headless --assets "$work/moved" --frames 60 2>/dev/null | grep -q "frames: 60" ||
    fail "--assets was not followed"
"$game" race --track RichmondRaceway --assets="$work/moved" --laps 1 --ai 1 2>/dev/null | grep -q "^pos" ||
    fail "the race command did not follow --assets"
