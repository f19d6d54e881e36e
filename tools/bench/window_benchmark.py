#!/usr/bin/env python3
"""Time from the installer's start to its welcome screen painted, against a
bare dialog under the same Wine, and where the package download stands by
then.

  tools/bench/window_benchmark.py [--quick] [--runs N] [--offline]

Each round runs `lite_installer.exe` (interactive: the main window's
welcome screen, against the local services serving the signed stand-in
setup, as tools/run_main_job.py runs it) and bare_dialog.exe (a plain modal
dialog of the same size painted in one colour), in an order that turns from
round to round, after one warm-up round. window_probe.exe starts each
program (CreateProcessW, from inside the build's prefix, as a shell would)
and looks every 2 ms for its visible "#32770" window and for pixels on the
screen that show it painted; then it terminates the program. The installer
counts as painted when the logo's yellow emblem, the background picture and
the Install button are on the screen; the bare dialog when its colour is.
Before each installer round the prefix is put back to a first run's state
(no log, temporary files, user id or registry values of ours).

The report gives median [min-max] of the times to visible and to painted
and the ratio of the painted medians; the installer's start from its log's
times (the main thread's) to the window's parts painted; how long each
window was on the screen unpainted; then, from the installer's log and the
local services' record of the package's answer, when its controller
started the download and connected against when the welcome screen was
painted. With --offline the installer runs without the local services
(every connection refused at once), to show what the download's work costs
the window.

Needs a built tree (tools/setup.sh --build). Every run is bounded (the
probe gives up after 30 s; each Wine process is killed after 2 minutes).
"""

import argparse
import datetime
import glob
import os
import shutil
import statistics
import sys
import tempfile

import bench_util as b
from bench_util import h
from ui_driver import quote_argument

PROCESS_TIMEOUT_S = 120
INSTALLER_NAME = "lite_installer.exe (welcome screen)"
BARE_NAME = "bare_dialog.exe"
PROBE_TIMEOUT_MS = 30000
POLL_MS = 2

# The welcome screen at scale 1, client coordinates: a pixel of the logo's
# emblem (yellow, drawn over the background), one of the background picture
# (night blue: neither black nor white, which is what an unpainted window
# shows) and one of the Install button's yellow face (a child control,
# painted after the window itself).
INSTALLER_PIXELS = [
    ("logo", "68,60,FFCC00,40"),
    ("background", "150,20,000000,24,not"),
    ("background", "150,20,FFFFFF,24,not"),
    ("Install button", "570,312,F0B914,40"),
]
# test/helpers/bare_dialog.cc's kColour, near two corners and the middle.
BARE_COLOUR = "2E8B57"
BARE_PIXELS = [("colour", "%d,%d,%s,8" % (x, y, BARE_COLOUR))
               for x, y in ((5, 5), (364, 200), (722, 394))]

# Log lines, each the first of its kind: (name, the record's text starts
# with, and contains). The start-up's lines are the main thread's; the
# package download's are the controller's thread's.
STARTUP_MARKS = [
    ("log: Start install. (first line)", "----", "Start install."),
    ("log: Lite installer mode. (COM, common controls, GDI+ set up)",
     "Lite installer mode.", ""),
]
DOWNLOAD_MARKS = [
    ("log: Try to download module", "Try to download module:", ""),
    ("log: Connection established (package)", "Connection established:",
     "browser-setup.arc"),
    ("log: Module downloaded", "Module downloaded:", ""),
]
LAST_BEFORE_WINDOW = "log: the main thread's last line before the window"
PACKAGE_ANSWER = "services: the package's answer sent"
# How long the installer runs on after its welcome screen was painted, so
# that the log shows how far the download got.
LINGER_MS = 3000


def record_time(record):
    return datetime.datetime.strptime(record["date"],
                                      "%Y-%m-%d %H:%M:%S.%f").timestamp()


def clean_state():
    """A first run's prefix: no log, no temporary files, no user id, no
    registry values of ours."""
    temp = h.temp_directory()
    for name in os.listdir(temp):
        path = os.path.join(temp, name)
        if os.path.isdir(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            os.remove(path)
    for path in glob.glob(os.path.join(h.PREFIX, "drive_c", "users", "*",
                                       "AppData", "Roaming", "Zarvex")):
        shutil.rmtree(path, ignore_errors=True)
    with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False,
                                     encoding="ascii") as f:
        f.write("REGEDIT4\r\n\r\n"
                "[-HKEY_CURRENT_USER\\Software\\Zarvex]\r\n"
                "[-HKEY_CURRENT_USER\\Software\\AppDataLow\\Zarvex]\r\n")
    try:
        h.wine(["regedit", "/S", h.windows_path(f.name)])
    finally:
        os.remove(f.name)


