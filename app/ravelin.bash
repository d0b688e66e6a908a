# bash completion for ravelin, the console: its options and the words --rs485 takes.
# Installed as share/bash-completion/completions/ravelin.

# The names of the saved setups in profiles.ini, as ravelin finds the file.
_ravelin_profiles() {
    local base=$HOME/.config
    [[ ${XDG_CONFIG_HOME:-} == /* ]] && base=$XDG_CONFIG_HOME
    sed -n 's/^[[:space:]]*\[[[:space:]]*\([^]]*[^][:space:]]\)[[:space:]]*\][[:space:]]*$/\1/p' \
        "$base/ravelin/profiles.ini" 2>/dev/null
}

_ravelin() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    # bash breaks "--rs485=rts" at the "=": the value is the word after a lone "=".
    if [[ $prev == --rs485 && $cur == = ]] ||
        [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --rs485 ]]; then
        [[ $cur == = ]] && cur=""
        COMPREPLY=($(compgen -W "rts-on-send rts-after-send" -- "$cur"))
        return
    fi
    if [[ $prev == --wait ]]; then
        COMPREPLY=() # a time in milliseconds
        return
    fi
    if [[ $prev == --journal ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi
    if [[ $prev == --profile ]]; then
        COMPREPLY=($(compgen -W "$(_ravelin_profiles)" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "--journal --no-journal --echo --rs485 --profile --wait -h --help --version" -- "$cur"))
}

complete -F _ravelin ravelin
