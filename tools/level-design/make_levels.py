#!/usr/bin/env python3
"""Writes the fifty level templates content/Levels/Level_001.json .. Level_050.json.

Each level is the shared frame (Levels/Common/LevelFrame: the level component, sun, pools, hit
stoppers, stage services, camera rig, player spawn point) plus its own floor and its opponents'
spawn points. The table below is the level design: arena width, floor shape, and the opponents
in spawner order (template, place, size). Opponent strength comes from the level list's
ReinforceRate; every fifth level is a boss level, coloured by the game.

Run from the repository root: python3 tools/level-design/make_levels.py
"""
import json
import os

LEVELS_DIR = os.path.join("content", "Levels")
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

# (width, shape, player x, [(template, x, scale), ...]) for levels 1..50. Boss levels (5, 10, ...)
# have one large opponent.
TABLE = [
    # 1-5: one bare-fisted opponent each, learning to push and punch
    (10, "flat", -1.6, [(FIST, 1.6, 0.8)]),
    (10, "flat", -1.6, [(FIST, 1.6, 0.9)]),
    (11, "hill", -2.0, [(FIST, 2.0, 1.0)]),
    (12, "flat", -2.0, [(FIST, 1.8, 1.0)]),
    (12, "flat", -2.0, [(FIST, 2.0, 1.25)]),
    # 6-10: two opponents arrive, the first sword
    (12, "step_right", -2.0, [(FIST, 1.4, 0.8), (FIST, 2.8, 0.8)]),
    (12, "flat", -2.0, [(SWORD, 2.0, 0.9)]),
    (13, "ends", -2.2, [(FIST, 1.6, 0.9), (FIST, 3.0, 0.8)]),
    (13, "hill", -2.2, [(SWORD, 1.8, 0.9), (FIST, 3.2, 0.8)]),
    (13, "flat", -2.2, [(FIST, 2.2, 1.3)]),
    # 11-15: spears
    (13, "step_left", -2.0, [(FIST, 1.6, 1.0), (FIST, 3.0, 0.9)]),
    (13, "flat", -2.0, [(SPEAR, 2.0, 0.9)]),
    (14, "stairs", -2.4, [(SWORD, 1.6, 0.9), (FIST, 3.0, 1.0)]),
    (14, "hill", -2.4, [(SPEAR, 1.8, 0.9), (FIST, 3.2, 0.9)]),
    (14, "flat", -2.4, [(SWORD, 2.2, 1.3)]),
    # 16-20: shields
    (14, "ends", -2.4, [(FIST, 1.4, 1.0), (FIST, 2.8, 1.0)]),
    (14, "flat", -2.4, [(SHIELD, 2.0, 1.0)]),
    (15, "step_right", -2.6, [(SHIELD, 1.8, 0.9), (FIST, 3.2, 0.9)]),
    (15, "hill", -2.6, [(SPEAR, 1.6, 0.9), (SWORD, 3.0, 0.9)]),
    (15, "flat", -2.6, [(FIST, 2.2, 1.35)]),
    # 21-25: three opponents for the first time
    (15, "flat", -2.6, [(FIST, 1.4, 0.8), (FIST, 2.6, 0.8), (FIST, 3.8, 0.8)]),
    (15, "stairs", -2.6, [(SWORD, 1.8, 1.0), (SHIELD, 3.2, 0.9)]),
    (16, "ends", -2.8, [(NEEDLE, 2.0, 0.9)]),
    (16, "hill", -2.8, [(FIST, 1.4, 0.9), (SPEAR, 2.8, 0.8), (FIST, 4.0, 0.8)]),
    (16, "flat", -2.8, [(SPEAR, 2.4, 1.35)]),
    # 26-30
    (16, "step_left", -2.8, [(SWORD, 1.6, 0.9), (SWORD, 3.0, 0.9)]),
    (16, "flat", -2.8, [(NEEDLE, 1.8, 0.9), (FIST, 3.2, 1.0)]),
    (16, "hill", -2.8, [(FIST, 1.4, 0.8), (SHIELD, 2.8, 0.8), (FIST, 4.0, 0.8)]),
    (17, "stairs", -3.0, [(SPEAR, 1.8, 1.0), (SWORD, 3.2, 0.9)]),
    (17, "flat", -3.0, [(SHIELD, 2.4, 1.4)]),
    # 31-35
    (17, "ends", -3.0, [(FIST, 1.4, 0.9), (FIST, 2.6, 0.9), (SWORD, 3.8, 0.8)]),
    (17, "flat", -3.0, [(NEEDLE, 1.8, 1.0), (SPEAR, 3.2, 0.9)]),
    (17, "step_right", -3.0, [(SWORD, 1.6, 0.9), (SHIELD, 2.8, 0.8), (FIST, 4.0, 0.8)]),
    (18, "hill", -3.0, [(SPEAR, 1.8, 1.0), (NEEDLE, 3.2, 0.9)]),
    (18, "flat", -3.0, [(NEEDLE, 2.4, 1.4)]),
    # 36-40
    (18, "flat", -3.0, [(FIST, 1.4, 1.0), (SWORD, 2.6, 0.9), (SPEAR, 3.8, 0.8)]),
    (18, "stairs", -3.0, [(SHIELD, 1.8, 1.0), (SWORD, 3.2, 1.0)]),
    (18, "ends", -3.0, [(NEEDLE, 1.6, 0.9), (FIST, 2.8, 0.9), (FIST, 4.0, 0.9)]),
    (18, "hill", -3.0, [(SPEAR, 1.6, 1.0), (SPEAR, 3.0, 1.0)]),
    (18, "flat", -3.0, [(SWORD, 2.4, 1.45)]),
    # 41-45
    (18, "step_left", -3.0, [(SWORD, 1.4, 0.9), (SHIELD, 2.6, 0.9), (SPEAR, 3.8, 0.9)]),
    (18, "flat", -3.0, [(NEEDLE, 1.8, 1.0), (NEEDLE, 3.2, 1.0)]),
    (18, "hill", -3.0, [(FIST, 1.4, 1.1), (SWORD, 2.6, 1.0), (SHIELD, 3.8, 0.9)]),
    (18, "stairs", -3.0, [(SPEAR, 1.6, 1.1), (NEEDLE, 3.0, 1.0)]),
    (18, "flat", -3.0, [(SPEAR, 2.4, 1.5)]),
    # 46-50
    (18, "ends", -3.0, [(SWORD, 1.4, 1.0), (SPEAR, 2.6, 1.0), (NEEDLE, 3.8, 0.9)]),
    (18, "flat", -3.0, [(SHIELD, 1.6, 1.1), (SWORD, 3.0, 1.1)]),
    (18, "step_right", -3.0, [(NEEDLE, 1.4, 1.0), (SHIELD, 2.6, 1.0), (SWORD, 3.8, 1.0)]),
    (18, "hill", -3.0, [(SWORD, 1.4, 1.1), (SPEAR, 2.6, 1.1), (NEEDLE, 3.8, 1.0)]),
    (18, "flat", -3.0, [(NEEDLE, 2.4, 1.55)]),
]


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


