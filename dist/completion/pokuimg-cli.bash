# bash completion for pokuimg-cli: sub-commands, and the flags that `pokuimg-cli --help` lists
# (read from the installed program, so the list always matches it); file names elsewhere.
_pokuimg_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "sequence render convert info decode font --help --version" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local flags
        flags=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE -- '(^|[ [|])--?[a-z][a-z0-9-]*' |
            sed -E 's/^[ [|]//' | sort -u)
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _pokuimg_cli pokuimg-cli
