#!/usr/bin/env bash
# novari-kit hgo play on a real window under Xvfb, on a small scenario over
# the demo medium's pictures and frame tiles: the framed message window
# shows its Japanese text character by character, a click goes on, the
# next picture dissolves in, Esc in the click wait hides the window until a
# key and then opens the system menu; a choice menu's highlight follows
# the arrow keys and the pointer, and a click chooses; the system menu's
# back-to-title question (a prompt over a yes/no menu) answered yes ends the
# scenario with status 0, and closing the window quits. The shots
# play_*.png stay in WORK_DIR for a person to look at.
#
# usage: run_play_e2e.sh NOVARI_KIT DEMO_MEDIUM WORK_DIR   (exit 77: skipped)
set -euo pipefail
kit=$1
demo=$2
work=$3
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi
[ -f "$demo/bank00.itw" ] && [ -f "$demo/EDOFILE.PAK" ] || { echo "skipped: no demo medium at $demo"; exit 77; }
mkdir -p "$work"
e2e_start_window_manager "$work/play_openbox.log"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
export NOVARI_PREFIX="$work/play_prefix"
medium="$work/play_medium"
rm -rf "$medium"
mkdir -p "$medium"
cp "$demo/bank00.itw" "$demo/EDOFILE.PAK" "$medium/"
cd "$work"

fail() {
    echo "FAIL: $*"
    [ -f play.stderr ] && cat play.stderr
    exit 1
}

# The demo's room (480 x 300 at the origin, so the framed window below it),
# then its beach dissolved in.
cat >play.src <<'SRC'
*MAIN
fadeout 0
show "@a:room", 0, 0, 0
fadein 1
@WAWA_FLG = 4
「こんにちは。ここは海の見える小さな町です。」\P
show "@a:beach", 0, 0, 1
波の音が、遠くから聞こえてくる。\P
@R = choose WHERE
if @R == 3
  bg "@a:stage"
  show "@a:room", 0, 0, 0
end
部屋に戻ってきた。\P
stop
menu WHERE
  item "浜辺を歩く"
    return 1
  end
  item "灯台へ行く"
    return 2
  end
  item "家に帰る"
    return 3
  end
end
SRC
"$kit" hgo compile play.src "$medium/E2EPLAY.HGO" || fail "compile"

"$kit" hgo play @b:e2eplay --data "$medium" 2>play.stderr &
pid=$!
trap 'kill "$pid" "$wm_pid" 2>/dev/null || true' EXIT
find_window() { e2e_find_window 'novari-kit hgo play'; }
wid=""
poll "no window" find_window
xdotool windowfocus --sync "$wid" 2>/dev/null || true
# The client area (640 x 400, no menu strip) is the bottom of the window.
shot() { import -window "$wid" "$1"; }
# The pixel at picture position X Y of a shot, as "r,g,b".
colour_at() {
    local height
    height=$(convert "$1" -format "%h" info:)
    local y=$(($3 + height - 400))
    convert "$1" -format "%[fx:int(255*u.p{$2,$y}.r)],%[fx:int(255*u.p{$2,$y}.g)],%[fx:int(255*u.p{$2,$y}.b)]" info:
}
# Pixels of the first text line that are not the window's fill colour.
text_pixels() {
    local height fill
    height=$(convert "$1" -format "%h" info:)
    fill=$(colour_at "$1" 600 370)
    convert "$1" -crop "600x18+16+$((height - 400 + 322))" +repage -fill black -opaque "rgb($fill)" \
        -fill white +opaque black -format "%[fx:int(mean*w*h)]" info:
}
# Whether the blinking click-wait marker shows (two columns left of the
# window's right edge, on its last line): white pixels there.
marker_shows() {
    local height
    height=$(convert "$1" -format "%h" info:)
    [ "$(convert "$1" -crop "16x18+608+$((height - 400 + 360))" +repage -fill black +opaque white \
        -format "%[fx:int(mean*w*h)]" info:)" -gt 0 ]
}
# Waits for the marker (it blinks: on for 24 ticks, off for 19).
wait_marker() { shot play_wait.png && marker_shows play_wait.png; }
click() {
    xdotool mousemove --window "$wid" 320 200
    e2e_click
}

# The framed window opens below the picture and fills with text.
framed() { shot play_frame.png && [ "$(colour_at play_frame.png 600 370)" != "0,0,0" ]; }
poll "the framed message window did not open" framed
fill=$(colour_at play_frame.png 600 370)
counts=()
for i in $(seq 100); do
    shot "play_typing_$i.png"
    counts+=("$(text_pixels "play_typing_$i.png")")
    if marker_shows "play_typing_$i.png"; then break; fi
done
distinct=$(printf '%s\n' "${counts[@]}" | grep -v '^0$' | sort -u | wc -l)
[ "$distinct" -ge 3 ] || fail "the text did not appear character by character: ${counts[*]}"
mv "play_typing_$((${#counts[@]} / 2)).png" play_typing.png 2>/dev/null || true
rm -f play_typing_*.png
echo "ok: framed window, text appears character by character (${counts[*]})"

