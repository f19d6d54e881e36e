"""Crash reports of the real installer: crash_from_outside.exe starts it,
waits until it is installing (its log line, or its window) and starts a
thread in it at an address where no code is. The installer's own
unhandled-exception filter writes the dump and uploads it to the local
services' crash host; the process then ends with the exception's code.

The dumps are read with a byte-level reader of ours (minidump_reader.py)
and with Debian's winedump. Wine sets limits on what can be shown here; the
rows it stops are skipped with the reason (docs/wine.md).
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import minidump_reader
import wine_harness as h

CRASH_EXE = os.environ.get("LITE_CRASH_FROM_OUTSIDE_EXE", "")
ACCESS_VIOLATION = -1073741819  # 0xC0000005, as a signed exit code
VERSION = "26.12.0.17"
USER_ID = "{6DBDB0DE-A639-4049-8B45-8CD44E833429}"
ZERO_ID = "00000000-0000-0000-0000-000000000000"
PARAMS = "a=1&empty=&lang=ru"
# The installer stays busy with its package download meanwhile: the
# download host holds every request.
BUSY_DOWNLOAD = {"download:/*": {"hang": 150}}
WINE_CHUNKED = ("Wine's WinHTTP sends 'Content-Length: 0' beside "
                "'Transfer-Encoding: chunked' and drops the body written "
                "after it, so the host refuses the request (docs/wine.md)")
UNUSED_PORT = 18458


def user_id_file():
    return os.path.join(h.PREFIX, "drive_c", "users",
                        os.path.basename(os.path.dirname(
                            h.temp_directory())), "AppData", "Roaming",
                        "Zarvex", "ui")


def dumps():
    return sorted(glob.glob(os.path.join(h.temp_directory(), "*.dmp")))


def winedump(path):
    done = subprocess.run(["winedump", "dump", path], capture_output=True,
                          text=True, errors="replace", timeout=60)
    return done.returncode, done.stdout


class CrashReportTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        h.exit_unless_wine_available()
        if not shutil.which("winedump"):
            raise unittest.SkipTest("winedump is not installed "
                                    "(tools/install_deps.sh)")
        h.EXTRA_ENV["WINEDLLOVERRIDES"] = "winedbg.exe=d"
        cls.work = tempfile.mkdtemp(prefix="lite-crash")
        cls.uploads = os.path.join(cls.work, "uploads")
        os.makedirs(cls.uploads)
        os.makedirs(os.path.join(cls.work, "root"))
        cls.services = None

    @classmethod
    def tearDownClass(cls):
        if cls.services:
            cls.services.stop()
        h.EXTRA_ENV.pop("WINEDLLOVERRIDES", None)
        shutil.rmtree(cls.work, ignore_errors=True)

    def start_services(self, ports=None):
        if self.services:
            self.services.stop()
        sys.path.insert(0, os.path.join(h.REPO, "tools", "local_services"))
        import client  # noqa: E402
        type(self).services = client.start(
            os.path.join(self.work, "root"),
            os.path.join(self.work, "requests.jsonl"),
            os.path.join(self.work, "faults.json"), h.TLS_CERT, h.TLS_KEY,
            ports=ports, uploads=self.uploads)

    def setUp(self):
        for path in dumps():
            os.remove(path)
        # The prefix's user id is whatever an earlier run made (or none in
        # a new prefix): every row starts from USER_ID.
        self.id_file = user_id_file()
        self.saved_id = None
        if os.path.exists(self.id_file):
            with open(self.id_file, "rb") as f:
                self.saved_id = f.read()
        os.makedirs(os.path.dirname(self.id_file), exist_ok=True)
        with open(self.id_file, "wb") as f:
            f.write(USER_ID.encode())
        self.addCleanup(self.restore_user_id)

    def restore_user_id(self):
        if self.saved_id is None:
            os.remove(self.id_file)
        else:
            with open(self.id_file, "wb") as f:
                f.write(self.saved_id)
        for path in dumps():
            os.remove(path)

    def crash(self, faults, *wait):
        """Runs the installer silently, crashes it once it installs; returns
        the helper's output and how long the installer ran after the
        crash."""
        self.services.set_faults(dict(BUSY_DOWNLOAD, **faults))
        self.services.clear_requests()
        wait = wait or ("--log=" + h.windows_path(h.log_path()),
                        "--text=Installing in silent mode.")
        started = time.monotonic()
        result = h.wine([CRASH_EXE] + list(wait) +
                        ["--wait-ms=60000", "--exit-wait-ms=150000",
                         h.windows_path(h.INSTALLER), "--silent",
                         "--distr-info-params=" + PARAMS], timeout=300)
        self.assertIn("crashed", result.stdout, result.stdout + result.stderr)
        match = re.search(r"exit_code=(-?\d+)", result.stdout)
        self.assertTrue(match, result.stdout)
        return int(match.group(1)), time.monotonic() - started

    def check_dump(self, data, uid, report_id):
        """A dump's header, stream directory and information stream, read
        by our reader and by winedump."""
        info = minidump_reader.read(data)
        self.assertIn(minidump_reader.EXCEPTION_STREAM, info.stream_types)
        self.assertEqual(info.exception_code & 0xFFFFFFFF, 0xC0000005)
        # The distribution parameter "empty" has an empty value: absent.
        self.assertEqual(info.annotations, {
            "uid": uid, "report_id": report_id, "ver": VERSION,
            "plat": "Win32", "prod": "Zarvex", "gzip_enabled": "true",
            "ptype": "installer", "a": "1", "lang": "ru",
            "brand_id": "zarvex", "brand_name": "zarvex",
            "default_language": "ru"})
        self.assertEqual(minidump_reader.guid_text(info.report_id), report_id)
        self.assertEqual(minidump_reader.guid_text(info.client_id), uid)
        path = os.path.join(self.work, "check.dmp")
        with open(path, "wb") as f:
            f.write(data)
        code, out = winedump(path)
        self.assertEqual(code, 0, out)
        self.assertIn("MDMP", out)
        self.assertRegex(out, r"Stream \[\d+\]: Exception")
        return info

    def check_left_dump(self, uid):
        """The one dump left in %TEMP%, named after its report id."""
        left = dumps()
        self.assertEqual(len(left), 1, left)
        with open(left[0], "rb") as f:
            data = f.read()
        self.check_dump(data, uid,
                        os.path.basename(left[0])[:-len(".dmp")])

    def check_request(self, request):
        """The upload's request line and headers."""
        self.assertEqual((request["method"], request["path"],
                          request["query"]),
                         ("POST", "/submit",
                          "product=Zarvex&version=" + VERSION))
        headers = request["headers"]
        self.assertEqual(headers.get("Content-Encoding"), "gzip")
        self.assertEqual(headers.get("Transfer-Encoding"), "chunked")
        self.assertRegex(headers.get("Content-Type", ""),
                         r"^multipart/form-data; boundary=---"
                         r"MultipartBoundary-[0-9A-Za-z]{32}---$")
        self.assertTrue(headers.get("User-Agent", "").startswith(
            "Crashpad/0.8.0 WinHTTP"), headers)

    # One crash per user id serves the rows that read its upload.
    runs = {}

    def accepted_run(self, user_id_bytes):
        """Crashes the installer with the host accepting reports (once per
        user id); returns the exit code, the one request the host got and
        the dumps left in %TEMP% (path, bytes)."""
        if user_id_bytes not in self.runs:
            if user_id_bytes is not None:
                with open(self.id_file, "wb") as f:
                    f.write(user_id_bytes)
            self.start_services()
            code, _ = self.crash({})
            requests = self.services.requests("crash")
            left = []
            for path in dumps():
                with open(path, "rb") as f:
                    left.append((path, f.read()))
            self.runs[user_id_bytes] = code, requests, left
        return self.runs[user_id_bytes]

    def check_accepted_run(self, user_id_bytes, uid):
        code, requests, left = self.accepted_run(user_id_bytes)
        self.assertEqual(code, ACCESS_VIOLATION)
        self.assertEqual(len(requests), 1, requests)
        self.check_request(requests[0])
        if requests[0].get("form"):
            upload = requests[0]["form"]["files"][0]
            with open(os.path.join(self.uploads, upload["sha256"] + ".dmp"),
                      "rb") as f:
                data = f.read()
            report_id = requests[0]["form"]["fields"]["report_id"]
        else:
            # What the host did not take stays behind.
            self.assertEqual(len(left), 1, left)
            path, data = left[0]
            report_id = os.path.basename(path)[:-len(".dmp")]
        self.check_dump(data, uid, report_id)
        return requests[0], left

    def check_accepted_form(self, user_id_bytes, uid):
        _, requests, left = self.accepted_run(user_id_bytes)
        self.assertEqual(len(requests), 1, requests)
        request = requests[0]
        if request.get("error") == "both Content-Length and chunked":
            self.skipTest(WINE_CHUNKED)
        self.assertEqual(request["status"], 200)
        self.assertTrue(request["body_chunked"])
        fields = request["form"]["fields"]
        self.assertEqual(set(fields), {
            "uid", "report_id", "ver", "plat", "prod", "ptype",
            "gzip_enabled", "a", "lang", "brand_id", "brand_name",
            "default_language"})
        self.assertEqual(fields["uid"], uid)
        upload, = request["form"]["files"]
        self.assertEqual((upload["name"], upload["filename"],
                          upload["content_type"]),
                         ("upload_file_minidump", uid + ".dmp",
                          "application/octet-stream"))
        self.assertEqual(left, [])  # deleted after the 200

    def test_crash_is_reported_with_its_dump(self):
        self.check_accepted_run(None, USER_ID.strip("{}"))

    def test_crash_report_form_and_the_dump_deleted_after_200(self):
        self.check_accepted_form(None, USER_ID.strip("{}"))

    def test_user_id_that_is_not_a_guid_in_the_dump(self):
        self.check_accepted_run(b"not-a-guid", ZERO_ID)

    def test_user_id_that_is_not_a_guid_in_the_form(self):
        self.check_accepted_form(b"not-a-guid", ZERO_ID)

    def test_failed_uploads_leave_the_dump(self):
        cases = [
            # name, crash host faults, other ports, log line (pattern),
            # bound (s). A host that answers before it read the body may
            # cut the upload short: the write fails instead.
            ("answers 500", {"crash:/submit": {"status": 500,
                                               "before_body": True}},
             None, r"HTTP status 500|WinHttpWriteData: ", 60),
            ("unreachable", {}, {"crash": UNUSED_PORT},
             r"WinHttpSendRequest: ", 60),
            # Longer than the 60 s time-outs; Wine ends the wait only when
            # the host closes the connection (docs/wine.md).
            ("stalls", {"crash:/submit": {"hang": 70, "before_body": True}},
             None, r"WinHttp\w+: ", 100),
        ]
        for name, faults, ports, pattern, bound in cases:
            with self.subTest(name):
                for path in dumps():
                    os.remove(path)
                self.start_services(ports)
                log_start = len(h.read_log())
                code, seconds = self.crash(faults)
                self.assertEqual(code, ACCESS_VIOLATION)
                self.assertLess(seconds, bound * h.TIME_SCALE)
                self.check_left_dump(USER_ID.strip("{}"))
                self.assertRegex(h.read_log()[log_start:], pattern)
                if name == "answers 500":
                    self.assertEqual(
                        self.services.requests("crash")[0]["status"], 500)

    def test_stalled_host_is_given_up_at_the_time_outs(self):
        # A host that keeps the connection open without answering: the
        # 60 s send and receive time-outs end the upload on Windows.
        self.skipTest("Wine's WinHttpWriteData waits until the host closes "
                      "the connection, whatever the send time-out: the "
                      "'stalls' row above can only show the end at the "
                      "host's close (docs/wine.md)")

    def test_unwritable_temp_means_no_dump_and_no_upload(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("no X display: the installer's window is the sign "
                          "that it runs, its log cannot be written")
        self.start_services()
        # A folder below a file can be neither made nor written.
        blocker = os.path.join(h.PREFIX, "drive_c", "not_a_folder")
        with open(blocker, "w") as f:
            f.write("a file")
        self.addCleanup(os.remove, blocker)
        key = "HKCU\\Environment"
        saved = {name: h.reg_query(name, key) for name in ("TEMP", "TMP")}
        for name in saved:
            h.wine(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d",
                    "C:\\not_a_folder\\temp", "/f"])
        try:
            self.services.set_faults(BUSY_DOWNLOAD)
            self.services.clear_requests()
            result = h.wine([CRASH_EXE, "--window", "--wait-ms=60000",
                             "--exit-wait-ms=150000",
                             h.windows_path(h.INSTALLER)], timeout=300)
        finally:
            for name, value in saved.items():
                if value is None:
                    h.wine(["reg", "delete", key, "/v", name, "/f"])
                else:
                    h.wine(["reg", "add", key, "/v", name, "/t",
                            "REG_EXPAND_SZ", "/d", value, "/f"])
        self.assertIn("crashed", result.stdout, result.stdout)
        self.assertIn("exit_code=%d" % ACCESS_VIOLATION, result.stdout)
        self.assertEqual(self.services.requests("crash"), [])
        self.assertEqual(dumps(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
