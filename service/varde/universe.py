"""The listed instruments of the stand-in service, generated from a seed."""

from __future__ import annotations

import datetime as dt
from dataclasses import dataclass, field, replace
from random import Random
from typing import Optional

from .pricing import make_isin

KOSPI = "유가증권"
KOSDAQ = "코스닥"

# market code -> (market name, kind of instrument)
MARKET_CODES = {
    "m001": (KOSPI, "stock"),
    "m002": (KOSPI, "index"),
    "m003": (KOSDAQ, "stock"),
    "m004": (KOSDAQ, "index"),
}

# First day of every generated history.
ORIGIN = dt.date(2015, 1, 2)

_PREFIXES = (
    ("한빛", "Hanbit"), ("새솔", "Saesol"), ("누리", "Nuri"), ("다온", "Daon"),
    ("가람", "Garam"), ("미르", "Mir"), ("라온", "Raon"), ("해솔", "Haesol"),
    ("온새", "Onsae"), ("청람", "Cheongram"), ("푸른", "Pureun"), ("백두", "Baekdu"),
    ("한결", "Hangyeol"), ("대양", "Daeyang"), ("동진", "Dongjin"), ("서광", "Seogwang"),
    ("태성", "Taeseong"), ("금강", "Geumgang"), ("은하", "Eunha"), ("보람", "Boram"),
    ("아람", "Aram"), ("세움", "Seum"), ("지음", "Jieum"), ("하람", "Haram"),
    ("도담", "Dodam"), ("나래", "Narae"), ("별빛", "Byeolbit"), ("소망", "Somang"),
    ("영진", "Youngjin"), ("우진", "Woojin"),
)
_SECTORS = (
    ("전자", "Electronics"), ("화학", "Chemical"), ("바이오", "Bio"),
    ("제약", "Pharmaceutical"), ("건설", "Construction"), ("중공업", "Heavy Industries"),
    ("반도체", "Semiconductor"), ("소재", "Materials"), ("식품", "Foods"),
    ("물산", "Trading"), ("통신", "Telecom"), ("에너지", "Energy"),
    ("금융지주", "Financial Group"), ("증권", "Securities"), ("정밀", "Precision"),
    ("로보틱스", "Robotics"), ("게임즈", "Games"), ("엔터테인먼트", "Entertainment"),
    ("테크", "Tech"), ("산업", "Industrial"), ("홀딩스", "Holdings"),
    ("시스템", "Systems"), ("모터스", "Motors"), ("해운", "Shipping"),
)
_FUND_THEMES = (
    ("레버리지", "Leverage"), ("인버스", "Inverse"), ("국고채3년", "KTB 3Y"),
    ("배당성장", "Dividend Growth"), ("반도체 TOP10", "Semiconductor TOP10"),
)

# (security group, count) per market; the first "ST" of the securities market is 005930.
_STOCK_MIX = {
    KOSPI: (("ST", 33), ("EF", 4), ("RT", 1), ("MF", 1), ("DR", 1)),
    KOSDAQ: (("ST", 29), ("FS", 1)),
}
# Market measure codes handed to a few issues; all others are 0 ("정상").
_ADMIN_CODES = (20, 50, 80, 89, 10, 21)

_INDICES = {
    KOSPI: (
        ("유가증권 종합", "Securities Market Composite"), ("대형주", "Large Cap"),
        ("중형주", "Middle Cap"), ("소형주", "Small Cap"), ("음식료 업", "Food & Beverage"),
        ("섬유 의복", "Textile & Apparel"), ("화학", "Chemicals"),
        ("전기 전자", "Electrical & Electronic Equipment"),
    ),
    KOSDAQ: (
        ("코스닥 종합", "KOSDAQ Composite"), ("코스닥 대형", "KOSDAQ Large Cap"),
        ("코스닥 중형", "KOSDAQ Middle Cap"), ("코스닥 소형", "KOSDAQ Small Cap"),
        ("제조", "Manufacturing"), ("건설", "Construction"), ("유통", "Distribution"),
        ("금융", "Finance"),
    ),
}


@dataclass(frozen=True)
class Split:
    """A stock split taking effect on `date` ("%Y%m%d"), `ratio` new shares per old share."""

    date: str
    ratio: int


