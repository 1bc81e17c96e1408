# Sourced: starts a private X server when no display is set (Wine needs one for any window,
# hidden ones too) and exports DISPLAY; XVFB_PID is set when one was started. Xvfb picks a free
# display number itself, so runs side by side do not collide. scripts/statewm.py keeps the
# window state there that Wine waits for at every closed window (it ends with the server).
XVFB_PID=""
if [ -z "${DISPLAY:-}" ]; then
  _fifo="$(mktemp -u)"; mkfifo "$_fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$_fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r _disp <"$_fifo"; rm -f "$_fifo"
  export DISPLAY=":$_disp"
  python3 "$(dirname "${BASH_SOURCE[0]}")/statewm.py" >/dev/null 2>&1 &
fi
