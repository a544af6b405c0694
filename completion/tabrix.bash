# Bash completion for tabrix: its options, the keywords of --set and --get, and P
# after a pool file.

# The keywords; oem-string-N and system-configuration-option-N up to the dash, for
# the number is the user's to type.
_tabrix_keywords() {
  tabrix --list-keywords 2>/dev/null | sed 's/-N$/-/'
}

_tabrix() {
  local cur prev word i arguments=0 after_options=0
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  # The program's own arguments before this word (FILE, then P); an option's
  # argument is not one, nor is a KEYWORD=VALUE that the shell split at its '='.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((after_options)) || [[ $word != -* ]]; then
      if [[ $word == = ]]; then
        i=$((i + 1))
        continue
      fi
      arguments=$((arguments + 1))
      continue
    fi
    case $word in
      --) after_options=1 ;;
      --flash | --storage-size | --import | --export | --export-raw | --export-pool | --set | --set-file | --get)
        i=$((i + 1))
        ;;
    esac
  done
  if ((arguments == 1)); then
    COMPREPLY=($(compgen -W "P" -- "$cur"))
    return
  fi
  ((arguments > 1)) && return
  case $prev in
    --flash | --import | --export | --export-raw | --export-pool | --set-file)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --storage-size)
      COMPREPLY=($(compgen -W "8192 16384 32768 65535" -- "$cur"))
      return
      ;;
    --get)
      COMPREPLY=($(compgen -W "$(_tabrix_keywords)" -- "$cur"))
      [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *- ]] && compopt -o nospace 2>/dev/null
      return
      ;;
    --set)
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "$(_tabrix_keywords | sed '/-$/!s/$/=/')" -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]] && ((!after_options)); then
    COMPREPLY=($(compgen -W "--flash --storage-size --mono --import --set --set-file --get --export
                            --export-raw --export-pool --list-keywords --help --version" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _tabrix tabrix
