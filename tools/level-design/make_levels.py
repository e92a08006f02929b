#!/usr/bin/env python3
"""Writes the fifty level templates content/Levels/Level_001.json .. Level_050.json and the
ReinforceRate of each in the level list (content/LevelList/LevelList_20230614_50_3.json).

Each level is the shared frame (Levels/Common/LevelFrame: the level component, sun, pools, hit
stoppers, stage services, camera rig, player spawn point) plus its own floor, its opponents'
spawn points and its hazards. The table below is the level design: arena width, floor shape, and
the opponents in spawner order (template, place, size), and the level's rate: the opponents'
strength (their blocks' hit points). Every fifth level is a boss level, coloured by the
game. The rates were measured, not drawn on a curve: each is the rate at which the bot clears the
level in about 95 % of runs (a boss in about 70 %, and always above the level before it), found
from runs of every level at 0.5, 0.65, 0.8 and 0.95 and checked with 16 to 24 seeds; weapons and
hazards make levels far apart in difficulty at one rate, so the column goes up and down. HAZARDS says which
stage pieces (content/Stage) stand where: each kind is taught alone in an easy level before it
returns, and from level 31 on they come two or three at a time.

Run from the repository root: python3 tools/level-design/make_levels.py [CONTENT_DIR]
(default content/; another folder, a copy of content/, is for trying a change out).
"""
import json
import os
import sys

CONTENT_DIR = sys.argv[1] if len(sys.argv) > 1 else "content"
LEVELS_DIR = os.path.join(CONTENT_DIR, "Levels")
LEVEL_LIST = os.path.join(CONTENT_DIR, "LevelList", "LevelList_20230614_50_3.json")
FLOOR_DEPTH = 6.0      # m along z: wide enough that the floor fills the lower screen
FLOOR_COLOR = "#8C9A94"
STEP_COLOR = "#A7A08F"
POST_COLOR = "#5B6470"
SPAWN_LIFT = 0.02      # m above the floor top where a fighter's feet start

FIST = "Participants/Enemy"
SWORD = "Participants/Enemy_Sword"
SPEAR = "Participants/Enemy_Spear"
SHIELD = "Participants/Enemy_Shield"
NEEDLE = "Participants/Enemy_NeedleShield"

# Floor shapes: lists of raised blocks (centre x as a share of the half width, width m, height m)
# on top of the flat floor. A fighter walks up a step of a hand's height; a knee-high one stops it.
SHAPES = {
    "flat": [],
    "step_left": [(-0.62, 4.0, 0.12)],
    "step_right": [(0.62, 4.0, 0.12)],
    "hill": [(0.0, 3.0, 0.1)],
    "ends": [(-0.85, 2.5, 0.16), (0.85, 2.5, 0.16)],
    "stairs": [(0.45, 2.0, 0.08), (0.75, 2.0, 0.16)],
}

