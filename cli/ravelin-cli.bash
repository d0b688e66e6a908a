# bash completion for ravelin-cli: commands, options and the words some options take.
# Installed as share/bash-completion/completions/ravelin-cli.

# The ports ravelin-cli itself lists (`list-ports`): each COM name, the device it leads to and
# an adapter's stable name; never the kernel's console, which the listing calls "not used", nor
# a network port (bash breaks words at its colons). `$1` is the program being completed.
_ravelin_cli_ports() {
    local listing name device why
    if ! listing=$("$1" list-ports 2>/dev/null) || [[ -z $listing ]]; then
        printf '%s\n' COM1 COM2 COM3 COM4 COM5 COM6
        return
    fi
    while IFS=$'\t' read -r name device why; do
        printf '%s\n' "$name"
        [[ $why == *"this machine's console"* || $device == *:* || $device == - ]] && continue
        printf '%s\n' "$device"
        grep -o '/dev/serial/by-id/[^ )]*' <<<"$why"
    done <<<"$listing"
}

# The point names of the register map in FILE (the column its header calls "name").
_ravelin_cli_points() {
    [[ -r $1 ]] || return
    awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if (tolower($i) ~ /^ *name *$/) c = i; next }
        c && $0 !~ /^ *#/ && $c != "" { print $c }' "$1" 2>/dev/null
}

# The names of the saved setups in profiles.ini, as ravelin-cli finds the file.
_ravelin_cli_profiles() {
    local base=$HOME/.config
    [[ ${XDG_CONFIG_HOME:-} == /* ]] && base=$XDG_CONFIG_HOME
    sed -n 's/^[[:space:]]*\[[[:space:]]*\([^]]*[^][:space:]]\)[[:space:]]*\][[:space:]]*$/\1/p' \
        "$base/ravelin/profiles.ini" 2>/dev/null
}

_ravelin_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="read-registers read-input-registers read-coils read-inputs write-register
        write-registers write-coil write-coils read-plc-address write-plc-address read-baud
        write-baud mask-write read-write diagnose identify raw scan commission list-ports read write
        profile monitor"
    local options="-p --port -s --settings -a --slave -w --wait --gap --turnaround --type --order --find --map --profile --expect
        --poll --count --for --raw --pcap --csv --sweep --all --try-wait --station --baud-code --level --data --as-is --echo --rs485 --json -q --quiet -v --verbose --yes --journal --no-journal
        -h --help --version"

    # bash breaks "--rs485=rts" at the "=": the value is the word after a lone "=".
    if [[ $prev == --rs485 && $cur == = ]] ||
        [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --rs485 ]]; then
        [[ $cur == = ]] && cur=""
        COMPREPLY=($(compgen -W "rts-on-send rts-after-send" -- "$cur"))
        return
    fi
    case $prev in
    -p | --port)
        COMPREPLY=($(compgen -W "$(_ravelin_cli_ports "${COMP_WORDS[0]}")" -- "$cur"))
        return
        ;;
    -s | --settings)
        COMPREPLY=($(compgen -W "9600,N,8,1 9600,E,8,1 9600,O,8,1 19200,N,8,1 19200,E,8,1
            19200,O,8,1 38400,N,8,1 57600,N,8,1 115200,N,8,1" -- "$cur"))
        return
        ;;
    --type)
        COMPREPLY=($(compgen -W "u16 s16 u32 s32 f32 u64 s64 f64 hex bits text" -- "$cur"))
        return
        ;;
    --order)
        COMPREPLY=($(compgen -W "AB BA ABCD CDAB BADC DCBA ABCDEFGH GHEFCDAB BADCFEHG
            HGFEDCBA" -- "$cur"))
        return
        ;;
    --baud-code)
        COMPREPLY=($(compgen -W "0 1" -- "$cur"))
        return
        ;;
    --level)
        COMPREPLY=($(compgen -W "basic regular extended" -- "$cur"))
        return
        ;;
    --data)
        return # bytes the user knows
        ;;
    --journal | --map | --pcap)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --profile)
        COMPREPLY=($(compgen -W "$(_ravelin_cli_profiles)" -- "$cur"))
        return
        ;;
    -a | --slave | -w | --wait | --gap | --turnaround | --expect | --poll | --count | \
        --for | --try-wait | --station | --find)
        return # a number the user knows
        ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # The command is the first word that is neither an option nor an option's value.
    local i word map=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --map)
            map=${COMP_WORDS[i + 1]}
            ((i++))
            ;;
        -p | --port | -s | --settings | -a | --slave | -w | --wait | --gap | --turnaround | \
            --type | --order | --expect | --poll | --count | --for | --pcap | --try-wait | \
            --station | --baud-code | --journal | --find | --profile | --level | --data)
            ((i++))
            ;;
        =) ((i++)) ;; # an option's "=VALUE", broken apart by bash
        -*) ;;
        *)
            if [[ $word == profile && $((COMP_CWORD - i)) -eq 1 ]]; then
                COMPREPLY=($(compgen -W "save list show" -- "$cur"))
            elif [[ $word == profile && $((COMP_CWORD - i)) -eq 2 &&
                ${COMP_WORDS[i + 1]} == @(save|show) ]]; then
                COMPREPLY=($(compgen -W "$(_ravelin_cli_profiles)" -- "$cur"))
            elif [[ $word == write-coil && $((COMP_CWORD - i)) -eq 2 ]]; then
                COMPREPLY=($(compgen -W "on off" -- "$cur"))
            elif [[ -n $map && ($word == read ||
                ($word == write && $((COMP_CWORD - i)) -eq 1)) ]]; then
                COMPREPLY=($(compgen -W "$(_ravelin_cli_points "$map")" -- "$cur"))
            fi
            return
            ;;
        esac
    done
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
}

complete -F _ravelin_cli ravelin-cli
