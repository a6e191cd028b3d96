# Shared by the window tests; sourced, not run.

# Skips the test (exit 77) when one of the tools is not installed.
e2e_require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

# Starts openbox on the current display and waits until it runs: desktop
# full screen needs a window manager that knows it, as any desktop has. A
# loaded machine may take a while to start it; without it full screen would
# fail later for no visible reason. Sets wm_pid.
e2e_start_window_manager() {
    local log=$1
    openbox --sm-disable >"$log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.05
    done
    echo "FAIL: the window manager did not start"
    cat "$log" 2>/dev/null || true
    exit 1
}

# Leak checks on (the window programs turn them off by default), with the
# suppressions for the system libraries.
e2e_sanitizer_env() {
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# A fresh WORK directory, the window manager in it, SDL's software paths,
# the event log on stderr and the leak checks: what a window test starts from.
e2e_start_session() {
    local work=$1
    rm -rf "$work"
    mkdir -p "$work"
    e2e_start_window_manager "$work/openbox.log"
    export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 NOVARI_LOG=1
    e2e_sanitizer_env
}

# Runs the command (the calling script again) on an X server of its own and
# exits with its status. Xvfb picks a free display itself and says which
# (-displayfd), so tests started side by side never race for one, as
# xvfb-run -a can. NOVARI_E2E_INSIDE tells the script it runs inside.
e2e_run_in_xvfb() {  # SCREEN (WxHxDEPTH) COMMAND...
    local screen=$1 dir xvfb status=0
    shift
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb=$!
    for _ in $(seq 200); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$dir/display" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$dir/xvfb.log"
        kill "$xvfb" 2>/dev/null || true
        rm -rf "$dir"
        exit 1
    fi
    DISPLAY=":$(head -n 1 "$dir/display")" NOVARI_E2E_INSIDE=1 "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$dir"
    exit "$status"
}

# Polls until COMMAND succeeds (about 10 seconds at most: other tests may
# share the processors), else calls the script's fail with WHAT. No fixed
# waits: a loaded machine only makes it slower.
poll() {
    local what=$1
    shift
    for _ in $(seq 200); do
        if "$@" 2>/dev/null; then return 0; fi
        sleep 0.05
    done
    fail "$what"
}

# The colour (RRGGBB) at X Y of the window $wid. The capture stays in
# $work/e2e_poll.png, for a script that keeps it as a screenshot.
window_pixel() {
    import -window "$wid" "$work/e2e_poll.png" 2>/dev/null &&
        convert "$work/e2e_poll.png" -format "%[hex:p{$1,$2}]" info:
}
pixel_is() { [ "$(window_pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { local p; p=$(window_pixel "$1" "$2") && [ "$p" != "$3" ]; }

# Sets wid to the first visible window whose name starts with PATTERN.
e2e_find_window() { wid=$(xdotool search --onlyvisible --name "^$1" | head -1) && [ -n "$wid" ]; }

# The game polls keys and buttons: a press and release that both arrive in
# one pass would go unseen, so each is held a moment, as a hand holds it.
# KEY (an xdotool key name) or the left button, to the window $wid. A
# program may end on the press: the release then finds no window.
e2e_press() {
    xdotool keydown --window "$wid" "$1"
    sleep 0.1
    xdotool keyup --window "$wid" "$1" 2>/dev/null || true
}
e2e_click() {
    xdotool mousedown --window "$wid" 1
    sleep 0.1
    xdotool mouseup --window "$wid" 1 2>/dev/null || true
}

# Waits until the event log $log (NOVARI_LOG's lines) has COUNT lines holding
# TEXT, else (after about 20 seconds, or SECONDS) calls the script's fail.
wait_log() {  # TEXT COUNT [SECONDS]
    for _ in $(seq $((${3:-20} * 20))); do
        [ "$(grep -cF -- "$1" "$log" || true)" -ge "$2" ] && return 0
        sleep 0.05
    done
    fail "the log never showed '$1' ($2 times)"
}

# Sets wid to the window named NAME once it is there, moved to the top left
# corner and focused, else calls the script's fail.
e2e_wait_window() {  # NAME
    for _ in $(seq 200); do
        wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    [ -n "$wid" ] || fail "no window"
    xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
