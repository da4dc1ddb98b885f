# Shared by the test scripts that start hosts, servers and X displays of their
# own (source it; it defines one function).

# stop_process PID: ask the process to end, give it five seconds, then insist.
stop_process() {
    local pid="$1" n=0
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2> /dev/null || return 0
    while kill -0 "$pid" 2> /dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}
