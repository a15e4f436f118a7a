"""Driving an X display from the outside: polling, xdotool, the clipboard and screenshots.

Everything that waits polls with a deadline; a step that fails raises StepFailed with what was
being done and what was seen instead."""

import os
import re
import subprocess
import tempfile
import time

POLL_INTERVAL = 0.05
# Generous: a loaded 2-core machine running a sanitizer build is slow, and a poll that succeeds
# returns at once.
DEADLINE = float(os.environ.get("VELMO_E2E_DEADLINE", "60"))
_started = time.monotonic()


class StepFailed(Exception):
    pass


def log(message):
    print(f"[{time.monotonic() - _started:7.2f}s] {message}", flush=True)


def wait_for(what, probe, deadline=None, seen=None):
    """Polls probe() until it returns something true and returns that. On the deadline raises
    StepFailed naming `what` and, if given, seen(): what the last poll found."""
    limit = time.monotonic() + (deadline or DEADLINE)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > limit:
            detail = f"; last seen: {seen()}" if seen else ""
            raise StepFailed(f"{what}: not reached within {deadline or DEADLINE:.0f} s{detail}")
        time.sleep(POLL_INTERVAL)


def run(args, timeout=20, check=True, input_bytes=None):
    """Runs a short command and returns its stdout as text."""
    try:
        done = subprocess.run(args, input=input_bytes, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"{' '.join(args)}: did not finish within {timeout} s") from None
    if check and done.returncode != 0:
        raise StepFailed(f"{' '.join(args)}: exit status {done.returncode}: "
                         f"{done.stderr.decode(errors='replace').strip()}")
    return done.stdout.decode("utf-8", errors="replace")


def xdotool(*args, timeout=20, check=True):
    return run(["xdotool", *[str(a) for a in args]], timeout=timeout, check=check)


def visible_windows(pid, window_class="velmo"):
    """The mapped windows of the process with the given class."""
    out = xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--class",
                  f"^{window_class}$", check=False)
    return [int(w) for w in out.split()]


def window_property(window, name):
    """A text property of a window, "" when it is empty or missing."""
    out = run(["xprop", "-id", str(window), name], check=False)
    if "=" not in out:
        return ""
    value = out.split("=", 1)[1].strip()
    return value[1:-1] if value.startswith('"') and value.endswith('"') else value


def window_geometry(window):
    """(x, y, width, height) on the root window."""
    out = xdotool("getwindowgeometry", "--shell", window, check=False)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    try:
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    except KeyError:
        return None


def focus(window):
    """Gives the window the keyboard focus, retrying: with no window manager the first request
    can be lost while the window is still being mapped."""
    for attempt in range(5):
        try:
            xdotool("windowfocus", "--sync", window, timeout=5)
            return
        except StepFailed as failure:
            last = failure
            log(f"focus on window {window}, attempt {attempt + 1}: {failure}")
    raise StepFailed(f"could not give window {window} the keyboard focus: {last}")


def bind_characters(text):
    """Gives each character of the text beyond ASCII a key of its own in the server's keymap,
    so xdotool types it with that key. Otherwise xdotool binds a spare key for each such
    character and unbinds it straight after, and a program that reads the keymap late sees
    nothing. Call it before the program starts, so the program reads the keymap once."""
    chars = sorted({c for c in text if ord(c) > 127})
    if not chars:
        return
    display = os.environ["DISPLAY"]
    with tempfile.TemporaryDirectory(prefix="velmo-keymap-") as folder:
        path = os.path.join(folder, "keymap.xkb")
        run(["xkbcomp", "-xkb", display, path])
        with open(path, encoding="latin-1") as f:
            keymap = f.read()
        symbols = keymap.index("xkb_symbols")
        end = keymap.index("\n};", symbols)
        keycodes = keymap[keymap.index("xkb_keycodes"):keymap.index("xkb_types")]
        bound = set(re.findall(r"key\s+<(\w+)>", keymap[symbols:end]))
        spare = [name for name in re.findall(r"<(I\d+)>\s*=\s*\d+;", keycodes)
                 if name not in bound]
        if len(spare) < len(chars):
            raise StepFailed(f"no spare keys for {chars} in the keymap")
        keys = "".join(f"\n    key <{name}> {{ [ U{ord(c):04X} ] }};"
                       for name, c in zip(spare, chars))
        with open(path, "w", encoding="latin-1") as f:
            f.write(keymap[:end] + keys + keymap[end:])
        run(["xkbcomp", path, display])
    log(f"keymap: {''.join(chars)} on keys of their own")


def key(*keys, delay=40):
    xdotool("key", "--delay", delay, *keys)


def type_text(text, delay=15):
    xdotool("type", "--delay", delay, "--", text, timeout=60)


def click(window, x, y, button=1, modifiers=()):
    """A click at (x, y) in the window's coordinates, with modifier keys held."""
    xdotool("mousemove", "--window", window, x, y)
    for m in modifiers:
        xdotool("keydown", m)
    try:
        xdotool("click", button)
    finally:
        for m in reversed(modifiers):
            xdotool("keyup", m)


class Clipboard:
    """Reads what a window copies: a sentinel owns the clipboard first, so a copy that never
    happens is told apart from one that copied the same text as before."""

    SENTINEL = "velmo-e2e-sentinel"

    def __init__(self):
        self._owner = None

    def copy_with(self, press_copy, what, attempts=5):
        """Presses copy until the clipboard changes: on a loaded machine the keys can reach a
        window that is not yet (or no longer) focused, and are then lost."""
        self._own_sentinel()
        seen = []

        def probe():
            seen[:] = [self._read()]
            return seen[0] is not None and seen[0] != self.SENTINEL

        for attempt in range(1, attempts + 1):
            press_copy()
            try:
                wait_for(f"{what}: the copy to reach the clipboard", probe, deadline=4,
                         seen=lambda: repr(seen[0]) if seen else "nothing")
                break
            except StepFailed:
                if attempt == attempts:
                    raise
                log(f"{what}: no copy yet, pressing copy again (attempt {attempt + 1})")
        self.close()
        return seen[0]

    def _own_sentinel(self):
        self.close()
        # -quiet keeps xclip in the foreground, so it is our child and ends when the program
        # takes the clipboard over.
        self._owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        self._owner.stdin.write(self.SENTINEL.encode())
        self._owner.stdin.close()
        wait_for("the clipboard to hold the sentinel", lambda: self._read() == self.SENTINEL,
                 deadline=15)

    @staticmethod
    def _read():
        try:
            done = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                  capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return done.stdout.decode("utf-8", errors="replace") if done.returncode == 0 else None

    def close(self):
        if self._owner is not None:
            if self._owner.poll() is None:
                self._owner.kill()
            self._owner.wait()
            self._owner = None


class Image:
    """A screenshot as RGB pixels."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self._pixels = width, height, pixels

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self._pixels[i:i + 3])


def screenshot(path):
    """The whole screen. `import -silent` does not ring the bell; PPM is read without a library."""
    run(["import", "-silent", "-window", "root", "-depth", "8", f"ppm:{path}"], timeout=30)
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise StepFailed(f"screenshot {path}: not an 8-bit PPM ({fields})")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[at + 1:at + 1 + 3 * width * height])
