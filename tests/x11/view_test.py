"""kivplot view on a real X server (Xvfb, started and stopped here): a drag, a wheel turn and an
undo played with xdotool give the same event log as the headless replay of the same script, and
a screenshot of the window equals the viewer's own picture."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

VIEWER = sys.argv.pop(1) if len(sys.argv) > 1 else "kivplot"
SKIP = 77  # the test run shows the test as skipped

# The same input for both players. Each press comes after a move to its place, as xdotool
# moves the pointer before it presses; the last move tells the X run that everything arrived.
SCRIPT = """\
move 120 100
down left 120 100
move 200 160
move 330 260
up left 330 260
move 300 200
wheel down 300 200
move 250 150
down right 250 150
move 200 120
up right 200 120
key u
move 1 1
"""


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red, green, blue = fields[14:17]
    ncolors = fields[19]
    assert version == 7 and fmt == 2 and bits_per_pixel == 32, fields
    offset = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    image = Image.new("RGB", (width, height))
    shifts = [m.bit_length() - 8 for m in (red, green, blue)]
    pixels = image.load()
    for y in range(height):
        row = struct.unpack_from("%s%dI" % (order, width), data, offset + y * bytes_per_line)
        for x, p in enumerate(row):
            pixels[x, y] = tuple(((p & m) >> s) & 0xFF for m, s in zip((red, green, blue), shifts))
    return image


def merged(log_path):
    """The log's lines without focus and size events, runs of moves kept as their last one."""
    out = []
    with open(log_path) as f:
        for line in f.read().splitlines():
            name = line.split(" ", 1)[0]
            if name in ("OnEnter", "OnExit", "OnResize"):
                continue
            if name == "OnMouseMove" and out and out[-1].startswith("OnMouseMove"):
                out[-1] = line
            else:
                out.append(line)
    return out


class ViewerOnX(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="kiv-x11-")
        read, write = os.pipe()
        cls.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            cls.xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        cls.env = dict(os.environ, DISPLAY=":" + number.decode().strip(),
                       XDG_CACHE_HOME=os.path.join(cls.dir, "cache"))
        cls.data = os.path.join(cls.dir, "data.csv")
        with open(cls.data, "w") as f:
            f.write("x,rain,sun\n")
            for i in range(30):
                f.write("%d,%d,%d\n" % (i, (i * 7) % 23 + 5, 40 - i))
        cls.script = os.path.join(cls.dir, "script.txt")
        with open(cls.script, "w") as f:
            f.write(SCRIPT)

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        try:
            cls.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            cls.xvfb.kill()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, capture_output=True,
                              text=True, timeout=30).stdout

    def wait_for(self, what, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            if what():
                return True
            time.sleep(0.05)
        return False

    def test_xdotool_session_matches_headless_replay_and_screenshot_matches_picture(self):
        xlog, xsnap = os.path.join(self.dir, "x.log"), os.path.join(self.dir, "x.png")
        viewer = subprocess.Popen([VIEWER, "view", self.data, "--size", "640x480", "--log-events", xlog,
                                   "--snapshot", xsnap], env=self.env, stderr=subprocess.PIPE, text=True)
        self.addCleanup(viewer.stderr.close)
        try:
            window = self.xdotool("search", "--sync", "--name", "^kivplot view").split()[0]
            at = None

            def move(x, y):
                # A move to where the pointer is would still be reported as a move.
                nonlocal at
                if at != (x, y):
                    self.xdotool("mousemove", "--window", window, x, y)
                    at = (x, y)

            for line in SCRIPT.splitlines():
                words = line.split()
                if words[0] == "move":
                    move(words[1], words[2])
                elif words[0] in ("down", "up"):
                    button = {"left": 1, "middle": 2, "right": 3}[words[1]]
                    move(words[2], words[3])
                    self.xdotool("mousedown" if words[0] == "down" else "mouseup", button)
                elif words[0] == "wheel":
                    move(words[2], words[3])
                    self.xdotool("click", 5 if words[1] == "down" else 4)
                elif words[0] == "key":
                    self.xdotool("windowfocus", "--sync", window)
                    self.xdotool("key", words[1])
            last = "OnMouseMove Shift=0 X=1 Y=1"
            self.assertTrue(self.wait_for(lambda: os.path.exists(xlog) and last in open(xlog).read()),
                            "the viewer did not report the last move")
            # The last paint may still be on its way: capture until two pictures agree.
            shot = os.path.join(self.dir, "window.xwd")
            previous = None
            for _ in range(20):
                time.sleep(0.2)
                subprocess.run(["xwd", "-id", window, "-silent", "-out", shot], env=self.env, check=True,
                               timeout=30)
                with open(shot, "rb") as f:
                    current = f.read()
                if current == previous:
                    break
                previous = current
            self.xdotool("windowfocus", "--sync", window)
            self.xdotool("key", "q")
            self.assertEqual(viewer.wait(30), 0, viewer.stderr.read())
        finally:
            if viewer.poll() is None:
                viewer.kill()
                viewer.wait()

        hlog, hsnap = os.path.join(self.dir, "h.log"), os.path.join(self.dir, "h.png")
        subprocess.run([VIEWER, "view", self.data, "--headless", "--size", "640x480", "--replay", self.script,
                        "--log-events", hlog, "--snapshot", hsnap], env=self.env, check=True, timeout=120)

        x_lines, h_lines = merged(xlog), merged(hlog)
        self.assertEqual(x_lines, h_lines)
        for event in ("OnZoom", "OnScroll", "OnUndoZoom", "OnClickBackground"):
            self.assertTrue(any(l.startswith(event) for l in h_lines), event)

        picture = Image.open(xsnap).convert("RGB")
        screen = read_xwd(shot)
        self.assertEqual(screen.size, (640, 480))
        self.assertEqual(screen.tobytes(), picture.tobytes())
        self.assertEqual(Image.open(hsnap).convert("RGB").tobytes(), picture.tobytes())

    def test_no_display_is_a_clear_error(self):
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        r = subprocess.run([VIEWER, "view", self.data], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no X display", r.stderr)
        env["DISPLAY"] = ":9999"
        r = subprocess.run([VIEWER, "view", self.data], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertIn("Cannot open the X display", r.stderr)


if __name__ == "__main__":
    for tool in ("Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed (scripts/setup installs it)" % tool)
            sys.exit(SKIP)
    unittest.main(verbosity=2)
