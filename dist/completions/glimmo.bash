# bash completion for glimmo: its options, the values of --type and --copy, and picture
# file names for -o. Installed where bash-completion loads it on first use.

_glimmo() {
    # shellcheck disable=SC2034  # _init_completion sets all five
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --type)
            mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7' -- "$cur")
            return
            ;;
        --copy)
            mapfile -t COMPREPLY < <(compgen -W '1 4 8 24' -- "$cur")
            return
            ;;
        -o)
            _filedir '@(bmp|jpg|jpeg|png)'
            return
            ;;
        --region | --delay)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--full --screen --active --region --pick --delay
            --cursor -o --type --copy --help -h --version' -- "$cur")
    fi
} &&
    complete -F _glimmo glimmo