# (width, shape, player x, [(template, x, scale), ...], rate) for levels 1..50. Boss levels (5, 10,
# ...) have one large opponent. The rate is the level's ReinforceRate in the level list (the
# opponents' hit points and strength), written there by this tool too.
TABLE = [
    # 1-5: one bare-fisted opponent each, learning to push and punch
    (10, "flat", -1.6, [(FIST, 1.6, 0.8)], 0.6),
    (10, "step_right", -1.6, [(FIST, 1.6, 0.9)], 0.6),
    (11, "hill", -2.0, [(FIST, 2.0, 1.0)], 0.57),
    (12, "flat", -2.0, [(FIST, 1.8, 1.0)], 0.65),
    (12, "flat", -2.0, [(FIST, 2.0, 1.28)], 0.85),
    # 6-10: two opponents arrive, the first sword
    (12, "step_right", -2.0, [(FIST, 1.4, 0.8), (FIST, 2.8, 0.8)], 0.8),
    (12, "flat", -2.0, [(SWORD, 2.0, 0.9)], 0.75),
    (13, "ends", -2.2, [(FIST, 1.6, 0.9), (FIST, 3.0, 0.8)], 0.65),
    (13, "hill", -2.2, [(SWORD, 1.8, 0.9), (FIST, 3.2, 0.8)], 0.65),
    (13, "flat", -2.2, [(FIST, 2.2, 1.3)], 0.8),
    # 11-15: spears
    (13, "step_left", -2.0, [(FIST, 1.6, 1.0), (FIST, 3.0, 0.9)], 0.75),
    (13, "flat", -2.0, [(SPEAR, 2.0, 0.9)], 0.75),
    (14, "stairs", -2.4, [(SWORD, 1.6, 0.9), (FIST, 3.0, 1.0)], 0.6),
    (14, "hill", -2.4, [(SPEAR, 1.8, 0.9), (FIST, 3.2, 0.9)], 0.55),
    (14, "flat", -2.4, [(SWORD, 2.2, 1.35)], 0.75),
    # 16-20: shields
    (14, "ends", -2.4, [(FIST, 1.4, 1.0), (FIST, 2.8, 1.0)], 0.65),
    (14, "flat", -2.4, [(SHIELD, 2.0, 1.0)], 0.6),
    (15, "step_right", -2.6, [(SHIELD, 1.8, 0.9), (FIST, 3.2, 0.9)], 0.6),
    (15, "hill", -2.6, [(SPEAR, 1.6, 0.9), (SWORD, 3.0, 0.9)], 0.4),
    (15, "flat", -2.6, [(FIST, 2.2, 1.35)], 0.78),
    # 21-25: three opponents for the first time
    (15, "flat", -2.6, [(FIST, 1.4, 0.8), (FIST, 2.6, 0.8), (FIST, 3.8, 0.8)], 0.8),
    (15, "stairs", -2.6, [(SWORD, 1.8, 1.0), (SHIELD, 3.2, 0.9)], 0.8),
    (16, "ends", -2.8, [(NEEDLE, 2.0, 0.9)], 0.7),
    (16, "hill", -2.8, [(FIST, 1.4, 0.9), (SPEAR, 2.8, 0.8), (FIST, 4.0, 0.8)], 0.6),
    (16, "flat", -2.8, [(SPEAR, 2.4, 1.35)], 0.75),
    # 26-30
    (16, "step_left", -2.8, [(SWORD, 1.6, 0.9), (SWORD, 3.0, 0.9)], 0.6),
    (16, "flat", -2.8, [(NEEDLE, 1.8, 0.9), (FIST, 3.2, 1.0)], 0.4),
    (16, "hill", -2.8, [(FIST, 1.4, 0.8), (SHIELD, 2.8, 0.8), (FIST, 4.0, 0.8)], 0.7),
    (17, "stairs", -3.0, [(SPEAR, 1.8, 1.0), (SWORD, 3.2, 0.9)], 0.65),
    (17, "flat", -3.0, [(SHIELD, 2.4, 1.35)], 0.7),
    # 31-35
    (17, "ends", -3.0, [(FIST, 1.4, 0.9), (FIST, 2.6, 0.9), (SWORD, 3.8, 0.8)], 0.75),
    (17, "flat", -3.0, [(NEEDLE, 1.8, 1.0), (SPEAR, 3.2, 0.9)], 0.6),
    (17, "step_right", -3.0, [(SWORD, 1.6, 0.9), (SHIELD, 2.8, 0.8), (FIST, 4.0, 0.8)], 0.65),
    (18, "hill", -3.0, [(SPEAR, 1.8, 1.0), (NEEDLE, 3.2, 0.9)], 0.4),
    (18, "flat", -3.0, [(NEEDLE, 2.4, 1.4)], 0.45),
    # 36-40
    (18, "flat", -3.0, [(FIST, 1.4, 1.0), (SWORD, 2.6, 0.9), (SPEAR, 3.8, 0.8)], 0.55),
    (18, "stairs", -3.0, [(SHIELD, 1.8, 1.0), (SWORD, 3.2, 1.0)], 0.55),
    (18, "ends", -3.0, [(NEEDLE, 1.6, 0.9), (FIST, 2.8, 0.9), (FIST, 4.0, 0.9)], 0.55),
    (18, "hill", -3.0, [(SPEAR, 1.6, 1.0), (SPEAR, 3.0, 1.0)], 0.4),
    (18, "flat", -3.0, [(SWORD, 2.4, 1.45)], 0.44),
    # 41-45
    (18, "step_left", -3.0, [(SWORD, 1.4, 0.9), (SHIELD, 2.6, 0.9), (SPEAR, 3.8, 0.9)], 0.55),
    (18, "flat", -3.0, [(NEEDLE, 1.8, 1.0), (NEEDLE, 3.2, 1.0)], 0.9),
    (18, "hill", -3.0, [(FIST, 1.4, 1.1), (SWORD, 2.6, 1.0), (SHIELD, 3.8, 0.9)], 0.9),
    (18, "stairs", -3.0, [(SPEAR, 1.6, 1.1), (NEEDLE, 3.0, 1.0)], 0.4),
    (18, "flat", -3.0, [(SPEAR, 2.4, 1.4)], 0.55),
    # 46-50
    (18, "ends", -3.0, [(SWORD, 1.4, 1.0), (SPEAR, 2.6, 1.0), (NEEDLE, 3.8, 0.9)], 0.6),
    (18, "flat", -3.0, [(SHIELD, 1.6, 1.1), (SWORD, 3.0, 1.1)], 0.7),
    (18, "step_right", -3.0, [(NEEDLE, 1.4, 1.0), (SHIELD, 2.6, 1.0), (SWORD, 3.8, 1.0)], 0.4),
    (18, "hill", -3.0, [(SWORD, 1.4, 1.1), (SPEAR, 2.6, 1.1), (NEEDLE, 3.8, 1.0)], 0.4),
    (18, "flat", -3.0, [(NEEDLE, 2.4, 1.4)], 0.42),
]