def stage(width, shape):
    half = width / 2
    nodes = [box("Floor", 0, -0.5, width + 2, 1, FLOOR_COLOR)]
    for i, (share, w, h) in enumerate(SHAPES[shape]):
        nodes.append(box(f"Raise{i + 1}", share * half, h / 2, w, h, STEP_COLOR))
    # A post marks each end of the arena; an unseen wall behind it keeps the fight on the floor.
    for side, label in ((-1, "Left"), (1, "Right")):
        x = side * (half + 0.25)
        nodes.append(box(f"{label}Post", x, 0.4, 0.5, 0.8, POST_COLOR, depth=1.0))
        nodes.append(box(f"{label}Wall", x + side * 0.25, 2.5, 0.5, 5.0, POST_COLOR, depth=FLOOR_DEPTH, drawn=False))
    return nodes


def level(index, width, shape, player_x, opponents):
    name = f"Level_{index:03d}"
    half = width / 2
    children = stage(width, shape)
    for i, (template, x, scale) in enumerate(opponents):
        spawner = f"EnemySpawner{i + 1}"
        children.append({
            "name": spawner, "tag": "EnemySpawner",
            "position": [x, round(floor_top(shape, half, x) + SPAWN_LIFT, 3), 0],
            "rotation": [0, -90, 0], "scale": [scale, scale, scale],
            "components": [{"type": "Game::ParticipantControllerSpawner", "fields": {
                "_participantControllerPrefab": template, "_participantParent": {"ref": spawner}}}]})
    return {
        "//": f"Made by tools/level-design/make_levels.py: {width} m, {shape} floor, {len(opponents)} opponent(s).",
        "template": "Levels/Common/LevelFrame",
        "name": name,
        "overrides": {"PlayerSpawner": {"position": [player_x, round(floor_top(shape, half, player_x) + SPAWN_LIFT, 3), 0]}},
        "children": children,
    }


def main():
    assert len(TABLE) == 50
    for i, (width, shape, player_x, opponents) in enumerate(TABLE, start=1):
        boss = i % 5 == 0
        assert boss == (len(opponents) == 1 and opponents[0][2] >= 1.25), f"level {i}: boss levels have one large opponent"
        path = os.path.join(LEVELS_DIR, f"Level_{i:03d}.json")
        with open(path, "w") as f:
            json.dump(level(i, width, shape, player_x, opponents), f, indent=2)
            f.write("\n")
    print(f"wrote {len(TABLE)} levels to {LEVELS_DIR}")


if __name__ == "__main__":
    main()
