#!/usr/bin/env python3
"""The CPU a stretch of a game costs in the browser, beside the desktop game's.

    web_cpu.py SITE_DIR GAME_EXE [--seconds S] [--settle S] [--rounds N] [--size WxH]
               [--renderers default,opengles2] [--out DIR]

For each round: the desktop game in its window under a fresh Xvfb, then the site in headless
Chromium (the browser test's Chromium and flags: WebGL on SwiftShader) once per page renderer
("default" is the page's own choice; another name goes to the page's ?renderer=). Each clicks
"АВТО" then "Играть", waits --settle seconds for the curtain to rise on the game, then reads the
CPU time (utime + stime in /proc/PID/stat) of the game and of Xvfb, or of every process under
chromedriver (browser, renderer, GPU, utilities), before and after --seconds of the game with
autoplay. The game's frames in the stretch come from its frame log (--frame-log; the page's
?frame-log). The picture is the same size in both: --size, 1000x800 (a 1280 x 900 screen, the
window at the picture's size) or 910x728 (a 1366 x 768 screen, where the window opens at that).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as page  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
SCREENS = {"1000x800": "1280x900", "910x728": "1366x768"}
# "АВТО" and "Играть" in the picture's coordinates.
AUTO, PLAY = (200, 231), page.PLAY_BUTTON


def cpu_seconds(pid):
    """utime + stime of a process (all its threads), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICK


