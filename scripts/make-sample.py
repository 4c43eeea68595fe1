#!/usr/bin/env python3
"""Writes the sample scene and its textures into Data/. The effects there are written by hand."""

import math
import random
import struct
import zlib
from pathlib import Path

DATA = Path(__file__).resolve().parent.parent / "Data"
TAU = 2 * math.pi
SUN_HEADING, SUN_ELEVATION = -62, 30  # degrees; a heading of 0 lies along +z


# Textures

def mix(a, b, t):
    t = min(max(t, 0), 1)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scaled(colour, factor):
    return tuple(c * factor for c in colour)


def ease(low, high, x):
    t = min(max((x - low) / (high - low), 0), 1)
    return t * t * (3 - 2 * t)


def normalised(vector):
    return scaled(vector, 1 / math.hypot(*vector))


_random = random.Random(7)
LATTICE = [[_random.random() for _ in range(256)] for _ in range(256)]


def noise(u, v, across, up, octaves=4):
    """Value noise from 0 to 1 that repeats when u or v grows by 1."""
    total = weights = 0
    for octave in range(octaves):
        columns, rows, weight = across << octave, up << octave, 0.5 ** octave
        (x, s), (y, t) = divmod(u * columns, 1), divmod(v * rows, 1)
        s, t = ease(0, 1, s), ease(0, 1, t)
        a, b, c, d = (LATTICE[int(y + j) % rows % 256][int(x + i) % columns % 256]
                      for j in (0, 1) for i in (0, 1))
        total += weight * ((a + (b - a) * s) * (1 - t) + (c + (d - c) * s) * t)
        weights += weight
    return total / weights


