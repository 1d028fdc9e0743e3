# Sourced by the window benchmarks: a virtual X server of their own on a
# free display, ended with the script; `server` and `demo_pid` are what the
# exit takes down. Needs `bench` set to the benchmark's name.
command -v Xvfb >/dev/null || { echo "$bench: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
server=
demo_pid=
trap 'kill $demo_pid $server 2>/dev/null || true' EXIT
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$display_file")
rm -f "$display_file"
