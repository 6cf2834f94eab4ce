#!/usr/bin/env python3
"""Launches a program on an Xvfb screen and measures it from the outside.

The screen's framebuffer is read through the file that `Xvfb -fbdir DIR` keeps mapped
(DIR/Xvfb_screen0, XWD layout), so a poll costs a memory compare and nothing is asked of
the X server. The screen starts black (`Xvfb -br`), so the first drawn frame is the first
moment any pixel is not black.

Steps run in order after the launch:
  first             wait for the first drawn frame            -> first_frame_ms
  sleep:S           wait S seconds
  key:KEYS          xdotool key KEYS, with the program's window given the input focus
  click:FX:FY       click at that fraction of the program's window -> click_epoch_ms
  log:FILE:TEXT:T   wait up to T s for a line with TEXT in FILE     -> log_line
  still:S:T         wait until the screen stays the same for S s (give up after T s)
                                                              -> still_after_ms
  cpu:S             CPU time of the process over S s as a percent of one core, and
                    whether the screen stayed the same meanwhile -> cpu_percent, cpu_still
  exit:T            wait up to T s for the program to end on its own
  shot:FILE         write what the screen shows as a PNG (to check what was measured)
At the end: peak_rss_kb, the resident high-water mark (VmHWM of /proc/PID/status while
the program runs, the kernel's max RSS of the reaped process otherwise), and gl_driver, the
OpenGL driver the program had loaded when last seen (from /proc/PID/maps; "none" for none).
Results are printed as key=value lines; a failed step prints error=... and exits 1.
"""
import mmap
import os
import signal
import struct
import subprocess
import sys
import time
import zlib


class Child:
    """The measured program in a session of its own, reaped with wait4 for its max RSS."""

    def __init__(self, cmd):
        self.proc = subprocess.Popen(cmd, start_new_session=True)
        self.pid = self.proc.pid
        self.returncode = None
        self.maxrss_kb = 0

    def alive(self):
        if self.returncode is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
                self.maxrss_kb = usage.ru_maxrss
                self.proc.returncode = self.returncode
        return self.returncode is None

    def stop(self):
        if not self.alive():
            return
        os.killpg(self.pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while self.alive() and time.monotonic() < deadline:
            time.sleep(0.01)
        if self.alive():
            os.killpg(self.pid, signal.SIGKILL)
            while self.alive():
                time.sleep(0.01)


def fail(msg, proc=None):
    print(f"error={msg}", flush=True)
    if proc:
        proc.stop()
    sys.exit(1)


class Screen:
    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        h = struct.unpack(">25I", self.map[:100])
        self.offset = h[0] + h[19] * 12  # header, then the colour map
        self.size = h[12] * h[5]  # bytes per line * height
        self.black = bytes(self.size)

    def pixels(self):
        return self.map[self.offset:self.offset + self.size]

    def drawn(self):
        return self.pixels() != self.black

    def png(self, path):
        h = struct.unpack(">25I", self.map[:100])
        width, height, line = h[4], h[5], h[12]
        px, rows = self.pixels(), []
        for y in range(height):
            row = px[y * line:y * line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(b"\0" + bytes(rgb))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(b"".join(rows), 1)) + chunk(b"IEND", b""))

    def digest(self):
        return zlib.crc32(memoryview(self.map)[self.offset:self.offset + self.size])


def program_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""],
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def focus_window(pid):
    # No window manager runs on the screen, so the focus is set by hand.
    window = program_window(pid)
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of every thread


