# Bash completion for tabrix: its options, and the keywords of --set and --get.
_tabrix() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --flash | --import | --export | --export-raw | --set-file)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --storage-size)
      COMPREPLY=($(compgen -W "8192 16384 32768 65535" -- "$cur"))
      return
      ;;
    --get)
      COMPREPLY=($(compgen -W "$(tabrix --list-keywords 2>/dev/null)" -- "$cur"))
      return
      ;;
    --set)
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "$(tabrix --list-keywords 2>/dev/null | sed 's/$/=/')" -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--flash --storage-size --mono --import --set --set-file --get --export
                            --export-raw --list-keywords --help --version" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _tabrix tabrix
