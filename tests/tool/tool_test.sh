#!/usr/bin/env bash
# End-to-end tests of the kacfg tool and the example program on copies of
# the sample config. Needs KACFG, EXAMPLE, PTYRUN and SAMPLE in the environment.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS EXPECTED-STDOUT COMMAND...: runs the command, compares status and output.
expect() {
  local status=$1 want=$2
  shift 2
  local got rc
  got=$("$@" 2>stderr.txt)
  rc=$?
  [ "$rc" = "$status" ] || fail "$*: status $rc, wanted $status ($(cat stderr.txt))"
  [ "$got" = "$want" ] || fail "$*: printed '$got', wanted '$want'"
}

# contains FILE TEXT
contains() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

fresh() { cp "$SAMPLE" app.xml; rm -f app.*.bak app.bak; }

fresh
"$KACFG" show app.xml >show.txt || fail "show failed"
contains show.txt 'declaration version="1.0" encoding="UTF-8" standalone="yes"'
contains show.txt 'element Settings version="3" profile="production"'
contains show.txt '  element Database name="archive" host="db2.internal" port="5432" readonly="true"'
contains show.txt '      text "/var/spool/orderdesk"'
contains show.txt '    text "Welcome to the <b>order desk</b>" (CDATA)'
[ "$(wc -l <show.txt)" = 19 ] || fail "show printed $(wc -l <show.txt) lines"

expect 0 db2.internal "$KACFG" get app.xml 'Settings/Database[2]/@host'
expect 0 db1.internal "$KACFG" get app.xml 'Settings/Database/@host'
expect 0 "Order desk" "$KACFG" get app.xml Settings/Title
expect 0 "" "$KACFG" get app.xml Settings/Cache
expect 1 "" "$KACFG" get app.xml 'Settings/Database[3]/@host'
contains stderr.txt 'kacfg Warning! the path Settings/Database[3]/@host matches nothing'
expect 1 "" "$KACFG" get app.xml 'Settings/Database/@nope'
expect 1 "" "$KACFG" get app.xml 'Other/Title'
expect 2 "" "$KACFG" get app.xml 'Settings//Title'
expect 2 "" "$KACFG" get app.xml 'Settings/Database[0]'
expect 2 "" "$KACFG" get app.xml
expect 2 "" "$KACFG" frobnicate app.xml
expect 2 "" "$KACFG" --count 70000 get app.xml Settings
expect 2 "" "$KACFG"
contains stderr.txt "kacfg FATAL: no command given!"

printf '<Settings><a></Settings>' >bad.xml
expect 3 "" "$KACFG" show bad.xml
contains stderr.txt "kacfg FATAL: cannot load bad.xml"
expect 3 "" "$KACFG" show missing.xml

# set with numbered backups: each old version lands in the next number.
fresh
cp app.xml v0.xml
expect 0 "" "$KACFG" --backup 'app.%03d.bak' --count 5 set app.xml 'Settings/Database[2]/@port' 6000
cp app.xml v1.xml
expect 0 "" "$KACFG" --backup 'app.%03d.bak' --count 5 set app.xml 'Settings/Paths/Log' /tmp/x.log
cp app.xml v2.xml
expect 0 "" "$KACFG" --backup 'app.%03d.bak' --count 5 set app.xml 'Settings/Cache' 'big'
cmp -s app.001.bak v0.xml || fail "app.001.bak is not the first version"
cmp -s app.002.bak v1.xml || fail "app.002.bak is not the second version"
cmp -s app.003.bak v2.xml || fail "app.003.bak is not the third version"
expect 0 6000 "$KACFG" get app.xml 'Settings/Database[2]/@port'
expect 0 /tmp/x.log "$KACFG" get app.xml Settings/Paths/Log
expect 0 big "$KACFG" get app.xml Settings/Cache  # the text node was created
expect 0 "" "$KACFG" set app.xml 'Settings/@new' yes
expect 0 yes "$KACFG" get app.xml 'Settings/@new'

# all numbers taken: the file stays as it is.
cp app.xml before.xml
expect 3 "" "$KACFG" --backup 'app.%03d.bak' --count 3 set app.xml Settings/Title x
contains stderr.txt "every backup number of app.%03d.bak up to 3 is taken"
cmp -s app.xml before.xml || fail "a refused save changed the file"
# a fixed backup name works once
expect 0 "" "$KACFG" --backup app.bak set app.xml Settings/Title y
expect 3 "" "$KACFG" --backup app.bak set app.xml Settings/Title z
contains stderr.txt "the backup app.bak already exists"

# remove an attribute and an element
expect 0 "" "$KACFG" remove app.xml 'Settings/Database[2]/@readonly'
expect 1 "" "$KACFG" get app.xml 'Settings/Database[2]/@readonly'
expect 0 "" "$KACFG" remove app.xml Settings/Printers
expect 1 "" "$KACFG" get app.xml 'Settings/Printers/Printer/@name'
expect 1 "" "$KACFG" remove app.xml Settings/Printers

# --log takes the error stream; as with every console object whose error
# stream is on a file, the line shows on the output stream too.
expect 1 "kacfg Warning! the path Settings/None matches nothing" "$KACFG" --log log.txt get app.xml Settings/None
contains log.txt "kacfg Warning! the path Settings/None matches nothing"
[ -s stderr.txt ] && fail "--log left text on stderr: $(cat stderr.txt)"

# --confirm asks for one key on the terminal
fresh
"$PTYRUN" "(y/n)" n "$KACFG" --confirm set app.xml Settings/Title no >pty.txt || fail "confirm n: status $?"
contains pty.txt "kacfg Save app.xml? (y/n)"
cmp -s app.xml "$SAMPLE" || fail "answering n changed the file"
"$PTYRUN" "(y/n)" Y "$KACFG" --confirm set app.xml Settings/Title yes >pty.txt || fail "confirm Y: status $?"
expect 0 yes "$KACFG" get app.xml Settings/Title

"$KACFG" --help >help.txt || fail "--help failed"
contains help.txt "kacfg --backup app.%03d.bak set app.xml Settings/Database/@port 5433"
"$KACFG" --version | grep -qE '^kacfg [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"

# The example program: the typical use end to end.
fresh
"$EXAMPLE" app.xml >example.txt 2>&1 || fail "example failed: $(cat example.txt)"
contains example.txt "example Info: 2 databases moved to port 6432; saved"
cmp -s example.01.bak "$SAMPLE" || fail "the example made no backup of the sample"
expect 0 6432 "$KACFG" get app.xml 'Settings/Database[2]/@port'
expect 0 /tmp/orderdesk "$KACFG" get app.xml Settings/Paths/Temp
expect 1 "" "$KACFG" get app.xml Settings/Cache

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all tool tests passed"
