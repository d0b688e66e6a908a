# bash completion for ravelin-plcsim, the simulated device: its options and the words some of
# them take. Installed as share/bash-completion/completions/ravelin-plcsim.

# The devices --device may serve on: those ravelin-cli lists (`list-ports`), with an adapter's
# stable name; never the kernel's console, which the listing calls "not used".
_ravelin_plcsim_devices() {
    local name device why
    while IFS=$'\t' read -r name device why; do
        [[ $why == *"this machine's console"* || $device == *:* || $device == - ||
            -z $device ]] && continue
        printf '%s\n' "$device"
        grep -o '/dev/serial/by-id/[^ )]*' <<<"$why"
    done < <(ravelin-cli list-ports 2>/dev/null)
}

_ravelin_plcsim() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    --device)
        COMPREPLY=($(compgen -W "$(_ravelin_plcsim_devices)" -- "$cur"))
        return
        ;;
    --line)
        COMPREPLY=($(compgen -W "9600,N,8,1 9600,E,8,1 9600,O,8,1 19200,N,8,1 19200,E,8,1
            19200,O,8,1 38400,N,8,1 57600,N,8,1 115200,N,8,1" -- "$cur"))
        return
        ;;
    --map)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --baud-code)
        COMPREPLY=($(compgen -W "0 1" -- "$cur"))
        return
        ;;
    --address | --exception | --delay | --noise | --tcp | --identity | --identity-per-reply)
        return # a number or a text the user knows
        ;;
    esac
    COMPREPLY=($(compgen -W "--device --address --baud-code --line --fixed-address --exception
        --silent --delay --bad-crc --noise --echo --tcp --map --identity --identity-per-reply --log --help
        --version" -- "$cur"))
}

complete -F _ravelin_plcsim ravelin-plcsim