def gl_driver(pid):
    """The Mesa driver files mapped into the process, or "none"."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            names = {line.split()[-1].rsplit("/", 1)[-1] for line in f if "/" in line}
    except OSError:
        return None
    found = sorted(n for n in names if n.endswith("_dri.so") or n.startswith("libgallium") or
                   n.startswith("libGLX_mesa"))
    return "+".join(found) if found else "none"


def hwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    args = sys.argv[1:]
    if "--" not in args or len(args) < 3 or args[0] != "--fb":
        sys.exit("usage: frame_probe.py --fb XVFB_SCREEN_FILE STEP... -- COMMAND...")
    fb, steps, cmd = args[1], args[2:args.index("--")], args[args.index("--") + 1:]
    screen = Screen(fb)
    if screen.drawn():
        fail("the screen is not black before the launch")
    t0 = time.monotonic()
    proc = Child(cmd)
    try:
        run_steps(screen, steps, proc, t0)
    finally:
        proc.stop()


def run_steps(screen, steps, proc, t0):
    hz = os.sysconf("SC_CLK_TCK")
    alive = proc.alive
    gl = "unknown"

    def look():
        nonlocal gl
        if alive():
            gl = gl_driver(proc.pid) or gl

    for step in steps:
        kind, _, rest = step.partition(":")
        if kind == "first":
            while not screen.drawn():
                if not alive():
                    fail(f"the program ended (status {proc.returncode}) before drawing", proc)
                if time.monotonic() - t0 > 30:
                    fail("nothing drawn within 30 s", proc)
                time.sleep(0.0005)
            print(f"first_frame_ms={(time.monotonic() - t0) * 1000:.1f}", flush=True)
            look()
        elif kind == "sleep":
            time.sleep(float(rest))
        elif kind == "key":
            focus_window(proc.pid)
            subprocess.run(["xdotool", "key", rest], check=False)
        elif kind == "click":
            window = program_window(proc.pid)
            if not window:
                fail("no window of the program to click", proc)
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                      capture_output=True, text=True).stdout
            size = dict(line.split("=", 1) for line in geometry.split())
            fx, fy = (float(v) for v in rest.split(":"))
            x, y = int(fx * int(size["WIDTH"])), int(fy * int(size["HEIGHT"]))
            subprocess.run(["xdotool", "mousemove", "--sync", "--window", window, str(x), str(y)],
                           check=False)
            print(f"click_epoch_ms={time.time() * 1000:.0f}", flush=True)
            subprocess.run(["xdotool", "click", "1"], check=False)
        elif kind == "log":
            path, _, rest = rest.partition(":")
            text, _, limit = rest.rpartition(":")
            deadline = time.monotonic() + float(limit)
            line = None
            while line is None:
                with open(path, errors="replace") as f:
                    line = next((l.strip() for l in f if text in l), None)
                if line is None:
                    if time.monotonic() > deadline or not alive():
                        fail(f"no line with '{text}' in {path}", proc)
                    time.sleep(0.005)
            print(f"log_line={line}", flush=True)
        elif kind == "still":
            hold, limit = (float(x) for x in rest.split(":"))
            start = time.monotonic()
            last, since = screen.digest(), start
            while time.monotonic() - since < hold:
                if time.monotonic() - start > limit:
                    fail(f"the screen did not keep still for {hold} s within {limit} s", proc)
                time.sleep(0.02)
                d = screen.digest()
                if d != last:
                    last, since = d, time.monotonic()
            print(f"still_after_ms={(since - start) * 1000:.0f}", flush=True)
        elif kind == "cpu":
            if not alive():
                fail("the program ended before the CPU measurement", proc)
            before, d0, c0 = time.monotonic(), screen.digest(), cpu_ticks(proc.pid)
            still = True
            while time.monotonic() - before < float(rest):
                time.sleep(0.1)
                still = still and screen.digest() == d0
            c1, after = cpu_ticks(proc.pid), time.monotonic()
            look()
            print(f"cpu_percent={(c1 - c0) / hz / (after - before) * 100:.2f}", flush=True)
            print(f"cpu_still={'yes' if still else 'no'}", flush=True)
        elif kind == "shot":
            screen.png(rest)
        elif kind == "exit":
            deadline = time.monotonic() + float(rest)
            seen = 0.0
            while alive() and time.monotonic() < deadline:
                if time.monotonic() - seen > 0.5:
                    look()
                    seen = time.monotonic()
                time.sleep(0.01)
            if alive():
                fail(f"the program did not end within {rest} s", proc)
            print(f"exit_status={proc.returncode}", flush=True)
        else:
            fail(f"unknown step {step}", proc)
    look()
    if alive():
        peak = hwm_kb(proc.pid)
    else:
        peak = proc.maxrss_kb
    print(f"peak_rss_kb={peak}", flush=True)
    print(f"gl_driver={gl}", flush=True)


if __name__ == "__main__":
    main()
