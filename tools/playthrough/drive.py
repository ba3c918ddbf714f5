#!/usr/bin/env python3
"""Plays one level in the game's real window, from the main menu, with X input events only.

Runs inside an X server (play.sh starts one under Xvfb). Starts `gridrun --trace` on a fresh store
in a folder of its own, sizes its window to the screen, taps its way from the main menu to the
level as a player would (Play, or Worlds and the city's tile; the city is bought through the
store's `CityBuy` key), then plays the level's solution replay with the mouse: every `call` of a
replay becomes a tap on the button that makes that call, every `press` a tap on the world point,
every `axis` change a press held on the steering button (a release for 0). Each input is sent at
the moment the replay sends it, counted from the moment the trace says the level went live. It
takes screenshots of the hint, the placed build and the finish, leaves by the panel's menu button,
closes the game, and judges the run from the trace, the store and the run the game recorded.

Writes into OUT: LEVEL-hint.png (LEVEL-hint1.png ... for a tutorial of several pages), LEVEL-build.png, LEVEL-flag.png (a moment before the finish), LEVEL-complete.png
(or LEVEL-end.png when no finish came),
LEVEL.json (the verdict), LEVEL-trace.jsonl, LEVEL-run.json (the game's own recording).
Exit code 0 when the level ended with the finish, three coins and no death.
"""

import argparse
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import grab
import places

FRAME = 1.0 / 60
TAP = 0.05  # how long a finger rests on a tap: three frames, so both edges land on frames of their own


def log(msg):
    print("playthrough: " + msg, file=sys.stderr, flush=True)


class Game:
    """The running game: its trace lines, each with the wall time it arrived."""

    def __init__(self, cmd, stderr_path):
        self.err = open(stderr_path, "w")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.err, text=True, bufsize=1)
        self.events = []
        self.fresh = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            wall = time.monotonic()
            try:
                event = json.loads(line)
            except ValueError:
                continue
            event["wall"] = wall
            self.events.append(event)
            self.fresh.put(event)

    def wait_for(self, name, detail=None, timeout=15.0):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                raise TimeoutError("no %s%s event within %.0f s" % (name, "" if detail is None else " " + detail, timeout))
            try:
                e = self.fresh.get(timeout=min(left, 0.2))
            except queue.Empty:
                continue
            if e["event"] == name and (detail is None or e.get("detail") == detail):
                return e

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the store is flushed
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.err.close()


class Mouse:
    """The X pointer, driven through xdotool; every call is timed for the report."""

    def __init__(self):
        self.sent = []

    def do(self, *args):
        t = time.monotonic()
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True)
        self.sent.append((t, args))
        return t

    def tap(self, x, y, hold=TAP):
        self.do("mousemove", x, y, "mousedown", 1)
        time.sleep(hold)
        self.do("mouseup", 1)


def sleep_until(t):
    d = t - time.monotonic()
    if d > 0:
        time.sleep(d)


def headless_reference(gridrun, data, solution):
    """The solution's own run, headless: when its coins and its finish come, in level time."""
    out = subprocess.run([gridrun, "--data", data, "--headless", "--replay", solution, "--trace"],
                         capture_output=True, text=True)
    events = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")]
    start = next(e["t"] for e in events if e["event"] == "scene")
    return {"exit": out.returncode,
            "coins": [round(e["t"] - start, 3) for e in events if e["event"] == "coin"],
            "finish": next((round(e["t"] - start, 3) for e in events if e["event"] == "finish"), None)}


def plan(solution, scene, window):
    """The replay's steps up to the finish, as timed mouse actions: (level time, what, arguments)."""
    actions = []
    steer = 0
    start_at = None
    last_build_at = 0.0
    finish_by = None
    buttons = {-1: scene.find("LeftButton"), 1: scene.find("RightButton")}
    for step in sorted(solution["steps"], key=lambda s: s["at"]):
        at = step["at"]
        if "call" in step:
            if step["call"] == "LevelManagment.NextLevel":
                break
            node = scene.button_calling(step["call"], step.get("arg"), step.get("object"))
            x, y = window.ui_centre(node)
            # A button clicks as the finger leaves it: the release lands on the replay's frame.
            actions.append((at - TAP, "tap", (x, y, TAP), step["call"]))
            if step["call"] == "BuildStageScript.StartLevelButton":
                start_at = at
            elif start_at is None:
                last_build_at = at
        elif "press" in step:
            x, y = window.world_to_pixels(scene, *step["press"])
            hold = max(step.get("hold", 0), TAP)
            if "release" in step:
                rx, ry = window.world_to_pixels(scene, *step["release"])
                actions.append((at, "drag", (x, y, rx, ry, hold), "press"))
            else:
                actions.append((at, "tap", (x, y, hold), "press %s" % step["press"]))
            if start_at is None:
                last_build_at = at
        elif "hover" in step:
            x, y = window.world_to_pixels(scene, *step["hover"])
            actions.append((at, "move", (x, y), "hover"))
        elif "axis" in step:
            value = step["axis"]
            want = 0 if abs(value) < 1e-6 else (1 if value > 0 else -1)
            if abs(value) not in (0, 1):
                raise ValueError("axis %s: the steering buttons give only -1, 0 and 1" % value)
            if want != steer:
                target = None if want == 0 else window.ui_centre(buttons[want])
                actions.append((at, "steer", (steer != 0, target), "axis %d" % want))
                steer = want
        elif "expect" in step:
            if "finish" in step["expect"].get("events", []) and finish_by is None:
                finish_by = at
        elif "load" in step:
            raise ValueError("a replay that loads scenes by name cannot be played by a player")
    if start_at is None:
        raise ValueError("the replay never presses start")
    if steer != 0:
        actions.append((finish_by or (actions[-1][0] + 5), "steer", (True, None), "axis 0 at the end"))
    return actions, start_at, last_build_at, finish_by


