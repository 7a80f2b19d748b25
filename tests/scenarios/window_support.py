"""Playing the game in a real window from a script: xdotool clicks at board pixels, the trace
read back as it grows, and the window closed the way a window manager closes it."""
import ctypes
import os
import random
import re
import struct
import subprocess
import sys
import time
import zlib

PROBE = (500, 10)  # a click no question of the game takes


def fail(message, trace=None):
    print("FAIL:", message)
    if trace is not None and trace.read():
        print("--- last screen")
        print("\n".join(trace.read()[-1][1]))
    sys.exit(1)


class Trace:
    """The trace as it grows: a list of (kind, 24 rows) for every event handed over."""

    def __init__(self, path):
        self.path = path
        self.reset()

    def reset(self):
        if os.path.exists(self.path):
            os.remove(self.path)
        self.found, self.lines, self.offset, self.next_line = [], [""], 0, 0

    def read(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                f.seek(self.offset)
                chunk = f.read()
                self.offset = f.tell()
        except FileNotFoundError:
            return self.found
        parts = chunk.split("\n")
        self.lines[-1] += parts[0]
        self.lines.extend(parts[1:])
        # The last element is an unfinished line; an entry is complete once its 24th row is.
        complete = len(self.lines) - 1
        i = self.next_line
        while i < complete:
            if re.fullmatch(r"wait \d+ \S+", self.lines[i]):
                if i + 25 > complete:
                    break
                self.found.append((self.lines[i].split()[2], self.lines[i + 1:i + 25]))
                i += 25
            else:
                i += 1
        self.next_line = i
        return self.found


def close_window(window):
    """Sends WM_DELETE_WINDOW; xdotool can only destroy a window, which kills its client."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    display = x.XOpenDisplay(None)
    event = ClientMessage(type=33, window=int(window), format=32)  # 33: ClientMessage
    event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


def layout(width, height):
    """Where the program puts the board, (x, y, width, height), in a window of that size, and
    the lines beside it, (x, y, width, height) or None: the board at the largest whole factor,
    or as large as fits in its proportions in a window smaller than it, centred; the room for
    the lines is kept from the first frame, whether there are lines yet or not: 40 columns of
    8-pixel cells beside a board at a whole factor at the largest factor up to the board's that
    fits the width left (or 24 to 39 unmagnified), the two centred together, the lines on the
    right, at most 24 rows of 18 pixels."""
    scale = min(width // 640, height // 432)
    if scale >= 1:
        board_width, board_height = 640 * scale, 432 * scale
    elif width * 432 <= height * 640:
        board_width, board_height = width, width * 432 // 640
    else:
        board_width, board_height = height * 640 // 432, height
    x, y = (width - board_width) // 2, (height - board_height) // 2
    if scale < 1:
        return (x, y, board_width, board_height), None
    free = width - board_width
    side_scale, columns = min(scale, free // 320), 40
    if side_scale < 1:
        if free < 24 * 8:
            return (x, y, board_width, board_height), None
        side_scale, columns = 1, free // 8
    rows = min(24, board_height // (18 * side_scale))
    x = (width - board_width - columns * 8 * side_scale) // 2
    return ((x, y, board_width, board_height),
            (x + board_width, y, columns * 8 * side_scale, rows * 18 * side_scale))


class Window:
    def __init__(self, binary, args, trace):
        self.trace = trace
        stderr = open(os.path.join(os.path.dirname(trace.path), "stderr"), "w")
        self.process = subprocess.Popen([binary] + args, stderr=stderr)
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                              str(self.process.pid)], capture_output=True, text=True, timeout=15)
        if not out.stdout.strip():
            fail("no window appeared")
        self.window = out.stdout.split()[0]
        self.x, self.y, width, height = self.geometry()
        self.resized(width, height)

    def geometry(self):
        """(x, y, width, height) of the window as the X server has it now."""
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                             capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def resized(self, width, height):
        """Clicks go where the board stands in a window of this size (see layout)."""
        (self.left, self.top, self.board_width, self.board_height), _ = layout(width, height)
        self.scale = self.board_width // 640  # 0 when the board is shown smaller than its size

    def clicks(self, points):
        """Clicks each board pixel in the middle of the window pixels that show it."""
        command = ["xdotool"]
        for x, y in points:
            if command[-1] == "1":
                command += ["sleep", "0.02"]
            command += ["mousemove",
                        str(self.x + self.left + (2 * x + 1) * self.board_width // 1280),
                        str(self.y + self.top + (2 * y + 1) * self.board_height // 864),
                        "click", "1"]
        subprocess.run(command, check=True)

    def click(self, x, y):
        self.clicks([(x, y)])

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def handed_over(self, count, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if len(self.trace.read()) >= count or self.process.poll() is not None:
                return len(self.trace.read()) >= count
            time.sleep(0.005)
        return False

    def screen(self, action=None):
        """Sends the action, then finds the screen at the game's next wait: a probe click the
        game ignores is handed over there, and the trace shows the screen it met. Probes that
        arrive while the game draws are dropped, so they are repeated."""
        before = len(self.trace.read())
        if action is not None:
            self.clicks([action, PROBE])
            if self.handed_over(before + 2, 0.2):
                return self.trace.read()[before + 1]
            before = max(before + 1, len(self.trace.read()))
        # A whole game of computers can stand between two waits, and in the sanitizer build on
        # a busy machine it takes far longer than in play: the probes go on for a minute.
        deadline = time.time() + 60
        while time.time() < deadline:
            self.click(*PROBE)
            if self.handed_over(before + 1, 0.2):
                return self.trace.read()[before]
            if self.process.poll() is not None:
                return None
        fail("the game stopped taking clicks", self.trace)

    def answer_at_next_wait(self, x, y):
        """A click given once the game waits at its question: one that arrives while the game
        still draws the question is dropped."""
        self.screen()
        count = len(self.trace.read())
        self.click(x, y)
        if not self.handed_over(count + 1, 10):
            fail("the click (%d, %d) was not taken" % (x, y), self.trace)

    def close(self):
        close_window(self.window)

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the game did not end", self.trace)


def answer_player_count_and_close(name, window, trace, count):
    """Clicks the count's button on the first question (60 board pixels apart, 4 at x 208)
    and reads that many seats on the next screen; then closing the window must end the
    program with 0."""
    window.answer_at_next_wait(208 + 60 * (count - 4), 250)
    entry = window.screen()
    seats = [int(m.group(1)) for row in (entry[1] if entry else [])
             for m in [re.match(r" {16}プレイヤー +(\d)", row)] if m]
    if seats != list(range(1, count + 1)):
        fail("%s: the click for %d seats gave seats %s" % (name, count, seats), trace)
    window.close()
    if window.wait_exit(10) != 0:
        fail("%s: closing the window did not end the program with 0" % name)


class Pixels:
    """Reads a window's pixels straight from the X server (a few milliseconds a picture)."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.display = self.x.XOpenDisplay(None)

    def words(self, window, width, height):
        """The window's pixels as words whose low 24 bits are 0xRRGGBB, line by line (32 bits a
        pixel), read where they are indexed; None when the window cannot be read."""
        image = self.x.XGetImage(self.display, int(window), 0, 0, width, height,
                                 ctypes.c_ulong(~0).value, 2)  # 2: ZPixmap
        if not image:
            return None
        # struct XImage begins: int width, height, xoffset, format; char *data.
        # The image is left to the end of the run: XDestroyImage is a macro, not a function.
        return ctypes.cast(ctypes.c_void_p.from_address(image + 16).value,
                           ctypes.POINTER(ctypes.c_uint32 * (width * height))).contents

    def letterboxed(self, window, width, height, viewport, beside=None):
        """Whether the window shows something inside `viewport` (x, y, w, h) and only black
        around it, but for the rectangle `beside` (the lines beside the board), judged on a
        coarse grid of pixels."""
        words = self.words(window, width, height)
        if words is None:
            return False

        def within(rect, x, y):
            return rect is not None and rect[0] <= x < rect[0] + rect[2] and \
                rect[1] <= y < rect[1] + rect[3]

        inside_drawn = False
        for y in range(0, height, 4):
            for x in range(0, width, 4):
                lit = words[y * width + x] & 0xFFFFFF
                if within(viewport, x, y):
                    inside_drawn = inside_drawn or bool(lit)
                elif lit and not within(beside, x, y):
                    return False
        return inside_drawn

    def save_png(self, window, width, height, path):
        """Writes what the window shows as a PNG, for a person to look at."""
        words = self.words(window, width, height)
        if words is not None:
            write_png(path, width, height, words_to_rgb(words))


def words_to_rgb(words):
    raw = bytes(words)  # each word little-endian: blue, green, red, unused
    rgb = bytearray(len(raw) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
    return bytes(rgb)


def write_png(path, width, height, rgb):
    """An 8-bit RGB PNG of `rgb` (3 bytes a pixel, line by line)."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + rgb[3 * width * y:3 * width * (y + 1)] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rgb) of an 8-bit RGB PNG without interlacing, as the program writes."""
    with open(path, "rb") as f:
        data = f.read()
    offset, idat = 8, b""
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2 or body[12] != 0:
                fail("%s is not an 8-bit RGB PNG" % path)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    raw, stride = zlib.decompress(idat), 3 * width
    out = bytearray(stride * height)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        for i in range(stride):
            a = out[y * stride + i - 3] if i >= 3 else 0
            b = out[(y - 1) * stride + i] if y > 0 else 0
            c = out[(y - 1) * stride + i - 3] if i >= 3 and y > 0 else 0
            if kind == 1:
                predicted = a
            elif kind == 2:
                predicted = b
            elif kind == 3:
                predicted = (a + b) >> 1
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predicted = a if pa <= pb and pa <= pc else b if pb <= pc else c
            else:
                predicted = 0
            out[y * stride + i] = (line[i] + predicted) & 0xFF
    return width, height, bytes(out)


def board_shown_at(words, width, viewport, board_rgb):
    """Whether the window's pixels (as Pixels.words gives them) show the board's own 640 x 432
    pixels (rgb) at a whole factor in `viewport`, every window pixel its board pixel's colour;
    the first differing pixel's description otherwise."""
    vx, vy, vw, vh = viewport
    scale = vw // 640
    for y in range(vh):
        by = y // scale
        for x in range(vw):
            i = 3 * (by * 640 + x // scale)
            want = (board_rgb[i] << 16) | (board_rgb[i + 1] << 8) | board_rgb[i + 2]
            got = words[(vy + y) * width + vx + x] & 0xFFFFFF
            if got != want:
                return "window pixel (%d, %d) is %06x, board pixel (%d, %d) %06x" % (
                    vx + x, vy + y, got, x // scale, by, want)
    return None


# A person's play: the setup of four persons and an answer to every question of a turn.

def text(rows, col, row, length):
    """Roughly the cells from (col, row): full-width characters count as two cells."""
    out, cells = "", 0
    for ch in rows[row]:
        if cells >= col + length:
            break
        if cells >= col:
            out += ch
        cells += 2 if ord(ch) > 0xFF else 1
    return out


def setup(window, starting_points):
    for x, y in [(208, 250)] + [(500, 117 + 36 * p) for p in (1, 2, 3)] + [(540, 90)]:
        window.answer_at_next_wait(x, y)
    if starting_points is not None:
        window.answer_at_next_wait(300, 350)
        window.screen()
        count = len(window.trace.read())
        window.type(str(starting_points))
        if not window.handed_over(count + 1 + len(str(starting_points)), 10):
            fail("the starting points were not taken", window.trace)
    window.answer_at_next_wait(400, 240)  # open mode NO
    window.answer_at_next_wait(58, 378)   # notice time 0


def frame_centre(player, slot):
    return 72 * slot - 40, 108 * player - 72 + 18


def enemy_slots(rows, me):
    for q in range(1, 5):
        value_row = 6 * q - 3
        for k in range(1, 8):
            if q != me and text(rows, 9 * k - 4, value_row, 1) == "/":
                yield q, k


def answer(rows, seen):
    """What to do at the question on the board: ("done" | "answered" | "unknown", click)."""
    me_text = text(rows, 72, 5, 2).strip()
    me = int(me_text) if me_text.isdigit() else 0
    if text(rows, 69, 12, 8) == "REPLAY ?":
        seen.add("replay")
        return "done", (585, 357)
    if text(rows, 68, 23, 3).startswith("左"):
        return "answered", (300, 200)
    if text(rows, 68, 14, 12).startswith("航空攻撃"):
        seen.add("air")
        return "answered", (585, random.choice([307, 357]))
    if text(rows, 66, 12, 14).startswith("どの札を使う"):
        seen.add("cards")
        if random.random() < 0.4:
            return "answered", (578, 415)  # 捨て札する
        return "answered", (578, 229 + 25 * random.randint(1, 6))
    if text(rows, 66, 12, 14).startswith("どの札捨てる"):
        seen.add("discard")
        return "answered", (578, 229 + 25 * random.randint(1, 6))
    if text(rows, 66, 14, 14).startswith("どの艦沈める"):
        seen.add("squadron")
        return "answered", (72 * random.randint(1, 7) - 40, 200)
    if text(rows, 65, 14, 14).startswith("どの艦を修理"):
        seen.add("repair")
        return "answered", (600, 387)
    if "誰を攻撃" in text(rows, 65, 13, 15):
        seen.add("players")
        q = random.choice([q for q in range(1, 5) if q != me])
        return "answered", (550 + 50 * ((q - 1) // 4), 280 + 42 * ((q - 1) % 4))
    if text(rows, 66, 14, 14).startswith("どの艦を攻撃"):
        seen.add("ships")
        targets = list(enemy_slots(rows, me))
        if not targets or random.random() < 0.05:
            return "answered", (600, 387)  # back, where there is one
        return "answered", frame_centre(*random.choice(targets))
    return "unknown", None
