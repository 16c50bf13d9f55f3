#!/usr/bin/env python3
"""Writes a seeded ROD file of a large test campaign, for page checks.

    large_run.py [--services N] [--tests N] [--seed N] OUTPUT.rod

Exactly N services and N tests in all (each service between 5 and 40 tests),
about a quarter of the tests failing and clustered in some of the services,
requirements shared between services, coverage listings per service and per
test over a few modules, as a real run leaves them. The same options always
give the same bytes.
"""
import argparse
import random

WORDS = ("buffer index limit queue sensor frame table packet timer state value "
         "checksum channel handler message record counter retry flag mode").split()
VERBS = "read write open close reset check send fill drain parse".split()
MODULES = [f"{name}.c" for name in
           "can_bus crc eeprom frame io_port logger modem queue scheduler sensor timer uart".split()]
CODE = ["if (n == 0)", "while (i < len)", "switch (mode)", "return -1;", "if (p == NULL)",
        "for (i = 0; i < n; i++)", "if (crc != expected)", "else", "case MODE_IDLE:"]


def split_total(rng, total, parts, low, high):
    """Random counts in [low, high] for `parts` slots, adding up to `total`."""
    counts = [rng.randint(low, high) for _ in range(parts)]
    while sum(counts) != total:
        slot = rng.randrange(parts)
        if sum(counts) > total and counts[slot] > low:
            counts[slot] -= 1
        elif sum(counts) < total and counts[slot] < high:
            counts[slot] += 1
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--services", type=int, default=400)
    parser.add_argument("--tests", type=int, default=9000)
    parser.add_argument("--seed", type=int, default=12)
    parser.add_argument("output")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    out = []
    line = out.append

    line("XANTO ProvKit ROD: 1.1.0")
    for record in ("MO campaign", "VM 4.1", "VO 8.3.0", "SO campaign.c", "VS 2.7", "PT campaign.ptu",
                   "VP 3.0", "CI x86_64-linux-gcc", "DP 2026-11-30 22:00:12", "DE 2026-11-30 23:41:57",
                   "FX  0 /srv/qa/campaign", "CO Nightly campaign over every module"):
        line(record)

    def coverage(module, branches):
        line(f"KL File  {module}")
        line("KL  Branch Hit\tTotal")
        for _ in range(branches):
            total = rng.randint(1, 6)
            line(f"KL {rng.choice(CODE)}\t\t({rng.randint(0, total)}/{total})")

    counts = split_total(rng, args.tests, args.services, 5, 40)
    for number, tests in enumerate(counts, 1):
        module = rng.choice(MODULES)
        failure_rate = 0.0 if rng.random() < 0.45 else rng.uniform(0.2, 0.8)
        line(f"NS svc_{rng.choice(VERBS)}_{rng.choice(WORDS)}_{number}")
        line("TS unit")
        if rng.random() < 0.5:
            line(f"CO {' '.join(rng.choices(WORDS, k=rng.randint(3, 9)))}")
        line(f"RQ SRS_{module[:-2].upper()}_{rng.randint(1, 80):03d}, level: high")
        for test in range(1, tests + 1):
            failed = rng.random() < failure_rate
            line(f"NT t_{rng.choice(VERBS)}_{rng.choice(WORDS)}_{test}")
            line("RT " + ("INCORRECT" if failed else "CORRECT"))
            if rng.random() < 0.4:
                line(f"CO {' '.join(rng.choices(WORDS, k=rng.randint(3, 9)))}")
            for _ in range(rng.choice((0, 1, 1, 2))):
                line(f"RQ SRS_{module[:-2].upper()}_{rng.randint(1, 80):03d}")
            bad_element = rng.randint(1, 3) if failed else 0
            for element in range(1, rng.randint(1, 3) + 1):
                line(f"NB {rng.choice(WORDS)} {element}")
                line(f"NV {rng.choice(WORDS)}")
                line("VA 1")
                line("V1 " + ("0" if element == bad_element else "1"))
                line("RV " + ("INCORRECT" if element == bad_element else "CORRECT"))
            if failed and bad_element > 0 and rng.random() < 0.5:
                line(f"CO expected {rng.choice(WORDS)} to be set")
            if rng.random() < 0.1:
                coverage(module, rng.randint(2, 6))
        coverage(module, rng.randint(3, 10))

    with open(args.output, "w", encoding="ascii") as file:
        file.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
