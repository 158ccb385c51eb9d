#!/usr/bin/env bash
# A print system of the tests' own: a CUPS scheduler whose configuration, spool, logs and
# socket lie in a folder of the build tree, never the machine's, with three queues on file:
# devices there. tst_print_system prints through it as the window does.
#
#   private_cups.sh start DIR    stops what an earlier run left, starts the scheduler, adds
#                                the queues; writes DIR/base, the folder it all lies in
#   private_cups.sh stop DIR     stops the scheduler started for DIR
#
# Without CUPS on the machine, start says so in one line and writes no DIR/base: the tests
# then skip with that reason. CTest runs start and stop as a fixture around the tests, and
# stop runs whatever the tests did; should even that never happen (the run is killed), the
# scheduler ends by itself after MaxLifetime seconds.
#
# Queues:
#   DiscTray     Gutenprint's Epson Stylus Photo R220, a printer with a disc tray (CD5Inch,
#                CD3Inch, CDCustom); writes the driver's printer data
#   OfficeA4     a PDF printer whose paper is A4, the default printer
#   OfficeLetter the same with US Letter
set -euo pipefail

action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
readonly MaxLifetime=3600
readonly DiscTrayModel=gutenprint.5.3://escp2-r220/expert
readonly PdfModel=lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd
# A socket's path holds at most 107 bytes; this leaves room for the name.
readonly MaxBaseLength=90

# The scheduler recorded for DIR, if it still runs: its process and our configuration in its
# command line, so that a reused process number is never taken for it.
recorded_pid() {
  local pid
  pid=$(cat "$dir/pid" 2>/dev/null) || return 1
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$(cat "$dir/conf-path" 2>/dev/null)" || return 1
  echo "$pid"
}

stop() {
  local pid base
  if pid=$(recorded_pid); then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      [ -e "/proc/$pid" ] || break
      sleep 0.2
    done
    [ -e "/proc/$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pid"
  # A base outside the build tree (see below) goes with its scheduler; its logs are kept.
  base=$(cat "$dir/base" 2>/dev/null || true)
  rm -f "$dir/base"
  if [ -n "$base" ] && [ "$base" != "$dir/run" ] && [ -f "$base/orbelline-private-cups" ]; then
    rm -rf "$dir/log"
    cp -r "$base/log" "$dir/log" 2>/dev/null || true
    rm -rf "$base"
  fi
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi
[ "$action" = start ] || {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stop
for tool in cupsd lpadmin lpstat cupsenable cupsdisable ipptool; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "No CUPS on this machine ($tool is missing): the print system tests are skipped."
    exit 0
  fi
done
export PATH="$PATH:/usr/sbin"

# Run as root, the scheduler hands jobs to its filters as user lp, who must reach the spool
# and the drivers' files; a short socket path is needed too. Where the build tree does not
# allow either, the same private set-up goes in a folder of its own under the temporary
# folder, and stop removes it.
base="$dir/run"
if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=lp --regid=lp --clear-groups -- test -x "$dir" \
  2>/dev/null; then
  base=""
elif [ ${#base} -gt $MaxBaseLength ]; then
  base=""
fi
if [ -z "$base" ]; then
  base=$(mktemp -d "${TMPDIR:-/tmp}/orbelline-cups.XXXXXX")
  chmod 755 "$base"
  touch "$base/orbelline-private-cups"
fi
rm -rf "$base/conf" "$base/spool" "$base/cache" "$base/state" "$base/log" "$base/out" \
  "$base/sock"
mkdir -p "$base"/{conf/ppd,spool/tmp,cache,state,log,out,sock}
# Only this user reaches the socket: the scheduler runs as root and writes files for whoever
# may talk to it.
chmod 700 "$base/sock"
socket="$base/sock/cups.sock"

cat >"$base/conf/cupsd.conf" <<EOF
Listen $socket
LogLevel info
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
# The tests read back what each job was and what it sent.
PreserveJobFiles Yes
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$base/conf/cups-files.conf" <<EOF
ServerRoot $base/conf
RequestRoot $base/spool
TempDir $base/spool/tmp
CacheDir $base/cache
StateDir $base/state
ErrorLog $base/log/error_log
AccessLog $base/log/access_log
PageLog $base/log/page_log
Printcap $base/state/printcap
FileDevice Yes
User lp
Group lp
SystemGroup root
EOF
echo "$base/conf/cupsd.conf" >"$dir/conf-path"

setsid timeout -s TERM "$MaxLifetime" cupsd -f -c "$base/conf/cupsd.conf" \
  -s "$base/conf/cups-files.conf" </dev/null >"$base/log/cupsd.out" 2>&1 &
echo $! >"$dir/pid"

export CUPS_SERVER="$socket"
for _ in $(seq 150); do
  [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
  if ! recorded_pid >/dev/null; then
    echo "The private CUPS scheduler did not start; its log:" >&2
    cat "$base/log/cupsd.out" "$base/log/error_log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.2
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "The private CUPS scheduler does not answer on $socket" >&2
  stop
  exit 1
fi

add_queue() {
  local name=$1 model=$2 out=$3
  shift 3
  if ! lpadmin -p "$name" -E -v "file://$base/out/$out" -m "$model" "$@" 2>"$base/log/lpadmin.err"; then
    echo "Cannot add the queue $name ($model):" >&2
    cat "$base/log/lpadmin.err" >&2
    stop
    exit 1
  fi
}
add_queue DiscTray "$DiscTrayModel" DiscTray.prn
add_queue OfficeA4 "$PdfModel" OfficeA4.pdf -o PageSize=A4
add_queue OfficeLetter "$PdfModel" OfficeLetter.pdf -o PageSize=Letter
# A machine has a default printer; the print dialog comes up with it.
lpadmin -d OfficeA4

echo "$base" >"$dir/base"
echo "Private CUPS on $socket with the queues: $(lpstat -a | cut -d' ' -f1 | tr '\n' ' ')"