def probe(program, pixels, env=None, linger_ms=0):
    """window_probe's key=value lines for one start of `program`."""
    command = b.wine_command(
        os.path.join(b.BUILD, "window_probe.exe"), "--class=#32770",
        "--poll-ms=%d" % POLL_MS, "--timeout-ms=%d" % PROBE_TIMEOUT_MS,
        "--linger-ms=%d" % linger_ms,
        *["--pixel=" + rule for _, rule in pixels],
        quote_argument(h.windows_path(program)))
    run = b.run_timed(command, PROCESS_TIMEOUT_S, env=env)
    values = run.values()
    if run.code != 0:
        sys.exit("%s was not seen painted (probe exit code %d): %s" % (
            os.path.basename(program), run.code, values))
    if values.get("client") != "728x400":
        sys.exit("%s: client area %s, not 728x400" % (
            os.path.basename(program), values.get("client")))
    if values.get("ended") != "1":
        sys.exit("%s did not end within 10 s of being terminated" %
                 os.path.basename(program))
    return values


def log_marks(values, services):
    """ms from the installer's start to each mark of its log (None for a
    missing line) and to the services' answer to the package request (the
    moment it was fully sent)."""
    start = float(values["start_unix"])
    records = [r for r in h.parse_lines(h.read_log())
               if "text" in r and r["pid"] == values["pid"]]

    def ms(record):
        return 1000 * (record_time(record) - start)

    marks = {}
    for name, head, part in STARTUP_MARKS + DOWNLOAD_MARKS:
        found = next((r for r in records if r["text"].startswith(head) and
                      part in r["text"]), None)
        marks[name] = None if found is None else ms(found)
    main_thread = [r for r in records if r["tid"] == records[0]["tid"]]
    before = [ms(r) for r in main_thread
              if ms(r) < float(values["visible_ms"])]
    marks[LAST_BEFORE_WINDOW] = before[-1] if before else None
    answers = [r["time"] for r in (services.requests() if services else [])
               if r["role"] == "download" and r["time"] >= start]
    marks[PACKAGE_ANSWER] = 1000 * (min(answers) - start) if answers else None
    return marks


def summary(values):
    return b.median_range(values, 1, 0) if values else "-"


def run_rounds(rounds, env, services):
    """{program name: [probe values]} over `rounds` interleaved rounds
    after a warm-up, and the installer's log marks per round."""
    installer = (INSTALLER_NAME, h.INSTALLER, INSTALLER_PIXELS, LINGER_MS)
    bare = (BARE_NAME, os.path.join(b.BUILD, "bare_dialog.exe"), BARE_PIXELS,
            0)
    results = {INSTALLER_NAME: [], BARE_NAME: []}
    marks = []
    for round_index in range(rounds + 1):
        order = [installer, bare] if round_index % 2 else [bare, installer]
        for name, program, pixels, linger_ms in order:
            if name == INSTALLER_NAME:
                clean_state()
            values = probe(program, pixels, env, linger_ms)
            if not round_index:
                continue  # the warm-up
            results[name].append(values)
            if name == INSTALLER_NAME:
                marks.append(log_marks(values, services))
    return results, marks