# Stage pieces by level: (kind, x) or (kind, x, direction) for the belt and the wind (+1 pushes
# towards +x, -1 towards -x). Pits, hazard strips, saws, bumpers, belts and ice stand on the flat
# floor away from the spawn points; behind the opponents they punish the opponents, behind the
# player the player. Orbiting saws circle the arena's middle on boss levels. A boss level has no
# pit: a boss shoved into one ended the fight in about 5 s. A pit behind a lone opponent was
# reached within 4 s too, so the pit is taught behind the player (level 4: the fight is fought
# with the gap in sight) and ahead only where two or three opponents slow the shove.
HAZARDS = {
    4: [("pit", -4.8)],
    7: [("damage", 4.5)],
    9: [("saw", 5.2)],
    10: [("saw", -5.0)],
    11: [("damage", 5.1)],
    12: [("bumper", 5.0)],
    14: [("saw", 5.6)],
    16: [("conveyor", -2.4, 1)],
    17: [("ice", 5.0)],
    18: [("bumper", -4.5)],
    19: [("wind", 5.5, -1)],
    20: [("swing", 0.0)],
    21: [("saw", 5.8)],
    22: [("conveyor", -5.2, 1)],
    23: [("damage", -0.4)],
    24: [("wind", -5.6, 1)],
    25: [("bumper", 5.5)],
    26: [("ice", 5.8)],
    27: [("bumper", 6.0)],
    28: [("conveyor", 6.0, -1)],
    29: [("ice", -6.0)],
    30: [("orbit", 0.0)],
    31: [("saw", 5.3), ("wind", -6.5, 1)],
    32: [("pit", 6.0), ("ice", -0.6)],
    33: [("damage", -5.5), ("bumper", -7.6)],
    34: [("conveyor", 6.6, -1), ("saw", -5.5)],
    35: [("ice", 0.0), ("damage", -6.5)],
    36: [("damage", 6.5), ("wind", -6.5, 1)],
    37: [("ice", -5.4), ("bumper", -8.2)],
    38: [("conveyor", -4.0, 1), ("saw", 5.6)],
    39: [("pit", -6.5), ("wind", 6.5, -1)],
    40: [("swing", 0.0), ("ice", 0.0)],
    41: [("ice", 6.6), ("wind", -6.0, 1)],
    42: [("conveyor", -1.0, 1), ("pit", 6.5), ("damage", -6.5)],
    43: [("bumper", 7.5), ("saw", 5.6), ("damage", -5.5)],
    44: [("pit", -8.0), ("ice", -5.0)],
    45: [("bumper", 7.6), ("damage", 5.6), ("wind", -6.5, 1)],
    46: [("saw", -5.4), ("conveyor", -2.2, 1), ("wind", 7.6, -1)],
    47: [("pit", 6.0), ("bumper", -7.0), ("ice", 0.0)],
    48: [("damage", -5.0), ("saw", -7.2), ("wind", 6.5, -1)],
    49: [("conveyor", -6.0, 1), ("pit", 6.5), ("bumper", 8.3)],
    50: [("orbit", 0.0), ("ice", 0.0), ("damage", -6.5)],
}

# What each kind is made of: its template, how wide it stands on the floor (0: it needs no
# floor), and whether it must keep clear of the spawn points.
PIECES = {
    "pit": ("Stage/Pit", 1.6, True),
    "damage": ("Stage/DamageZone", 1.6, True),
    "saw": ("Stage/Saw", 0.9, True),
    "bumper": ("Stage/Bumper", 0.7, True),
    "conveyor": ("Stage/Conveyor", 4.0, False),
    "ice": ("Stage/Ice", 4.0, False),
    "wind": ("Stage/Wind", 0.0, False),
    "orbit": ("Stage/OrbitSaw", 0.0, False),
    "swing": ("Stage/SwingSaw", 0.0, False),
}
PIT_WIDTH = 1.6
PIT_DEPTH = 6.0   # the floor depth Stage/Pit is made for
SPAWN_CLEARANCE = 0.5  # m between a spawn point and the edge of a piece that must keep clear


