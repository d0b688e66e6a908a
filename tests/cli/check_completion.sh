#!/bin/bash
# The bash completion offers every command and option ravelin-cli's --help shows, the words
# --type and --order take, no command where an argument belongs, and for -p the ports
# ravelin-cli lists, never the kernel's console.
# Usage: check_completion.sh COMPLETION_SCRIPT RAVELIN_CLI
set -u
# shellcheck source=/dev/null
source "$1"
cli=$2
status=0

# What completing the last of the given words offers, one per line.
offers() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _ravelin_cli
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

expect_offer() { # WORD WORDS...
    local want=$1
    shift
    if ! offers "$@" | grep -qxF -- "$want"; then
        echo "completing '$*' does not offer $want"
        status=1
    fi
}

expect_exactly() { # "SORTED OFFERS" WORDS...
    local want=$1
    shift
    local got
    got=$(offers "$@" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "completing '$*' offers '$got', not '$want'"
        status=1
    fi
}

help=$("$cli" --help)
for command in $(sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help"); do
    expect_offer "$command" ""
done
for option in $(grep -oE -- '(^| )--?[a-z][a-z0-9-]*' <<<"$help" | tr -d ' '); do
    expect_offer "$option" "${option:0:2}"
done
expect_exactly "bits f32 f64 hex s16 s32 s64 text u16 u32 u64 " --type ""
expect_exactly "AB ABCD ABCDEFGH BA BADC BADCFEHG CDAB DCBA GHEFCDAB HGFEDCBA " -a 3 --order ""
expect_exactly "" read-registers 0 --find ""
# A map's point names after read and after write, from the column its header names.
map=$(mktemp)
printf 'table,name,address\nholding,temp,0\n# a note\ncoil,pump,coil:1\n' >"$map"
expect_exactly "pump temp " --map "$map" read ""
expect_exactly "pump temp " --map "$map" read temp ""
expect_exactly "temp " --map "$map" write te
expect_exactly "" --map "$map" write temp ""
rm -f "$map"
expect_exactly "off on " write-coil 3 ""
expect_exactly "basic extended regular " identify --level ""
expect_exactly "" -a 3 read-registers ""
expect_exactly "" -w 100 read-registers 0x10 ""
expect_exactly "0 1 " --baud-code ""
expect_exactly "rts-after-send rts-on-send " --rs485 =
expect_exactly "rts-after-send " --rs485 = rts-a
expect_offer read-registers --rs485 ""
expect_offer read-registers --rs485 = rts-on-send ""
expect_offer commission --station 7 ""
expect_exactly "" --station 7 commission ""
expect_offer COM1 -p ""
# Saved setups: the command's words, and the names of a private profiles.ini.
expect_exactly "list save show " profile ""
config=$(mktemp -d)
mkdir "$config/ravelin"
printf '# mine\n[bench]\nport = COM3\n  [ meter.2 ]  \n' >"$config/ravelin/profiles.ini"
XDG_CONFIG_HOME=$config expect_exactly "bench meter.2 " --profile ""
XDG_CONFIG_HOME=$config expect_exactly "bench meter.2 " profile show ""
XDG_CONFIG_HOME=$config expect_exactly "" profile list ""
XDG_CONFIG_HOME=$config expect_offer read-registers --profile bench ""
rm -r "$config"
expect_offer read-registers -a 1,3 --type f32 ""

# -p: the COM names and devices list-ports shows, and nothing else of /dev; never a tty the
# kernel writes its console to (/proc/consoles), which a glob over /dev/tty* offered.
null_port=/dev/null
export RAVELIN_COM2=$null_port
expect_offer COM2 -p ""
expect_offer "$null_port" -p ""
listed=$("$cli" list-ports | cut -f2 | grep -v '^-$' || true)
consoles=$(awk '{ print "/dev/" $1 }' /proc/consoles 2>/dev/null || true)
for offer in $(offers -p ""); do
  case $offer in
    COM[0-9]*) ;;
    /dev/serial/by-id/*) ;;
    *)
      if ! grep -qxF -- "$offer" <<<"$listed"; then
        echo "completing '-p' offers $offer, which list-ports does not show"
        status=1
      fi
      ;;
  esac
  if [ -n "$consoles" ] && grep -qxF -- "$(readlink -f "$offer" 2>/dev/null || echo "$offer")" <<<"$consoles"; then
    echo "completing '-p' offers $offer, the kernel's console"
    status=1
  fi
done
unset RAVELIN_COM2
exit $status
