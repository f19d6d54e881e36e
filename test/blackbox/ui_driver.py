"""Python side of the UI test driver (test/ui_driver/ui_driver.cc).

The driver is a Windows program that runs in the test prefix beside the
program under test and answers JSON commands, one a line. `UiDriver` starts
it, sends commands and waits for each answer within a bound.

    with UiDriver() as ui:
        pid = ui.start([program, "--flag"])
        window = ui.wait_window(pid, cls="#32770")
        for child in ui.children(window["hwnd"]): ...
        ui.click(button["hwnd"])
        code = ui.wait_exit(pid)

Environment: LITE_UI_DRIVER_EXE, and what wine_harness reads.
"""

import json
import os
import select
import subprocess
import time

import wine_harness

DRIVER = os.environ.get("LITE_UI_DRIVER_EXE", "")
SCREENSHOTS = os.environ.get("LITE_SCREENSHOTS", "")

# What the driver's own bounds leave to the emulated Wine on top.
_SLACK_S = 60


class DriverError(AssertionError):
    pass


def quote_argument(argument):
    """One argument of a Windows command line (CommandLineToArgvW rules)."""
    if argument and not any(c in argument for c in ' \t"'):
        return argument
    out, slashes = '"', 0
    for c in argument:
        if c == "\\":
            slashes += 1
            continue
        if c == '"':
            out += "\\" * (slashes * 2 + 1) + '"'
        else:
            out += "\\" * slashes + c
        slashes = 0
    return out + "\\" * (slashes * 2) + '"'


class UiDriver:
    def __init__(self):
        command = [wine_harness.WINE_RUN, "--prefix", wine_harness.PREFIX,
                   DRIVER]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL,
                                        env=wine_harness._env())
        self._buffer = b""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.process.poll() is None:
            try:
                self.call("quit", timeout_s=30)
            except (DriverError, OSError):
                pass
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for pipe in (self.process.stdin, self.process.stdout):
            try:
                pipe.close()
            except OSError:
                pass

    def call(self, cmd, timeout_s=None, check=True, **args):
        """Sends one command and returns its answer (a dict). With `check`
        an answer that is not ok raises DriverError."""
        args["cmd"] = cmd
        self.process.stdin.write((json.dumps(args) + "\n").encode())
        self.process.stdin.flush()
        bound = timeout_s or args.get("timeout_ms", 10000) / 1000 + _SLACK_S
        deadline = time.monotonic() + bound
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise DriverError("no answer to %s within %d s" % (cmd, bound))
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise DriverError("the driver ended during " + cmd)
                self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        answer = json.loads(line.decode("utf-8", "replace"))
        if check and not answer.get("ok"):
            raise DriverError("%s: %s" % (cmd, answer.get("error")))
        return answer

    # The commands, with their answers' useful parts.
    def start(self, argv, env=None):
        """Starts a Windows program (argv[0] a Linux path) with `env` (a
        dict) added to its environment and returns its pid."""
        line = " ".join(quote_argument(a) for a in
                        [wine_harness.windows_path(argv[0])] + list(argv[1:]))
        args = {"command_line": line}
        if env:
            args["env"] = dict(env)
        return self.call("start", **args)["pid"]

    def attach(self, pid):
        return self.call("attach", pid=pid)["pid"]

    def wait_window(self, pid, cls=None, title=None, exclude=(),
                    timeout_ms=60000):
        args = {"pid": pid, "timeout_ms": timeout_ms}
        if exclude:
            args["exclude"] = list(exclude)
        if cls:
            args["class"] = cls
        if title:
            args["title"] = title
        return self.call("wait_window", **args)

    def windows(self, pid):
        return self.call("windows", pid=pid)["windows"]

    def window(self, hwnd):
        return self.call("window", hwnd=hwnd)

    def children(self, hwnd):
        return self.call("children", hwnd=hwnd)["children"]

    def child(self, hwnd, control_id):
        """The first direct child with the id (DriverError when none)."""
        for child in self.children(hwnd):
            if child["id"] == control_id:
                return child
        raise DriverError("no child %d" % control_id)

    def accessible(self, hwnd):
        return self.call("accessible", hwnd=hwnd)

    def click(self, hwnd, mouse=False):
        self.call("click", hwnd=hwnd, mouse=mouse)

    def move_mouse(self, x, y):
        self.call("move_mouse", x=x, y=y)

    def key(self, key, hwnd=None):
        args = {"key": key}
        if hwnd:
            args["hwnd"] = hwnd
        self.call("key", **args)

    def type(self, text, hwnd=None):
        args = {"text": text}
        if hwnd:
            args["hwnd"] = hwnd
        self.call("type", **args)

    def capture(self, hwnd, path=None, print_window=False):
        """Copies the window's pixels (kept for `pixel`); with `path` (a
        Linux path) also writes them as a PNG. Returns (width, height)."""
        args = {"hwnd": hwnd, "print": print_window}
        if path:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            args["path"] = wine_harness.windows_path(path)
        answer = self.call("capture", **args)
        return answer["width"], answer["height"]

    def pixel(self, x, y):
        answer = self.call("pixel", x=x, y=y)
        return answer["r"], answer["g"], answer["b"]

    def wait_exit(self, pid, timeout_ms=60000):
        return self.call("wait_exit", pid=pid,
                         timeout_ms=timeout_ms)["exit_code"]

    def foreground(self):
        return self.call("foreground")["hwnd"]


def read_png(path):
    """(width, height, rows of (r, g, b)) of a PNG the driver wrote (8-bit
    RGB, filter 0 on every row)."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                raise ValueError("not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            raise ValueError("unexpected filter")
        rows.append([tuple(row[1 + x * 3:4 + x * 3]) for x in range(width)])
    return width, height, rows
