"""Where things of a scene land on the window: the centre of a button, the pixel of a world point.

Reads the scene and template data the game reads and lays the interface out as the game does
(docs/ui.md): every canvas is laid out in a 2400 x 1080 reference area scaled uniformly into the
window, its box grown around that area on the longer axis; the world camera rests at its position
and shows `orthographicSize` units above and below, zoomed out on windows narrower than its
`minVisibleAspect`. Only windows from 4:3 to 21:9 are handled: beyond those the game letterboxes.
"""

import json
import os

CANVAS_W, CANVAS_H = 2400.0, 1080.0


class Node:
    def __init__(self, entry, parent):
        self.name = entry.get("name", "")
        self.parent = parent
        self.active = entry.get("active", True)
        self.position = list(entry.get("position", [0, 0]))[:2]
        self.scale = entry.get("scale", 1)
        self.components = [dict(c) for c in entry.get("components", [])]
        self.children = []

    def component(self, kind):
        for c in self.components:
            if c.get("type") == kind:
                return c
        return None

    def path(self):
        names = []
        node = self
        while node:
            names.append(node.name)
            node = node.parent
        return "/".join(reversed(names))

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


class Scene:
    """A scene's object tree with its template instances filled in."""

    def __init__(self, data_dir, name):
        self.data_dir = data_dir
        self.name = name
        with open(os.path.join(data_dir, "scenes", name + ".json")) as f:
            doc = json.load(f)
        self.roots = [self._build(entry, None) for entry in doc["objects"]]

    def _template(self, name):
        with open(os.path.join(self.data_dir, "templates", name + ".json")) as f:
            return json.load(f)

    def _build(self, entry, parent):
        if "template" in entry:
            base = self._template(entry["template"])
            merged = dict(base)
            for key in ("name", "active", "position", "scale"):
                if key in entry:
                    merged[key] = entry[key]
            merged["components"] = base.get("components", []) + entry.get("components", [])
            merged["children"] = base.get("children", []) + entry.get("children", [])
            node = self._build(merged, parent)
            for path, change in entry.get("overrides", {}).items():
                self._override(node, path, change)
            return node
        node = Node(entry, parent)
        node.children = [self._build(child, node) for child in entry.get("children", [])]
        return node

    @staticmethod
    def _override(root, path, change):
        target = root if path == "." else next((n for n in root.walk() if n.name == path.split("/")[-1]), None)
        if target is None:
            return
        if "active" in change:
            target.active = change["active"]
        if "position" in change:
            target.position = list(change["position"])[:2]
        if "scale" in change:
            target.scale = change["scale"]
        for kind, fields in change.get("components", {}).items():
            comp = target.component(kind)
            if comp is not None:
                comp.update(fields)

    def nodes(self):
        for root in self.roots:
            yield from root.walk()

    def find(self, name):
        found = [n for n in self.nodes() if n.name == name]
        if not found:
            raise LookupError("%s: no object named %r" % (self.name, name))
        return found[0]

    def button_calling(self, call, arg=None, name=None):
        """The object whose Button makes `call` (with `arg`, when given); `name` picks one of several."""
        matches = []
        for node in self.nodes():
            button = node.component("Button")
            if not button:
                continue
            calls = button.get("onClick") or []
            if isinstance(calls, dict):
                calls = [calls]
            for c in calls:
                if c.get("call") == call and (arg is None or c.get("arg") == arg):
                    matches.append(node)
                    break
        if name is not None:
            matches = [n for n in matches if n.name == name]
        if not matches:
            raise LookupError("%s: no button calls %s%s" % (self.name, call, "" if arg is None else " with %r" % arg))
        if len(matches) > 1:
            raise LookupError("%s: %d buttons call %s (%s): name one" %
                              (self.name, len(matches), call, ", ".join(n.path() for n in matches)))
        return matches[0]

    def camera(self):
        for node in self.nodes():
            cam = node.component("Camera")
            if cam is not None:
                return node, cam
        raise LookupError("%s: no camera" % self.name)


class Window:
    """A window of `width` x `height` pixels with a playfield that fills it (4:3 to 21:9)."""

    def __init__(self, width, height):
        aspect = width / height
        if not (4 / 3 - 1e-3 <= aspect <= 21 / 9 + 1e-3):
            raise ValueError("window %dx%d: only 4:3 to 21:9 fill the window without bars" % (width, height))
        self.width, self.height = width, height
        self.canvas_scale = min(width / CANVAS_W, height / CANVAS_H)

    def canvas_box(self):
        hw = self.width / 2 / self.canvas_scale
        hh = self.height / 2 / self.canvas_scale
        return (-hw, -hh, hw, hh)

    def canvas_to_pixels(self, x, y):
        return (self.width / 2 + x * self.canvas_scale, self.height / 2 - y * self.canvas_scale)

    def ui_box(self, node):
        """The node's box in canvas space, laid out from the canvas that holds it."""
        chain = []
        n = node
        while n is not None and n.component("Canvas") is None:
            chain.append(n)
            n = n.parent
        if n is None:
            raise LookupError("%s is under no canvas" % node.path())
        box = self.canvas_box()
        for element in reversed(chain):
            if element.scale not in (1, [1, 1], [1, 1, 1]):
                raise LookupError("%s is scaled: not laid out here" % element.path())
            box = _place(box, element)
        return box

    def ui_centre(self, node):
        x0, y0, x1, y1 = self.ui_box(node)
        px, py = self.canvas_to_pixels((x0 + x1) / 2, (y0 + y1) / 2)
        return int(round(px)), int(round(py))

    def world_to_pixels(self, scene, x, y):
        node, cam = scene.camera()
        size = float(cam.get("orthographicSize", 5))
        min_aspect = float(cam.get("minVisibleAspect", 0))
        per_unit = self.height / (2 * size)
        if min_aspect > 0 and self.width / self.height < min_aspect:
            per_unit = self.width / (2 * size * min_aspect)
        cx, cy = node.position
        return (int(round(self.width / 2 + (x - cx) * per_unit)), int(round(self.height / 2 - (y - cy) * per_unit)))


def _place(parent, node):
    px0, py0, px1, py1 = parent
    ox, oy = node.position
    rect = node.component("UiRect")
    if rect is None:
        return (px0 + ox, py0 + oy, px1 + ox, py1 + oy)
    amin = rect.get("anchorMin", rect.get("anchor", [0.5, 0.5]))
    amax = rect.get("anchorMax", rect.get("anchor", [0.5, 0.5]))
    pivot = rect.get("pivot", [0.5, 0.5])
    size = rect.get("size", [100, 100])
    w, h = px1 - px0, py1 - py0
    ax0, ay0 = px0 + amin[0] * w, py0 + amin[1] * h
    ax1, ay1 = px0 + amax[0] * w, py0 + amax[1] * h
    width, height = (ax1 - ax0) + size[0], (ay1 - ay0) + size[1]
    pivot_x = ax0 + pivot[0] * (ax1 - ax0) + ox
    pivot_y = ay0 + pivot[1] * (ay1 - ay0) + oy
    x0, y0 = pivot_x - pivot[0] * width, pivot_y - pivot[1] * height
    return (x0, y0, x0 + width, y0 + height)
