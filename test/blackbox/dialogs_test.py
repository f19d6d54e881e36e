"""The message dialogs and start-up notices as a user and a screen reader
meet them: dialog_gallery.exe opens one, the UI driver looks at it and
answers it. Saves a screenshot of every dialog in English, Russian and
Japanese at scale 1 and 1.5 into the build's screenshots folder."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import wine_harness  # noqa: E402
from ui_driver import SCREENSHOTS, UiDriver  # noqa: E402

GALLERY = os.environ.get("LITE_DIALOG_GALLERY_EXE", "")
NBSP = "\u00a0"
BROWSER = "Zarvex" + NBSP + "Browser"
ENGLISH = {
    406: "Close",
    407: "Cancel",
    408: "Installation not complete. Resume?",
    409: "Resume",
    410: "Cancel",
    416: "An error occurred during installation",
    417: "Couldn't install " + BROWSER,
    418: "You computer has an old version\nof CryptoPro Revocation Provider "
         "installed.\nPlease update it\nto install " + BROWSER + ".",
    419: "You can't run the 64-bit version of Zarvex Browser on a 32-bit OS. "
         "Download 32-bit Zarvex Browser.",
    420: "Zarvex Browser is already installed in Program Files.",
    421: "Try to download the installation file and\nrepeat the installation "
         "manually.",
    422: "You already have a newer version\nof the browser installed on your "
         "computer",
    423: "To get an old version of the browser working,\nuninstall the browser "
         "from your computer and repeat the installation.",
    425: "Download",
    426: "Cancel",
    427: "OK",
    428: "By clicking Install, you accept the ((License Agreement)).",
    436: "Not enough disk space\nto install " + BROWSER,
    437: "Free up at least 600 MB and try again.",
    438: "This version of " + BROWSER + " doesn't support Windows XP and Vista.",
    440: "Learn more",
    441: "Close",
    442: BROWSER + " Installation",
    443: "Couldn't install " + BROWSER + " on this computer.",
    444: "Your processor does not support SSE2.",
    445: "The processor doesn't support SSE3.",
}

TITLE, MESSAGE, FIRST, SECOND = 107, -1, 1, 113
ROLE_PUSHBUTTON = 43
ROLE_CLIENT = 10
ROLE_LINK = 30
ROLE_PROGRESS_BAR = 48

# name: (title id, message id, first button id, second button id, buttons
# placement, text placement). A button id of None: that button is hidden.
DIALOGS = {
    "resume": (408, None, 409, 410, "right", "A"),
    "crypto_pro": (417, 418, None, 407, "centre", "B"),
    "error_32bit": (416, 419, None, 407, "centre", "B"),
    "error_program_files": (416, 420, None, 407, "centre", "B"),
    "download": (416, 421, 425, 426, "left", "A"),
    "newer_version": (422, 423, 427, None, "left", "A"),
    "disk_space": (436, 437, 427, None, "left", "A"),
    "old_windows": (438, None, 440, 441, "left", "learn_more"),
}

NOTICES = ("disk_space", "old_windows")

# Per scale: the dialog's client size (and the unsupported-Windows notice's),
# the button size, where buttons sit, and the title and message rectangles
# of each text placement.
GEOMETRY = {
    "1": {
        "client": (397, 174), "learn_more_client": (397, 134),
        "button": (120, 28), "y": 126, "learn_more_y": 86,
        "left": (40, 170), "right": (117, 247), "centre": 138,
        "A": ((40, 30, 367, 76), (40, 76, 367, 126)),
        "B": ((40, 20, 377, 56), (40, 56, 377, 126)),
        "learn_more": ((40, 30, 367, 76), (0, 0, 0, 0)),
    },
    "1.5": {
        "client": (596, 261), "learn_more_client": (602, 227),
        "button": (180, 42), "y": 189, "learn_more_y": 155,
        "left": (60, 255), "right": (176, 371), "centre": 208,
        "A": ((60, 45, 551, 114), (60, 114, 551, 189)),
        "B": ((60, 30, 566, 84), (60, 84, 566, 189)),
        "learn_more": ((40, 30, 572, 155), (0, 0, 0, 0)),
    },
}
LANGUAGES = ("en", "ru", "ja")
# The panel picture's shadow margins (left, top, right, bottom) at scale 1.
SHADOW = (7, 4, 6, 8)


def close(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Gallery:
    """One gallery process that opens the named dialogs in turn; each is
    open until it is answered."""

    def __init__(self, ui, names, language="en", scale="1", extra=()):
        self.ui = ui
        self.names = list(names)
        work = tempfile.mkdtemp(prefix="lite-gallery")
        self.results_path = os.path.join(work, "results.txt")
        args = [GALLERY, "--dialog=" + ",".join(self.names),
                "--lang=" + language, "--force-device-scale-factor=" + scale,
                "--results=" + wine_harness.windows_path(self.results_path)
                ] + list(extra)
        self.pid = ui.start(args)
        self.seen = []

    def next(self):
        """The next dialog to open (a window not seen before)."""
        dialog = Dialog(self.ui, self.pid, self.seen)
        self.seen.append(dialog.hwnd)
        return dialog

    def results(self):
        """(name, result) of every answered dialog, after the process
        ended."""
        self.ui.wait_exit(self.pid)
        with open(self.results_path) as f:
            return [(name, int(code)) for name, code in
                    (line.split() for line in f.read().splitlines())]


class Dialog:
    """One open dialog of the gallery."""

    def __init__(self, ui, pid, seen=()):
        self.ui = ui
        self.window = ui.wait_window(pid, cls="#32770", exclude=seen)
        self.hwnd = self.window["hwnd"]
        self.items = {}
        for child in ui.children(self.hwnd):
            self.items.setdefault(child["id"], child)

    def answer(self, control_id):
        self.ui.click(self.items[control_id]["hwnd"])


def answer_of(second):
    return SECOND if second else FIRST


class DialogsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ui = UiDriver()
        screen = cls.ui.call("screen")
        # Away from every dialog, so that no button is drawn hot.
        cls.ui.move_mouse(screen["width"] - 1, screen["height"] - 1)
        cls.bits_per_pixel = screen["bits_per_pixel"]

    @classmethod
    def tearDownClass(cls):
        cls.ui.close()

    def open(self, names, language="en", scale="1", extra=()):
        gallery = Gallery(self.ui, names, language, scale, extra)
        self.addCleanup(self._end, gallery)
        return gallery

    def _end(self, gallery):
        try:
            self.ui.wait_exit(gallery.pid, timeout_ms=0)
        except AssertionError:
            wine_harness.wine(["taskkill", "/f", "/pid", str(gallery.pid)])

    def check_layout(self, dialog, scale, spec):
        """Window and control rectangles, visibility, texts and accessible
        names of one English dialog."""
        geometry = GEOMETRY[scale]
        title, message, first, second, buttons, texts = spec
        learn_more = texts == "learn_more"
        client = geometry["learn_more_client" if learn_more else "client"]
        self.assertEqual(tuple(dialog.window["client"]), client)
        rect = dialog.window["rect"]
        self.assertEqual((rect[2] - rect[0], rect[3] - rect[1]), client)

        y = geometry["learn_more_y" if learn_more else "y"]
        width, height = geometry["button"]
        if buttons == "centre":
            xs = (None, geometry["centre"])
        else:
            xs = geometry[buttons]
        for control, text_id, x in ((FIRST, first, xs[0]),
                                    (SECOND, second, xs[1])):
            item = dialog.items[control]
            self.assertEqual(item["visible"], text_id is not None, control)
            if text_id is None:
                continue
            self.assertEqual(tuple(item["pos"]),
                             (x, y, x + width, y + height), control)
            self.assertEqual(item["text"], ENGLISH[text_id])
            accessible = self.ui.accessible(item["hwnd"])
            self.assertEqual(accessible["name"], ENGLISH[text_id])
            self.roles.add(accessible["role"])

        title_rect, message_rect = geometry[texts]
        self.assertEqual(tuple(dialog.items[TITLE]["pos"]), title_rect)
        self.assertEqual(dialog.items[TITLE]["text"], ENGLISH[title])
        self.assertEqual(tuple(dialog.items[MESSAGE]["pos"]), message_rect)
        self.assertEqual(dialog.items[MESSAGE]["text"],
                         ENGLISH.get(message, ""))

    def test_layout_texts_screenshots_and_translations(self):
        """Every dialog in each language at scale 1 and 1.5: in English the
        window and control rectangles, visibility, texts and the buttons'
        accessible names; the other languages show texts of their own,
        never English ones. Saves a screenshot of each."""
        self.roles = set()
        for scale in GEOMETRY:
            for language in LANGUAGES:
                gallery = self.open(DIALOGS, language, scale)
                for name, spec in DIALOGS.items():
                    with self.subTest(dialog=name, language=language,
                                      scale=scale):
                        dialog = gallery.next()
                        try:
                            if language == "en":
                                self.check_layout(dialog, scale, spec)
                            text = dialog.items[TITLE]["text"]
                            self.assertTrue(text)
                            if language != "en":
                                self.assertNotEqual(text, ENGLISH[spec[0]])
                            path = os.path.join(
                                SCREENSHOTS, "dialog_%s_%s_%s.png" %
                                (name, language, scale.replace(".", "_")))
                            time.sleep(0.3)  # let the statics finish painting
                            self.ui.capture(dialog.hwnd, path)
                        finally:
                            dialog.answer(answer_of(spec[3]))
                # The start-up notices give no answer.
                self.assertEqual(gallery.results(),
                                 [(name, 0 if name in NOTICES else
                                   answer_of(spec[3]))
                                  for name, spec in DIALOGS.items()])
        # The buttons' role comes from the system's standard object.
        if self.roles == {ROLE_CLIENT}:
            self.skipTest("Wine's standard accessible object answers role 10 "
                          "(client) for every window class, buttons too")
        self.assertEqual(self.roles, {ROLE_PUSHBUTTON})

    def test_painted_pixels(self):
        """At scale 1: the white panel, the yellow first button (255, 204, 0
        at alpha 204 over white), the second button's light face, the text
        colour 0x464646."""
        dialog = self.open(["download"]).next()
        self.ui.capture(dialog.hwnd)
        self.assertTrue(close(self.ui.pixel(200, 12), (255, 255, 255), 2))
        first = dialog.items[FIRST]["pos"]
        self.assertTrue(close(self.ui.pixel(first[0] + 8, first[1] + 14),
                              (255, 214, 51), 6),
                        self.ui.pixel(first[0] + 8, first[1] + 14))
        title = dialog.items[TITLE]["pos"]
        darkest = min((sum(self.ui.pixel(x, y)), self.ui.pixel(x, y))
                      for x in range(title[0], title[0] + 120, 1)
                      for y in range(title[1], title[1] + 14, 2))[1]
        self.assertTrue(close(darkest, (0x46, 0x46, 0x46), 12), darkest)
        dialog.answer(SECOND)

    def test_answers(self):
        """The first button ends with 1, the second with 113; Esc and Tab
        leave the dialog open; the dialogs that follow in the same process
        (each activated with a button in focus) wait for their answer too;
        Download opens its address before it ends."""
        work = tempfile.mkdtemp(prefix="lite-dialogs")
        marker = os.path.join(work, "opened.txt")
        script = os.path.join(work, "open.cmd")
        with open(script, "w") as f:
            f.write("@echo opened> %s\r\n" % wine_harness.windows_path(marker))
        gallery = self.open(
            ["resume", "resume", "newer_version", "crypto_pro", "download"],
            extra=["--address=" + wine_harness.windows_path(script)])
        resume = gallery.next()
        # Esc, and Tab that gives a button the focus (the buttons notify
        # focus changes with their ids), answer nothing.
        for key in ("esc", "tab", "tab"):
            self.ui.key(key, hwnd=resume.hwnd)
        time.sleep(1.5)
        self.assertTrue(self.ui.window(resume.hwnd)["visible"])
        resume.answer(FIRST)
        for answer in (SECOND, FIRST, SECOND, FIRST):
            gallery.next().answer(answer)
        self.assertEqual(gallery.results(),
                         [("resume", FIRST), ("resume", SECOND),
                          ("newer_version", FIRST), ("crypto_pro", SECOND),
                          ("download", FIRST)])
        deadline = time.monotonic() + 30  # the shell runs the script apart
        while not os.path.exists(marker) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertTrue(os.path.exists(marker))

    def test_shadow_window(self):
        """A layered window around the dialog, grown by the panel's shadow
        margins; it stays where it was created."""
        if self.bits_per_pixel < 32:
            self.skipTest("the screen has %d bits per pixel: no shadow" %
                          self.bits_per_pixel)
        gallery = self.open(["resume"])
        dialog = gallery.next()
        rect = dialog.window["rect"]
        shadows = [w for w in self.ui.windows(gallery.pid)
                   if w["hwnd"] != dialog.hwnd and w["exstyle"] & 0x80000]
        self.assertEqual(len(shadows), 1, shadows)
        self.assertEqual(tuple(shadows[0]["rect"]),
                         (rect[0] - SHADOW[0], rect[1] - SHADOW[1],
                          rect[2] + SHADOW[2], rect[3] + SHADOW[3]))
        self.ui.capture(shadows[0]["hwnd"],
                        os.path.join(SCREENSHOTS, "dialog_shadow_en_1.png"))
        dialog.answer(SECOND)
        self.assertEqual(gallery.results(), [("resume", SECOND)])


class ControlsTest(unittest.TestCase):
    def test_accessibility_and_progress_fill(self):
        """The main window's painted controls as a screen reader and the
        screen meet them: the close button is a push button named string
        406, the licence link a link named by the whole sentence without its
        mark-up, the progress bar a progress bar without a name whose value
        is "50%"; the bar's fill covers 146 of its 292 pixels."""
        with UiDriver() as ui:
            gallery = Gallery(ui, ["controls"])
            page = Dialog(ui, gallery.pid)
            try:
                close_button = ui.accessible(page.items[113]["hwnd"])
                self.assertEqual((close_button["role"], close_button["name"]),
                                 (ROLE_PUSHBUTTON, ENGLISH[406]))
                link = ui.accessible(page.items[123]["hwnd"])
                self.assertEqual(
                    (link["role"], link["name"]),
                    (ROLE_LINK, ENGLISH[428].replace("(", "").replace(
                        ")", "")))
                bar = ui.accessible(page.items[115]["hwnd"])
                self.assertEqual((bar["role"], bar["name"] or "",
                                  bar["value"]),
                                 (ROLE_PROGRESS_BAR, "", "50%"))

                time.sleep(0.3)  # let the children finish painting
                ui.capture(page.hwnd,
                           os.path.join(SCREENSHOTS, "controls_en_1.png"))
                left, top, right, _ = page.items[115]["pos"]
                self.assertEqual(right - left, 292)
                filled = [x for x in range(left, right)
                          if close(ui.pixel(x, top + 2), (255, 204, 0), 3)]
                self.assertEqual(filled, list(range(left, left + 146)))
            finally:
                page.answer(113)
            self.assertEqual(gallery.results(), [("controls", 113)])


