#!/usr/bin/env python3
"""Keeps the ICCCM window state (WM_STATE) of top-level windows on the private test display.

Wine waits up to 2 s at every hiding or destruction of a visible top-level window for a window
manager to mark the window withdrawn; a bare X server (scripts/xvfb.sh) has none, so every
closed window cost the suite two seconds. This watcher only writes that property as windows are
mapped and unmapped. It redirects nothing: windows are placed, stacked and focused exactly as
without it, so what they show and do is unchanged.
    scripts/statewm.py        (DISPLAY names the server; runs until the server goes)
"""
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
Bool = ctypes.c_int

UnmapNotify, MapNotify = 18, 19            # event types (X.h)
SubstructureNotifyMask = 1 << 19
PropModeReplace = 0
WithdrawnState, NormalState = 0, 1


class XMapEvent(ctypes.Structure):          # also the layout of XUnmapEvent's first fields
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", Bool),
                ("display", ctypes.c_void_p), ("event", Window), ("window", Window),
                ("override_redirect", Bool)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", XMapEvent), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IO_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Bool]
x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_void_p, ctypes.c_int]
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x11.XSetIOErrorHandler.argtypes = [IO_ERROR_HANDLER]


@ERROR_HANDLER
def ignore_error(display, error):
    # a window may be destroyed before its property is written: nothing to do about it
    return 0


@IO_ERROR_HANDLER
def server_gone(display):
    sys.exit(0)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("statewm: cannot open the display")
    x11.XSetErrorHandler(ignore_error)
    x11.XSetIOErrorHandler(server_gone)
    root = x11.XDefaultRootWindow(display)
    wm_state = x11.XInternAtom(display, b"WM_STATE", False)
    x11.XSelectInput(display, root, SubstructureNotifyMask)
    event = XEvent()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MapNotify and not event.map.override_redirect:
            state = NormalState
        elif event.type == UnmapNotify:
            state = WithdrawnState
        else:
            continue
        data = (ctypes.c_long * 2)(state, 0)  # the state and no icon window
        x11.XChangeProperty(display, event.map.window, wm_state, wm_state, 32, PropModeReplace, data, 2)
        x11.XFlush(display)


if __name__ == "__main__":
    main()
