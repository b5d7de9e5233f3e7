#!/bin/sh
# Runs bench_print against a print service of its own (root: cupsd with its own configuration
# in a temporary folder), one raw queue whose backend takes each job and drops it.
# Usage: sh bench/bench_print.sh <folder made by gen_database>   (PELMORA_BIN_DIR: build/bin)
set -eu
bin=${PELMORA_BIN_DIR:-build/bin}
d=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$d"' EXIT
chmod 755 "$d"
mkdir -p "$d/conf" "$d/spool/tmp" "$d/cache" "$d/state" "$d/log" "$d/bin/backend"
for sub in daemon filter cgi-bin notifier monitor driver; do ln -s "/usr/lib/cups/$sub" "$d/bin/$sub"; done
cat > "$d/conf/cups-files.conf" <<CONF
ServerRoot $d/conf
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ServerBin $d/bin
AccessLog $d/log/access_log
ErrorLog $d/log/error_log
PageLog $d/log/page_log
Printcap $d/printcap
FileDevice No
Sandboxing Relaxed
User lp
Group lp
SystemGroup root
CONF
cat > "$d/conf/cupsd.conf" <<CONF
LogLevel warn
Listen $d/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles No
MaxRequestSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$d/conf/printers.conf" <<CONF
<DefaultPrinter BenchQueue>
DeviceURI benchnull:/
State Idle
Accepting Yes
Shared No
JobSheets none none
</DefaultPrinter>
CONF
printf '#!/bin/sh\n[ $# -eq 0 ] && exit 0\nif [ -n "$6" ]; then cat "$6"; else cat; fi > /dev/null\n' > "$d/bin/backend/benchnull"
chmod 700 "$d/bin/backend/benchnull"
/usr/sbin/cupsd -f -c "$d/conf/cupsd.conf" -s "$d/conf/cups-files.conf" &
pid=$!
i=0
while [ ! -S "$d/cups.sock" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
CUPS_SERVER="$d/cups.sock" QT_QPA_PLATFORM=offscreen "$bin/bench_print" "$1"
