# A private Wayland desktop for the hand checks that run Wayland terminals,
# for them to source: sway with no screen and no input device, and one
# virtual keyboard (tests/posix/wayland_keys.cpp) that types into it for the
# whole run. sway will not run as root; there it runs as a user of its own,
# made for the run and removed after it. Needs sway, libwayland-dev and
# libxkbcommon-dev.
# shellcheck shell=bash

wayland_sway_pid=
wayland_keys_pid=
wayland_user=
wayland_runtime=
# The socket of the desktop, for its clients alone: some X terminals would
# go to it too if it were in the environment.
wayland_display=

# wayland_start FOLDER: builds the keyboard into FOLDER and starts sway and
# the keyboard. False, with a line on standard error, where it cannot.
wayland_start() {
  local folder=$1 socket
  if ! g++ -std=c++20 -O1 -o "$folder/wayland_keys" tests/posix/wayland_keys.cpp \
    -lwayland-client -lxkbcommon; then
    echo "wayland: the keyboard did not build (libwayland-dev, libxkbcommon-dev)" >&2
    return 1
  fi
  wayland_runtime=$(mktemp -d -t wayland-check.XXXXXX)
  local run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    wayland_user=teskaro-sway-$$
    useradd --system --no-create-home --shell /usr/sbin/nologin "$wayland_user" || {
      wayland_user=
      return 1
    }
    chown "$wayland_user" "$wayland_runtime"
    run_as=(runuser -u "$wayland_user" --)
  fi
  chmod 700 "$wayland_runtime"
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1280x800' \
    'default_border none' 'focus_follows_mouse no' >"$wayland_runtime/config"
  chmod 644 "$wayland_runtime/config"
  setsid "${run_as[@]}" env -i PATH="$PATH" HOME="$wayland_runtime" \
    XDG_RUNTIME_DIR="$wayland_runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$wayland_runtime/config" >"$folder/sway.log" 2>&1 &
  wayland_sway_pid=$!
  for _ in $(seq 200); do
    socket=$(find "$wayland_runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    [ -n "$socket" ] && break
    sleep 0.05
  done
  if [ -z "$socket" ]; then
    echo "wayland: sway did not start" >&2
    tail -n 3 "$folder/sway.log" >&2
    return 1
  fi
  # A path, so that the clients keep a runtime folder of their own.
  wayland_display=$socket
  coproc WAYLAND_KEYS { wayland_run "$folder/wayland_keys"; }
  wayland_keys_pid=$!
  local reply=
  read -r -t 10 -u "${WAYLAND_KEYS[0]}" reply || true
  if [ "$reply" != ok ]; then
    echo "wayland: the keyboard did not start" >&2
    return 1
  fi
}

# wayland_input ACTION ARGUMENT: "key ctrl+F1" or "type TEXT", as
# tests/posix/wayland_keys.cpp reads them; back once the compositor has it.
wayland_input() {
  local reply=
  printf '%s %s\n' "$1" "$2" >&"${WAYLAND_KEYS[1]}"
  read -r -t 10 -u "${WAYLAND_KEYS[0]}" reply && [ "$reply" = ok ]
}

# wayland_run COMMAND...: COMMAND as a client of the desktop.
wayland_run() { WAYLAND_DISPLAY=$wayland_display "$@"; }

# typed WAYLAND ACTION ARGUMENT: xdotool's ACTION (key or type) on the X
# display, or on the Wayland desktop where WAYLAND is not empty.
typed() {
  if [ -n "$1" ]; then wayland_input "$2" "$3"; else xdotool "$2" "$3"; fi
}

wayland_stop() {
  if [ -n "$wayland_keys_pid" ]; then
    kill "$wayland_keys_pid" 2>/dev/null || true
    wait "$wayland_keys_pid" 2>/dev/null || true
  fi
  if [ -n "$wayland_sway_pid" ]; then
    kill -- -"$wayland_sway_pid" 2>/dev/null || true
    wait "$wayland_sway_pid" 2>/dev/null || true
  fi
  [ -z "$wayland_user" ] || userdel "$wayland_user" 2>/dev/null || true
  [ -z "$wayland_runtime" ] || rm -rf "$wayland_runtime"
  wayland_keys_pid=''
  wayland_sway_pid=''
  wayland_user=''
  wayland_runtime=''
  wayland_display=''
}
