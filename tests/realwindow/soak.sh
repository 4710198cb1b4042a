#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a real window fed random keys for a while: arrows, Space,
# Pause and F2 (its question answered with Esc); the difficulty dialog and
# the win and lose dialogs are answered by a click on the button that plays
# on («Игра», «Да»). At the end the game must
# still run, no message box may have come up, its output must hold no error,
# and its resident memory may not have grown by 1 MB after the first minute.
#   KRSHLN_RW_SOAK_SECONDS  how long to play (120; 1800 for a long run)
#   KRSHLN_RW_SOAK_PROGRAM  the program to run (the installed /usr/games/krshln
#                           when it exists, else the build's)
#   KRSHLN_RW_SOAK_SEED     seed of the key sequence (random)
. "$(dirname "$0")/common.bash"

SECONDS_TO_PLAY=${KRSHLN_RW_SOAK_SECONDS:-120}
if [ -n "${KRSHLN_RW_SOAK_PROGRAM:-}" ]; then
    KRSHLN_BIN=$KRSHLN_RW_SOAK_PROGRAM
elif [ -x /usr/games/krshln ]; then
    KRSHLN_BIN=/usr/games/krshln
fi
SEED=${KRSHLN_RW_SOAK_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
RANDOM=$SEED

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
# The middle of the button that plays on, in each dialog's own pixels (its form: «Игра» in a
# panel at 8,472; «Да» of the win and the lose dialog).
declare -A PLAY_BUTTON=(
    ["$DIALOG"]="284 496"
    ["Вы выиграли !"]="188 238"
    ["Вы проиграли"]="62 190"
)

fail() {
    echo "FAIL (seed $SEED, ${elapsed:-0} s): $*" >&2
    [ -f "$RW_OUT/game.log" ] && sed 's/^/  game: /' "$RW_OUT/game.log" | tail -n 20 >&2
    exit 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$RW_GAME_PID/status"; }

focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; }

# Weighted like a player: mostly walking and lifting, now and then a pause or
# a new-game question.
random_key() {
    local pick=$((RANDOM % 100))
    if [ "$pick" -lt 20 ]; then
        echo Left
    elif [ "$pick" -lt 40 ]; then
        echo Right
    elif [ "$pick" -lt 60 ]; then
        echo Up
    elif [ "$pick" -lt 67 ]; then
        echo Down
    elif [ "$pick" -lt 92 ]; then
        echo space
    elif [ "$pick" -lt 96 ]; then
        echo Pause
    else
        echo F2
    fi
}

rw_start_x 1024 768
rw_start_game
rw_wait_window "$DIALOG" >/dev/null || fail "no difficulty dialog"
start=$(date +%s)
elapsed=0
baseline_at=60
[ "$SECONDS_TO_PLAY" -lt 90 ] && baseline_at=$((SECONDS_TO_PLAY / 2))
baseline=
keys=0
answers=0

while [ "$elapsed" -lt "$SECONDS_TO_PLAY" ]; do
    rw_game_running || fail "the game ended"
    # Every visible window, by title: the one on top decides what to send.
    target=
    target_title=
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        title=$(xdotool getwindowname "$id" 2>/dev/null || true)
        case $title in
        "$MAIN") [ -z "$target" ] && target=$id && target_title=$title ;;
        "$DIALOG" | "Вы выиграли !" | "Вы проиграли" | "Новая игра" | "Выход из программы")
            target=$id
            target_title=$title
            ;;
        "") ;;
        *)
            rw_screenshot soak-unexpected
            fail "a window titled '$title' came up"
            ;;
        esac
    done
    if [ -n "$target" ]; then
        focus "$target"
        case $target_title in
        "$MAIN")
            rw_key "$(random_key)"
            keys=$((keys + 1))
            ;;
        "Новая игра" | "Выход из программы")
            rw_key Escape
            answers=$((answers + 1))
            ;;
        *)
            # A click, not Enter: keys meant for the field may have reached the dialog as it
            # came up, an arrow moving the focus to «Нет» or «Выход», which Enter would press.
            read -r bx by <<<"${PLAY_BUTTON[$target_title]}"
            xdotool mousemove --window "$target" "$bx" "$by" click 1
            answers=$((answers + 1))
            ;;
        esac
    fi
    sleep "0.$(printf '%02d' $((RANDOM % 30 + 2)))"
    elapsed=$(($(date +%s) - start))
    if [ -z "$baseline" ] && [ "$elapsed" -ge "$baseline_at" ]; then
        baseline=$(rss_kb) || fail "no memory figure"
    fi
done

rw_game_running || fail "the game ended"
final=$(rss_kb) || fail "no memory figure at the end"
growth=$((final - ${baseline:-$final}))
echo "soak: seed $SEED, $elapsed s, $keys keys, $answers dialog answers, VmRSS ${baseline} kB after ${baseline_at} s, ${final} kB at the end"
if grep -qi "error" "$RW_OUT/game.log"; then
    fail "the game's output holds an error"
fi
[ "$growth" -lt 1024 ] || fail "resident memory grew by $growth kB after the first minute"
echo "soak: ok"