def report(rounds, results, marks):
    def column(name, key):
        return [float(v[key]) for v in results[name]]

    painted = {name: column(name, "painted_ms") for name in results}
    visible = {name: column(name, "visible_ms") for name in results}
    print("From CreateProcess to the window (%d interleaved rounds after a "
          "warm-up), ms, median [min-max]:" % rounds)
    print("  %-36s %-16s %-16s" % ("", "visible", "painted"))
    for name in (INSTALLER_NAME, BARE_NAME):
        print("  %-36s %-16s %-16s" % (name, summary(visible[name]),
                                       summary(painted[name])))
    per_round = [i / j for i, j in zip(painted[INSTALLER_NAME],
                                       painted[BARE_NAME])]
    print("Ratio installer / bare dialog, painted: %.2f (rounds %.2f-%.2f); "
          "visible: %.2f" % (
              statistics.median(painted[INSTALLER_NAME]) /
              statistics.median(painted[BARE_NAME]),
              min(per_round), max(per_round),
              statistics.median(visible[INSTALLER_NAME]) /
              statistics.median(visible[BARE_NAME])))

    def times(name):
        return [m[name] for m in marks if m[name] is not None]

    def line(name, values):
        missing = len(marks) - len(values)
        print("  %-62s %s%s" % (name, summary(values),
                                "  (no line in %d rounds)" % missing
                                if missing else ""))

    print("The installer's start, ms from CreateProcess, median [min-max]:")
    for name, _, _ in STARTUP_MARKS:
        line(name, times(name))
    line(LAST_BEFORE_WINDOW, times(LAST_BEFORE_WINDOW))
    line("window visible", visible[INSTALLER_NAME])
    parts = {}
    for index, (part, _) in enumerate(INSTALLER_PIXELS):
        parts.setdefault(part, []).append(index)
    for part, indices in parts.items():
        line("painted: " + part, [
            max(float(v["pixel_ms"].split(",")[i]) for i in indices)
            for v in results[INSTALLER_NAME]])

    for name in (INSTALLER_NAME, BARE_NAME):
        line("visible to painted (on screen unpainted): " +
             name.split(" ")[0], [p - v for p, v in zip(painted[name],
                                                        visible[name])])
    apart = 0
    for v in results[INSTALLER_NAME]:
        shown = [float(t) for t in v["pixel_ms"].split(",")]
        apart += len({max(shown[i] for i in indices)
                      for indices in parts.values()}) > 1
    print("  the parts showed in different looks in %d of %d rounds" %
          (apart, len(results[INSTALLER_NAME])))

    print("The package download against the welcome screen, ms from "
          "CreateProcess, median [min-max]:")
    for name, _, _ in DOWNLOAD_MARKS:
        line(name, times(name))
    line(PACKAGE_ANSWER, times(PACKAGE_ANSWER))
    line("welcome screen painted", painted[INSTALLER_NAME])
    for name, _, _ in DOWNLOAD_MARKS[:2]:
        leads = [p - m[name] for p, m in zip(painted[INSTALLER_NAME], marks)
                 if m[name] is not None]
        print("  %s: before the paint in %d of %d rounds; the paint's time "
              "less its: %s ms" % (name.split(": ", 1)[1],
                                   sum(1 for lead in leads if lead > 0),
                                   len(marks), summary(leads)))

    looks = [float(v["painted_ms"]) / max(1, int(v["polls"]))
             for name in results for v in results[name]]
    cost = [float(v["poll_us"]) for name in results for v in results[name]]
    print("Precision: a look every %.1f ms (median; the probe waits %d ms "
          "between looks), a look takes %s us; the log's times are to the "
          "ms." % (statistics.median(looks), POLL_MS, summary(cost)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quick", action="store_true", help="3 rounds")
    parser.add_argument("--runs", type=int, help="rounds (default 15)")
    parser.add_argument("--offline", action="store_true",
                        help="no local services: every connection of the "
                        "installer is refused at once (what the download's "
                        "work costs the window)")
    args = parser.parse_args()
    rounds = args.runs or (3 if args.quick else 15)

    b.prepare_wine()
    print("machine: %s" % b.machine_load())
    work = tempfile.mkdtemp(prefix="lite-bench-window")
    services = None
    try:
        if not args.offline:
            package = os.path.join(work, "root", "browser", "zarvex",
                                   "browser-setup.arc")
            os.makedirs(os.path.dirname(package))
            shutil.copy(os.path.join(b.BUILD, "browser-setup.arc"), package)
            services = h.start_local_services(os.path.join(work, "root"),
                                              work)
        # Nobody presses Install, so the setup never runs; should it, it
        # records its command line here rather than in the build.
        env = dict(os.environ, LITE_SETUP_STUB_RECORD_FILE=h.windows_path(
            os.path.join(work, "setup_command_line.txt")))
        try:
            results, marks = run_rounds(rounds, env, services)
        finally:
            if services:
                services.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.offline:
        print("(offline: no local services)")
    report(rounds, results, marks)
    print("machine: %s" % b.machine_load())


if __name__ == "__main__":
    main()
