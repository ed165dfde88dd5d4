#!/usr/bin/env python3
"""Writes the fixed world balance and the zone catalog of Dravik.

The numbers live here as small tables, so that a change of a curve or a quota is one edit; the JSON it writes is
committed beside the other balance documents. Run it from the repository root:

    tools/Content/make_world_balance.py

The shipped-content test checks that the documents load, pass every rule and place on the default world.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "Balance" / "Dravik"

# Guard encounters by enemy level: hit points and damage grow by a fixed factor per level.
ENCOUNTERS = [
    {"id": f"L{level}", "hp": round(40 * 1.45 ** (level - 1)), "totalDamagePerSecond": round(4 * 1.35 ** (level - 1), 1)}
    for level in range(1, 14)
]

# Deposit kinds: (id, objects per site, hit points, crystal hit points, units per object, respawn s, guard, guards).
# The first letter of an id steers how deep into its region the sites go: A 0, D 0.15, B 0.35, E 0.45, C and F 0.8.
DEPOSITS = [
    ("A_first_iron", 4, 30, 40, 3, 300, None, 0),
    ("E_first_iron", 4, 45, 55, 6, 420, "L1", 1),
    ("C_first_iron", 4, 60, 75, 10, 600, "L2", 1),
    ("D_first_sapphire", 3, 40, 50, 4, 420, None, 0),
    ("C_first_sapphire", 3, 55, 70, 7, 600, "L2", 1),
    ("E_first_copper", 4, 60, 75, 6, 600, "L2", 1),
    ("E_first_ruby", 3, 60, 80, 5, 600, "L2", 1),
    ("C_first_volcanite", 3, 80, 100, 5, 900, "L3", 2),
    ("A_second_iron", 4, 90, 110, 12, 600, "L3", 1),
    ("C_second_iron", 5, 120, 150, 20, 900, "L4", 2),
    ("B_second_copper", 4, 100, 120, 12, 600, "L3", 1),
    ("F_second_copper", 5, 130, 160, 20, 900, "L5", 2),
    ("E_second_sapphire", 4, 110, 130, 15, 900, "L4", 1),
    ("E_second_ruby", 4, 120, 150, 15, 900, "L5", 1),
    ("C_second_volcanite", 3, 150, 180, 15, 1200, "L5", 2),
    ("A_ice_water", 4, 160, 190, 25, 900, "L6", 1),
    ("C_ice_water", 5, 200, 240, 40, 1200, "L7", 2),
    ("B_ice_iron", 4, 170, 200, 30, 900, "L6", 1),
    ("E_ice_copper", 4, 180, 210, 30, 900, "L7", 1),
    ("E_ice_sapphire", 4, 180, 210, 30, 900, "L7", 1),
    ("F_ice_ruby", 4, 220, 260, 40, 1200, "L8", 2),
    ("A_sand_gold", 4, 240, 280, 40, 1200, "L8", 1),
    ("C_sand_gold", 5, 300, 350, 60, 1800, "L9", 2),
    ("D_sand_copper", 4, 220, 260, 40, 1200, "L8", 1),
    ("B_sand_emerald", 4, 260, 300, 40, 1200, "L9", 1),
    ("F_sand_emerald", 4, 320, 380, 60, 1800, "L10", 2),
    ("E_sand_ruby", 4, 280, 320, 50, 1500, "L9", 1),
]

# Region quotas: (resource, deposit, count, flags). Flags: "latent" waits for the second region, "near" hugs the
# entrances. Volcanite always lies on lava.
REGIONS = {
    "First": {
        "resources": [
            ("Iron", "A_first_iron", 14, {"near"}),
            ("Iron", "E_first_iron", 14, set()),
            ("Iron", "C_first_iron", 10, set()),
            ("Sapphire", "D_first_sapphire", 7, set()),
            ("Sapphire", "C_first_sapphire", 4, set()),
            ("Copper", "E_first_copper", 8, {"latent"}),
            ("Ruby", "E_first_ruby", 2, {"latent"}),
            ("Volcanite", "C_first_volcanite", 2, {"latent"}),
        ],
        "lairs": [(["L2", "L2"], 4, 600), (["L3", "L3"], 3, 900)],
    },
    "Second": {
        "resources": [
            ("Iron", "A_second_iron", 24, {"near"}),
            ("Iron", "C_second_iron", 18, set()),
            ("Copper", "B_second_copper", 22, set()),
            ("Copper", "F_second_copper", 16, set()),
            ("Sapphire", "E_second_sapphire", 14, set()),
            ("Ruby", "E_second_ruby", 12, set()),
            ("Volcanite", "C_second_volcanite", 8, set()),
        ],
        "lairs": [(["L4", "L4"], 8, 900), (["L6", "L6"], 6, 1200)],
    },
    "Ice": {
        "resources": [
            ("Water", "A_ice_water", 16, {"near"}),
            ("Water", "C_ice_water", 12, set()),
            ("Iron", "B_ice_iron", 12, set()),
            ("Copper", "E_ice_copper", 10, set()),
            ("Sapphire", "E_ice_sapphire", 8, set()),
            ("Ruby", "F_ice_ruby", 8, set()),
        ],
        "lairs": [(["L7", "L7"], 6, 1200), (["L9", "L9"], 4, 1500)],
    },
    "Sand": {
        "resources": [
            ("Gold", "A_sand_gold", 14, {"near"}),
            ("Gold", "C_sand_gold", 10, set()),
            ("Copper", "D_sand_copper", 6, set()),
            ("Emerald", "B_sand_emerald", 12, set()),
            ("Emerald", "F_sand_emerald", 8, set()),
            ("Ruby", "E_sand_ruby", 8, set()),
        ],
        "lairs": [(["L8", "L8"], 5, 1200), (["L11", "L11"], 4, 1800), (["L13", "L12"], 2, 2400)],
    },
}

# The resources that each stage of the world may ask for, in the order in which prices use them.
STAGE_RESOURCES = {
    "First": ["Iron", "Sapphire"],
    "Second": ["Iron", "Copper", "Sapphire", "Ruby"],
    "Ice": ["Iron", "Copper", "Water", "Ruby"],
    "Sand": ["Copper", "Gold", "Emerald", "Water"],
}

# The stage after which each tier becomes payable. Tier 3 of the drill opens the inner ring, 5 the ice, 7 the sand.
TIER_STAGES = {2: "First", 3: "First", 4: "Second", 5: "Second", 6: "Ice", 7: "Ice", 8: "Sand"}
LINES = ["drill", "saw", "thresher", "magnet", "repair", "laser_turret", "missile_turret", "drone_pad", "engine",
         "generator", "radar"]


def price(tier, stage, weight):
    base = round(60 * 1.7 ** (tier - 2) * weight)
    names = STAGE_RESOURCES[stage]
    shares = [1.0, 0.6, 0.35, 0.2][: len(names)]
    return {name: max(1, round(base * share)) for name, share in zip(names, shares)}


def upgrade_prices():
    prices = []
    for index, line in enumerate(LINES):
        weight = 1.0 + 0.08 * (index % 4)
        for tier in range(2, 9):
            stage = TIER_STAGES[tier]
            prices.append({"lineId": line, "tier": tier, "availableAfterEntering": stage,
                           "cost": price(tier, stage, weight)})
    return prices


# The world bosses, one per lair of the zone catalog: (number, region, reward line or None for a base repair).
BOSSES = [
    (1, "First", "laser_turret"),
    (2, "First", "magnet"),
    (3, "First", "repair"),
    (4, "Second", None),
    (5, "Second", None),
    (6, "Sand", "missile_turret"),
    (7, "Second", "drone_pad"),
    (8, "Sand", "saw"),
    (9, "Ice", "thresher"),
    (10, "Ice", "engine"),
]

REPAIRS = [("FarOutpostA", "world_boss_04"), ("FarOutpostB", "world_boss_05")]


def balance():
    regions = []
    for name, region in REGIONS.items():
        quotas = [{"resource": resource, "depositId": deposit, "count": count,
                   "requiresSecondRegionOpened": "latent" in flags, "requiresLava": resource == "Volcanite",
                   "nearEntrance": "near" in flags}
                  for resource, deposit, count, flags in region["resources"]]
        lairs = [{"count": count, "encounterIds": ids, "respawnSeconds": respawn}
                 for ids, count, respawn in region["lairs"]]
        budget = sum(q["count"] for q in quotas) + sum(l["count"] for l in lairs)
        regions.append({"region": name, "siteBudget": budget, "resourceSites": quotas, "lairs": lairs})
    deposits = []
    for did, objects, hp, crystal, units, respawn, guard, guards in DEPOSITS:
        deposit = {"id": did, "objectCount": objects, "hpPerObject": hp, "crystalHpPerObject": crystal,
                   "unitsPerObject": units, "respawnSeconds": respawn, "guardCount": guards}
        if guard:
            deposit["guardEncounterId"] = guard
        deposits.append(deposit)
    bosses = []
    for number, region, reward in BOSSES:
        level = {"First": 4, "Second": 7, "Ice": 10, "Sand": 12}[region] + number % 2
        boss = {"bossId": f"world_boss_{number:02d}", "region": region,
                "hp": round(600 * 1.45 ** (level - 1)), "totalDamagePerSecond": round(12 * 1.3 ** (level - 1), 1)}
        if reward:
            boss["rewardLineId"] = reward
        bosses.append(boss)
    repairs = [{"zoneId": zone, "requiredBossId": boss,
                "stages": [{"Iron": 200 * s, "Copper": 120 * s, "Sapphire": 60 * s} for s in (1, 2, 3)]}
               for zone, boss in REPAIRS]
    gates = [{"destination": "Second", "requiredDrillTier": 3, "hp": 160},
             {"destination": "Ice", "requiredDrillTier": 5, "hp": 800},
             {"destination": "Sand", "requiredDrillTier": 7, "hp": 800}]
    return {"revision": 1, "encounters": ENCOUNTERS, "deposits": deposits, "regions": regions,
            "upgradePrices": upgrade_prices(), "bosses": bosses, "baseRepairs": repairs, "gates": gates}


def zone_catalog():
    def zone(zid, ztype, radius, prefab, **extra):
        entry = {"id": zid, "zoneType": ztype, "radius": radius, "minDistanceFromOtherZones": 60,
                 "spawnPrefab": prefab}
        entry.update(extra)
        return entry

    zones = [
        zone("MainOutpost", "Outpost", 30, "Game/Prefabs/Zones/MainOutpost.prefab",
             descriptionPlaceholder="The first base, where every run begins."),
        zone("FarOutpostA", "Outpost", 24, "Game/Prefabs/Zones/FarOutpost.prefab", requiredBossId="world_boss_04",
             descriptionPlaceholder="A wrecked outpost near the northern ice wall."),
        zone("FarOutpostB", "Outpost", 24, "Game/Prefabs/Zones/FarOutpost.prefab", requiredBossId="world_boss_05",
             descriptionPlaceholder="A wrecked outpost near the eastern sand wall."),
        zone("Mine", "Mine", 24, "Game/Prefabs/Zones/Mine.prefab", keepNaturalBiome=True,
             descriptionPlaceholder="An old mine on the desert belt."),
        zone("Ufo", "Ufo", 24, "Game/Prefabs/Zones/Ufo.prefab", keepNaturalBiome=True,
             descriptionPlaceholder="The crashed alien ship in the ice."),
    ]
    for number in range(1, 11):
        zones.append(zone(f"WorldBossLair{number}", "Outpost", 16, "Game/Prefabs/Zones/WorldBossLair.prefab",
                          requiredBossId=f"world_boss_{number:02d}", showOnMap=True))
    return {"zoneTypes": zones}


def write(name, document):
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / f"{name}.json").write_text(json.dumps(document, indent=2) + "\n")


if __name__ == "__main__":
    write("FixedWorldBalance", balance())
    write("ZoneCatalog", zone_catalog())
