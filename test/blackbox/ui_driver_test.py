"""The UI test driver against plain Windows windows: a system message box
(shown by the driver itself with --message-box) and Wine's Notepad."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import wine_harness  # noqa: E402
from ui_driver import DRIVER, SCREENSHOTS, DriverError, UiDriver, read_png  # noqa: E402

MB_OKCANCEL = 1
IDOK, IDCANCEL = 1, 2
# The helper's exit code: 0x4D420000 | the message box's answer.
EXIT_BASE = 0x4D420000
ROLE_PUSHBUTTON = 43
ROLE_CLIENT = 10


class MessageBoxTest(unittest.TestCase):
    def setUp(self):
        self.ui = UiDriver()
        self.addCleanup(self.ui.close)
        self.pid = self.ui.start([DRIVER, "--message-box", "Driver check",
                                  "Install the browser now?",
                                  str(MB_OKCANCEL)])
        self.box = self.ui.wait_window(self.pid, cls="#32770",
                                       title="Driver check")

    def test_children_accessibility_pixels_and_click(self):
        children = {c["id"]: c for c in self.ui.children(self.box["hwnd"])}
        self.assertEqual(children[IDOK]["class"], "Button")
        self.assertEqual(children[IDOK]["text"], "OK")
        self.assertEqual(children[IDCANCEL]["text"], "Cancel")
        texts = [c["text"] for c in children.values() if c["class"] == "Static"]
        self.assertIn("Install the browser now?", texts)
        box = self.box["rect"]
        for button in (children[IDOK], children[IDCANCEL]):
            self.assertTrue(button["visible"] and button["enabled"])
            left, top, right, bottom = button["rect"]
            self.assertTrue(box[0] <= left < right <= box[2] and
                            box[1] <= top < bottom <= box[3], button)
            # pos is the same rectangle in the box's client coordinates.
            self.assertEqual(right - left, button["pos"][2] - button["pos"][0])
        self.assertLess(children[IDOK]["rect"][0], children[IDCANCEL]["rect"][0])

        ok = self.ui.accessible(children[IDOK]["hwnd"])
        self.assertEqual(ok["name"], "OK")
        self.assertIn(ok["role"], (ROLE_PUSHBUTTON, ROLE_CLIENT))
        # The box's client object has one accessible child per child
        # window (Wine's window objects give them no names).
        dialog = self.ui.accessible(self.box["hwnd"])
        self.assertEqual(len(dialog["children"]), len(children))

        path = os.path.join(SCREENSHOTS, "ui_driver_message_box.png")
        width, height = self.ui.capture(self.box["hwnd"], path)
        self.assertEqual((width, height), (box[2] - box[0], box[3] - box[1]))
        png_width, png_height, rows = read_png(path)
        self.assertEqual((png_width, png_height), (width, height))
        # The PNG holds what "pixel" reads, here in the OK button's middle.
        x = (children[IDOK]["rect"][0] + children[IDOK]["rect"][2]) // 2 - box[0]
        y = children[IDOK]["rect"][1] + 2 - box[1]
        self.assertEqual(self.ui.pixel(x, y), rows[y][x])
        # A box is not one flat colour: its text and buttons were drawn.
        self.assertGreater(len({p for row in rows for p in row}), 3)

        self.ui.click(children[IDOK]["hwnd"])
        self.assertEqual(self.ui.wait_exit(self.pid), EXIT_BASE | IDOK)

    def test_standard_button_role(self):
        """The system's own accessible object of a push button says "push
        button"."""
        button = self.ui.child(self.box["hwnd"], IDOK)
        role = self.ui.accessible(button["hwnd"])["role"]
        self.ui.click(button["hwnd"])
        self.assertEqual(self.ui.wait_exit(self.pid), EXIT_BASE | IDOK)
        if role == ROLE_CLIENT:
            self.skipTest("Wine's standard accessible object answers role 10 "
                          "(client) for every window class, buttons too")
        self.assertEqual(role, ROLE_PUSHBUTTON)

    def test_real_input_answers(self):
        """Esc from the keyboard, then (second box) a real mouse click."""
        self.ui.key("esc", hwnd=self.box["hwnd"])
        self.assertEqual(self.ui.wait_exit(self.pid), EXIT_BASE | IDCANCEL)

        pid = self.ui.start([DRIVER, "--message-box", "Second", "Mouse",
                             str(MB_OKCANCEL)])
        box = self.ui.wait_window(pid, title="Second")
        cancel = self.ui.child(box["hwnd"], IDCANCEL)
        self.ui.click(cancel["hwnd"], mouse=True)
        self.assertEqual(self.ui.wait_exit(pid), EXIT_BASE | IDCANCEL)

    def test_waits_are_bounded(self):
        with self.assertRaisesRegex(DriverError, "no such window within 300"):
            self.ui.wait_window(self.pid, title="Never shown", timeout_ms=300)
        with self.assertRaisesRegex(DriverError, "still running after 200"):
            self.ui.wait_exit(self.pid, timeout_ms=200)
        with self.assertRaisesRegex(DriverError, "unknown key"):
            self.ui.key("f13")
        self.ui.key("enter", hwnd=self.box["hwnd"])  # the default button: OK
        self.assertEqual(self.ui.wait_exit(self.pid), EXIT_BASE | IDOK)


class TypingTest(unittest.TestCase):
    def test_typed_text_reaches_the_edit_control(self):
        with UiDriver() as ui:
            pid = ui.call("start", command_line="notepad.exe")["pid"]
            try:
                window = ui.wait_window(pid, cls="Notepad")
                ui.type("Zarvex 42 ё", hwnd=window["hwnd"])
                # Input arrives asynchronously: read until it is all there
                # (at most 20 s).
                deadline = time.monotonic() + 20
                while True:
                    edit = [c for c in ui.children(window["hwnd"])
                            if c["class"].lower() == "edit"][0]
                    if (edit["text"] == "Zarvex 42 ё" or
                            time.monotonic() > deadline):
                        break
                    time.sleep(0.2)
                self.assertEqual(edit["text"], "Zarvex 42 ё")
            finally:
                wine_harness.wine(["taskkill", "/f", "/pid", str(pid)])


if __name__ == "__main__":
    wine_harness.exit_unless_wine_available()
    unittest.main()
