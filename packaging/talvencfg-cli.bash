# bash completion for talvencfg-cli
_talvencfg_cli() {
    local cur prev command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}

    if [[ $prev == --data ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    # The command is the first word that is not a global option (or the folder after --data).
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --data) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "--help --version --data --print-data-dir
            lang image check ping config comm meters update telegram" -- "$cur"))
        return
    fi
    case $command in
        lang)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show check --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -X '!*.lng' -- "$cur") $(compgen -d -- "$cur"))
            fi
            ;;
        image)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "build show --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "-o --output --json --show-keys --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            ;;
        check)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--strict --telegrams --json --help" -- "$cur"))
            elif [[ $prev == --telegrams ]]; then
                COMPREPLY=($(compgen -f -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            ;;
        config)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "new list --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
            fi
            ;;
        comm)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show set --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
            elif ((COMP_CWORD > i + 2)); then
                COMPREPLY=($(compgen -S = -W "ip mask gateway port companion mode channel filter rssi lqi length" -- "$cur"))
                compopt -o nospace 2>/dev/null
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            ;;
        meters)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "list import export --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--json --show-keys --replace --append -o --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            ;;
        update)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--address --fw-write --fw-read --cfg-write --cfg-read --no-ping --help" -- "$cur"))
            elif [[ $prev != --address ]]; then
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            ;;
        telegram)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--key --json --help" -- "$cur"))
            fi
            ;;
        ping)
            COMPREPLY=($(compgen -W "--help" -- "$cur"))
            ;;
        *)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            ;;
    esac
}
complete -F _talvencfg_cli talvencfg-cli
