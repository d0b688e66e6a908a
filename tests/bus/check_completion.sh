#!/bin/bash
# The bash completion of ravelin-bus offers every option its --help shows and the words its
# options take. Usage: check_completion.sh RAVELIN_BUS_BASH RAVELIN_BUS
set -u
# shellcheck source=/dev/null
source "$1"
bus=$2
status=0

offers() { # WORDS...: what completing the last word offers, one per line
    COMP_WORDS=(ravelin-bus "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _ravelin_bus
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

expect_exactly() { # "SORTED OFFERS" WORDS...
    local want=$1 got
    shift
    got=$(offers "$@" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "completing '$*' offers '$got', not '$want'"
        status=1
    fi
}

options=$("$bus" --help | grep -oE -- '^  --[a-z][a-z0-9-]*' | tr -d ' ')
[ -n "$options" ] || { echo "no option in ravelin-bus --help"; exit 1; }
for option in $options; do
    if ! offers "${option:0:2}" | grep -qxF -- "$option"; then
        echo "completing '--' does not offer $option"
        status=1
    fi
done
expect_exactly "--chunk-ms --chunk-ports " --ch
expect_exactly "115200,N,8,1 " --line 11
expect_exactly "1 16 " --chunk-ms ""
expect_exactly "" --ports ""
exit $status
