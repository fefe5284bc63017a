#!/usr/bin/env python3
"""Writes the currency lists data/MoneyList/<name>.txt: the money amount of each of the 300
levels in one country's currency.

One rule for every list. The balance after level n (the sum of the amounts of levels 1 to n) is
the cash-out sum times a share that climbs fast at first and then creeps up: a part that shrinks
level by level plus a small part that every level pays, together TOTAL_SHARE of the sum after
level 300, so no list reaches its cash-out amount by the last level. The amount of level n is
the balance after n, cut down to whole payment units, less the balance after n - 1 cut the same
way: rounding can never carry a list past its sum, and since every level adds at least one unit
before the cut, no won level pays 0. Each country's amounts are that rule times its cash-out sum
(the amount its wallet sentence names), which works as a rough exchange rate.

The payment unit is a whole unit of the currency where the last levels still add one or more of
it, and a hundredth otherwise. The amounts are written in the one notation the game reads on
every device: digits, "." as the decimal mark, no grouping. The first line carries the currency
as a comment (text after a blank is ignored).

Run from the repository root: tools/moneylists/make_money_lists.py
"""
import math
import os

LEVELS = 300

# list name, cash-out sum, currency (for the comment)
LISTS = [
    ("Jepenese", 5000, "Japanese yen"),
    ("Korea", 50000, "South Korean won"),
    ("English", 50, "US dollars, also read for the euro countries"),
    ("Russia", 5000, "Russian roubles"),
    ("Brazil", 250, "Brazilian reais"),
    ("Indonesia", 750000, "Indonesian rupiah"),
    ("Philippines", 2500, "Philippine pesos"),
    ("Thailand", 1500, "Thai baht"),
    ("Mexico", 1000, "Mexican pesos"),
    ("Vietnam", 1000000, "Vietnamese dong"),
    ("Turkey", 750, "Turkish lira"),
    ("Egypt", 750, "Egyptian pounds"),
    ("India", 4000, "Indian rupees"),
    ("Pakistan", 10000, "Pakistani rupees"),
    ("Bengal", 5000, "Bangladeshi taka"),
    ("SouthAfrica", 1000, "South African rand"),
    ("Nigeria", 25000, "Nigerian naira"),
    ("Colombia", 250000, "Colombian pesos"),
    ("Argentina", 10000, "Argentine pesos"),
    ("SaudiArabia", 150, "Saudi riyals"),
    ("UnitedArabEmirates", 150, "UAE dirhams"),
    ("Ethiopia", 2500, "Ethiopian birr"),
    ("Kenya", 5000, "Kenyan shillings"),
    ("Ghana", 500, "Ghanaian cedis"),
    ("Italy", 50, "euros"),
    ("Netherlands", 50, "euros"),
    ("Romania", 200, "Romanian lei"),
    ("Greece", 50, "euros"),
    ("Poland", 200, "Polish zloty"),
    ("Sweden", 500, "Swedish kronor"),
    ("Qatar", 150, "Qatari riyals"),
    ("Kuwait", 50, "Kuwaiti dinars"),
    ("Switzerland", 50, "Swiss francs"),
    ("Norway", 500, "Norwegian kroner"),
    ("Denmark", 250, "Danish kroner"),
    ("Peru", 150, "Peruvian soles"),
    ("Ecuador", 50, "US dollars"),
    ("Malaysia", 200, "Malaysian ringgit"),
    ("Chile", 40000, "Chilean pesos"),
    ("CzechRepublic", 1000, "Czech koruny"),
    ("Hungary", 15000, "Hungarian forints"),
    ("Venezuela", 1500, "Venezuelan bolivares"),
    ("Uzbekistan", 500000, "Uzbek som"),
    ("Kyrgyzstan", 2500, "Kyrgyz som"),
    ("Kazakhstan", 15000, "Kazakh tenge"),
    ("Ukraine", 1500, "Ukrainian hryvnias"),
    ("Morocco", 500, "Moroccan dirhams"),
    ("Algeria", 5000, "Algerian dinars"),
    ("Uruguay", 1500, "Uruguayan pesos"),
    ("Paraguay", 250000, "Paraguayan guarani"),
    ("Bolivia", 300, "Bolivian bolivianos"),
    ("Taiwan", 2500, "New Taiwan dollars"),
]

DECAY = 0.95        # each level's shrinking part is this much of the one before
FAST_SHARE = 0.85   # the shrinking parts add up to this much of the cash-out sum
FLAT_SHARE = 0.12   # every level pays an equal part of this much
TOTAL_SHARE = FAST_SHARE + FLAT_SHARE  # of the cash-out sum, after the last level


def raw_shares():
    out = []
    for level in range(1, LEVELS + 1):
        fast = FAST_SHARE * (1 - DECAY) * DECAY ** (level - 1)
        # A light wobble so neighbouring levels do not pay in perfect steps.
        wobble = 1 + 0.06 * math.sin(level * 2.3)
        out.append(fast * wobble + FLAT_SHARE / LEVELS)
    scale = TOTAL_SHARE / sum(out)
    return [v * scale for v in out]


def amounts(cash_out):
    """The amounts of levels 1 to 300 in payment units, and the units per currency unit."""
    shares = raw_shares()
    units = 1 if min(shares) * cash_out >= 1 else 100
    total = cash_out * units
    amounts, balance, paid = [], 0.0, 0
    for s in shares:
        balance += s * total
        now = math.floor(balance + 1e-9)
        amounts.append(now - paid)
        paid = now
    assert paid < total and min(amounts) >= 1, cash_out
    return amounts, units


def amount_text(value, units):
    if units == 1:
        return str(value)
    return f"{value // 100}.{value % 100:02d}"


def main():
    out_dir = os.path.join("data", "MoneyList")
    os.makedirs(out_dir, exist_ok=True)
    for name, cash_out, currency in LISTS:
        values, units = amounts(cash_out)
        lines = [amount_text(v, units) for v in values]
        lines[0] += f" {currency}; one amount per level, level 1 first"
        # No line feed after the last amount: the list holds exactly one entry per level.
        with open(os.path.join(out_dir, name + ".txt"), "w", newline="\n") as f:
            f.write("\n".join(lines))


if __name__ == "__main__":
    main()
