#!/usr/bin/env python3
"""The installer's main job here: an installation under Wine against the
local services, which serve the signed stand-in setup package and play the
statistics host. Prints the exit code, where the log went and what the
services received. Run by tools/setup.sh after the build.

    tools/run_main_job.py            an interactive installation on the
                                     test X server (tools/xvfb.sh): the UI
                                     driver presses Install; screenshots of
                                     the welcome and progress screens
    tools/run_main_job.py --by-hand  the same window on your own $DISPLAY,
                                     for you to press Install (or close it)
    tools/run_main_job.py --silent   a silent installation, no window

The stand-in setup plays a real one's part towards the window: after two
seconds it reports its stages and the import, then closes the window."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
BUILD = os.path.join(REPO, "build")
os.environ.update({
    "LITE_WINE_RUN": os.path.join(REPO, "tools", "wine", "run.sh"),
    "LITE_WINEPREFIX": os.path.join(BUILD, "wineprefix"),
    "LITE_INSTALLER_EXE": os.path.join(BUILD, "lite_installer.exe"),
    "LITE_LAUNCHER_EXE": os.path.join(BUILD, "run_and_report.exe"),
    "LITE_UI_DRIVER_EXE": os.path.join(BUILD, "ui_driver.exe"),
})
sys.path.insert(0, os.path.join(REPO, "test", "blackbox"))
import wine_harness as h  # noqa: E402

SCREENSHOTS = os.path.join(BUILD, "screenshots")
# What the stand-in setup does towards the window (README, "The stand-in
# setup program").
SETUP_PART = {
    "LITE_SETUP_STUB_DELAY_MS": "2000",
    "LITE_SETUP_STUB_MESSAGES":
        "zarvex.lite.set_install_progress:5,"
        "zarvex.lite.set_install_progress:7,"
        "zarvex.lite.set_import_progress:50,"
        "zarvex.lite.set_import_progress:100,"
        "zarvex.lite.close_window",
    "LITE_SETUP_STUB_MESSAGE_INTERVAL_MS": "500",
}
PROGRESS_BAR = 115
INSTALL = 1


def drive_window(env):
    """Starts the installer under the UI driver, saves the welcome screen,
    presses Install, saves the progress screen and waits for the end.
    Returns the exit code and the screenshots' paths."""
    from ui_driver import UiDriver
    shots = []
    with UiDriver() as ui:
        screen = ui.call("screen")
        ui.move_mouse(screen["width"] - 1, screen["height"] - 1)
        pid = ui.start([h.INSTALLER], env=env)
        try:
            window = ui.wait_window(pid, cls="#32770", timeout_ms=120000)
            hwnd = window["hwnd"]
            time.sleep(0.5)  # let the controls finish painting
            path = os.path.join(SCREENSHOTS, "main_job_welcome.png")
            ui.capture(hwnd, path)
            shots.append(path)
            install = [c for c in ui.children(hwnd) if c["id"] == INSTALL]
            if not install:
                print("The window has no Install button.")
            else:
                ui.click(install[0]["hwnd"])
                deadline = time.monotonic() + 60 * h.TIME_SCALE
                while time.monotonic() < deadline:
                    bars = [c for c in ui.children(hwnd)
                            if c["id"] == PROGRESS_BAR and c["visible"]]
                    if bars:
                        time.sleep(0.5)
                        path = os.path.join(SCREENSHOTS,
                                            "main_job_progress.png")
                        ui.capture(hwnd, path)
                        shots.append(path)
                        break
                    time.sleep(0.2)
                else:
                    print("The progress screen did not appear.")
        except AssertionError as error:
            print("The window could not be driven: %s" % error)
        try:
            code = ui.wait_exit(pid, timeout_ms=120000)
        except AssertionError:
            print("The installer did not end within two minutes; ended it.")
            h.wine(["taskkill", "/f", "/pid", str(pid)])
            code = ui.wait_exit(pid, timeout_ms=30000)
    # The driver reads the code unsigned.
    return code - (1 << 32) if code >= 1 << 31 else code, shots


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--silent", action="store_true",
                      help="a silent installation, no window")
    mode.add_argument("--by-hand", action="store_true",
                      help="show the window on your own $DISPLAY")
    args = parser.parse_args()

    check = subprocess.run([h.WINE_RUN, "--check"], capture_output=True,
                           text=True)
    if check.returncode != 0:
        print("Wine cannot run programs here: " + check.stdout.strip())
        return 0
    if not args.silent and not args.by_hand:
        os.environ["DISPLAY"] = subprocess.run(
            [os.path.join(REPO, "tools", "xvfb.sh")], capture_output=True,
            text=True, check=True).stdout.strip()
    if args.by_hand and not os.environ.get("DISPLAY"):
        print("--by-hand shows the window on $DISPLAY, which is not set.")
        return 1
    # The prefix, its server, and the development roots it trusts.
    subprocess.run([h.WINE_RUN, "--prefix", h.PREFIX, "--init"], check=True)
    h.wine([os.path.join(BUILD, "add_root_cert.exe"),
            h.windows_path(os.path.join(h.PKI, "code_signing", "root.pem")),
            h.windows_path(h.TLS_CA)])

    work = tempfile.mkdtemp(prefix="lite-main-job")
    shots = []
    try:
        package = os.path.join(work, "root", "browser", "zarvex",
                               "browser-setup.arc")
        os.makedirs(os.path.dirname(package))
        shutil.copy(os.path.join(BUILD, "browser-setup.arc"), package)
        services = h.start_local_services(os.path.join(work, "root"), work)
        # The stand-in setup records its command line here.
        record = os.path.join(BUILD, "setup_command_line.txt")
        if os.path.exists(record):
            os.remove(record)
        env = {"LITE_SETUP_STUB_RECORD_FILE": h.windows_path(record)}
        try:
            if args.silent:
                print("Running lite_installer.exe --silent under Wine "
                      "(prefix %s)" % h.PREFIX)
                h.EXTRA_ENV.update(env)
                code, _ = h.run_installer("--silent", timeout=600)
            else:
                env.update(SETUP_PART)
                h.EXTRA_ENV.update(env)
                if args.by_hand:
                    print("Running lite_installer.exe on DISPLAY=%s (prefix "
                          "%s): press Install, or close the window"
                          % (os.environ["DISPLAY"], h.PREFIX))
                    run = h.Run(h.INSTALLER, [])
                    code = run.wait(timeout=3600 / h.TIME_SCALE)
                else:
                    print("Running lite_installer.exe under Wine on "
                          "DISPLAY=%s (prefix %s); the UI driver presses "
                          "Install" % (os.environ["DISPLAY"], h.PREFIX))
                    code, shots = drive_window(env)
            services.requests()  # lets the last requests be recorded
        finally:
            services.stop()
        print("exit_code=%d" % code)
        log = h.log_path()
        print("Log file: " + log)
        with open(log, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
        print("\n".join(lines[-15:]))
        if os.path.exists(record):
            print("The setup ran with the command line recorded in " + record)
            with open(record, encoding="utf-8", errors="replace") as f:
                print("  " + f.read().strip())
        else:
            print("The setup did not run.")
        print("The local services received:")
        for request in services.requests():
            print("  %-8s %s %s -> %d" % (request["role"], request["method"],
                                          request["raw_path"][:110],
                                          request["status"]))
        if shots:
            print("Screenshots:")
            for path in shots:
                print("  " + path)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