# Esc in the click wait shows the picture behind the window until a key.
poll "no click-wait marker" wait_marker
room=$(colour_at play_frame.png 300 100)
e2e_press Escape
hidden() { shot play_peek.png && [ "$(colour_at play_peek.png 600 370)" != "$fill" ]; }
poll "Esc did not hide the window" hidden
e2e_press space
shown_again() { shot play_back.png && [ "$(colour_at play_back.png 600 370)" = "$fill" ]; }
poll "a key did not bring the window back" shown_again
echo "ok: Esc peeks behind the window"
# Then the system menu (a frame right of the picture, over black); Esc
# cancels it and the click wait goes on.
menu_up() { shot play_system_menu.png && [ "$(colour_at play_system_menu.png 520 270)" != "0,0,0" ]; }
poll "no system menu after the peek" menu_up
e2e_press Escape
menu_gone() { shot play_menu_gone.png && [ "$(colour_at play_menu_gone.png 520 270)" = "0,0,0" ]; }
poll "Esc did not close the system menu" menu_gone
echo "ok: the system menu opens after the peek and Esc closes it"

# A click goes on: the beach dissolves in (six ticks: too quick for a shot
# to catch reliably).
poll "no click-wait marker after the peek" wait_marker
click
beach() { shot play_beach.png && [ "$(colour_at play_beach.png 300 100)" != "$room" ]; }
poll "the next picture did not come" beach
echo "ok: picture changed"

# The next click wait, then the choice menu.
more_text() { shot play_text2.png && [ "$(text_pixels play_text2.png)" -gt 0 ]; }
poll "no text on the beach" more_text
poll "no click-wait marker on the beach" wait_marker
beach=$(colour_at play_beach.png 300 100)
click
# Three lines against the right side, rows 12 to 14 (pixels 240..299),
# units 29..38 (pixels 464..623). The left end of a line shows the
# highlight bar or the frame's fill. The pointer (at the middle of the
# picture) is off the menu, so the keys work it, line 0 first.
line_colour() { colour_at "$1" 470 $((250 + 20 * $2)); }
menu_shot() { shot play_menu.png && [ "$(line_colour play_menu.png 0)" != "$(line_colour play_menu.png 1)" ]; }
poll "no choice menu with its first line highlighted" menu_shot
bar=$(line_colour play_menu.png 0)
menu_fill=$(line_colour play_menu.png 1)
e2e_press Down
moved() {
    shot play_menu_key.png && [ "$(line_colour play_menu_key.png 1)" = "$bar" ] &&
        [ "$(line_colour play_menu_key.png 0)" = "$menu_fill" ]
}
poll "Down did not move the highlight to the second line" moved
xdotool mousemove --window "$wid" 540 290
pointed() {
    shot play_menu_mouse.png && [ "$(line_colour play_menu_mouse.png 2)" = "$bar" ] &&
        [ "$(line_colour play_menu_mouse.png 1)" = "$menu_fill" ]
}
poll "the pointer on the third line did not highlight it" pointed
echo "ok: the menu's highlight follows the keys and the pointer"
e2e_click
xdotool mousemove --window "$wid" 100 100
room_again() { shot play_chosen.png && [ "$(colour_at play_chosen.png 300 100)" = "$room" ]; }
poll "choosing the third line did not lead back to the room" room_again
echo "ok: a click chose the third line"

# Esc, a key, then the system menu's last line: the question whether to go
# back to the title, a prompt on line 9 over a yes/no menu at unit 27, row 14.
poll "no click-wait marker in the room" wait_marker
e2e_press Escape
poll "Esc did not hide the window in the room" hidden
e2e_press space
poll "no system menu in the room" menu_up
e2e_press Down
e2e_press Down
e2e_press Return
# The prompt frame covers the picture at (150, 190); the yes line of the
# question (pixels 432..623, 280..299) is highlighted first.
question() {
    shot play_question.png && [ "$(colour_at play_question.png 150 190)" != "$(colour_at play_frame.png 150 190)" ] &&
        [ "$(colour_at play_question.png 440 290)" = "$bar" ]
}
poll "no prompt and yes/no question" question
e2e_press Down
no_line() { shot play_question_no.png && [ "$(colour_at play_question_no.png 440 310)" = "$bar" ]; }
poll "Down did not move to いいえ" no_line
e2e_press Up
poll "Up did not move back to はい" question
echo "ok: the prompt and the yes/no question"
e2e_press Return
gone() { ! kill -0 "$pid"; }
poll "はい did not end the scenario" gone
# The program ended on the press: the release found no window, and the key
# would stay held for the next program.
xdotool keyup Return 2>/dev/null || true
wait "$pid" || fail "hgo play ended with $?"
echo "ok: はい ends the scenario and the run"

# Closing the window quits.
"$kit" hgo play @b:e2eplay --data "$medium" 2>play.stderr &
pid=$!
wid=""
poll "no window the second time" find_window
poll "no click-wait marker the second time" wait_marker
# The window manager's close (Alt+F4 to the focused window), as a player does.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key alt+F4
poll "closing the window did not quit" gone
wait "$pid" || true
echo "ok: closing the window quits"
