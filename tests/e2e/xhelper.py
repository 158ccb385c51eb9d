#!/usr/bin/env python3
"""Small X11 helpers for the end-to-end run, needing nothing beyond Python and libX11.

  xhelper.py close WINDOW           ask a window to close, as its close box would
                                    (WM_DELETE_WINDOW; there is no window manager)
  xhelper.py find-icon SHOT.rgb WIDTH HEIGHT ICON.rgba SIZE [LEFT TOP RIGHT BOTTOM]
                                    print the centre "x y" of an icon on a raw RGB screenshot
  xhelper.py check-bmp FILE         check the saved design: 501x490, 24 bits, a dark text
"""
import ctypes
import struct
import sys


def close_window(window_id):
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):  # XEvent is 24 longs
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window_id
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def find_icon(shot_file, width, height, icon_file, size, area):
    shot = open(shot_file, "rb").read()
    icon = open(icon_file, "rb").read()
    # Only the icon's fully opaque pixels are compared: the others blend with the button.
    opaque = [(x, y, icon[(y * size + x) * 4:(y * size + x) * 4 + 3])
              for y in range(size) for x in range(size) if icon[(y * size + x) * 4 + 3] == 255]
    if not opaque:
        sys.exit("the icon has no opaque pixel")
    left, top, right, bottom = area if area else (0, 0, width, height)
    for oy in range(max(0, top), min(bottom, height - size) + 1):
        for ox in range(max(0, left), min(right, width - size) + 1):
            for x, y, rgb in opaque:
                at = ((oy + y) * width + ox + x) * 3
                if any(abs(shot[at + i] - rgb[i]) > 3 for i in range(3)):
                    break
            else:
                print(ox + size // 2, oy + size // 2)
                return
    sys.exit("icon not found")


def check_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        sys.exit(f"{path} is not a Windows bitmap")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if (width, abs(height), bits) != (501, 490, 24):
        sys.exit(f"{path}: {width}x{abs(height)}, {bits} bits per pixel; expected 501x490, 24")
    stride = (width * 3 + 3) & ~3

    def pixel(x, y):
        row = (abs(height) - 1 - y) if height > 0 else y
        at = offset + row * stride + x * 3
        b, g, r = data[at:at + 3]
        return r, g, b

    # A new text stands near the top of the ring, centred on column 238: this area lies
    # clear of the ring's edge, so anything dark in it is the text.
    dark = sum(1 for y in range(30, 61) for x in range(215, 286) if max(pixel(x, y)) < 100)
    if dark < 20:
        sys.exit(f"{path}: no text in the saved design ({dark} dark pixels where it should be)")
    print(f"{path}: 501x490, 24 bits, {dark} dark text pixels")


def main(argv):
    if len(argv) >= 3 and argv[1] == "close":
        close_window(int(argv[2], 0))
    elif len(argv) in (7, 11) and argv[1] == "find-icon":
        area = tuple(int(v) for v in argv[7:11]) if len(argv) == 11 else None
        find_icon(argv[2], int(argv[3]), int(argv[4]), argv[5], int(argv[6]), area)
    elif len(argv) == 3 and argv[1] == "check-bmp":
        check_bmp(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
