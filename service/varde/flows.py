"""Trading by investor class and by member broker, generated day by day.

Each (stock, day) and each (market, day) has its own random stream seeded by
the service seed, the market code, the symbol (for a stock) and the day, so
any day can be generated on its own: a period's figures are the sums of its
days', whatever window a request asks for.

The figures split the daily volume and amount of the stock histories:

- investor classes: the twelve classes without subclasses buy the whole day's
  volume and amount and sell it again, so the four main classes (institutions,
  individuals, foreigners, other corporations) net out to zero every day, and
  every class total is the sum of its subclasses;
- member brokers: the brokers of a market buy and sell on their customers'
  orders the whole volume and amount traded in that market on the day.
"""

from __future__ import annotations

from random import Random

# Field suffixes of the investor classes, in the order of the answers.
INVESTOR_ALL = "12"
INVESTOR_INS = "08"
INVESTOR_FOR = "11"
INVESTOR_CLASSES = ("12", "08", "10", "11", "09", "01", "02", "03", "04", "05", "06", "13", "07", "14", "15")
INVESTOR_INS_SUBCLASSES = ("01", "02", "03", "04", "05", "06", "13", "07")
INVESTOR_FOR_SUBCLASSES = ("14", "15")
# Classes that trade on their own: every class but the totals.
INVESTOR_LEAVES = INVESTOR_INS_SUBCLASSES + ("10", "09") + INVESTOR_FOR_SUBCLASSES

# (buy, sell, net) field prefixes of the volume and of the amount.
INVESTOR_VOLUME = ("F06507", "F06505", "F06508")
INVESTOR_AMOUNT = ("F06510", "F06509", "F06511")

# Every investor field in answer order: buy, sell and net volume, then buy,
# sell and net amount; no net field for all investors together.
INVESTOR_FIELDS = tuple(
    f"{prefix}_{c}"
    for group in (INVESTOR_VOLUME, INVESTOR_AMOUNT)
    for prefix in group
    for c in INVESTOR_CLASSES
    if not (prefix == group[2] and c == INVESTOR_ALL)
)
INVESTOR_NET_FIELDS = tuple(f for f in INVESTOR_FIELDS if f[:6] in (INVESTOR_VOLUME[2], INVESTOR_AMOUNT[2]))

# Member brokers: (code, Korean name, English short name, market codes it trades in).
BROKERS = (
    ("001", "가온증권", "GAON SEC", ("m001", "m003")),
    ("002", "누리투자증권", "NURI INV", ("m001", "m003")),
    ("003", "다온증권", "DAON SEC", ("m001", "m003")),
    ("005", "라온투자증권", "RAON INV", ("m001", "m003")),
    ("008", "미르증권", "MIR SEC", ("m001",)),
    ("010", "새솔증권", "SAESOL SEC", ("m001", "m003")),
    ("012", "한빛투자증권", "HANBIT INV", ("m001", "m003")),
    ("017", "해솔증권", "HAESOL SEC", ("m001", "m003")),
    ("020", "온새증권", "ONSAE SEC", ("m003",)),
    ("024", "청람증권", "CHEONGRAM SEC", ("m001", "m003")),
    ("030", "백두투자증권", "BAEKDU INV", ("m001", "m003")),
    ("036", "한결증권", "HANGYEOL SEC", ("m001",)),
    ("044", "대양증권", "DAEYANG SEC", ("m001", "m003")),
    ("050", "금강증권", "GEUMGANG SEC", ("m003",)),
    ("056", "은하투자증권", "EUNHA INV", ("m001", "m003")),
    ("063", "보람증권", "BORAM SEC", ("m001", "m003")),
)


def split(total: int, weights: list[float]) -> list[int]:
    """Whole parts of `total` in proportion to `weights`, summing exactly to it."""
    whole = sum(weights)
    if whole <= 0:
        return [0] * (len(weights) - 1) + [total]
    parts = [int(total * w / whole) for w in weights]
    for i in range(total - sum(parts)):
        parts[i % len(parts)] += 1
    return parts


def _classes(leaves: dict[str, int], total: int) -> dict[str, int]:
    """Per class suffix: the leaves, the two class totals and all investors."""
    out = dict(leaves)
    out[INVESTOR_INS] = sum(leaves[c] for c in INVESTOR_INS_SUBCLASSES)
    out[INVESTOR_FOR] = sum(leaves[c] for c in INVESTOR_FOR_SUBCLASSES)
    out[INVESTOR_ALL] = total
    return out


def investor_day(seed: int, code: str, symbol: str, day: str, volume: int, amount: int) -> dict[str, int]:
    """Buy, sell and net volume and amount of every investor class in one stock on one day."""
    rng = Random(f"{seed}:{code}:{symbol}:investors:{day}")
    row: dict[str, int] = {}
    sides = []
    for _ in ("buy", "sell"):
        weights = [rng.random() ** 2 for _ in INVESTOR_LEAVES]
        shares = split(volume, weights)
        values = split(amount, [v * rng.uniform(0.97, 1.03) for v in shares])
        sides.append((_classes(dict(zip(INVESTOR_LEAVES, shares)), volume),
                      _classes(dict(zip(INVESTOR_LEAVES, values)), amount)))
    (buy_volume, buy_amount), (sell_volume, sell_amount) = sides
    for (buy_f, sell_f, net_f), buy, sell in ((INVESTOR_VOLUME, buy_volume, sell_volume),
                                             (INVESTOR_AMOUNT, buy_amount, sell_amount)):
        for c in INVESTOR_CLASSES:
            row[f"{buy_f}_{c}"] = buy[c]
        for c in INVESTOR_CLASSES:
            row[f"{sell_f}_{c}"] = sell[c]
        for c in INVESTOR_CLASSES:
            if c != INVESTOR_ALL:
                row[f"{net_f}_{c}"] = buy[c] - sell[c]
    return row


def brokers_of(code: str) -> list[tuple[str, str, str]]:
    """(code, Korean name, English short name) of the brokers trading in a market."""
    return [(b[0], b[1], b[2]) for b in BROKERS if code in b[3]]


def broker_day(seed: int, code: str, day: str, volume: int, amount: int) -> list[tuple[int, int, int, int]]:
    """(buy volume, buy amount, sell volume, sell amount) of each broker of a market on one day."""
    rng = Random(f"{seed}:{code}:brokers:{day}")
    n = len(brokers_of(code))
    sides = []
    for _ in ("buy", "sell"):
        shares = split(volume, [rng.uniform(0.2, 1.0) for _ in range(n)])
        values = split(amount, [v * rng.uniform(0.97, 1.03) for v in shares])
        sides.append((shares, values))
    (buy_v, buy_a), (sell_v, sell_a) = sides
    return list(zip(buy_v, buy_a, sell_v, sell_a))
