# bash completion for talvencfg-cli (made by talvencfg-cli --help-bash-completion)
_talvencfg_cli() {
    local cur prev command i j n first options kinds repeat kind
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
            config comm meters update lang image check ping telegram" -- "$cur"))
        return
    fi
    # The leaf command's options and the kinds of its positional arguments.
    options="--help"; kinds=(); repeat=0; first=$((i + 1))
    case $command in
        config)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "new list --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                new) options="--help"; kinds=(text); repeat=0 ;;
                list) options="--json --help"; kinds=(); repeat=0 ;;
            esac
            ;;
        comm)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show set --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                show) options="--json --help"; kinds=(config); repeat=0 ;;
                set) options="--help"; kinds=(config setting); repeat=1 ;;
            esac
            ;;
        meters)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "list import export --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                list) options="--json --show-keys --help"; kinds=(config); repeat=0 ;;
                import) options="--replace --append --help"; kinds=(config file); repeat=0 ;;
                export) options="-o --output --show-keys --help"; kinds=(config); repeat=0 ;;
            esac
            ;;
        update)
            options="--address --fw-write --fw-read --cfg-write --cfg-read --no-ping --help"; kinds=(config); repeat=0
            ;;
        lang)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show check --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                show) options="--json --help"; kinds=(lng); repeat=0 ;;
                check) options="--help"; kinds=(lng); repeat=0 ;;
            esac
            ;;
        image)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "build show --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                build) options="-o --output --help"; kinds=(config); repeat=1 ;;
                show) options="--json --show-keys --help"; kinds=(file); repeat=0 ;;
            esac
            ;;
        check)
            options="--strict --telegrams --json --help"; kinds=(config); repeat=0
            ;;
        ping)
            options="--help"; kinds=(text); repeat=0
            ;;
        telegram)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "show --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                show) options="--key --json --help"; kinds=(text); repeat=0 ;;
            esac
            ;;
    esac

    case $prev in
        -o|--output|--telegrams) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        -o|--output|--address|--telegrams|--key) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # Which positional argument this word is: the words before it that are neither options nor values.
    n=0
    for ((j = first; j < COMP_CWORD; j++)); do
        case ${COMP_WORDS[j]} in
            -o|--output|--address|--telegrams|--key) ((j++)) ;;
            -*) ;;
            *) ((n++)) ;;
        esac
    done
    kind=${kinds[n]}
    if [[ -z $kind && $repeat == 1 && ${#kinds[@]} -gt 0 ]]; then
        kind=${kinds[${#kinds[@]} - 1]}
    fi
    case $kind in
        config) COMPREPLY=($(compgen -d -- "$cur")) ;;
        file) COMPREPLY=($(compgen -f -- "$cur")) ;;
        lng) COMPREPLY=($(compgen -f -X '!*.lng' -- "$cur") $(compgen -d -- "$cur")) ;;
        setting)
            COMPREPLY=($(compgen -S = -W "ip mask gateway port companion mode channel filter rssi lqi length" -- "$cur"))
            compopt -o nospace 2>/dev/null
            ;;
    esac
}
complete -F _talvencfg_cli talvencfg-cli
