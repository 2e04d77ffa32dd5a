#!/usr/bin/python3
# A GTK 3 window for the control-pick tests: buttons drawn with a 1-pixel magenta border on
# green, one of them nested deep in boxes and frames, on a white window. Prints "ready" and
# the X window id once the window is drawn; runs until stdin is closed.
#   gtk_buttons.py <title> <x> <y>
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk, Gdk  # noqa: E402

STYLE = b"""
window, box, frame, grid { background-color: #ffffff; background-image: none; }
frame > border { border: none; }
button {
    margin: 0; padding: 6px; border: 1px solid #ff00ff; border-radius: 0;
    background-color: #00ff00; background-image: none; box-shadow: none; outline-width: 0;
    color: #000000; text-shadow: none; -gtk-icon-shadow: none;
}
entry {
    margin: 0; border: 1px solid #ff00ff; border-radius: 0; background-color: #ffff00;
    background-image: none; box-shadow: none; outline-width: 0;
}
"""


def button(label):
    widget = Gtk.Button(label=label)
    widget.set_can_focus(False)
    return widget


def nest(widget, levels):
    """Widget inside Levels boxes and frames, each with a margin of its own."""
    for level in range(levels):
        holder = Gtk.Frame() if level % 2 else Gtk.Box()
        holder.set_margin_start(3)
        holder.set_margin_top(2)
        holder.add(widget)
        widget = holder
    return widget


def main():
    title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    provider = Gtk.CssProvider()
    provider.load_from_data(STYLE)
    Gtk.StyleContext.add_provider_for_screen(
        Gdk.Screen.get_default(), provider, Gtk.STYLE_PROVIDER_PRIORITY_USER)
    window = Gtk.Window(title=title)
    window.move(x, y)
    window.set_default_size(360, 220)
    column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=12)
    column.set_border_width(10)
    column.pack_start(button("Plain"), False, False, 0)
    column.pack_start(nest(button("Deep"), 6), False, False, 0)
    entry = Gtk.Entry()
    entry.set_text("Text")
    column.pack_start(entry, False, False, 0)
    window.add(column)
    window.connect("destroy", Gtk.main_quit)

    # Once a frame has been painted after the window was mapped, its pixels are there.
    def mapped(*_):
        clock = window.get_frame_clock()
        painted = []

        def after_paint(*_):
            if not painted:
                painted.append(clock.disconnect(handler))
                GLib.timeout_add(100, announce)

        handler = clock.connect("after-paint", after_paint)
        window.queue_draw()
        return False

    def announce():
        print("ready", window.get_window().get_xid(), flush=True)
        return False

    window.connect("map-event", mapped)

    def on_stdin(*_):
        if not sys.stdin.buffer.read1(64):
            Gtk.main_quit()
            return False
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.IO_IN | GLib.IO_HUP, on_stdin)
    window.show_all()
    Gtk.main()


main()
