# bash completion for ravelin-bus, the simulated RS-485 line: its options and the words some
# of them take. Installed as share/bash-completion/completions/ravelin-bus.

_ravelin_bus() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    --line)
        COMPREPLY=($(compgen -W "9600,N,8,1 9600,E,8,1 9600,O,8,1 19200,N,8,1 19200,E,8,1
            19200,O,8,1 38400,N,8,1 57600,N,8,1 115200,N,8,1" -- "$cur"))
        return
        ;;
    --chunk-ms)
        COMPREPLY=($(compgen -W "1 16" -- "$cur")) # FTDI's latency timer: 16 ms by default
        return
        ;;
    --ports | --chunk-ports)
        return # a number the user knows
        ;;
    esac
    COMPREPLY=($(compgen -W "--ports --line --echo --chunk-ms --chunk-ports --log --help
        --version" -- "$cur"))
}

complete -F _ravelin_bus ravelin-bus