def navigate(game, mouse, window, data, level):
    """Main menu to the level, tapping as a player would."""
    menu = places.Scene(data, "MainMenu")
    location = "City" if level.startswith("City") else "Desert"
    if location == "Desert":
        mouse.tap(*window.ui_centre(menu.button_calling("MainMenuManagment.ToLevels")))
    else:
        mouse.tap(*window.ui_centre(menu.button_calling("MenuManagment.ToLocations")))
        game.wait_for("scene", "Menu")
        time.sleep(1.0)
        mouse.tap(*window.ui_centre(places.Scene(data, "Menu").button_calling("MenuManagment.ToCityLevels")))
    levels = "Levels" + location
    game.wait_for("scene", levels)
    time.sleep(1.0)  # the screen fades in
    tile = places.Scene(data, levels).button_calling("DesertLevelChooseManagment.LoadLevelFunc", level)
    mouse.tap(*window.ui_centre(tile))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("level")
    ap.add_argument("--size", default="1200x540", help="window size WxH (the X screen must be at least this big)")
    ap.add_argument("--out", default="playthrough-out")
    ap.add_argument("--gridrun", default="build/release/gridrun")
    ap.add_argument("--data", default="data")
    ap.add_argument("--solution", help="replay to play (default: data/solutions/LEVEL.json)")
    ap.add_argument("--keep-store", action="store_true", help="leave the temporary store folder in OUT")
    args = ap.parse_args()

    level = args.level
    width, height = (int(v) for v in args.size.lower().split("x"))
    window = places.Window(width, height)
    solution_path = args.solution or os.path.join(args.data, "solutions", level + ".json")
    with open(solution_path) as f:
        solution = json.load(f)
    if solution.get("scene") != level:
        raise SystemExit("%s plays %s, not %s" % (solution_path, solution.get("scene"), level))
    scene = places.Scene(args.data, level)
    actions, start_at, last_build_at, finish_by = plan(solution, scene, window)
    os.makedirs(args.out, exist_ok=True)
    shot = lambda what: os.path.join(args.out, "%s-%s.png" % (level, what))
    reference = headless_reference(args.gridrun, args.data, solution_path)

    store_dir = tempfile.mkdtemp(prefix="gridrun-playthrough-")
    store = os.path.join(store_dir, "prefs.json")
    # The city is bought as the store keeps it; a replay's own store values (a skin) come on top.
    seeded = {"CityBuy": 1} if level.startswith("City") else {}
    seeded.update({k: v for k, v in solution.get("prefs", {}).items() if isinstance(v, int)})
    with open(store, "w") as f:
        json.dump({"format": "gridrun-prefs", "ints": seeded}, f)

    game = Game([args.gridrun, "--data", args.data, "--prefs", store, "--trace"],
                os.path.join(args.out, level + "-stderr.txt"))
    mouse = Mouse()
    late = []
    live = None
    verdict = {"level": level, "window": [width, height], "solution": solution_path}
    shots = {}
    screen = grab.Screen()
    try:
        game.wait_for("scene", "MainMenu")
        win = subprocess.run(["xdotool", "search", "--sync", "--name", "^Gridrun$"],
                             capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", win, "0", "0", "windowsize", win, str(width), str(height)], check=True)
        time.sleep(1.5)  # the menu settles on the new size
        navigate(game, mouse, window, args.data, level)
        live = game.wait_for("scene", level)
        t0 = live["wall"]
        # Each page of the hint or tutorial, just before the tap that turns it.
        pages = [a[0] for a in actions if a[3].startswith("Tutorial.")]
        extras = [(max(at - 0.1, 0.3), "shot", "hint" + (str(i + 1) if len(pages) > 1 else ""))
                  for i, at in enumerate(pages)]
        # The last placement shows a few frames after its tap; the start tap follows soon after.
        extras.append((min(last_build_at + 0.1, start_at - TAP - 0.02), "shot", "build"))
        if reference["finish"] is not None:
            # The panel covers the flag the moment the runner reaches it: the last steps before.
            extras.append((reference["finish"] - 0.25, "shot", "flag"))
        timeline = sorted([(a[0], a[1], a[2]) for a in actions] + extras, key=lambda a: a[0])
        for at, what, arg in timeline:
            sleep_until(t0 + at)
            late.append(time.monotonic() - (t0 + at))
            if what == "shot":
                shots[arg] = screen.grab(width, height)
            elif what == "tap":
                mouse.tap(*arg)
            elif what == "move":
                mouse.do("mousemove", *arg)
            elif what == "drag":
                x, y, rx, ry, hold = arg
                mouse.do("mousemove", x, y, "mousedown", 1)
                time.sleep(hold)
                mouse.do("mousemove", rx, ry, "mouseup", 1)
            elif what == "steer":
                held, target = arg
                cmd = (["mouseup", 1] if held else []) + (["mousemove", target[0], target[1], "mousedown", 1] if target else [])
                mouse.do(*cmd)
        try:
            finish = game.wait_for("finish", timeout=max((finish_by or 0) - (time.monotonic() - t0), 0) + 3)
            time.sleep(2.5)  # the camera's glide and the panel's count-up
            shots["complete"] = screen.grab(width, height)
            verdict["finish_at"] = round(finish["t"] - live["t"], 3)
        except TimeoutError:
            shots["end"] = screen.grab(width, height)
            verdict["finish_at"] = None
        # Leaving the level keeps its run on disk beside the store.
        try:
            menu_button = scene.button_calling("LevelManagment.ToMenuByName", name="MenuButton")
            mouse.tap(*window.ui_centre(menu_button))
            game.wait_for("scene", "Levels" + ("City" if level.startswith("City") else "Desert"), timeout=6)
        except TimeoutError:
            subprocess.run(["xdotool", "key", "Escape"])
            time.sleep(1.0)
    finally:
        game.stop()
        screen.close()
    for what, picture in shots.items():
        grab.write_png(shot(what), picture)

    if live is None:
        raise SystemExit("%s never went live in the window" % level)
    events = [e for e in game.events if e["t"] >= live["t"]]
    with open(os.path.join(args.out, level + "-trace.jsonl"), "w") as f:
        # Beside each event's game time, the wall time it reached us, from the first event: the two
        # drift apart when the window loses frames.
        w0 = game.events[0]["wall"] - game.events[0]["t"] if game.events else 0
        for e in game.events:
            f.write(json.dumps({**e, "wall": round(e["wall"] - w0, 3)}) + "\n")
    with open(store) as f:
        ints = json.load(f).get("ints", {})
    run_file = os.path.join(store_dir, "runs", level + ".json")
    recorded = None
    if os.path.exists(run_file):
        shutil.copy(run_file, os.path.join(args.out, level + "-run.json"))
        with open(run_file) as f:
            recorded = json.load(f)

    coins = [round(e["t"] - live["t"], 3) for e in events if e["event"] == "coin"]
    verdict.update({
        "coins": len(coins),
        "coin_times": coins,
        "death": any(e["event"] == "death" for e in events),
        "errors": [e.get("detail") for e in events if e["event"] == "error"],
        "store": {"record": ints.get(level), "check": ints.get(level + "Check"), "coins": ints.get("Coins")},
        "headless": reference,
    })
    if recorded:
        verdict["recorded"] = {"outcome": recorded.get("run", {}).get("outcome"),
                               "coins": len(recorded.get("run", {}).get("coins", [])),
                               "screen": recorded.get("screen")}
        verdict["steering"] = steering_offsets(solution, recorded)
    if late:
        verdict["input_late_ms"] = {"max": round(max(late) * 1000, 1), "mean": round(sum(late) / len(late) * 1000, 1)}
    ok = (verdict.get("finish_at") is not None and verdict["coins"] == 3 and not verdict["death"]
          and verdict["store"]["record"] == 3)
    verdict["three_of_three"] = ok
    with open(os.path.join(args.out, level + ".json"), "w") as f:
        json.dump(verdict, f, indent=1)
    print(json.dumps({k: verdict.get(k) for k in ("level", "three_of_three", "coins", "finish_at", "death", "store", "steering")}))
    if not args.keep_store:
        shutil.rmtree(store_dir, ignore_errors=True)
    else:
        log("store kept in " + store_dir)
    return 0 if ok else 1


def steering_offsets(solution, recorded):
    """How far each steering change the game recorded lies from the replay's, in seconds of level time."""
    want = [s["at"] for s in solution["steps"] if "axis" in s]
    got = [s["at"] for s in recorded.get("steps", []) if "axis" in s]
    # The game lets go of the steering itself when the run ends: a change more than the replay's.
    return {"solution": want, "window": got,
            "largest_offset": round(max((abs(a - b) for a, b in zip(want, got)), default=0), 3),
            "missing": max(len(want) - len(got), 0)}


if __name__ == "__main__":
    sys.exit(main())
