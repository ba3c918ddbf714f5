"""The home-screen icons: the runner's first idle frame from its sprite sheet, pixel for pixel, on the
game's dark panel colour, written as PNGs with nothing but the standard library."""
import struct
import zlib
from pathlib import Path

SHEET = Path(__file__).resolve().parent.parent / "data" / "sprites" / "player_runner.sprite"
BACKGROUND = (0x1B, 0x1B, 0x24)


def first_frame(sheet: Path):
    """The palette and the rows of the sheet's first frame."""
    palette, rows, section = {}, [], None
    for raw in sheet.read_text().splitlines():
        line = raw.split(" #", 1)[0].strip()  # a row, without a trailing comment
        if raw.strip().startswith("palette"):
            section = "palette"
            continue
        if raw.startswith("frame "):
            if rows:
                break
            section = "frame"
            continue
        if section == "palette" and raw.startswith("  "):
            parts = raw.split()
            if len(parts) >= 2:
                palette[parts[0]] = None if parts[1] == "transparent" else tuple(int(parts[1][i:i + 2], 16) for i in (1, 3, 5))
        elif section == "frame" and line and not line.startswith("#"):
            rows.append(line)
    if not rows:
        raise SystemExit(f"icons: {sheet} has no frame")
    return palette, rows


def png(width: int, height: int, pixel) -> bytes:
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size: int, fill: float) -> bytes:
    """The frame scaled by a whole factor to about `fill` of the icon, centred."""
    palette, rows = first_frame(SHEET)
    h, w = len(rows), max(len(r) for r in rows)
    scale = max(1, int(size * fill) // max(w, h))
    left, top = (size - w * scale) // 2, (size - h * scale) // 2

    def pixel(x, y):
        fx, fy = (x - left) // scale, (y - top) // scale
        if 0 <= fy < h and 0 <= fx < len(rows[fy]):
            colour = palette.get(rows[fy][fx])
            if colour:
                return colour
        return BACKGROUND
    return png(size, size, pixel)


def write_all(out: Path):
    """Writes the icons the manifest names; returns their file names."""
    made = {"icon-192.png": icon(192, 0.8), "icon-512.png": icon(512, 0.8),
            # A maskable icon may be cut to a circle: the runner stays inside its middle 60 %.
            "icon-maskable-512.png": icon(512, 0.55)}
    for name, data in made.items():
        (out / name).write_bytes(data)
    return list(made)