class ProcessorNoticeTest(unittest.TestCase):
    def test_reason_and_language(self):
        """A system message box: caption 442, text 443, a line feed and the
        reason, in the brand's language."""
        with UiDriver() as ui:
            shown = {}
            for language in LANGUAGES:
                gallery = Gallery(ui, ["no_sse2", "no_sse3"], language)
                for name, reason in (("no_sse2", 444), ("no_sse3", 445)):
                    box = Dialog(ui, gallery.pid, gallery.seen)
                    gallery.seen.append(box.hwnd)
                    texts = [c["text"] for c in box.items.values()
                             if c["class"] == "Static" and c["text"]]
                    shown[name, language] = (box.window["text"], texts)
                    if language == "en":
                        self.assertEqual(box.window["text"], ENGLISH[442])
                        self.assertIn(ENGLISH[443] + "\n" + ENGLISH[reason],
                                      texts)
                    ui.capture(box.hwnd, os.path.join(
                        SCREENSHOTS, "notice_%s_%s_1.png" % (name, language)))
                    box.answer(2 if 2 in box.items else 1)
                self.assertEqual(gallery.results(),
                                 [("no_sse2", 0), ("no_sse3", 0)])
            for language in ("ru", "ja"):
                caption, texts = shown["no_sse3", language]
                self.assertNotEqual(caption, ENGLISH[442])
                self.assertTrue(any("\n" in t for t in texts), texts)
                self.assertNotEqual(shown["no_sse2", language],
                                    shown["no_sse3", language])


if __name__ == "__main__":
    wine_harness.exit_unless_wine_available()
    unittest.main()
