# bash completion for glyphsmith: the forge command and its flags (read from `glyphsmith --help`),
# picture file names elsewhere.
_glyphsmith() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ] && [[ $cur != -* ]]; then
        COMPREPLY=($(compgen -W "forge" -- "$cur") $(compgen -f -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local flags
        flags=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE -- '(^|[ [|,])--?[a-z][a-z0-9-]*' |
            sed -E 's/^[ [|,]//' | sort -u)
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _glyphsmith glyphsmith