def box(name, x, y, width, height, color, depth=FLOOR_DEPTH, drawn=True):
    node = {"name": name, "position": [round(x, 3), round(y, 3), 0],
            "components": [{"type": "engine::BoxCollider", "fields": {"size": [round(width, 3), round(height, 3), depth]}}]}
    if drawn:
        node["children"] = [{"name": "View", "scale": [round(width, 3), round(height, 3), depth], "components": [
            {"type": "engine::MeshFilter", "fields": {"mesh": "Box"}},
            {"type": "engine::MeshRenderer", "fields": {"material": {"shader": "Lit", "color": color}, "castShadows": False}}]}]
    return node


def floor_top(shape, half_width, x):
    """Height of the floor's top at x: the flat floor is at 0, raised blocks above it."""
    top = 0.0
    for share, width, height in SHAPES[shape]:
        centre = share * half_width
        if abs(x - centre) <= width / 2:
            top = max(top, height)
    return top


def floor_segments(width, pits):
    """The floor from end to end with a gap cut for every pit: (left, right) edges."""
    left, segments = -(width + 2) / 2, []
    for x in sorted(pits):
        segments.append((left, x - PIT_WIDTH / 2))
        left = x + PIT_WIDTH / 2
    segments.append((left, (width + 2) / 2))
    return segments


def stage(width, shape, pits=()):
    half = width / 2
    nodes = []
    for i, (a, b) in enumerate(floor_segments(width, pits)):
        nodes.append(box("Floor" if i == 0 else f"Floor{i + 1}", (a + b) / 2, -0.5, b - a, 1, FLOOR_COLOR))
    for i, (share, w, h) in enumerate(SHAPES[shape]):
        nodes.append(box(f"Raise{i + 1}", share * half, h / 2, w, h, STEP_COLOR))
    # A post marks each end of the arena; an unseen wall behind it keeps the fight on the floor.
    for side, label in ((-1, "Left"), (1, "Right")):
        x = side * (half + 0.25)
        nodes.append(box(f"{label}Post", x, 0.4, 0.5, 0.8, POST_COLOR, depth=1.0))
        nodes.append(box(f"{label}Wall", x + side * 0.25, 2.5, 0.5, 5.0, POST_COLOR, depth=FLOOR_DEPTH, drawn=False))
    return nodes


def hazard(index, kind, x, direction, width, shape, spawn_xs):
    """The stage piece as a node of the level, checked against the floor and the spawn points."""
    template, footprint, keep_clear = PIECES[kind]
    half = width / 2
    where = f"level {index}: {kind} at {x}"
    if footprint:
        a, b = x - footprint / 2, x + footprint / 2
        assert -half <= a and b <= half, f"{where} leaves the arena"
        steps = [x + (b - a) * t / 10 - footprint / 2 for t in range(11)]
        assert all(floor_top(shape, half, p) == 0 for p in steps), f"{where} is not on the flat floor"
        if keep_clear:
            assert all(abs(s - x) >= footprint / 2 + SPAWN_CLEARANCE for s in spawn_xs), f"{where} is too near a spawn point"
    node = {"name": kind.capitalize(), "template": template, "position": [x, 0, 0]}
    if kind in ("orbit", "swing"):
        node["position"] = [0, 0, 0]  # orbits circle the world origin, the arena's middle
    if kind == "pit":
        node["scale"] = [1, 1, FLOOR_DEPTH / PIT_DEPTH]
    if kind == "conveyor" and direction < 0:
        node["components"] = [{"type": "Game::GimmickConveyor",
                               "fields": {"_minForce": [-40, 0, 0], "_maxForce": [-30, 0, 0], "_scrollSpeed": 0.4}}]
    if kind == "wind" and direction > 0:
        node["components"] = [{"type": "Game::GimmickWind", "fields": {"_windForce": [260, 0, 0]}}]
        node["overrides"] = {"Streaks": {"position": [-1.2, 1.4, -0.4], "components": [
            {"type": "engine::ParticleSystem", "fields": {"velocityOverLifetime": [3.2, 0, 0]}}]}}
    return node


def hazard_names(index):
    return [entry[0] for entry in HAZARDS.get(index, [])]


