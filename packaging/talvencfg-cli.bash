# bash completion for talvencfg-cli (made by talvencfg-cli --help-bash-completion)

# The configurations of the data folder (the one after --data on the line, else the usual one)
# that begin with the word typed, as 'talvencfg-cli config list' prints them.
_talvencfg_cli_configs() {
    local data=() name k
    for ((k = 1; k < COMP_CWORD - 1; k++)); do
        [[ ${COMP_WORDS[k]} == --data ]] && data=(--data "${COMP_WORDS[k + 1]}")
    done
    while IFS= read -r name; do
        [[ -n $name && $name == "$cur"* ]] && COMPREPLY+=("$name")
    done < <("${COMP_WORDS[0]}" "${data[@]}" config list 2>/dev/null)
}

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
            config comm meters update lang image check ping telegram listen report" -- "$cur"))
        return
    fi
    # The leaf command's options and the kinds of its positional arguments.
    options="--help"; kinds=(); repeat=0; first=$((i + 1))
    case $command in
        config)
            if ((COMP_CWORD == i + 1)); then
                COMPREPLY=($(compgen -W "new list copy rename delete --help" -- "$cur"))
                return
            fi
            first=$((i + 2))
            case ${COMP_WORDS[i + 1]} in
                new) options="--help"; kinds=(text); repeat=0 ;;
                list) options="--json --help"; kinds=(); repeat=0 ;;
                copy) options="--settings-only --help"; kinds=(text text); repeat=0 ;;
                rename) options="--help"; kinds=(text text); repeat=0 ;;
                delete) options="--yes --help"; kinds=(text); repeat=0 ;;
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
            options="--address --fw-write --fw-read --cfg-write --cfg-read --no-ping --wait --help"; kinds=(config); repeat=0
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
                build) options="-o --output --strict --help"; kinds=(config); repeat=1 ;;
                show) options="--json --show-keys --help"; kinds=(fileconfig); repeat=0 ;;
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
        listen)
            options="--receiver --port --mode --seconds --config --save --json --help"; kinds=(text); repeat=1
            ;;
        report)
            options="-o --output --format --notes --installer --customer --help"; kinds=(config); repeat=0
            ;;
    esac

    case $prev in
        -o|--output|--telegrams|--save) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        -o|--output|--address|--wait|--telegrams|--key|--receiver|--port|--mode|--seconds|--config|--save|--format|--notes|--installer|--customer) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # Which positional argument this word is: the words before it that are neither options nor values.
    n=0
    for ((j = first; j < COMP_CWORD; j++)); do
        case ${COMP_WORDS[j]} in
            -o|--output|--address|--wait|--telegrams|--key|--receiver|--port|--mode|--seconds|--config|--save|--format|--notes|--installer|--customer) ((j++)) ;;
            -*) ;;
            *) ((n++)) ;;
        esac
    done
    kind=${kinds[n]}
    if [[ -z $kind && $repeat == 1 && ${#kinds[@]} -gt 0 ]]; then
        kind=${kinds[${#kinds[@]} - 1]}
    fi
    case $kind in
        # A CONFIG is a configuration's name or the path of its folder.
        config)
            _talvencfg_cli_configs
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -d -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
        file) COMPREPLY=($(compgen -f -- "$cur")) ;;
        fileconfig)
            _talvencfg_cli_configs
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
        lng) COMPREPLY=($(compgen -f -X '!*.lng' -- "$cur") $(compgen -d -- "$cur")) ;;
        setting)
            COMPREPLY=($(compgen -S = -W "ip mask gateway port companion mode channel filter rssi lqi length" -- "$cur"))
            compopt -o nospace 2>/dev/null
            ;;
    esac
}
complete -F _talvencfg_cli talvencfg-cli