def descendants(root):
    """Every process below `root`, with what kind of Chromium process it is."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(ppid, []).append(int(name))
    found, todo = {}, list(children.get(root, []))
    while todo:
        pid = todo.pop()
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().replace(b"\0", b" ").split()
        except OSError:
            continue
        kind = next((a[7:].decode() for a in args if a.startswith(b"--type=")), "browser")
        found[pid] = kind
        todo += children.get(pid, [])
    return found


def frames_in(log_text):
    return len(re.findall(r"^frame \d+ ", log_text, re.M))


def desktop(exe, size, settle, seconds, work):
    """CPU of the game and of Xvfb over the stretch, and the game's frames in it."""
    home = tempfile.mkdtemp(prefix="home-", dir=work)
    env = dict(os.environ, HOME=home, XDG_STATE_HOME=os.path.join(home, "state"),
               SDL_AUDIODRIVER="dummy")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             SCREENS[size] + "x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        env["DISPLAY"] = ":" + f.readline().strip()
    log = os.path.join(work, "desktop-frames.txt")
    game = subprocess.Popen([exe, "--frame-log", log], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                                  text=True).stdout

        window = page.wait_for("the game's window", lambda: xdotool(
            "search", "--onlyvisible", "--pid", str(game.pid)).split(), timeout=30)[0]
        time.sleep(1.0)
        geometry = dict(line.split("=") for line in xdotool(
            "getwindowgeometry", "--shell", window).split())
        x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        if f"{w}x{h}" != size:
            raise SystemExit(f"the desktop window is {w}x{h}, not {size}")
        for bx, by in (AUTO, PLAY):
            xdotool("mousemove", str(x + bx * w // 1000), str(y + by * h // 800), "click", "1")
            time.sleep(0.5)
        time.sleep(settle)
        before = cpu_seconds(game.pid), cpu_seconds(xvfb.pid)
        time.sleep(seconds)
        after = cpu_seconds(game.pid), cpu_seconds(xvfb.pid)
    finally:
        game.terminate()
        game.wait()
        xvfb.terminate()
        xvfb.wait()
    # The last `seconds` of the log's frames are the stretch (the game ended right after it).
    intervals = [float(f.split()[2]) for f in open(log) if f.startswith("frame ")]
    t, frames = 0.0, 0
    for v in reversed(intervals):
        t += v
        if t > seconds * 1000:
            break
        frames += 1
    return {"game": after[0] - before[0], "Xvfb": after[1] - before[1]}, frames


class Chromium(page.PageInChromium):
    """The browser test's Chromium, driven by hand (no unittest around it)."""


def browser(site, renderer, size, settle, seconds, work):
    """CPU of each kind of Chromium process over the stretch, the frames, the page's renderer."""
    page.OUT = work
    query = "?frame-log" + ("" if renderer == "default" else f"&renderer={renderer}")
    Chromium.open_page(site, f"bench-{renderer}", query)
    web = Chromium.web
    try:
        w, h = (int(v) for v in size.split("x"))
        # The page's viewport that shows the canvas at w x h: the line under it is 2em (30 px).
        dw, dh = web.js("return [outerWidth - innerWidth, outerHeight - innerHeight]")
        web.resize(w + dw, h + 30 + dh)
        box = page.wait_for("the canvas at its size", lambda: (lambda b: b if b[0] == w else None)(
            web.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                   "return [r.width, r.height];")), timeout=10)
        if box != [w, h]:
            raise SystemExit(f"the canvas is {box}, not {size}")
        page.wait_for("the game to start in the page", lambda: web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"))
        time.sleep(1.0)
        canvas = web.element("#canvas")
        for bx, by in (AUTO, PLAY):
            web.click_at(canvas, round((bx - 500) * w / 1000), round((by - 400) * h / 800))
        time.sleep(settle)
        # The page's animation frames, counted beside the game's frames (on a display faster than
        # 60 Hz, or with Chromium's frame rate unlimited, there are more of them).
        web.js("window.rafs = 0; (function count() { rafs++; requestAnimationFrame(count); })();")
        frames_before = frames_in(web.js("return Module.frameLog()"))
        kinds = descendants(Chromium.chromedriver.pid)
        before = {pid: cpu_seconds(pid) or 0.0 for pid in kinds}
        time.sleep(seconds)
        log = web.js("return Module.frameLog()")
        rafs = web.js("return rafs")
        with open(os.path.join(work, f"page-frames-{renderer}.txt"), "w") as f:
            f.write(log)
        kinds.update(descendants(Chromium.chromedriver.pid))
        used = {}
        for pid, kind in kinds.items():
            now = cpu_seconds(pid)
            if now is not None:
                used[kind] = used.get(kind, 0.0) + now - before.get(pid, 0.0)
        line = re.search(r"^# renderer (.*)$", log, re.M)
        errors = web.js("return document.getElementById('log').textContent")
        if errors:
            raise SystemExit(f"the page said: {errors}")
        return used, frames_in(log) - frames_before, rafs, line.group(1) if line else "?"
    finally:
        Chromium.tearDownClass()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("game")
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--settle", type=float, default=4)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--size", default="1000x800", choices=sorted(SCREENS))
    parser.add_argument("--renderers", default="default,opengles2")
    parser.add_argument("--chromium", default="", help="more switches for Chromium, space-separated")
    parser.add_argument("--gpu", default="own", choices=("own", "swiftshader"),
                        help="own: Chromium's own choice here (software canvas and compositing, "
                        "WebGL on SwiftShader); swiftshader: the browser test's, everything on "
                        "SwiftShader taken for a GPU")
    parser.add_argument("--out")
    a = parser.parse_args()
    work = a.out or tempfile.mkdtemp(prefix="buzz-web-cpu-")
    Chromium.extra_args = a.chromium.split()
    if a.gpu == "own":
        Chromium.gpu_args = ["--enable-unsafe-swiftshader"]
    os.makedirs(work, exist_ok=True)
    print(f"{a.seconds:g} s of a game with autoplay at {a.size}, from {a.settle:g} s after the "
          f"click on Играть; load average {open('/proc/loadavg').read().split()[0]}")
    print(f"Chromium: {' '.join(Chromium.gpu_args + Chromium.extra_args)}")
    print(f"{'round':<6} {'what':<44} {'frames':>6} {'CPU s':>7} {'× desktop':>9}  parts")
    for r in range(1, a.rounds + 1):
        parts, frames = desktop(a.game, a.size, a.settle, a.seconds, work)
        base = sum(parts.values())
        detail = ", ".join(f"{k} {v:.2f}" for k, v in parts.items())
        print(f"{r:<6} {'desktop (game + Xvfb)':<44} {frames:>6} {base:>7.2f} {1:>9.2f}  {detail}",
              flush=True)
        for renderer in a.renderers.split(","):
            used, frames, rafs, chosen = browser(a.site, renderer, a.size, a.settle, a.seconds,
                                                 work)
            total = sum(used.values())
            detail = ", ".join(f"{k} {v:.2f}" for k, v in sorted(used.items(), key=lambda i: -i[1]))
            what = f"page, {renderer}: {chosen.split(' (')[0].split(',')[0]}, {rafs} anim."
            print(f"{r:<6} {what:<44} {frames:>6} {total:>7.2f} {total / base:>9.2f}  {detail}",
                  flush=True)
    print(f"logs in {work}")


if __name__ == "__main__":
    main()
