"""The slide loader (slide_tool.exe) under Wine against the local services:
the numbered 2x slides until the first missing one, and hosts that answer
404, never answer, stall in the body, send a body without end or send bytes
that are no picture. Each stops the loader after ten failed attempts in a
row, every attempt within its budget; destroying the loader cancels the
download in flight."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as h  # noqa: E402

TOOL = os.environ.get("LITE_SLIDE_TOOL_EXE", "")
# The attempt budget of the tests that wait for it to run out (the
# program's own, 5000 ms, in the others).
BUDGET_MS = 3000
# What an attempt may take beyond its budget here: connecting and the TLS
# handshake under the emulator, and decoding.
SLACK_MS = 4000


def parse(output):
    values = {}
    for line in output.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values.setdefault(key, []).append(value)
    return values


def folder(code):
    return "/browser/installer/%s/x2/" % code


@unittest.skipUnless(TOOL and os.path.exists(TOOL), "slide_tool is not built")
class SlideLoaderTest(unittest.TestCase):
    """Each case asks for the slides of a language code of its own: a
    request cut off by the loader is recorded by the services only when its
    fault has run its course, which may be during a later case."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lite-slides")
        cls.root = os.path.join(cls.dir, "root")
        os.makedirs(cls.root)
        cls.services = h.start_local_services(cls.root, cls.dir)

    @classmethod
    def tearDownClass(cls):
        cls.services.stop()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.services.set_faults({})

    def run_loader(self, code, *args):
        base = self.services.url("download", "/browser/installer/%s/" % code)
        result = h.wine([TOOL, base] + list(args), timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        return parse(result.stdout)

    def asked_for(self, code):
        return [r["path"][len(folder(code)):]
                for r in self.services.requests("download")
                if r["path"].startswith(folder(code))]

    def test_downloads_the_numbered_slides_until_one_is_missing(self):
        out = self.run_loader("en")
        self.assertEqual(out["stopped"], ["1"])
        # The built-in slide and the local services' 02.jpg to 04.jpg, each
        # 1456 x 536 shown at half its size (the display scale is 1 here).
        self.assertEqual(out["slides"], ["4"])
        self.assertEqual(out["size"], ["728x268"] * 3)
        # Then ten failures in a row. The first attempts of a process may
        # run out of their budget under the emulator (loading WinINet and
        # the first TLS handshake) and are then made again.
        asked = self.asked_for("en")
        self.assertEqual(asked[-10:], ["05.jpg"] * 10)
        self.assertEqual(sorted(set(asked[:-10])),
                         ["02.jpg", "03.jpg", "04.jpg"])
        self.assertEqual(int(out["attempts"][0]), len(asked))

    def test_failing_hosts_stop_the_loader_after_ten_attempts(self):
        # (name, code, fault, whether each attempt waits for its budget)
        cases = [
            ("404", "de", {"status": 404}, False),
            ("no answer", "fr", {"hang": 30}, True),
            ("stalls in the body", "it", {"stall": 30, "stall_after": 4096},
             True),
            # Ends at the slide size limit or the budget, whichever first.
            ("a body without end", "tr", {"endless": True}, False),
        ]
        for name, code, fault, waits in cases:
            with self.subTest(name):
                self.services.set_faults({"download:" + folder(code) + "*":
                                          fault})
                out = self.run_loader(code, "--budget-ms=%d" % BUDGET_MS)
                self.assertEqual(out["stopped"], ["1"])
                self.assertEqual(out["slides"], ["1"])
                self.assertEqual(out["attempts"], ["10"])
                run_ms = int(out["run_ms"][0])
                self.assertLess(run_ms, 10 * (BUDGET_MS + SLACK_MS))
                if waits:
                    self.assertGreaterEqual(run_ms, 10 * BUDGET_MS - 100)
                elif fault.get("status"):
                    self.assertEqual(self.asked_for(code), ["02.jpg"] * 10)

    def test_bytes_that_are_no_picture_are_logged_and_counted(self):
        planted = os.path.join(self.root, folder("uk").strip("/"), "02.jpg")
        os.makedirs(os.path.dirname(planted), exist_ok=True)
        with open(planted, "wb") as f:
            f.write(b"\xff\xd8 not really a picture" * 100)
        try:
            out = self.run_loader("uk")
        finally:
            os.remove(planted)
        self.assertEqual(out["stopped"], ["1"])
        self.assertEqual(out["slides"], ["1"])
        self.assertEqual(out["attempts"], ["10"])
        self.assertEqual(self.asked_for("uk"), ["02.jpg"] * 10)
        expected = ("DownloadImage: Failed to load a background slide bitmap "
                    "from data downloaded from "
                    + self.services.url("download", folder("uk") + "02.jpg"))
        logged = [line for line in out["log"] if line.startswith(expected)]
        # Every attempt that got the bytes in its budget logs (see above).
        self.assertGreater(len(logged), 0, out["log"])
        self.assertEqual(len(logged),
                         len([line for line in out["log"]
                              if line.startswith("Load: Failed to load a "
                                                 "bitmap")]))

    def test_destroying_the_loader_cancels_a_download_that_hangs(self):
        self.services.set_faults({"download:" + folder("kk") + "*":
                                  {"hang": 60}})
        out = self.run_loader("kk", "--stop-after-ms=3000")  # budget 5000
        self.assertEqual(out["stopped"], ["0"])
        self.assertEqual(out["attempts"], ["1"])
        self.assertLess(int(out["destroy_ms"][0]), 2000)


if __name__ == "__main__":
    h.exit_unless_wine_available()
    unittest.main(verbosity=2)
