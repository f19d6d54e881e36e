"""The installer's main window as a user and a screen reader meet it, under
Wine against the local services: the welcome screen's layout in the layout
variants 0, 3 and 7 at scale 1 and 1.5, a whole installation through the
progress screen, the outcome dialogs, every way of cancelling, the
higher-version notice, the auto-start mode and the elevated copy. Each
installer start costs seconds under the emulator, so every run checks all
it can on the way; the runs also save screenshots of the welcome and
progress screens in English, Russian and Japanese at scale 1 and 1.5 into
the build's screenshots folder."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as h  # noqa: E402
from install_test import parse_switches  # noqa: E402
from ui_driver import SCREENSHOTS, DriverError, UiDriver, read_png  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ADD_BIN_RESOURCE = os.environ.get("LITE_ADD_BIN_RESOURCE_EXE") or os.path.join(
    os.path.dirname(h.INSTALLER), "add_bin_resource.exe")
PACKAGE_PATH = "/browser/zarvex/browser-setup.arc"
PARTNER_PACKAGE_RESOURCE = 320
MANUAL_DOWNLOAD = "https://localhost:18442/browser-site.ru/download?"

ROLE_LINK = 30
ROLE_PUSHBUTTON = 43
ROLE_PROGRESS_BAR = 48

INSTALL, CLOSE, CANCEL = 1, 113, 112
DEFAULT_BOX, STATS_BOX, VESSA_BOX = 109, 110, 111
HEADLINE, PERCENT, BAR, PRIVACY = 107, 124, 115, 118
LICENCE_TEXT, LICENCE_LINK = 122, 123
AUTO_LICENCE_TEXT, AUTO_LICENCE_LINK = 1013, 1014
WELCOME_ONLY = (INSTALL, CLOSE, HEADLINE, DEFAULT_BOX, STATS_BOX, VESSA_BOX,
                PRIVACY, LICENCE_TEXT, LICENCE_LINK)
DIALOG_TITLE, DIALOG_MESSAGE = 107, -1
WS_VISIBLE = 0x10000000

# The welcome screen in 96-dpi units (left, top, right, bottom), by layout
# variant; for the option boxes the bottom is the box's own height, so only
# left, top and right are given. Bit 1: "def" not given, 2: neither "stat"
# nor "statpromo", 4: "vessashortcut" not given and the brand asks for the
# voice assistant's shortcut.
HEADLINE_RECT = {7: (0, 152, 728, 250)}
HEADLINE_DEFAULT = (0, 182, 728, 250)
BOXES = {
    STATS_BOX: {2: (60, 305, 308), 3: (60, 305, 308), 6: (60, 309, 525),
                7: (60, 310, 525)},
    DEFAULT_BOX: {1: (60, 305, 525), 3: (314, 305, 537), 5: (60, 294, 525),
                  7: (60, 250, 525)},
    VESSA_BOX: {4: (60, 315, 525), 5: (60, 324, 525), 6: (60, 279, 525),
                7: (60, 280, 525)},
}
SIZE = (728, 400)
INSTALL_CORNER = (557, 305)
CLOSE_CORNER = (698, 18)
PRIVACY_LEFT = 84
LICENCE_AREA = (400, 38, 667, 400)
BAR_RECT = (392, 56, 684, 60)
PERCENT_RECT = (352, 50, 376, 66)

V0 = "def=1&stat=1&vessashortcut=1"


def scaled(values, scale):
    """Each number times the scale, truncated (as the window places it)."""
    return tuple(int(Fraction(v) * Fraction(scale)) for v in values)


def load_strings(language):
    """The interface texts of one language, from res/strings."""
    strings = {}
    line_re = re.compile(r'^\s+(\d+)\s+"(.*)"\s*$')
    with open(os.path.join(REPO, "res", "strings", language + ".rc"),
              encoding="utf-8") as f:
        for line in f:
            match = line_re.match(line)
            if match:
                strings[int(match.group(1))] = match.group(2).replace(
                    '""', '"').replace("\\n", "\n")
    return strings


STRINGS = {language: load_strings(language) for language in ("en", "ru", "ja")}


def contains(outer, inner):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and
            inner[2] <= outer[2] and inner[3] <= outer[3])


class Installer:
    """One interactive run of the installer started by the driver."""

    def __init__(self, test, program, params, language, scale, stub_env):
        self.test, self.ui = test, test.ui
        self.language, self.scale = language, scale
        self.strings = STRINGS[language]
        args = []
        if params is not None:
            args.append("--distr-info-params=" + params)
        if scale != "1":
            args.append("--force-device-scale-factor=" + scale)
        env = {"LITE_SETUP_STUB_RECORD_FILE": h.windows_path(test.record),
               "LITE_OPENED_URLS_FILE": h.windows_path(test.opened)}
        env.update(stub_env or {})
        self.started = time.monotonic()
        self.pid = self.ui.start([program] + args, env=env)
        self.hwnd = None
        self.exit_code = None

    def wait_window(self):
        window = self.ui.wait_window(self.pid, cls="#32770",
                                     timeout_ms=int(60000 * h.TIME_SCALE))
        self.hwnd = window["hwnd"]
        return window

    def items(self, hwnd=None):
        """The direct children that can be seen (visible, with a
        rectangle that is not empty) by id (the first of each id)."""
        items = {}
        for child in self.ui.children(hwnd or self.hwnd):
            left, top, right, bottom = child["pos"]
            if child["visible"] and right > left and bottom > top:
                items.setdefault(child["id"], child)
        return items

    def all_items(self, hwnd=None):
        return [c for c in self.ui.children(hwnd or self.hwnd)]

    def wait_dialog(self, seen=()):
        """A message dialog of the run: another "#32770" window (not one of
        `seen`)."""
        window = self.ui.wait_window(self.pid, cls="#32770",
                                     exclude=[self.hwnd] + list(seen),
                                     timeout_ms=int(60000 * h.TIME_SCALE))
        return window, self.items(window["hwnd"])

    def wait_percent(self, text, timeout=60):
        """Waits until the percent text reads `text`; returns every text
        it read on the way, in order, without repeats."""
        seen = []
        deadline = time.monotonic() + timeout * h.TIME_SCALE
        while time.monotonic() < deadline:
            current = self.items().get(PERCENT, {}).get("text")
            if current is not None and (not seen or seen[-1] != current):
                seen.append(current)
            if current == text:
                return seen
            time.sleep(0.1)
        windows = [(w.get("class"), w.get("text"), w.get("visible"))
                   for w in self.ui.windows(self.pid)]
        raise AssertionError("the percent text never read %r: %r; windows "
                             "%r; log:\n%s" % (text, seen, windows,
                                               h.read_log()[-4000:]))

    def shot(self, screen):
        """Saves the window as main_<screen>_<language>_<scale>.png."""
        time.sleep(0.5)  # let the children finish painting
        self.ui.capture(self.hwnd, os.path.join(
            SCREENSHOTS, "main_%s_%s_%s.png" %
            (screen, self.language, self.scale.replace(".", "_"))))

    def click(self, control_id, hwnd=None):
        self.ui.click(self.items(hwnd)[control_id]["hwnd"])

    def wait_exit(self, timeout=120):
        self.exit_code = self.ui.wait_exit(
            self.pid, timeout_ms=int(min(timeout * h.TIME_SCALE, 120) * 1000))
        self.elapsed = time.monotonic() - self.started
        return self.exit_code

    def end(self):
        """Leaves nothing running (after a failed check)."""
        try:
            self.ui.wait_exit(self.pid, timeout_ms=0)
        except DriverError:
            h.wine(["taskkill", "/f", "/pid", str(self.pid)])


class MainWindowTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lite-main-window")
        cls.root = os.path.join(cls.dir, "root")
        cls.package = os.path.join(cls.root, PACKAGE_PATH.lstrip("/"))
        os.makedirs(os.path.dirname(cls.package))
        with open(os.path.join(os.path.dirname(h.INSTALLER),
                               "browser-setup.arc"), "rb") as f:
            cls.signed = f.read()
        cls.record = os.path.join(cls.dir, "setup_command_line.txt")
        cls.opened = os.path.join(cls.dir, "opened_urls.txt")
        cls.services = h.start_local_services(cls.root, cls.dir)
        # The brand asks for the voice assistant's shortcut only through a
        # package: a copy of the installer carries a partner package that
        # says so (layout variant 7 when no flag is given).
        partner = os.path.join(cls.dir, "partner")
        os.makedirs(partner)
        with open(os.path.join(partner, "partner_config"), "w") as f:
            f.write('{"install": {"vessa_taskbar_shortcut_promt": true}}\n')
        subprocess.run(["gcab", "-c", "-z", "-n", "partner.cab",
                        "partner_config"], cwd=partner, check=True)
        cls.vessa_installer = os.path.join(partner, "lite_installer.exe")
        shutil.copy(h.INSTALLER, cls.vessa_installer)
        result = h.wine([ADD_BIN_RESOURCE,
                         h.windows_path(cls.vessa_installer),
                         str(PARTNER_PACKAGE_RESOURCE),
                         h.windows_path(os.path.join(partner, "partner.cab"))])
        assert result.returncode == 0, result.stdout + result.stderr
        cls.ui = UiDriver()
        screen = cls.ui.call("screen")
        # Away from every window, so that no control is drawn hot.
        cls.ui.move_mouse(screen["width"] - 1, screen["height"] - 1)

    @classmethod
    def tearDownClass(cls):
        cls.ui.close()
        cls.services.stop()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def launch(self, params, language="en", scale="1", stub_env=None,
               faults=None, package=None, vessa=False):
        """Starts an interactive installation with the distribution
        parameters `params` (the language added), the stand-in setup's
        environment `stub_env` and the services' `faults`."""
        h.wine(["taskkill", "/f", "/im", "lite_installer.exe"])
        with open(self.package, "wb") as f:
            f.write(package if package is not None else self.signed)
        self.services.set_faults(faults or {})
        self.services.clear_requests()
        for path in (self.record, self.opened):
            if os.path.exists(path):
                os.remove(path)
        # Each run reads its own log (the file is cut when it grows large).
        with open(h.log_path(), "wb"):
            pass
        if language != "en":
            params = (params + "&" if params else "") + "lang=" + language
        run = Installer(self, self.vessa_installer if vessa else h.INSTALLER,
                        params, language, scale, stub_env)
        self.addCleanup(run.end)
        return run

    def log(self):
        return h.read_log()

    def stat_fields(self):
        return [h.stat_fields(r["raw_path"])
                for r in self.services.requests("stats")]

    def dialog_events(self):
        return [(name, fields[name]) for fields in self.stat_fields()
                for name in ("clicked_button", "action", "choosen_checkbox",
                             "clicked_link") if name in fields]

    def report_result(self):
        reports = self.services.requests("report")
        self.assertEqual(len(reports), 1, reports)
        return urllib.parse.parse_qs(reports[0]["query"])["result"][0]

    def setup_switches(self):
        if not os.path.exists(self.record):
            return None
        with open(self.record, encoding="utf-8") as f:
            return parse_switches(f.read().strip())

    def opened_addresses(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened, encoding="utf-8") as f:
            return f.read().splitlines()

    # What every run checks.

    def check_welcome(self, run, variant, uac_mode_2=False, disal=False,
                      shot=True):
        """The welcome screen of layout variant `variant`: the window, the
        controls' places, texts and what a screen reader says. With `shot`
        it is saved as the screenshot of its language and scale."""
        s, text = run.scale, run.strings
        window = run.wait_window()
        self.assertEqual(window["text"], text[400])
        size = scaled(SIZE, s)
        self.assertEqual(tuple(window["client"]), size)
        rect = window["rect"]
        self.assertEqual((rect[2] - rect[0], rect[3] - rect[1]), size)
        items = run.items()

        headline = HEADLINE_RECT.get(variant, HEADLINE_DEFAULT)
        self.assertEqual(tuple(items[HEADLINE]["pos"]), scaled(headline, s))
        self.assertEqual(items[HEADLINE]["text"], text[404])
        self.assertEqual(tuple(items[INSTALL]["pos"][:2]),
                         scaled(INSTALL_CORNER, s))
        self.assertEqual(items[INSTALL]["text"], text[405])
        self.assertEqual(tuple(items[CLOSE]["pos"][:2]),
                         scaled(CLOSE_CORNER, s))
        self.assertNotIn(CANCEL, items)

        labels = {DEFAULT_BOX: text[411], STATS_BOX: text[412],
                  VESSA_BOX: text[414 if disal else 413]}
        for box, places in BOXES.items():
            with self.subTest(box=box, variant=variant, scale=s):
                shown = variant in places and not (uac_mode_2 and
                                                   box == DEFAULT_BOX)
                self.assertEqual(box in items, shown, items.get(box))
                if shown:
                    pos = items[box]["pos"]
                    self.assertEqual((pos[0], pos[1], pos[2]),
                                     scaled(places[variant], s))
                    self.assertGreater(pos[3], pos[1])
                    self.assertEqual(items[box]["text"], labels[box])
        # The privacy link sits under the statistics box, only with it.
        self.assertEqual(PRIVACY in items, STATS_BOX in items)
        if PRIVACY in items:
            pos = items[PRIVACY]["pos"]
            self.assertEqual(pos[:2], [int(PRIVACY_LEFT * Fraction(s)) + 4,
                                       items[STATS_BOX]["pos"][3]])
            self.assertEqual(items[PRIVACY]["text"], text[415])

        licence = [c for c in run.all_items()
                   if c["id"] in (LICENCE_TEXT, LICENCE_LINK) and
                   c["visible"] and c["pos"][2] > c["pos"][0]]
        self.assertTrue(licence)
        for part in licence:
            self.assertTrue(contains(scaled(LICENCE_AREA, s), part["pos"]),
                            part)

        close = self.ui.accessible(items[CLOSE]["hwnd"])
        self.assertEqual((close["role"], close["name"]),
                         (ROLE_PUSHBUTTON, text[406]))
        link = self.ui.accessible(items[LICENCE_LINK]["hwnd"])
        self.assertEqual((link["role"], link["name"]),
                         (ROLE_LINK, text[428].replace("(", "").replace(
                             ")", "")))
        if shot:
            run.shot("welcome")
        return items

    def check_progress(self, run, cancel=False):
        """The progress screen: the welcome controls are gone, the bar and
        the percent text sit in their places."""
        deadline = time.monotonic() + 30 * h.TIME_SCALE
        while BAR not in run.items() and time.monotonic() < deadline:
            time.sleep(0.1)
        children = run.all_items()
        ids = {c["id"] for c in children}
        self.assertFalse(ids & set(WELCOME_ONLY), ids)
        items = run.items()
        s = run.scale
        self.assertEqual(tuple(items[BAR]["pos"]), scaled(BAR_RECT, s))
        self.assertEqual(tuple(items[PERCENT]["pos"]), scaled(PERCENT_RECT, s))
        self.assertEqual(CANCEL in items, cancel)
        if cancel:
            self.assertEqual(tuple(items[CANCEL]["pos"][:2]),
                             scaled(CLOSE_CORNER, s))
        # The percent text is black on the white canvas, whatever it reads
        # (nothing before the first percent): no colour of the welcome
        # background shows through it.
        time.sleep(0.5)
        path = os.path.join(self.dir, "progress.png")
        self.ui.capture(run.hwnd, path)
        _, _, rows = read_png(path)
        left, top, right, bottom = items[PERCENT]["pos"]
        coloured = [(x, y, rows[y][x]) for y in range(top, bottom)
                    for x in range(left, right)
                    if max(rows[y][x]) - min(rows[y][x]) > 24]
        with self.subTest("percent text over the progress canvas"):
            self.assertEqual(coloured[:5], [], "%d coloured pixels in the "
                             "percent text %r" % (len(coloured),
                                                  items[PERCENT]["pos"]))
        return items

    def check_bar_reads_percent(self, run, percent):
        bar = self.ui.accessible(run.items()[BAR]["hwnd"])
        self.assertEqual((bar["role"], bar["name"] or "", bar["value"]),
                         (ROLE_PROGRESS_BAR, "", percent))

    # The runs.

    def test_whole_installation_without_elevation(self):
        """Variant 7 at scale 1 with "uac" 2: the default-browser box is not
        offered (its initial state is used); unticking the statistics box
        is reported and reaches the setup's command line; Install sends its
        two events; the progress screen follows the download, the setup's
        start and the setup's messages; the close-window message ends the
        run with the controller's result 0; no elevated copy."""
        stub = {"LITE_SETUP_STUB_DELAY_MS": str(int(4000 * h.TIME_SCALE)),
                "LITE_SETUP_STUB_MESSAGES":
                    "zarvex.lite.set_install_progress:5,"
                    "zarvex.lite.set_install_progress:3,"
                    "zarvex.lite.set_install_progress:7,"
                    "zarvex.lite.set_import_progress:50,"
                    "zarvex.lite.set_import_progress:100,"
                    "zarvex.lite.close_window",
                "LITE_SETUP_STUB_MESSAGE_INTERVAL_MS":
                    str(int(1500 * h.TIME_SCALE))}
        run = self.launch("uac=2", stub_env=stub, vessa=True)
        self.check_welcome(run, 7, uac_mode_2=True)
        run.click(STATS_BOX)
        run.click(INSTALL)
        self.check_progress(run)
        seen = run.wait_percent("40%")
        self.check_bar_reads_percent(run, "40%")
        run.shot("progress")
        seen += run.wait_percent("100%")[1:]
        self.assertEqual(run.wait_exit(), 0, self.log()[-3000:])

        numbers = [int(t.rstrip("%")) for t in seen if t]
        self.assertEqual(numbers, sorted(numbers), seen)
        self.assertTrue(all(t.endswith("%") for t in seen if t), seen)
        later = [n for n in numbers if n > 40]
        self.assertEqual(later, [75, 79, 90, 100], seen)
        self.assertTrue(all(5 <= n <= 40 for n in numbers if n <= 40), seen)

        switches = self.setup_switches()
        self.assertIsNotNone(switches, self.log()[-3000:])
        self.assertGreater(int(switches["ok-button-pressed-time"]), 0)
        self.assertNotEqual(switches["progress-window"], "0")
        self.assertNotIn("send-statistics", switches)
        self.assertIn("create-vessa-shortcut-in-taskbar", switches)
        self.assertIn("make-browser-default-after-import", switches)
        self.assertIn("show-uac-at-browser-start", switches)
        events = self.dialog_events()
        self.assertIn(("choosen_checkbox", "sendstat"), events)
        self.assertLess(events.index(("clicked_button", "install")),
                        events.index(("action",
                                      "install_browser_button_clicked")))
        self.assertEqual(self.report_result(), "success")
        self.assertNotIn("Start installer as admin", self.log())
        self.assertIn("Installer exit with code: 0", self.log())

    def test_escape_then_alt_f4_during_the_download(self):
        """Variant 0 at scale 1.5 (every flag given: no option box and no
        privacy link). Esc only sends the cancel statistic; Alt+F4 on the
        progress screen, while the download stalls, ends the run with 500
        at once: the install thread stops, the setup never runs."""
        faults = {"download:" + PACKAGE_PATH:
                  {"stall": 120, "stall_after": 65536}}
        run = self.launch(V0 + "&uac=2", scale="1.5", faults=faults)
        self.check_welcome(run, 0)
        self.ui.key("esc", hwnd=run.hwnd)
        self.assertTrue(h.wait_for(lambda: ("clicked_button", "cancel") in
                                   self.dialog_events(), timeout=30),
                        self.dialog_events())
        self.assertTrue(self.ui.window(run.hwnd)["visible"])
        run.click(INSTALL)
        self.check_progress(run)
        run.shot("progress")
        pressed = time.monotonic()
        self.ui.key("alt+f4", hwnd=run.hwnd)
        self.assertEqual(run.wait_exit(timeout=60), 500, self.log()[-3000:])
        self.assertLess(time.monotonic() - pressed, 20 * h.TIME_SCALE)
        self.assertIn("User cancelled installation.", self.log())
        self.assertIsNone(self.setup_switches())

    def test_cancel_button_and_resume_dialog_cancel(self):
        """Russian, variant 0, scale 1, "cancel" 1: the progress screen
        keeps the cancel button while the download stalls; it asks with the
        resume dialog, whose Cancel ends the run with 500, reported as
        cancelled."""
        faults = {"download:" + PACKAGE_PATH:
                  {"stall": 120, "stall_after": 65536}}
        run = self.launch(V0 + "&uac=2&cancel=1", language="ru",
                          faults=faults)
        self.check_welcome(run, 0)
        run.click(INSTALL)
        self.check_progress(run, cancel=True)
        run.shot("progress")
        run.click(CANCEL)
        dialog, buttons = run.wait_dialog()
        self.assertEqual(buttons[DIALOG_TITLE]["text"], run.strings[408])
        self.assertEqual(buttons[INSTALL]["text"], run.strings[409])
        self.assertEqual(buttons[CLOSE]["text"], run.strings[410])
        run.click(CLOSE, dialog["hwnd"])
        self.assertEqual(run.wait_exit(timeout=60), 500, self.log()[-3000:])
        self.assertIsNone(self.setup_switches())
        self.assertEqual(self.report_result(), "cancelled")

    def test_resume_then_higher_version_notice(self):
        """Russian, variant 7, scale 1.5, "cancel" 1: Resume in the resume
        dialog lets the installation go on; the setup's higher-version
        message shows the notice (422, 423, OK), after which the run ends
        with the controller's result."""
        faults = {"download:" + PACKAGE_PATH:
                  {"stall": 15 * h.TIME_SCALE, "stall_after": 65536}}
        stub = {"LITE_SETUP_STUB_MESSAGES": "zarvex.higher_version_exist"}
        run = self.launch("uac=2&cancel=1", language="ru", scale="1.5",
                          stub_env=stub, faults=faults, vessa=True)
        self.check_welcome(run, 7, uac_mode_2=True)
        run.click(INSTALL)
        self.check_progress(run, cancel=True)
        run.shot("progress")
        run.click(CANCEL)
        dialog, buttons = run.wait_dialog()
        self.assertEqual(buttons[INSTALL]["text"], run.strings[409])
        run.click(INSTALL, dialog["hwnd"])
        self.assertTrue(self.ui.window(run.hwnd)["visible"])
        notice, items = run.wait_dialog(seen=[dialog["hwnd"]])
        self.assertEqual(items[DIALOG_TITLE]["text"], run.strings[422])
        self.assertEqual(items[DIALOG_MESSAGE]["text"], run.strings[423])
        self.assertEqual(items[INSTALL]["text"], run.strings[427])
        self.assertFalse(self.ui.window(run.hwnd)["visible"])
        self.assertTrue(h.wait_for(lambda: self.setup_switches(), 30))
        run.click(INSTALL, notice["hwnd"])
        self.assertEqual(run.wait_exit(), 0, self.log()[-3000:])

    def test_verification_failure_shows_the_download_dialog(self):
        """Japanese, variant 7, scale 1: a package that fails verification
        after Install ends in the download dialog, whose Download opens the
        manual download page; the run ends with the controller's 402."""
        tampered = bytearray(self.signed)
        tampered[len(tampered) // 2] ^= 0xFF
        run = self.launch("uac=2", language="ja", package=bytes(tampered),
                          vessa=True)
        self.check_welcome(run, 7, uac_mode_2=True, shot=False)
        run.click(INSTALL)
        dialog, buttons = run.wait_dialog()
        self.assertEqual(buttons[DIALOG_TITLE]["text"], run.strings[416])
        self.assertEqual(buttons[DIALOG_MESSAGE]["text"], run.strings[421])
        self.assertEqual(buttons[INSTALL]["text"], run.strings[425])
        self.assertEqual(buttons[CLOSE]["text"], run.strings[426])
        self.assertFalse(self.ui.window(run.hwnd)["visible"])
        run.click(INSTALL, dialog["hwnd"])
        self.assertEqual(run.wait_exit(), 402, self.log()[-3000:])
        self.assertTrue(h.wait_for(self.opened_addresses, timeout=30))
        self.assertEqual(self.opened_addresses(), [
            MANUAL_DOWNLOAD + "lang=ja&full=1&code=lite_install_failed"])
        self.assertIsNone(self.setup_switches())
        self.assertIn(("verification", "error"),
                      [(f.get("action"), f.get("stage"))
                       for f in self.stat_fields()])

    def test_outcome_before_install(self):
        """A download that fails everywhere (six attempts, a quarter of a
        minute apart) while the welcome screen shows changes nothing there;
        Install then brings the download dialog at once, without switching
        the welcome controls; its Cancel ends the run with 401."""
        faults = {"download:" + PACKAGE_PATH: {"status": 404}}
        run = self.launch(V0 + "&uac=2", faults=faults)
        self.check_welcome(run, 0, shot=False)
        self.assertTrue(h.wait_for(
            lambda: any(f.get("action") == "download_attempt" and
                f.get("attempt_number") == "6" for f in self.stat_fields()),
            timeout=150), self.log()[-3000:])
        time.sleep(2 * h.TIME_SCALE)  # the controller reports the outcome
        window = self.ui.window(run.hwnd)
        self.assertTrue(window["visible"])
        self.assertIn(INSTALL, run.items())
        self.assertEqual([w["hwnd"] for w in self.ui.windows(run.pid)
                          if w["class"] == "#32770" and w["visible"]],
                         [run.hwnd])
        run.click(INSTALL)
        dialog, buttons = run.wait_dialog()
        self.assertEqual(buttons[DIALOG_MESSAGE]["text"], run.strings[421])
        self.assertFalse(self.ui.window(run.hwnd)["visible"])
        # The window is hidden: its children are read by their own style.
        shown = {c["id"] for c in run.all_items()
                 if c["style"] & WS_VISIBLE}
        self.assertIn(INSTALL, shown)
        self.assertNotIn(BAR, shown)
        run.click(CLOSE, dialog["hwnd"])
        self.assertEqual(run.wait_exit(), 401, self.log()[-3000:])
        self.assertEqual(self.opened_addresses(), [])

    def test_setup_exit_7_shows_the_error_dialog(self):
        """Japanese, variant 0, scale 1.5: a setup that exits with 7 (already
        installed in Program Files) ends in the error dialog 416/420, whose
        Cancel ends the run with 7."""
        stub = {"LITE_SETUP_STUB_DELAY_MS": str(int(4000 * h.TIME_SCALE)),
                "LITE_SETUP_STUB_EXIT_CODE": "7"}
        run = self.launch(V0 + "&uac=2", language="ja", scale="1.5",
                          stub_env=stub)
        self.check_welcome(run, 0)
        run.click(INSTALL)
        self.check_progress(run)
        run.wait_percent("40%")
        run.shot("progress")
        dialog, buttons = run.wait_dialog()
        self.assertEqual(buttons[DIALOG_TITLE]["text"], run.strings[416])
        self.assertEqual(buttons[DIALOG_MESSAGE]["text"], run.strings[420])
        self.assertNotIn(INSTALL, buttons)
        self.assertEqual(buttons[CLOSE]["text"], run.strings[407])
        run.click(CLOSE, dialog["hwnd"])
        self.assertEqual(run.wait_exit(), 7, self.log()[-3000:])
        self.assertEqual(self.report_result(), "failed")

    def test_links_and_close_on_the_welcome_screen(self):
        """Variant 3 at scale 1 ("uac" 2 hides the default-browser box): the
        privacy and licence links open their pages in the brand's language
        (clicked with the mouse) and are reported; the close button ends
        the run with 500 before anything is installed, and the report says
        cancelled."""
        run = self.launch("uac=2")
        items = self.check_welcome(run, 3, uac_mode_2=True, shot=False)
        self.ui.click(items[PRIVACY]["hwnd"], mouse=True)
        self.assertTrue(h.wait_for(lambda: len(self.opened_addresses()) == 1,
                                   timeout=30), self.opened_addresses())
        self.ui.click(items[LICENCE_LINK]["hwnd"], mouse=True)
        self.assertTrue(h.wait_for(lambda: len(self.opened_addresses()) == 2,
                                   timeout=30), self.opened_addresses())
        self.assertEqual(self.opened_addresses(), [
            "https://localhost:18442/confidential/?lang=en",
            "https://localhost:18442/browser_agreement/?lang=en"])
        self.assertTrue(self.ui.window(run.hwnd)["visible"])
        run.click(CLOSE)
        self.assertEqual(run.wait_exit(timeout=60), 500, self.log()[-3000:])
        # The statistics carry the addresses as sent, escaped.
        events = self.dialog_events()
        self.assertEqual([urllib.parse.unquote(value).split("?")[0]
                          for name, value in events if name == "clicked_link"],
                         [address.split("?")[0]
                          for address in self.opened_addresses()])
        self.assertIn(("clicked_button", "cancel"), events)
        self.assertIsNone(self.setup_switches())
        self.assertEqual(self.report_result(), "cancelled")

    def test_auto_start(self):
        """"first" 1 with "def" and "stat" given: the progress screen at
        once, with the licence line at its bottom until the first slide's
        ten seconds are over; the setup's close-window message ends the run
        with 0."""
        stub = {"LITE_SETUP_STUB_DELAY_MS":
                    str(int(12000 + 8000 * h.TIME_SCALE)),
                "LITE_SETUP_STUB_MESSAGES": "zarvex.lite.close_window"}
        run = self.launch("first=1&def=1&stat=1&uac=2", stub_env=stub)
        run.wait_window()
        self.check_progress(run)
        items = run.items()
        self.assertIn(AUTO_LICENCE_LINK, items)
        self.assertIn(AUTO_LICENCE_TEXT, items)
        time.sleep(0.5)
        self.ui.capture(run.hwnd, os.path.join(
            SCREENSHOTS, "main_progress_auto_start_en_1.png"))
        self.assertTrue(h.wait_for(
            lambda: not {AUTO_LICENCE_LINK, AUTO_LICENCE_TEXT} &
            {c["id"] for c in run.all_items()}, timeout=12 + 4),
            run.items().keys())
        self.assertTrue(self.ui.window(run.hwnd)["visible"])
        self.assertEqual(run.wait_exit(), 0, self.log()[-3000:])
        self.assertIsNotNone(self.setup_switches())
        self.assertNotIn(("clicked_button", "install"), self.dialog_events())

    def test_elevated_copy_runs_the_setup(self):
        """Japanese, variant 7, scale 1, default elevation mode 0: the
        default-browser box is offered; Install starts the elevated copy,
        which runs the setup; the first installer's bar reaches 40 % from
        the copy's message; the report says success and the run ends with
        400, the code left for a run through the elevated copy."""
        stub = {"LITE_SETUP_STUB_DELAY_MS": str(int(4000 * h.TIME_SCALE))}
        run = self.launch(None, language="ja", stub_env=stub, vessa=True)
        self.check_welcome(run, 7)
        run.click(INSTALL)
        self.check_progress(run)
        run.wait_percent("40%")
        run.shot("progress")
        self.assertEqual(run.wait_exit(), 400, self.log()[-3000:])
        self.assertIn("Start installer as admin", self.log())
        self.assertIsNotNone(self.setup_switches())
        self.assertEqual(self.report_result(), "success")


if __name__ == "__main__":
    h.exit_unless_wine_available()
    unittest.main(verbosity=2)
