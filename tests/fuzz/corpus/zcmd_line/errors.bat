echo a | | b
echo >
< in
"unclosed quote > x
