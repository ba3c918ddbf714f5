#!/usr/bin/env python3
"""Puts the browser build together: the linked game from the CMake folder, the page, the manifest,
the icons and the service worker (with the list of files it keeps and a version that changes with
them) into one folder that any static web server can serve."""
import hashlib
import json
import shutil
import sys
from pathlib import Path

import icons

PROGRAM = ["gridrun.js", "gridrun.wasm", "gridrun.data"]
PAGE = ["index.html", "manifest.webmanifest"]


def main(cmake_dir: Path, out: Path) -> None:
    web = Path(__file__).resolve().parent
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for name in PROGRAM:
        if not (cmake_dir / name).is_file():
            sys.exit(f"assemble: {cmake_dir / name} is missing; did the link fail?")
        shutil.copy2(cmake_dir / name, out / name)
    for name in PAGE:
        shutil.copy2(web / name, out / name)
    icon_files = icons.write_all(out)

    kept = ["./"] + PAGE + PROGRAM + icon_files
    digest = hashlib.sha256()
    for name in sorted(kept[1:]):
        digest.update(name.encode())
        digest.update((out / name).read_bytes())
    worker = (web / "service-worker.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(kept))
    (out / "service-worker.js").write_text(worker)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: assemble.py CMAKE_BUILD_DIR OUT_DIR")
    main(Path(sys.argv[1]), Path(sys.argv[2]))