def write_png(name, width, height, colour_at):
    """colour_at(u, v) counts from the bottom left, from 0 to 1."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = bytearray()
    for y in reversed(range(height)):
        row = [round(255 * min(max(channel, 0), 1)) for x in range(width)
               for channel in colour_at((x + 0.5) / width, (y + 0.5) / height)]
        rows += bytes([1] + [(value - left) % 256 for value, left in zip(row, [0, 0, 0] + row)])
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    (DATA / name).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                              chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tiles(u, v):
    (column, s), (row, t) = divmod(u * 2, 1), divmod(v * 2, 1)
    stone = (0.83, 0.78, 0.69) if column == row else (0.50, 0.58, 0.60)
    stone = scaled(stone, 0.86 + 0.22 * noise(u, v, 8, 8, 5))
    return mix((0.33, 0.31, 0.29), stone, ease(0.004, 0.02, min(s, t, 1 - s, 1 - t)))


def crate(u, v):
    frame, brace = 0.13, 0.085
    side, end, diagonal = min(u, 1 - u), min(v, 1 - v), abs(u - v)
    if side < frame:
        along, across, gap, tone = v, u, frame - side, 1
    elif end < frame:
        along, across, gap, tone = u, v, min(frame - end, side - frame), 1
    elif diagonal < brace:
        along, across, gap, tone = (u + v) / 2, u - v, min(brace - diagonal, min(side, end) - frame), 0.97
    else:
        plank, t = divmod(v * 7, 1)
        along, across, gap = u + plank * 0.37, v, min(t, 1 - t) / 7
        tone = 0.6 + 0.25 * ease(0, 0.05, min(side - frame, end - frame, diagonal - brace))
    wood = mix((0.56, 0.35, 0.18), (0.86, 0.65, 0.39), noise(along, across, 3, 40))
    return scaled(wood, tone * (0.5 + 0.5 * ease(0, 0.01, gap)))


def marble(u, v):
    vein = abs(math.sin(math.pi * (2 * u + v + 2.6 * noise(u, v, 3, 3, 6))))
    return mix((0.62, 0.62, 0.66), (0.95, 0.94, 0.91), vein ** 0.35)


def stripes(u, v):
    band = abs((u + 2 * v) % 1 - 0.5)
    return mix((0.96, 0.91, 0.80), (0.05, 0.52, 0.56), ease(0.13, 0.15, band))


def sky_towards(direction):
    x, y, z = normalised(direction)
    heading, elevation = math.radians(SUN_HEADING), math.radians(SUN_ELEVATION)
    sunward = max(0, math.cos(elevation) * (x * math.sin(heading) + z * math.cos(heading)) +
                  y * math.sin(elevation))
    haze = (0.98, 0.86, 0.74)
    distance = 0.035 / (abs(y) + 0.06)
    if y < 0:
        sea = mix((0.10, 0.29, 0.42), (0.24, 0.49, 0.60), noise(x * distance, z * distance, 24, 24, 3))
        return mix(scaled(haze, 0.9), sea, (-y * 6) ** 0.45)
    sky = mix(haze, (0.33, 0.60, 0.93), (y * 5) ** 0.75)
    cloud = ease(0.5, 0.75, noise(x * distance, z * distance, 12, 12, 5)) * ease(0, 0.07, y)
    return mix(mix(sky, (1, 0.96, 0.92), 0.85 * cloud), (1, 0.97, 0.86), sunward ** 40)


def sky_cross(u, v):
    (column, s), (row, t) = divmod(u * 3, 1), divmod(v * 4, 1)
    s, t = 2 * s - 1, 2 * t - 1
    faces = {(1, 3): (s, 1, t), (0, 2): (-1, t, -s), (1, 2): (s, t, -1), (2, 2): (1, t, s),
             (1, 1): (s, -1, -t), (1, 0): (s, -t, 1)}
    return sky_towards(faces[column, row]) if (column, row) in faces else (0, 0, 0)


# Meshes

class Mesh:
    """Quads over vertices that each have a position, a normal and texture coordinates."""

    def __init__(self):
        self.vertices, self.quads = [], []

    def add_grid(self, rows):
        first, width = len(self.vertices), len(rows[0])
        self.vertices += [vertex for row in rows for vertex in row]
        corners = (first + y * width + x for y in range(len(rows) - 1) for x in range(width - 1))
        self.quads += [(i, i + 1, i + width + 1, i + width) for i in corners]
        return self

    def add_turned(self, outline, segments, map_uv):
        """Turns an outline of (radius, height, slope of the normal) about the y axis."""
        def vertex(around, along, radius, y, slope):
            sin, cos = math.sin(TAU * around), math.cos(TAU * around)
            position = (radius * sin, y, radius * cos)
            normal = (math.cos(slope) * sin, math.sin(slope), math.cos(slope) * cos)
            return position, normal, map_uv(around, along, position)

        return self.add_grid([[vertex(i / segments, j / (len(outline) - 1), *point)
                               for i in range(segments + 1)] for j, point in enumerate(outline)])

    def add_faceted(self, corners, segments, map_uv):
        """Turns an outline of (radius, height) whose corners stay sharp."""
        for (r0, y0), (r1, y1) in zip(corners, corners[1:]):
            slope = math.atan2(r0 - r1, y1 - y0)
            self.add_turned([(r0, y0, slope), (r1, y1, slope)], segments, map_uv)
        return self


def arc(radius, y, size, start, end, steps):
    angles = (start + (end - start) * i / steps for i in range(steps + 1))
    return [(radius + size * math.cos(a), y + size * math.sin(a), a) for a in angles]


def cube():
    mesh = Mesh()
    for axis in range(3):
        for sign in (1, -1):
            def turned(*vector):
                return vector[axis:] + vector[:axis]

            mesh.add_grid([[(turned(sign * (u - 0.5), v - 0.5, sign * 0.5), turned(0, 0, sign), (u, v))
                            for u in (0, 1)] for v in (0, 1)])
    return mesh


def from_above(scale):
    return lambda around, along, p: ((p[0] + p[1]) * scale, (p[1] - p[2]) * scale)


def wrapped(across, up):
    return lambda around, along, p: (around * across, along * up)


ARM_JOINTS, ARM_LINK = 6, 0.45
ARM_LENGTH = ARM_JOINTS * ARM_LINK
ARM_OUTLINE = [(0.3 - 0.22 * i / 16, ARM_LENGTH * i / 16, 0.08) for i in range(16)]
MESHES = {
    "terrace": Mesh().add_faceted([(0, -0.35), (4.3, -0.35), (4.3, -0.05), (4.25, 0), (0, 0)], 64,
                                  from_above(0.55)),
    "crate": cube(),
    "pedestal": Mesh().add_faceted([(0.62, 0), (0.62, 0.14), (0.45, 0.24), (0.41, 0.96), (0.55, 1.05),
                                    (0.55, 1.15), (0, 1.15)], 28, from_above(0.5)),
    "ball": Mesh().add_turned(arc(0, 0, 0.55, -TAU / 4, TAU / 4, 18), 32, wrapped(1, 1)),
    "ring": Mesh().add_turned(arc(0.58, 0, 0.19, 0, TAU, 14), 40, wrapped(2, 1)),
    "arm": Mesh().add_turned(ARM_OUTLINE + arc(0, ARM_LENGTH, 0.08, 0, TAU / 4, 3), 16,
                             lambda around, along, p: (around, p[1])),
}


# The document

MATERIALS = {
    "tiles": ("lit", "tiles.png", {"reflectance": 0.02}),
    "wood": ("lit", "crate.png", {"reflectance": 0.01, "shininess": 8}),
    "marble": ("lit", "marble.png", {"shininess": 60}),
    "lacquer": ("lit", "marble.png", {"color": (0.82, 0.16, 0.13, 1), "shininess": 200, "reflectance": 0.07}),
    "brass": ("lit", "marble.png", {"color": (1.05, 0.84, 0.45, 1), "shininess": 90, "metalness": 0.7}),
    "stripes": ("skinned", "stripes.png", {"shininess": 60}),
}


def numbers(values):
    return " ".join(f"{round(value, 4) + 0:g}" for value in values)


def element(tag, *content, **attributes):
    """The lines of an XML element. Its content is one text, or elements and lists of elements."""
    start = tag + "".join(f' {name}="{value}"' for name, value in attributes.items())
    if not content:
        return [f"<{start}/>"]
    if isinstance(content[0], str):
        return [f"<{start}>{content[0]}</{tag}>"]
    return [f"<{start}>"] + ["  " + line for child in content for line in child] + [f"</{tag}>"]


def nested(tags, *content):
    for tag in reversed(tags.split()):
        content = [element(tag, *content)]
    return content[0]


def source(name, rows, params, kind="float"):
    values = [value for row in rows for value in row]
    array, text = ("Name_array", " ".join(values)) if kind == "Name" else ("float_array", numbers(values))
    accessor = element("accessor", *(element("param", name=p, type=kind) for p in params),
                       source=f"#{name}-array", count=len(rows), stride=len(rows[0]))
    return element("source", element(array, text, id=f"{name}-array", count=len(values)),
                   element("technique_common", accessor), id=name)


def link(semantic, name, **attributes):
    return element("input", semantic=semantic, source="#" + name, **attributes)


def geometry(name, mesh):
    positions, normals, uvs = zip(*mesh.vertices)
    quads = element("polylist", link("VERTEX", f"{name}-vertices", offset=0),
                    link("NORMAL", f"{name}-normals", offset=0), link("TEXCOORD", f"{name}-uvs", offset=0),
                    element("vcount", numbers([4] * len(mesh.quads))),
                    element("p", numbers(i for quad in mesh.quads for i in quad)),
                    material="surface", count=len(mesh.quads))
    body = element("mesh", source(f"{name}-positions", positions, "XYZ"),
                   source(f"{name}-normals", normals, "XYZ"), source(f"{name}-uvs", uvs, "ST"),
                   element("vertices", link("POSITION", f"{name}-positions"), id=f"{name}-vertices"), quads)
    return element("geometry", body, id=f"{name}-mesh", name=name)


def arm_skin():
    weights, influences = [], []
    for (_, y, _), _, _ in MESHES["arm"].vertices:
        along = min(max(y / ARM_LINK - 0.5, 0), ARM_JOINTS - 1)
        lower = min(int(along), ARM_JOINTS - 2)
        for joint, weight in ((lower, lower + 1 - along), (lower + 1, along - lower)):
            if (weight,) not in weights:
                weights.append((weight,))
            influences += [joint, weights.index((weight,))]

    def lowered(y):
        return (1, 0, 0, 0, 0, 1, 0, -y, 0, 0, 1, 0, 0, 0, 0, 1)

    count = len(MESHES["arm"].vertices)
    skin = element(
        "skin", element("bind_shape_matrix", numbers(lowered(0))),
        source("arm-joints", [(f"joint{i}",) for i in range(ARM_JOINTS)], ["JOINT"], "Name"),
        source("arm-poses", [lowered(i * ARM_LINK) for i in range(ARM_JOINTS)], ["TRANSFORM"], "float4x4"),
        source("arm-weights", weights, ["WEIGHT"]),
        element("joints", link("JOINT", "arm-joints"), link("INV_BIND_MATRIX", "arm-poses")),
        element("vertex_weights", link("JOINT", "arm-joints", offset=0), link("WEIGHT", "arm-weights", offset=1),
                element("vcount", numbers([2] * count)), element("v", numbers(influences)), count=count),
        source="#arm-mesh")
    return element("controller", skin, id="arm-skin")


def effect(name):
    common = element("profile_COMMON", element("technique", element("constant"), sid="fallback"))
    imported = element("technique", element("import", url=f"{name}.cgfx"), profile="NVIDIA_FXCOMPOSER")
    return element("effect", common, element("extra", imported, type="import"), id=f"{name}-effect", name=name)


def image_id(file):
    return Path(file).stem + "-image"


def material(name, effect_name, texture, values):
    surface = element("surface", element("init_from", image_id(texture)), type="2D")
    settings = [element("setparam", element("float4", numbers(value)) if isinstance(value, tuple)
                        else element("float", numbers([value])), ref=key) for key, value in values.items()]
    return element("material", element("instance_effect", element("setparam", surface, ref="colorTexture"),
                                       *settings, url=f"#{effect_name}-effect"), id=name)


def node(name, position, *content, yaw=0, pitch=0, roll=0, size=1, **attributes):
    turns = (((0, 1, 0), yaw), ((1, 0, 0), pitch), ((0, 0, 1), roll))
    return element("node", element("translate", numbers(position)),
                   *(element("rotate", numbers(axis + (angle,))) for axis, angle in turns if angle),
                   element("scale", numbers([size] * 3)) if size != 1 else [],
                   *content, id=name, name=name, **attributes)


def binding(material_name):
    return nested("bind_material technique_common",
                  element("instance_material", symbol="surface", target="#" + material_name))


def prop(name, mesh, material_name, position, *children, **placement):
    return node(name, position, element("instance_geometry", binding(material_name), url=f"#{mesh}-mesh"),
                *children, layer="cast_shadow", **placement)


def arm():
    chain = []
    for i, bend in reversed(list(enumerate((0, -13, 6, 22, 30, 38)))):
        chain = node(f"joint{i}", (0, ARM_LINK if i else 0, 0), chain, roll=bend, sid=f"joint{i}", type="JOINT")
    skin = element("instance_controller", element("skeleton", "#joint0"), binding("stripes"), url="#arm-skin")
    return node("arm", (2.75, 0, -0.7), skin, chain, layer="cast_shadow")


def visual_scene():
    finish = element("render", element("instance_effect", url="#finish"), camera_node="#viewpoint")
    surrounding = element("technique", element("surrounding", ref="sky-image"), profile="KESTRANE")
    return element(
        "visual_scene",
        node("viewpoint", (0, 2.7, 8.4), element("instance_camera", url="#camera", sid="view"), pitch=-11),
        node("sun", (0, 6, 0), element("instance_light", url="#sunlight"), yaw=SUN_HEADING, pitch=-SUN_ELEVATION),
        node("terrace", (0, 0, 0), element("instance_geometry", binding("tiles"), url="#terrace-mesh")),
        prop("crate", "crate", "wood", (-2.1, 0.65, 0.2), yaw=28, size=1.3),
        prop("small-crate", "crate", "wood", (-2.15, 1.675, 0.15), yaw=58, size=0.75),
        prop("pedestal", "pedestal", "marble", (-0.1, 0, -0.6), prop("ball", "ball", "lacquer", (0, 1.7, 0))),
        prop("ring", "ring", "brass", (1.1, 0.655, 1.6), yaw=-28, pitch=90, size=0.85),
        arm(),
        element("evaluate_scene", finish, name="post-processing"), element("extra", surrounding),
        id="sample", name="Sample")


def document():
    date = "2026-12-26T12:00:00Z"
    optics = nested("optics technique_common perspective",
                    element("yfov", "40"), element("znear", "0.1"), element("zfar", "100"))
    images = sorted({texture for _, texture, _ in MATERIALS.values()} | {"sky.png"})
    return element(
        "COLLADA",
        element("asset", element("created", date), element("modified", date), element("up_axis", "Y_UP")),
        element("library_cameras", element("camera", optics, id="camera")),
        element("library_lights", element(
            "light", nested("technique_common directional color", "1.35 1.15 0.9"), id="sunlight")),
        element("library_images", *(element("image", element("init_from", f), id=image_id(f)) for f in images)),
        element("library_effects", *map(effect, ("lit", "skinned", "finish"))),
        element("library_materials", *(material(name, *rest) for name, rest in MATERIALS.items()),
                element("material", element("instance_effect", url="#finish-effect"), id="finish")),
        element("library_visual_scenes", visual_scene()),
        element("library_geometries", *(geometry(*entry) for entry in MESHES.items())),
        element("library_controllers", arm_skin()),
        element("scene", element("instance_visual_scene", url="#sample")),
        xmlns="http://www.collada.org/2005/11/COLLADASchema", version="1.4.1")


if __name__ == "__main__":
    for texture in (tiles, crate, marble, stripes):
        write_png(texture.__name__ + ".png", 256, 256, texture)
    write_png("sky.png", 3 * 512, 4 * 512, sky_cross)
    (DATA / "sample.dae").write_text("\n".join(['<?xml version="1.0" encoding="utf-8"?>', *document(), ""]))
