#!/usr/bin/env python3
"""Writes the currency lists data/MoneyList/<name>.txt: the money amount of each of the 300
levels in one country's currency.

Every list follows one progression: a level pays a share of the cash-out sum that shrinks level
by level, plus a small share that every level pays, so the balance climbs fast at first and then
creeps towards the sum without passing it. Each country's amounts are that progression times its
cash-out sum (the amount its wallet sentence names), which works as a rough exchange rate.

The amounts are written in the one notation the game reads on every device: digits, "." as the
decimal mark, no grouping. Currencies whose cash-out sum is 100 or more are paid in whole units.
The first line carries the currency as a comment (text after a blank is ignored).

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

DECAY = 0.95      # each level's shrinking share is this much of the one before
FAST_SHARE = 0.885  # the shrinking shares add up to this much of the cash-out sum
FLAT_SHARE = 0.10   # every level pays an equal part of this much


def share(level):
    fast = FAST_SHARE * (1 - DECAY) * DECAY ** (level - 1)
    # A light wobble so neighbouring levels do not pay in perfect steps.
    wobble = 1 + 0.06 * math.sin(level * 2.3)
    return fast * wobble + FLAT_SHARE / LEVELS


def amount_text(value, whole):
    if whole:
        return str(max(1, int(round(value))))
    cents = max(1, int(round(value * 100)))
    return f"{cents // 100}.{cents % 100:02d}"


def main():
    out_dir = os.path.join("data", "MoneyList")
    os.makedirs(out_dir, exist_ok=True)
    for name, cash_out, currency in LISTS:
        whole = cash_out >= 100
        lines = [amount_text(share(n) * cash_out, whole) for n in range(1, LEVELS + 1)]
        lines[0] += f" {currency}; one amount per level, level 1 first"
        # No line feed after the last amount: the list holds exactly one entry per level.
        with open(os.path.join(out_dir, name + ".txt"), "w", newline="\n") as f:
            f.write("\n".join(lines))


if __name__ == "__main__":
    main()