def level(index, width, shape, player_x, opponents):
    name = f"Level_{index:03d}"
    half = width / 2
    pieces = HAZARDS.get(index, [])
    pits = [entry[1] for entry in pieces if entry[0] == "pit"]
    children = stage(width, shape, pits)
    for i, (template, x, scale) in enumerate(opponents):
        spawner = f"EnemySpawner{i + 1}"
        children.append({
            "name": spawner, "tag": "EnemySpawner",
            "position": [x, round(floor_top(shape, half, x) + SPAWN_LIFT, 3), 0],
            "rotation": [0, -90, 0], "scale": [scale, scale, scale],
            "components": [{"type": "Game::ParticipantControllerSpawner", "fields": {
                "_participantControllerPrefab": template, "_participantParent": {"ref": spawner}}}]})
    spawn_xs = [player_x] + [x for _, x, _ in opponents]
    names = {}
    for entry in pieces:
        kind, x, direction = entry if len(entry) == 3 else (*entry, 0)
        node = hazard(index, kind, x, direction, width, shape, spawn_xs)
        names[kind] = names.get(kind, 0) + 1
        if names[kind] > 1:
            node["name"] += str(names[kind])
        children.append(node)
    hazards = ", ".join(hazard_names(index)) or "no hazards"
    return {
        "//": f"Made by tools/level-design/make_levels.py: {width} m, {shape} floor, {len(opponents)} opponent(s), {hazards}.",
        "template": "Levels/Common/LevelFrame",
        "name": name,
        "overrides": {"PlayerSpawner": {"position": [player_x, round(floor_top(shape, half, player_x) + SPAWN_LIFT, 3), 0]}},
        "children": children,
    }


def check_hazard_plan():
    """Each gimmick enters alone, returns in at least three levels, and the last twenty combine them."""
    def gimmicks(index):  # the swinging and the circling saw are the same gimmick, an orbit
        return {"orbit" if kind == "swing" else kind for kind in hazard_names(index)}
    first_seen = {}
    for index in sorted(HAZARDS):
        for kind in gimmicks(index):
            first_seen.setdefault(kind, index)
    for kind, index in first_seen.items():
        assert len(HAZARDS[index]) == 1, f"{kind} is first met in level {index} together with others"
        assert sum(kind in gimmicks(i) for i in HAZARDS) >= 3, f"{kind} appears in fewer than three levels"
    for index in range(31, 51):
        assert len(HAZARDS.get(index, [])) >= 2, f"level {index} combines no hazards"
    for index in HAZARDS:
        if {"orbit", "swing"} & set(hazard_names(index)):
            assert index % 5 == 0, f"level {index}: orbiting saws are for boss levels"
        if "pit" in hazard_names(index):
            assert index % 5 != 0, f"level {index}: a boss level has no pit (a boss shoved in ends the fight at once)"


def main():
    assert len(TABLE) == 50
    check_hazard_plan()
    docs = []
    for i, (width, shape, player_x, opponents, _rate) in enumerate(TABLE, start=1):
        boss = i % 5 == 0
        assert boss == (len(opponents) == 1 and opponents[0][2] >= 1.25), f"level {i}: boss levels have one large opponent"
        if boss:
            assert _rate > TABLE[i - 2][4], f"level {i}: a boss's rate stands above the level before it"
        docs.append(level(i, width, shape, player_x, opponents))
    # Written only once every level has passed its checks.
    for i, doc in enumerate(docs, start=1):
        with open(os.path.join(LEVELS_DIR, f"Level_{i:03d}.json"), "w") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
    write_rates()
    print(f"wrote {len(TABLE)} levels to {LEVELS_DIR} and their rates to {LEVEL_LIST}")


def write_rates():
    """The level list keeps its other fields; its entries get the table's names and rates, one a line."""
    with open(LEVEL_LIST) as f:
        doc = json.load(f)
    doc["LevelDataList"] = [{"Level": f"Level_{i:03d}", "ReinforceRate": row[4]} for i, row in enumerate(TABLE, start=1)]
    parts = []
    for key, value in doc.items():
        if key == "LevelDataList":
            entries = ",\n".join("    " + json.dumps(e) for e in value)
            parts.append(f'  "{key}": [\n{entries}\n  ]')
        else:
            parts.append(f"  {json.dumps(key)}: {json.dumps(value)}")
    with open(LEVEL_LIST, "w") as f:
        f.write("{\n" + ",\n".join(parts) + "\n}\n")


if __name__ == "__main__":
    main()
