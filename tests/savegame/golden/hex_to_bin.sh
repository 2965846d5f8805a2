#!/usr/bin/env bash
# hex_to_bin.sh IN OUT: turns a golden .hex file into its bytes. A token is two hex digits or a
# "text" without spaces standing for its ASCII bytes; "#" starts a comment.
set -euo pipefail
escaped=$(awk '
  BEGIN { for (i = 32; i < 127; i++) ord[sprintf("%c", i)] = i }
  {
    sub(/#.*/, "")
    for (f = 1; f <= NF; f++) {
      token = $f
      if (token ~ /^".*"$/) {
        text = substr(token, 2, length(token) - 2)
        for (c = 1; c <= length(text); c++) printf "\\x%02x", ord[substr(text, c, 1)]
      } else if (token ~ /^[0-9A-Fa-f][0-9A-Fa-f]$/) {
        printf "\\x%s", token
      } else {
        print "bad token " token > "/dev/stderr"
        exit 1
      }
    }
  }' "$1")
printf '%b' "$escaped" > "$2"
