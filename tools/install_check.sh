#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what the desktop reads (desktop entry,
# metainfo, icons) and that the tree needs nothing of the build folder, then starts the installed
# program offscreen; it saves its window as $build/installed-screenshot.png. Expects a finished
# build (tools/test.sh or cmake --build). Leaves nothing behind but the screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QMK_BUILD_DIR:-$root/build}
app_id=com.korvathsoftware.Quillmark

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Installed under one name and started under another: the tree must not care where it lies.
cmake --install "$build" --prefix "$work/staged" > /dev/null
mv "$work/staged" "$work/moved"
prefix="$work/moved"
private="$prefix/lib/quillmark"

fail() { echo "install_check: $*" >&2; exit 1; }

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" > /dev/null
for side in 16 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${side}x${side}/apps/$app_id.png" ] || fail "no ${side}x${side} icon"
done
for file in quillmark quillmark-here libqmk_shellext.so libnode.so.108; do
  [ -f "$private/$file" ] || fail "$file is not installed"
done
# The script libraries are installed when set-up could fetch them, as cmake/V8.cmake and the README say.
for file in js/sugar.js js/date.js; do
  if [ -f "$build/bin/$file" ]; then
    [ -f "$private/$file" ] || fail "$file is in the build but not installed"
  else
    echo "install_check: warning: $file is not installed (set-up could not fetch it): scripts that include it fail" >&2
  fi
done
[ "$(readlink "$prefix/bin/quillmark")" = ../lib/quillmark/quillmark ] || fail "bin/quillmark does not link to the program"

for elf in quillmark quillmark-here libqmk_shellext.so; do
  runpath=$(readelf -d "$private/$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    ''|"\$ORIGIN") ;;
    *) fail "$elf has RUNPATH $runpath" ;;
  esac
  # Whole outputs are matched: grep -q on a pipe may leave its writer to die of SIGPIPE.
  libraries=$(ldd "$private/$elf")
  if grep -q -e "not found" -e "$build" <<< "$libraries"; then
    echo "$libraries" >&2
    fail "$elf needs a library that is missing or lies in the build folder"
  fi
done
grep -q "$private/libnode.so.108" <<< "$(ldd "$private/quillmark")" || fail "the program does not use its own libnode"
# The loader reads an empty RUNPATH entry as the working folder: a program of the build tree started
# inside a share that stopped answering would hang before its first line.
for elf in quillmark quillmark-here libqmk_shellext.so; do
  runpath=$(readelf -d "$build/bin/$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  if [ -n "$runpath" ] && [[ ":$runpath:" == *::* ]]; then
    fail "the build's $elf has an empty RUNPATH entry: $runpath"
  fi
done

grep -q '^Quillmark ' <<< "$("$prefix/bin/quillmark" --version)" || fail "--version printed nothing"

screenshot="$build/installed-screenshot.png"
rm -f "$screenshot"
mkdir -p "$work/home" && mkdir -m 700 "$work/home/runtime"
status=0
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_RUNTIME_DIR="$work/home/runtime" QT_QPA_PLATFORM=offscreen QMK_SCREENSHOT="$screenshot" \
  LANG=${LANG:-C.UTF-8} timeout 120 "$prefix/bin/quillmark" "$work/home" || status=$?
[ -f "$screenshot" ] || fail "the installed program ended (status $status) without a screenshot"
echo "install_check: installed tree is complete; screenshot saved to $screenshot"
