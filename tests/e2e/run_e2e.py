#!/usr/bin/env python3
"""End-to-end test of the real window: starts the built velmo on the X display of the test (run
it under xvfb-run), drives it with xdotool as a user would, and checks what the user sees and
keeps. Each scenario starts its own program; all of them run, and every failure is reported.

    run_e2e.py --velmo build/velmo --data tests/data [--only NAME ...] [--keep]
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import traceback

# Run from the source tree: leave no compiled modules there.
sys.dont_write_bytecode = True

import scenario_check  # noqa: E402
import scenario_keyboard  # noqa: E402
import scenario_missing_picture  # noqa: E402
import scenario_open  # noqa: E402
import scenario_save  # noqa: E402
import scenario_tournament  # noqa: E402
from games import read_games  # noqa: E402
from velmo_app import Velmo  # noqa: E402
from xsession import StepFailed, log, run  # noqa: E402

SCENARIOS = {
    "save": scenario_save.run,
    "keyboard": scenario_keyboard.run,
    "missing-picture": scenario_missing_picture.run,
    "check": scenario_check.run,
    "open": scenario_open.run,
    "tournament": scenario_tournament.run,
}


class Context:
    """What a scenario works with: the program, the test data, a private folder, and every
    program it started, so each is ended on every way out."""

    def __init__(self, executable, data_dir, temp):
        self.executable = executable
        self.data_dir = data_dir
        self.temp = temp
        self.games = read_games(data_dir)
        self.apps = []

    def start(self, name, executable=None, arguments=()):
        home = os.path.join(self.temp, f"home-{name}")
        os.makedirs(home, exist_ok=True)
        app = Velmo(executable or self.executable, home, name, arguments)
        self.apps.append(app)
        return app

    def finish(self):
        """Ends what still runs and collects sanitizer reports."""
        reports = []
        for app in self.apps:
            app.close()
            reports += [f"{app.name}: {line}" for line in app.sanitizer_reports()]
        self.apps = []
        return reports


def ended_by_signal(signum, _frame):
    raise SystemExit(f"ended by signal {signum}")


def prepare_display():
    if not os.environ.get("DISPLAY"):
        raise StepFailed("no DISPLAY: run this under xvfb-run")
    # Keypad digits are sent as raw key codes and read as digits only with NumLock on.
    run(["numlockx", "on"])
    status = run(["numlockx", "status"], check=False)
    if "on" not in status:
        raise StepFailed(f"NumLock did not turn on: {status.strip()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velmo", required=True, help="the built program")
    parser.add_argument("--data", required=True, help="the test data folder")
    parser.add_argument("--only", nargs="*", choices=sorted(SCENARIOS), help="scenarios to run")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, ended_by_signal)

    executable = os.path.abspath(args.velmo)
    if not os.access(executable, os.X_OK):
        print(f"FAIL: {executable} is not a built program", flush=True)
        return 1
    temp = tempfile.mkdtemp(prefix="velmo-e2e-")
    os.chmod(temp, 0o700)
    failures = []
    ctx = None
    try:
        prepare_display()
        ctx = Context(executable, os.path.abspath(args.data), temp)
        for name in args.only or SCENARIOS:
            log(f"=== {name}")
            try:
                SCENARIOS[name](ctx)
            except (StepFailed, AssertionError) as failure:
                failures.append(f"{name}: {failure}")
                log(f"FAIL {name}: {failure}")
                for app in ctx.apps:
                    if app.stderr_text().strip():
                        log(f"--- output of {app.name} ---\n{app.stderr_text()}")
            except Exception:
                failures.append(f"{name}: {traceback.format_exc()}")
                log(f"FAIL {name}:\n{traceback.format_exc()}")
            failures += [f"{name}: sanitizer: {line}" for line in ctx.finish()]
            if not failures or not failures[-1].startswith(f"{name}:"):
                log(f"ok {name}")
    except StepFailed as failure:
        failures.append(str(failure))
    finally:
        if ctx is not None:
            ctx.finish()
        if args.keep:
            log(f"kept {temp}")
        else:
            shutil.rmtree(temp, ignore_errors=True)

    if failures:
        print("\nFAILED:\n" + "\n".join(f"- {f}" for f in failures), flush=True)
        return 1
    print("\nAll end-to-end scenarios passed.", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
