#!/usr/bin/env python3
"""The verdicts drive.py left in a folder, as one markdown table (stdout).

    summary.py OUT [LEVEL...]

A row a level, in the order given (default: every verdict in OUT, desert before city, by number):
whether it ended 3/3 in the window, its finish in level time against the headless run's, how far
the steering changes the game recorded lie from the replay's, and how late the tool's inputs left.
"""

import json
import os
import re
import sys


def order(name):
    m = re.match(r"([A-Za-z]+)(\d+)$", name)
    return (0 if m.group(1) == "Desert" else 1, int(m.group(2))) if m else (2, 0)


def row(v):
    head = v.get("headless", {})
    steer = v.get("steering", {})
    finish = v.get("finish_at")
    ref = head.get("finish")
    shift = "" if finish is None or ref is None else "%+.3f" % (finish - ref)
    rec = v.get("recorded") or {}
    return "| `%s` | %s | %d | %s | %s | %s | %s | %s |" % (
        v["level"], "yes" if v.get("three_of_three") else "**no**", v.get("coins", 0),
        "-" if finish is None else "%.3f" % finish, "-" if ref is None else "%.3f" % ref, shift,
        "%.3f" % steer["largest_offset"] if "largest_offset" in steer else "-",
        "%s, %s coins" % (rec.get("outcome") or "none", rec.get("coins", 0)) if rec else "not kept")


def main():
    out = sys.argv[1]
    names = sys.argv[2:] or sorted((f[:-5] for f in os.listdir(out) if re.match(r"[A-Za-z]+\d+\.json$", f)), key=order)
    print("| level | 3/3 | coins | finish (s) | headless finish (s) | shift (s) | largest steering offset (s) | recorded run |")
    print("|---|---|---|---|---|---|---|---|")
    bad = 0
    for name in names:
        with open(os.path.join(out, name + ".json")) as f:
            v = json.load(f)
        bad += 0 if v.get("three_of_three") else 1
        print(row(v))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
