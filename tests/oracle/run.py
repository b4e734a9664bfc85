#!/usr/bin/env python3
"""The independent check of the reports: on random journals, with every grouping and
random criteria, each report's CSV from olvestra-cli is compared field by field with what
its module in this folder (report_<name>.py) computes from the exported trades.

    python3 tests/oracle/run.py --cli build/bin/olvestra-cli [--report NAME] [--seed N]

ORACLE_JOURNALS (default 2), ORACLE_TRADES (default 60) and ORACLE_CRITERIA (default 3)
set how much is tried. Exit 0 when every field agrees; 1 with the first differences.
"""

import argparse
import csv
import importlib.util
import io
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import common  # noqa: E402
import journal  # noqa: E402


def load_modules(only):
    modules = []
    for name in sorted(os.listdir(HERE)):
        if not (name.startswith("report_") and name.endswith(".py")):
            continue
        spec = importlib.util.spec_from_file_location(name[:-3], os.path.join(HERE, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        if only and module.NAME != only:
            continue
        modules.append(module)
    return modules


def random_criteria(rng, trades):
    """A few criteria taken from the journal's own values, so most of them match trades."""
    if not trades:
        return {}
    t = rng.choice(trades)
    choices = {
        "trade-type": lambda: t.trade_type,
        "symbol": lambda: t.symbol,
        "position": lambda: t.position,
        "profit-center": lambda: rng.choice(journal.PROFIT_CENTERS),
        "expire-month": lambda: str(t.expire_month),
        "expire-year": lambda: str(t.expire_year),
        "num-traded": lambda: rng.choice(["=", "<", ">", "<>"]) + str(rng.randint(1, 4)),
        "from": lambda: (t.day - __import__("datetime").timedelta(days=rng.randint(0, 40))).isoformat(),
        "to": lambda: (t.day + __import__("datetime").timedelta(days=rng.randint(0, 120))).isoformat(),
    }
    keys = rng.sample(sorted(choices), rng.randint(1, 3))
    return {k: choices[k]() for k in keys}


def text_of(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def same(expected, actual):
    if isinstance(expected, float):
        try:
            return actual != "" and float(actual) == expected
        except ValueError:
            return False
    return text_of(expected) == actual


def compare(module, dataset, expected_rows, out, context, problems):
    reader = csv.reader(io.StringIO(out))
    rows = list(reader)
    if not rows:
        problems.append("%s: no output at all (%s)" % (module.NAME, context))
        return
    header, body = rows[0], rows[1:]
    fields = module.FIELDS[dataset] if isinstance(module.FIELDS, dict) else module.FIELDS
    if header != fields:
        problems.append("%s %s: header\n  actual:   %s\n  expected: %s (%s)" % (module.NAME, dataset, header,
                                                                                   fields, context))
        return
    if len(body) != len(expected_rows):
        problems.append("%s %s: %d rows, expected %d (%s)" % (module.NAME, dataset, len(body),
                                                               len(expected_rows), context))
    for i, (actual, expected) in enumerate(zip(body, expected_rows)):
        for field, value in zip(header, actual):
            if field not in expected:
                problems.append("%s %s: the oracle has no field %s" % (module.NAME, dataset, field))
                return
            if not same(expected[field], value):
                problems.append("%s %s row %d field %s: actual %r, expected %r (%s)"
                                % (module.NAME, dataset, i + 1, field, value, text_of(expected[field]), context))
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--report")
    parser.add_argument("--seed", type=int, default=20261213)
    args = parser.parse_args()
    cli = journal.Cli(args.cli)
    modules = load_modules(args.report)
    if not modules:
        print("no oracle module" + (" for " + args.report if args.report else ""))
        return 1 if args.report else 0
    journals = int(os.environ.get("ORACLE_JOURNALS", "2"))
    trade_count = int(os.environ.get("ORACLE_TRADES", "60"))
    criteria_count = int(os.environ.get("ORACLE_CRITERIA", "3"))
    problems = []
    runs = 0
    with tempfile.TemporaryDirectory() as folder:
        for j in range(journals):
            seed = args.seed + j
            rng = random.Random(seed)
            db = journal.make_journal(cli, folder, seed, trade_count)
            trades = journal.export_trades(cli, db)
            for module in modules:
                criteria_sets = [{}] + [random_criteria(rng, trades) for _ in range(criteria_count)]
                for criteria in criteria_sets:
                    group_list = common.GROUPS if getattr(module, "GROUPS", True) else [None]
                    for group in group_list:
                        for extra in getattr(module, "cases", lambda r, t: [[]])(rng, trades):
                            datasets = module.DATASETS if hasattr(module, "DATASETS") else [None]
                            for dataset in datasets:
                                argv = ["report", module.NAME, "--db", db, "--work-area", "Actual", "--locale",
                                        "en_US"] + common.criteria_args(criteria, group) + list(extra)
                                if dataset:
                                    argv += ["--dataset", dataset]
                                done = cli(*argv, check=False)
                                runs += 1
                                context = "seed %d, %s" % (seed, " ".join(argv[2:]).replace(db, "DB"))
                                expected = module.expected(trades, criteria, group or "trades", extra, dataset)
                                if isinstance(expected, str):
                                    # A refusal: the message the command must give, with exit code 2.
                                    if done.returncode != 2 or expected not in done.stderr:
                                        problems.append("%s: expected exit 2 with %r, got %d %r (%s)"
                                                        % (module.NAME, expected, done.returncode,
                                                           done.stderr.strip(), context))
                                    continue
                                if done.returncode != 0:
                                    problems.append("%s: exit %d: %s (%s)" % (module.NAME, done.returncode,
                                                                              done.stderr.strip(), context))
                                    continue
                                compare(module, dataset, expected, done.stdout, context, problems)
    for p in problems[:20]:
        print(p)
    print("%d report runs compared, %d differences" % (runs, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
