"""One running velmo, driven as a user drives it: clicks on its controls, keys, the File menu,
the save dialog, and texts read back through the clipboard."""

import os
import signal
import subprocess

from xsession import (Clipboard, StepFailed, click, focus, key, log, type_text, visible_windows,
                      wait_for, window_geometry, window_property)

TWIPS_PER_PIXEL = 15
CLIENT_WIDTH, CLIENT_HEIGHT = 7905, 6390  # twips, below the menu bar

# Each control's place in twips (left, top, width, height) from the client area's corner.
PLACES = {
    "Ref": (120, 240, 3980, 3980),
    "Reset": (4320, 240, 1215, 495),
    "Verify": (4320, 960, 1215, 495),
    "Text1": (4320, 1680, 1215, 345),
    "Numeri": (5880, 240, 1935, 5100),
    "txtBlack": (120, 4560, 2535, 375),
    "txtWhite": (3000, 4560, 2535, 375),
    "txtTournament": (120, 5160, 5415, 375),
    "strSequenza": (120, 5760, 5415, 375),
    "OkSeq": (5640, 5760, 615, 375),
}

# The File menu's items as the keyboard reaches them: Open and Save are greyed and skipped.
MENU_DOWNS = {"Save as ...": 1, "Exit": 2}

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")


def program_environment(home):
    """A private home and runtime folder, the X display of the test, UTF-8 text."""
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
        env.pop(name, None)
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_RUNTIME_DIR": runtime,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        "NO_AT_BRIDGE": "1",
    })
    return env


