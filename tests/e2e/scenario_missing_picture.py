"""The program beside a bitmaps/ folder that lacks a picture, or holds one cut short: a message
box, closed with Return, then exit status 1, and the main window never shown."""

import os
import shutil

from velmo_app import is_main_window, window_type
from xsession import StepFailed, focus, key, log, wait_for, window_geometry, window_property

PICTURES = ("verde.bmp", "nera.bmp", "bianca.bmp")
# The empty square is loaded by the reset, a disc by the first verification: both at start-up.
MISSING = ("verde.bmp", "nera.bmp")
# A picture cut to half its length still decodes, into a picture half blank.
CUT = ("verde.bmp",)


def install_without(ctx, missing, cut):
    """A copy of the program in a folder of its own, with every picture but one beside it, or
    with that one cut to half its length."""
    folder = os.path.join(ctx.temp, f"{'cut' if cut else 'without'}-{missing}")
    pictures = os.path.join(folder, "bitmaps")
    os.makedirs(pictures)
    source = os.path.join(os.path.dirname(ctx.executable), "bitmaps")
    for picture in PICTURES:
        if picture != missing:
            shutil.copy2(os.path.join(source, picture), pictures)
        elif cut:
            with open(os.path.join(source, picture), "rb") as whole:
                data = whole.read()
            with open(os.path.join(pictures, picture), "wb") as half:
                half.write(data[: len(data) // 2])
    executable = os.path.join(folder, "velmo")
    shutil.copy2(ctx.executable, executable)
    return executable


def run_without(ctx, missing, cut=False):
    executable = install_without(ctx, missing, cut)
    if cut:
        missing = f"{missing} cut to half"
    app = ctx.start(f"without-{missing}".replace(" ", "-"), executable)
    seen = {}
    main = {}

    def windows_now():
        """The visible windows, each remembered with its title, type and place."""
        found = app.windows()
        for w in found:
            if w not in seen:
                seen[w] = (window_property(w, "_NET_WM_NAME"), window_type(w), window_geometry(w))
                main[w] = is_main_window(w)
        shown = [w for w in found if main[w]]
        if shown:
            raise StepFailed(f"without {missing}: the main window was shown: {seen[shown[0]]}")
        return found

    def box_probe():
        found = windows_now()
        app.check_running(f"without {missing}: waiting for the message")
        return found[0] if len(found) == 1 else None

    box = wait_for(f"without {missing}: the message box", box_probe,
                   seen=lambda: f"windows {seen}")
    title, kind, _ = seen[box]
    if kind != "_NET_WM_WINDOW_TYPE_DIALOG":
        raise StepFailed(f"without {missing}: the window shown is a {kind}, not a message box")
    if title != "Velmo":
        raise StepFailed(f"without {missing}: the message box is titled {title!r}, not 'Velmo'")
    # Its text is in no X property and Qt copies it to the clipboard on Windows only; the
    # wording is left to the tests of the window itself.
    log(f"without {missing}: a message box titled Velmo; closing it with Return")
    focus(box)
    key("Return")

    def ended():
        windows_now()
        return not app.running()

    wait_for(f"without {missing}: the program to end after the message", ended,
             seen=lambda: f"windows {seen}")
    status = app.process.returncode
    if status != 1:
        raise StepFailed(f"without {missing}: the program ended with status {status}, not 1")
    log(f"without {missing}: ended with status {status}, no main window shown")


def run(ctx):
    for missing in MISSING:
        run_without(ctx, missing)
    for cut in CUT:
        run_without(ctx, cut, cut=True)