@dataclass(frozen=True)
class Instrument:
    code: str  # market code, "m001" .. "m004"
    market: str  # "유가증권" or "코스닥"
    kind: str  # "stock" or "index"
    symbol: str
    name: str
    name_en: str
    isin: Optional[str] = None
    sec_type: Optional[str] = None
    admin_issue: int = 0
    split: Optional[Split] = None


@dataclass
class Universe:
    """All instruments; `stocks` and `indices` are keyed by market name."""

    stocks: dict[str, list[Instrument]] = field(default_factory=dict)
    indices: dict[str, list[Instrument]] = field(default_factory=dict)

    def listing(self, code: str) -> list[Instrument]:
        market, kind = MARKET_CODES[code]
        return (self.stocks if kind == "stock" else self.indices)[market]

    def find(self, code: str, symbol: str) -> Optional[Instrument]:
        for inst in self.listing(code):
            if inst.symbol == symbol:
                return inst
        return None

    @property
    def splits(self) -> list[Instrument]:
        return [s for lst in self.stocks.values() for s in lst if s.split]


def _weekday_on_or_after(day: dt.date) -> dt.date:
    while day.weekday() >= 5:
        day += dt.timedelta(days=1)
    return day


def build_universe(seed: int) -> Universe:
    rng = Random(f"{seed}:universe")
    names = [(p, s) for p in _PREFIXES for s in _SECTORS]
    rng.shuffle(names)
    used_symbols: set[str] = {"005930"}
    universe = Universe()

    def new_symbol(low: int, high: int) -> str:
        while True:
            sym = f"{rng.randrange(low, high):05d}0"
            if sym not in used_symbols:
                used_symbols.add(sym)
                return sym

    for market, code, sym_range in ((KOSPI, "m001", (1, 12_000)), (KOSDAQ, "m003", (2_000, 40_000))):
        stocks = []
        for sec_type, count in _STOCK_MIX[market]:
            for _ in range(count):
                if market == KOSPI and sec_type == "ST" and not stocks:
                    symbol = "005930"
                elif sec_type == "FS":
                    symbol = new_symbol(90_000, 90_999)
                else:
                    symbol = new_symbol(*sym_range)
                (p_ko, p_en), (s_ko, s_en) = names.pop()
                if sec_type == "EF":
                    t_ko, t_en = rng.choice(_FUND_THEMES)
                    name, name_en = f"{p_ko} {t_ko}", f"{p_en} {t_en} ETF"
                elif sec_type == "RT":
                    name, name_en = f"{p_ko}리츠", f"{p_en} REIT"
                elif sec_type == "MF":
                    name, name_en = f"{p_ko} 증권투자회사", f"{p_en} Investment Company"
                else:
                    sep = " " if rng.random() < 0.4 else ""
                    name, name_en = f"{p_ko}{sep}{s_ko}", f"{p_en} {s_en}"
                    if sec_type == "DR":
                        name, name_en = name + " DR", name_en + " DR"
                stocks.append(Instrument(code=code, market=market, kind="stock", symbol=symbol,
                                         name=name, name_en=name_en, isin=make_isin(symbol),
                                         sec_type=sec_type))
        # A few market measures, never on 005930.
        for admin, idx in zip(rng.sample(_ADMIN_CODES, 3), rng.sample(range(1, len(stocks)), 3)):
            stocks[idx] = replace(stocks[idx], admin_issue=admin)
        # Served in listing order, which is not ISIN order.
        rng.shuffle(stocks)
        universe.stocks[market] = stocks

    # One share issue of the securities market splits 1:5 on a day between 2017 and 2021.
    kospi = universe.stocks[KOSPI]
    candidates = [i for i, s in enumerate(kospi) if s.sec_type == "ST" and s.symbol != "005930"]
    idx = rng.choice(candidates)
    day = _weekday_on_or_after(dt.date(2017, 1, 1) + dt.timedelta(days=rng.randrange(5 * 365)))
    kospi[idx] = replace(kospi[idx], split=Split(day.strftime("%Y%m%d"), 5))

    for market, code in ((KOSPI, "m002"), (KOSDAQ, "m004")):
        universe.indices[market] = [
            Instrument(code=code, market=market, kind="index", symbol=str(i + 1), name=ko, name_en=en)
            for i, (ko, en) in enumerate(_INDICES[market])
        ]
    return universe