class Velmo:
    def __init__(self, executable, home, name, arguments=()):
        self.name = name
        self.executable = executable
        self.home = home
        self.stderr_path = os.path.join(home, f"{name}.stderr")
        self.clipboard = Clipboard()
        self.main = None
        self.menu_height = 0
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([executable, *arguments], cwd=home,
                                            env=program_environment(home),
                                            stdin=subprocess.DEVNULL, stdout=err, stderr=err)
        log(f"{name}: started {executable} as process {self.process.pid}")

    # ---- the process ----

    def windows(self):
        return visible_windows(self.process.pid)

    def running(self):
        return self.process.poll() is None

    def stderr_text(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def check_running(self, step):
        if not self.running():
            raise StepFailed(f"{step}: the program ended with status {self.process.returncode}"
                             f"\n--- its output ---\n{self.stderr_text()}")

    def wait_exit(self, what):
        wait_for(f"{what}: the program to end", lambda: not self.running(),
                 seen=lambda: f"windows {self.windows()}")
        return self.process.returncode

    def sanitizer_reports(self):
        text = self.stderr_text()
        return [line for line in text.splitlines() if any(m in line for m in SANITIZER_MARKS)]

    def close(self):
        """Ends the program if it still runs, by its own id only."""
        self.clipboard.close()
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    # ---- the main window ----

    def wait_main_window(self):
        def probe():
            self.check_running("waiting for the main window")
            found = [w for w in self.windows() if is_main_window(w)]
            return found[0] if found else None

        self.main = wait_for(f"{self.name}: the main window 'Velmo' to show", probe,
                             seen=lambda: f"visible windows {self.windows()}")
        geometry = window_geometry(self.main) or (0, 0, 0, 0)
        width = round(CLIENT_WIDTH / TWIPS_PER_PIXEL)
        height = round(CLIENT_HEIGHT / TWIPS_PER_PIXEL)
        # The clicks below aim at the controls' places in the client area.
        self.menu_height = geometry[3] - height
        if geometry[2] != width or not 0 < self.menu_height < 80:
            raise StepFailed(f"the main window is {geometry[2]}x{geometry[3]}: not a client area "
                             f"of {width}x{height} below a menu bar")
        log(f"{self.name}: main window {self.main} at {geometry}, menu bar {self.menu_height} px")
        focus(self.main)
        return self.main

    def point(self, control, fx=0.5, fy=0.5):
        """A point of a control, as shares of its width and height, in window coordinates."""
        left, top, width, height = PLACES[control]
        return (round((left + fx * width) / TWIPS_PER_PIXEL),
                round((top + fy * height) / TWIPS_PER_PIXEL) + self.menu_height)

    def cell_point(self, row, col, dx=0, dy=0):
        """The centre of a scoresheet cell (plus dx, dy pixels) in window coordinates."""
        x, y = self.point("Ref", (col + 0.5) / 8, (row + 0.5) / 8)
        return x + dx, y + dy

    def click_control(self, control, button=1):
        self.check_running(f"clicking {control}")
        click(self.main, *self.point(control), button=button)

    def click_cell(self, row, col, button=1, modifiers=()):
        self.check_running(f"clicking cell {chr(65 + col)}{row + 1}")
        click(self.main, *self.cell_point(row, col), button=button, modifiers=modifiers)

    def keys(self, *keys):
        self.check_running(f"pressing {' '.join(keys)}")
        key(*keys)

    def read_focused(self, what):
        return self.clipboard.copy_with(lambda: key("ctrl+a", "ctrl+c"), what)

    def read_box(self, control):
        def press_copy():
            self.click_control(control)
            focus(self.main)
            key("ctrl+a", "ctrl+c")

        return self.clipboard.copy_with(press_copy, f"reading {control}")

    def fill_box(self, control, text, attempts=5):
        """Types over a box's text and reads it back; retries, since xdotool types a character
        missing from the keyboard map by remapping a key, which races with the program."""
        for attempt in range(1, attempts + 1):
            self.click_control(control)
            focus(self.main)
            key("ctrl+a")
            type_text(text)
            seen = self.read_focused(f"reading back {control}")
            if seen == text:
                return
            log(f"{control}: typed {text!r}, the box reads {seen!r} (attempt {attempt})")
        raise StepFailed(f"typing {text!r} into {control}: the box still reads {seen!r}")

    def wait_box(self, control, expected):
        """Polls a box until it reads the expected text."""
        seen = []

        def probe():
            seen[:] = [self.read_box(control)]
            return seen[0] == expected

        wait_for(f"{control} to read {expected!r}", probe, deadline=20,
                 seen=lambda: repr(seen[0]) if seen else "nothing")

    # ---- the menu and the dialogs ----

    def other_windows(self, known):
        return [w for w in self.windows() if w not in known]

    def menu(self, item):
        """Opens the File menu with the mouse and picks an item with the keyboard."""
        self.check_running(f"opening the File menu for {item}")
        for attempt in range(1, 4):
            click(self.main, 20, self.menu_height // 2)
            try:
                wait_for("the File menu to open", lambda: self.other_windows([self.main]),
                         deadline=10)
                break
            except StepFailed:
                log(f"File menu did not open (attempt {attempt})")
        else:
            raise StepFailed(f"the File menu did not open for {item}")
        key(*(["Down"] * MENU_DOWNS[item]), "Return")

    def wait_dialog(self, what, known):
        """A new window of the program, besides the known ones; returns it."""
        def probe():
            self.check_running(what)
            found = self.other_windows(known)
            return found[0] if len(found) == 1 else None

        return wait_for(what, probe, seen=lambda: f"windows {self.windows()}, known {known}")

    def wait_only_main(self, what):
        wait_for(what, lambda: self.windows() == [self.main],
                 seen=lambda: describe_windows(self.windows()))
        focus(self.main)

    def save_as(self, path, filter_index, confirm_replace=False):
        """File > Save as ...: types the path over the proposal, picks the file type (1 Text,
        2 Isaac) and saves. Returns the name the dialog proposed."""
        self.menu("Save as ...")
        dialog = self.wait_dialog("the save dialog to open", [self.main])
        log(f"save dialog {dialog} '{window_property(dialog, 'WM_NAME')}' at "
            f"{window_geometry(dialog)}")
        focus(dialog)
        proposed = self.read_focused("reading the proposed file name")
        for attempt in range(1, 4):
            key("ctrl+a")
            type_text(path)
            seen = self.read_focused("reading back the typed file name")
            if seen == path:
                break
            log(f"file name: typed {path!r}, the box reads {seen!r} (attempt {attempt})")
        else:
            raise StepFailed(f"typing the file name {path!r}: the box reads {seen!r}")
        key("Tab", "Home", *(["Down"] * (filter_index - 1)), "Return")
        if confirm_replace:
            box = self.wait_dialog("the question whether to replace the file",
                                   [self.main, dialog])
            focus(box)
            key("alt+y")
        self.wait_only_main("the save dialog to close with no message left open")
        return proposed

    def exit_by_menu(self):
        self.menu("Exit")
        return self.wait_exit("File > Exit")


def window_type(window):
    """The first of a window's _NET_WM_WINDOW_TYPE atoms: what it wants to be taken for."""
    return window_property(window, "_NET_WM_WINDOW_TYPE").split(",")[0].strip()


def is_main_window(window):
    """Message boxes carry the same title; they are dialogs, the main window a normal one."""
    return (window_property(window, "WM_NAME") == "Velmo"
            and window_type(window) == "_NET_WM_WINDOW_TYPE_NORMAL")


def describe_windows(windows):
    return ", ".join(f"{w} '{window_property(w, 'WM_NAME')}' {window_geometry(w)}"
                     for w in windows) or "none"
