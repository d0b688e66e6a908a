#!/bin/bash
# The bash completions of the console and of the simulated device offer every option their
# --help shows and the words their options take; the device's --device never offers the
# kernel's console. Usage: check_other_completions.sh RAVELIN_BASH RAVELIN PLCSIM_BASH PLCSIM CLI
set -u
# shellcheck source=/dev/null
source "$1"
# shellcheck source=/dev/null
source "$3"
console=$2
plcsim=$4
cli_dir=$(dirname "$5")
status=0

offers() { # FUNCTION PROGRAM WORDS...: what completing the last word offers, one per line
    local function=$1 program=$2
    shift 2
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    "$function"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

expect_offer() { # WANT FUNCTION PROGRAM WORDS...
    local want=$1
    shift
    if ! offers "$@" | grep -qxF -- "$want"; then
        echo "$2: completing '${*:3}' does not offer $want"
        status=1
    fi
}

expect_exactly() { # "SORTED OFFERS" FUNCTION PROGRAM WORDS...
    local want=$1 got
    shift
    got=$(offers "$@" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "$2: completing '${*:3}' offers '$got', not '$want'"
        status=1
    fi
}

for option in $("$console" --help | grep -oE -- '(^| |\[)--?[a-z][a-z0-9-]*' | tr -d ' ['); do
    expect_offer "$option" _ravelin ravelin "${option:0:2}"
done
expect_exactly "--echo " _ravelin ravelin --ec
config=$(mktemp -d)
mkdir "$config/ravelin"
printf '[bench]\nport = COM3\n[meter]\n' >"$config/ravelin/profiles.ini"
XDG_CONFIG_HOME=$config expect_exactly "bench meter " _ravelin ravelin --profile ""
rm -r "$config"
expect_exactly "rts-after-send rts-on-send " _ravelin ravelin --rs485 =
expect_exactly "rts-on-send " _ravelin ravelin --rs485 = rts-o

for option in $("$plcsim" --help | grep -oE -- '^  --[a-z][a-z0-9-]*' | tr -d ' '); do
    expect_offer "$option" _ravelin_plcsim ravelin-plcsim "${option:0:2}"
done
expect_exactly "0 1 " _ravelin_plcsim ravelin-plcsim --baud-code ""
expect_offer 19200,E,8,1 _ravelin_plcsim ravelin-plcsim --line ""
expect_exactly "" _ravelin_plcsim ravelin-plcsim --address ""

# --device: what ravelin-cli lists, never the kernel's console (a glob over /dev/tty* offers
# /dev/ttyS0, where the kernel's console often is).
export PATH="$cli_dir:$PATH" RAVELIN_COM2=/dev/null
expect_offer /dev/null _ravelin_plcsim ravelin-plcsim --device ""
consoles=$(awk '{ print "/dev/" $1 }' /proc/consoles 2>/dev/null || true)
for offer in $(offers _ravelin_plcsim ravelin-plcsim --device ""); do
    if [ -n "$consoles" ] && grep -qxF -- "$(readlink -f "$offer" || echo "$offer")" <<<"$consoles"; then
        echo "ravelin-plcsim: completing '--device' offers $offer, the kernel's console"
        status=1
    fi
done
exit $status
