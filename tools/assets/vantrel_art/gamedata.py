"""The game's own tables, read from its C++ sources: the craft catalogue (prices, price tags and
the values the shop pictures print) and the course table (names, unlock levels, prizes).

Reading the sources, rather than copying numbers, keeps a price tag from ever disagreeing with
the price the shop takes. The parse is strict: a table whose shape changes stops the run with an
error naming the file, instead of drawing pictures from a half-read table.
"""
import functools
import os
import re

from .registry import AssetError

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CATALOGUE_SOURCE = os.path.join(ROOT, "game", "career", "data", "CraftCatalogue.cpp")
COURSE_SOURCE = os.path.join(ROOT, "game", "career", "data", "CourseTable.cpp")
SHOP_SOURCE = os.path.join(ROOT, "game", "career", "ShopPage.cpp")

CATEGORIES = ["hull", "thruster", "battery", "engine", "side"]

# Table variable, row type and the fields after the common head {itemId, price, icon, tag}.
_TABLES = [
    ("hullTable", "HullSpec", ["bodyModel", "ringModel", "bounceFactor", "collisionRadius", "mass"]),
    ("thrusterTable", "ThrusterSpec", ["turnRate1", "turnRate2", "turnRamp1", "turnRamp2", "mass"]),
    ("batteryTable", "BatterySpec", ["capacity", "mass"]),
    ("engineTable", "EngineSpec", ["model", "thrust", "mass", "drain"]),
    ("sideEngineTable", "EngineSpec", ["model", "thrust", "mass", "drain"]),
]

_NUMBER = r"-?\d+(?:\.\d+)?f?"
_VALUE = r'(?:"[^"]*"|%s)' % _NUMBER
_HEAD = r'\{\s*(\d+)\s*,\s*(-?\d+)\s*,\s*"([^"]*)"\s*,\s*(\d+)\s*\}'


class Part:
    def __init__(self, category, row, item_id, price, icon, tag, values):
        self.category = category
        self.row = row
        self.item_id = item_id
        self.price = price
        self.icon = icon
        self.tag = tag
        self.values = values

    def __repr__(self):
        return "Part(%s %d: %d, %d cr, tag %d)" % (self.category, self.row, self.item_id, self.price, self.tag)


def _read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as err:
        raise AssetError("cannot read %s: %s" % (path, err))


def _strip_comments(text):
    return re.sub(r"//[^\n]*", "", text)


def _value(token):
    if token.startswith('"'):
        return token[1:-1]
    token = token.rstrip("f")
    return float(token) if "." in token else int(token)


def _table_body(text, path, declaration):
    m = re.search(re.escape(declaration) + r"\s*\[\s*\w+\s*\]\s*=\s*\{(.*?)\n\};", text, re.S)
    if not m:
        raise AssetError("%s: table %r not found" % (path, declaration))
    return m.group(1)


@functools.lru_cache(maxsize=None)
def catalogue():
    """{category: [Part, ...]} of every row of the five tables, in row order."""
    path = CATALOGUE_SOURCE
    text = _strip_comments(_read(path))
    tables = {}
    for category, (name, row_type, fields) in zip(CATEGORIES, _TABLES):
        body = _table_body(text, path, "const %s %s" % (row_type, name))
        row_re = re.compile(r"\{%s((?:\s*,\s*%s){%d})\s*\}\s*," % (_HEAD, _VALUE, len(fields)))
        rows = []
        rest = body
        for m in row_re.finditer(body):
            values = [_value(t) for t in re.findall(_VALUE, m.group(5))]
            rows.append(Part(category, len(rows), int(m.group(1)), int(m.group(2)), m.group(3), int(m.group(4)),
                             dict(zip(fields, values))))
            rest = rest.replace(m.group(0), "", 1)
        if rest.strip() or not rows:
            raise AssetError("%s: %s has rows this reader does not understand: %r" % (path, name, rest.strip()[:80]))
        tables[category] = rows
    m = re.search(r"kShopRowCounts\[kPartCategoryCount\]\s*=\s*\{([^}]*)\}", text)
    if not m:
        raise AssetError("%s: kShopRowCounts not found" % path)
    counts = [int(v) for v in m.group(1).split(",")]
    if len(counts) != len(CATEGORIES):
        raise AssetError("%s: kShopRowCounts has %d entries" % (path, len(counts)))
    for category, count in zip(CATEGORIES, counts):
        rows = tables[category]
        if count > len(rows) or any(not r.icon or r.tag < 1 for r in rows[:count]):
            raise AssetError("%s: the %s shop rows need a picture and a price tag" % (path, category))
        for r in rows:
            r.shop = r.row < count
    return tables


def shop_parts():
    """The parts the shop offers, category by category."""
    return [p for rows in catalogue().values() for p in rows if p.shop]


def price_tags():
    """{tag number: price shown on it}. Tag 1 marks the parts every career starts with and shows
    no price (None); every other tag belongs to parts of one price."""
    prices = {}
    for part in shop_parts():
        prices.setdefault(part.tag, set()).add(part.price)
    tags = {}
    for tag, values in sorted(prices.items()):
        if tag == 1:
            tags[tag] = None
        elif len(values) != 1 or min(values) <= 0:
            raise AssetError("price tag %d stands for the prices %s" % (tag, sorted(values)))
        else:
            tags[tag] = values.pop()
    return tags


@functools.lru_cache(maxsize=None)
def part_names():
    """{category: [name, ...]} of the shop rows, from the shop page's kPartNames table (the
    purchase question names the parts from the same table)."""
    path = SHOP_SOURCE
    text = _strip_comments(_read(path))
    m = re.search(r"kPartNames\[[^\]]*\]\[[^\]]*\]\s*=\s*\{(.*?)\n\};", text, re.S)
    if not m:
        raise AssetError("%s: kPartNames not found" % path)
    rows = re.findall(r"\{([^{}]*)\}", m.group(1))
    if len(rows) != len(CATEGORIES):
        raise AssetError("%s: kPartNames has %d rows" % (path, len(rows)))
    names = {}
    for category, row in zip(CATEGORIES, rows):
        names[category] = [n for n in re.findall(r'"([^"]*)"', row)]
        shop_rows = sum(1 for p in catalogue()[category] if p.shop)
        if any(not n for n in names[category][:shop_rows]):
            raise AssetError("%s: a %s shop row has no name" % (path, category))
    return names


class Course:
    def __init__(self, index, name, level, prize, music):
        self.index = index
        self.name = name
        self.level = level
        self.prize = prize
        self.music = music


@functools.lru_cache(maxsize=None)
def courses():
    """Every row of the course table, in course index order."""
    path = COURSE_SOURCE
    text = _strip_comments(_read(path))
    body = _table_body(text, path, "const CourseRow courseTable")
    rows = re.findall(r'\{\s*"([^"]+)"\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*[,}]', body)
    if len(rows) != 14:
        raise AssetError("%s: expected 14 courses, read %d" % (path, len(rows)))
    return [Course(i, name, int(level), int(prize), int(music)) for i, (name, level, prize, music) in enumerate(rows)]


RECORD_SOURCE = os.path.join(ROOT, "game", "career", "data", "ProgressRecord.cpp")


@functools.lru_cache(maxsize=None)
def ending_courses():
    """The courses whose wins lead to the ending, by name."""
    text = _strip_comments(_read(RECORD_SOURCE))
    m = re.search(r"kEndingCourses\[\]\s*=\s*\{([^}]*)\}", text)
    if not m:
        raise AssetError("%s: kEndingCourses not found" % RECORD_SOURCE)
    table = courses()
    return [table[int(v)].name for v in m.group(1).split(",")]
