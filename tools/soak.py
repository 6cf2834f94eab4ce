#!/usr/bin/env python3
"""Crash-safety soak of the whole game.

Plays the room's walkthrough (content/walkthrough.replay) headless in a child process on a
fresh data folder, kills it with SIGKILL at a random moment of the run (every other run: at a
random frame, by cutting the walkthrough after a random line and a few frames), then starts the game
again on the same folder and checks the saved game with "expect saved-state" (the inventory
and the progress keys agree, "CurrentFrame" names a view, no damaged file) and that
continuing works: the room opens, saves again and a second new process finds the same.

Prints one line of figures at the end:
  soak: N kills, S saved states checked, 0 lost or corrupted, 0 crashes
and exits 1 when any check failed, keeping the data folder of each failure.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

CHECK = """\
start main
expect saved-state
expect no-problems
restart
start main
expect saved-state
expect no-problems
"""

SERVER = None  # the test server's address, set once it runs


def replay(binary, content, data, script, timeout):
    cmd = [binary, "replay", "--content", content, "--data-dir", data, "--server", SERVER,
           "--ads", "scripted", script]
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)


def done_of(out):
    """How far the checked game got, from the first "saved-state:" line."""
    for line in out.splitlines():
        if line.startswith("saved-state:") and "things done" in line:
            return int(line.split(",")[1].split()[0])
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True, help="the mothlight binary")
    ap.add_argument("--content", required=True, help="the content folder")
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--keep", default=None, help="folder for the data of failed checks")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    walkthrough = os.path.join(args.content, "walkthrough.replay")
    work = tempfile.mkdtemp(prefix="mothlight-soak-")
    keep = args.keep or os.path.join(tempfile.gettempdir(), "mothlight-soak-failures")
    check = os.path.join(work, "check.replay")
    with open(check, "w") as f:
        f.write(CHECK)

    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen([sys.executable, "-u", os.path.join(here, "escape_server.py")],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)  # a killed game breaks its pipes
    global SERVER
    SERVER = "http://127.0.0.1:%d" % int(server.stdout.readline().split()[1])
    try:
        # Whole runs first, as many at once as the soak runs: they must pass, and their length
        # under that load bounds the moments of the kills.
        began = time.monotonic()
        runs = [subprocess.Popen([args.bin, "replay", "--content", args.content, "--data-dir",
                                  os.path.join(work, "calibrate%d" % j), "--server", SERVER,
                                  "--ads", "scripted", walkthrough],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                for j in range(max(1, args.jobs))]
        outs = [p.communicate()[0] for p in runs]
        length = time.monotonic() - began
        for p, out in zip(runs, outs):
            if p.returncode != 0:
                print(out.decode(errors="replace"))
                print("soak: the walkthrough itself fails (exit %d)" % p.returncode)
                return 1

        # The finished game passes the check too, and tells how much there is to do.
        r = replay(args.bin, args.content, os.path.join(work, "calibrate0"), check, 60)
        out = r.stdout.decode(errors="replace")
        if r.returncode != 0:
            print(out)
            print("soak: the check fails on the finished walkthrough (exit %d)" % r.returncode)
            return 1
        total = done_of(out)

        with open(walkthrough) as f:
            lines = [l if l.endswith("\n") else l + "\n" for l in f]
        lines = [l for l in lines if l.strip() and not l.lstrip().startswith("#")]
        # Kills come once the game runs; the lines before its first "start" only set it up.
        first = next(i for i, l in enumerate(lines) if l.split()[0] == "start")

        lock = threading.Lock()
        figures = {"kills": 0, "finished": 0, "checked": 0, "bad": 0, "crashes": 0, "done": []}
        failures = []
        next_run = [0]

        def one(rng, n):
            data = os.path.join(work, "run%d" % n)
            script = walkthrough
            by_frame = n % 2 == 1
            if by_frame:
                # The walkthrough up to a random line and a few frames more, then the kill from
                # inside, so that the kills spread evenly over the progress of the room.
                at = rng.randrange(first, len(lines))
                if lines[at].split()[0] == "restart":
                    at += 1  # the new process has no game until its "start"
                script = os.path.join(work, "run%d.replay" % n)
                with open(script, "w") as f:
                    f.writelines(lines[:at + 1])
                    f.write("frames %d\nkill\n" % rng.randrange(4))
            cmd = [args.bin, "replay", "--content", args.content, "--data-dir", data,
                   "--server", SERVER, "--ads", "scripted", script]
            child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if by_frame:
                _, err = child.communicate()
                killed = child.returncode == -signal.SIGKILL
            else:
                time.sleep(rng.uniform(0, length))
                killed = child.poll() is None
                if killed:
                    child.send_signal(signal.SIGKILL)
                _, err = child.communicate()
            crashed = not killed and child.returncode != 0
            if script != walkthrough:
                os.remove(script)
            r = replay(args.bin, args.content, data, check, 60)
            out = r.stdout.decode(errors="replace")
            with lock:
                figures["kills" if killed else "finished"] += 1
                if crashed:
                    figures["crashes"] += 1
                    failures.append((n, "the walkthrough ended with %d:\n%s" %
                                     (child.returncode, err.decode(errors="replace"))))
                if r.returncode < 0:
                    figures["crashes"] += 1
                figures["checked"] += 1
                if r.returncode != 0:
                    figures["bad"] += 1
                    failures.append((n, out))
                    os.makedirs(keep, exist_ok=True)
                    shutil.copytree(data, os.path.join(keep, "run%d" % n), dirs_exist_ok=True)
                elif done_of(out) is not None:
                    figures["done"].append(done_of(out))
            shutil.rmtree(data, ignore_errors=True)
            return killed

        def worker(wid):
            rng = random.Random(seed * 1000 + wid)
            while True:
                with lock:
                    if figures["kills"] >= args.kills or len(failures) >= 5:
                        return
                    n = next_run[0]
                    next_run[0] += 1
                one(rng, n)

        threads = [threading.Thread(target=worker, args=(w,)) for w in range(max(1, args.jobs))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

        for n, out in failures:
            print("soak: run %d failed:\n%s" % (n, out.rstrip()))
        if failures:
            print("soak: the data folders of the failed runs are under %s" % keep)
        done = sorted(figures["done"])
        spread = ""
        if done:
            q = [done[min(len(done) - 1, len(done) * k // 4)] for k in range(5)]
            spread = ", things done at the kill (%d at the ending): quartiles %s" % (
                total, " / ".join(str(v) for v in q))
        print("soak: %d kills (%d runs ended first), %d saved states checked, %d lost or "
              "corrupted, %d crashes, walkthrough %.2f s, seed %d%s" %
              (figures["kills"], figures["finished"], figures["checked"], figures["bad"],
               figures["crashes"], length, seed, spread))
        return 1 if figures["bad"] or figures["crashes"] else 0
    finally:
        server.stdin.close()  # the server ends when its input closes
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
