# bash completion for ravelin, the console: its options and the words --rs485 takes.
# Installed as share/bash-completion/completions/ravelin.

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
    if [[ $prev == --journal ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "--journal --no-journal --echo --rs485 -h --help --version" -- "$cur"))
}

complete -F _ravelin ravelin
