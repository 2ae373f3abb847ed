#!/usr/bin/env bash
# Writes one fontconfig file per font set the window's tests run under, into the folder given
# (made if missing), and checks that fontconfig then really picks each set's fonts:
#   DIR/dejavu.conf  DejaVu Sans Mono for monospace, DejaVu Sans for sans-serif (a bare install)
#   DIR/noto.conf    Noto Sans Mono and Noto Sans (a desktop with the Noto fonts)
# A test run picks one with FONTCONFIG_FILE=DIR/<set>.conf. Each file reads the system's
# configuration first and then prefers its own families with a strong binding, which outranks
# the weak preferences of the system's aliases whatever order they list the fonts in.
# Exits non-zero, saying which, when a family is not installed: fontconfig would silently fall
# back to another font, and the run would not test the set it names.
set -euo pipefail

dir="${1:?usage: font-sets.sh DIR}"
mkdir -p "$dir"
# FONTCONFIG_FILE takes a relative name as one under the system's configuration folder.
dir="$(cd "$dir" && pwd)"
system_conf=/etc/fonts/fonts.conf

# write_set NAME MONOSPACE SANS_SERIF
write_set() {
  local file="$dir/$1.conf"
  cat >"$file.tmp" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by scripts/font-sets.sh: the $1 font set of the window's tests. -->
<fontconfig>
  <include ignore_missing="no">$system_conf</include>
  <alias binding="strong">
    <family>monospace</family>
    <prefer><family>$2</family></prefer>
  </alias>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>$3</family></prefer>
  </alias>
</fontconfig>
EOF
  mv "$file.tmp" "$file"

  local generic want got status=0
  for generic in monospace sans-serif; do
    if [ "$generic" = monospace ]; then want="$2"; else want="$3"; fi
    got="$(FONTCONFIG_FILE="$file" fc-match -f '%{family[0]}' "$generic")"
    if [ "$got" != "$want" ]; then
      echo "font-sets: the $1 set wants \"$want\" for $generic, fontconfig gives \"$got\"; is it installed (scripts/install-deps.sh)?" >&2
      status=1
    fi
  done
  return "$status"
}

status=0
write_set dejavu "DejaVu Sans Mono" "DejaVu Sans" || status=1
write_set noto "Noto Sans Mono" "Noto Sans" || status=1
exit "$status"
