#!/usr/bin/env python3
"""The campaign history at the size of a large project: CAMPAIGNS campaigns
(100 by default) of a campaign of TESTS tests (1,000,000 by default, in 20
reports) in which one test in a hundred changes status each time, each
merged from its summaries into one history, as a CI pipeline's merge job
does.

    bench_history.py BUILD_DIR [--campaigns N] [--tests N] [--every N]

For each campaign: the run's wall time and peak memory with --history, and
the history's size. Every EVERY campaigns (10 by default) the same run
without the history, compared with the campaign before by --baseline, is
the rendering the append is set against. Then a campaign that changes
nothing, and the index with the trends of every campaign. Targets, each
with a PASS or FAIL line:
  - the history grows with the changes: a campaign that changes nothing
    adds under 1 MB;
  - an append (the run with the history less the same run without) takes
    at most the time of that run;
  - each run's peak memory stays under 300 MiB.
The campaigns' summaries are written into a temporary directory, two at a
time; the history is left in bench-data/history.db for a look with sqlite3.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SERVICE_TESTS = 25
WORDS = "read write open close reset check send fill drain parse buffer index limit queue frame".split()


class Series:
    """The campaigns of the series, one after another: the tests' names,
    services and requirements are made once; each campaign flips the status
    of a hundredth of them."""

    def __init__(self, tests, reports, change):
        self.tests = tests
        self.reports = reports
        self.flips = int(tests * change / 100)
        base = random.Random(7)
        self.failed = bytearray(1 if base.random() < 0.05 else 0 for _ in range(tests))
        self.number = 1
        per_report = tests // reports
        self.parts = []
        for report in range(reports):
            first = report * per_report
            count = per_report if report + 1 < reports else tests - first
            names = random.Random(1000 + report)
            rows = []
            for offset in range(count):
                service = offset // SERVICE_TESTS + 1
                number = offset % SERVICE_TESTS + 1
                service_name = "svc_%s_%d" % (WORDS[service % len(WORDS)], service)
                test_name = "t_%s_%s_%d" % (names.choice(WORDS), names.choice(WORDS), number)
                requirement = "SRS_%02d_%04d" % (report + 1, names.randrange(2000))
                rows.append((service_name, test_name, service, number, requirement))
            self.parts.append(("module_%02d" % (report + 1), first, rows))

    def advance(self, changes=True):
        self.number += 1
        if changes:
            for index in random.Random(self.number).sample(range(self.tests), self.flips):
                self.failed[index] ^= 1

    def write(self, directory):
        os.makedirs(directory, exist_ok=True)
        for label, first, rows in self.parts:
            tests, failed_tests, covering = [], [], {}
            failing_services = set()
            for offset, (service_name, test_name, service, number, requirement) in enumerate(rows):
                failed = self.failed[first + offset]
                tests.append('["%s","%s","%s",%d,%d,["%s"]]'
                             % (service_name, test_name, "KO" if failed else "OK", service, number, requirement))
                counts = covering.get(requirement)
                if counts is None:
                    counts = covering[requirement] = [0, 0, []]
                counts[0] += 1
                if failed:
                    counts[1] += 1
                    failing_services.add(service)
                    if len(counts[2]) < 5:
                        counts[2].append('[%d,%d,"%s","%s"]' % (service, number, service_name, test_name))
                    failed_tests.append('{"service":"%s","test":"%s","failed_elements":["e1"],'
                                        '"service_number":%d,"test_number":%d}'
                                        % (service_name, test_name, service, number))
            page = label + ".html"
            count = len(rows)
            requirements = ",".join(
                '{"name":"%s","status":"%s","covering":%d,"failing":%d,"page":"%s","first_failing":[%s]}'
                % (name, "KO" if counts[1] else "OK", counts[0], counts[1], page, ",".join(counts[2]))
                for name, counts in covering.items())
            head = ('{"format":"trepgen-html summary 2","report":"%s.req.xml","label":"%s","page":"%s",'
                    '"name":"%s","status":"%s","tests":%d,"passed":%d,"failed":%d,"services":%d,'
                    '"failing_services":%d,"tests_found":%d,"failed_found":%d,"requirements":[%s],'
                    '"service_pages":[[1,"%s"]],"run_requirements":[],"service_requirements":[],'
                    % (label, label, page, label, "KO" if failed_tests else "OK", count,
                       count - len(failed_tests), len(failed_tests), rows[-1][2], len(failing_services), count,
                       len(failed_tests), requirements, page))
            with open(os.path.join(directory, label + ".summary.json"), "w") as out:
                out.write(head)
                out.write('"failed_tests":[' + ",".join(failed_tests) + '],"test_list":[')
                out.write(",".join(tests))
                out.write("]}\n")


def timed(command, log):
    """Wall seconds and peak KiB of a whole process."""
    start = time.monotonic()
    with open(log, "w") as err:
        result = subprocess.run(["/usr/bin/time", "-f", "peak %M"] + command, stdout=subprocess.DEVNULL, stderr=err)
    wall = time.monotonic() - start
    text = open(log).read()
    if result.returncode != 0:
        sys.exit("bench-history: %s failed (%d): %s" % (" ".join(command), result.returncode, text[-500:]))
    peak = int(text.strip().splitlines()[-1].split()[-1])
    return wall, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--campaigns", type=int, default=100)
    parser.add_argument("--tests", type=int, default=1_000_000)
    parser.add_argument("--every", type=int, default=10)
    args = parser.parse_args()
    html = os.path.join(os.path.abspath(args.build), "trepgen-html")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = os.path.join(root, "bench-data")
    os.makedirs(data, exist_ok=True)
    history = os.path.join(data, "history.db")
    for suffix in ("", "-journal"):
        if os.path.exists(history + suffix):
            os.remove(history + suffix)
    work = tempfile.mkdtemp(prefix="bench-history.")
    env_log = os.path.join(work, "time.log")
    series = Series(args.tests, 20, 1.0)
    print("bench-history: %d campaigns of %s tests in 20 reports, 1 %% changing each time"
          % (args.campaigns, format(args.tests, ",")))
    print("%9s %10s %10s %12s %12s %10s" % ("campaign", "with (s)", "peak MiB", "history MB", "without (s)",
                                             "append (s)"))
    walls, peaks, appends, sizes = [], [], [], []
    ratios = []
    previous = None
    try:
        for number in range(1, args.campaigns + 2):
            changes = number <= args.campaigns
            if number > 1:
                series.advance(changes)
            campaign = os.path.join(work, "c%d" % number)
            series.write(campaign)
            size_before = os.path.getsize(history) if os.path.exists(history) else 0
            name = "c%d" % number if changes else "unchanged"
            wall, peak = timed([html, "-o", os.path.join(work, "pages"), "--merge", campaign, "--history", history,
                                "--campaign", name], env_log)
            size = os.path.getsize(history)
            walls.append(wall)
            peaks.append(peak)
            sizes.append(size - size_before)
            without = append = ""
            if previous is not None and (number % args.every == 0 or not changes):
                # The same run without the history, compared with the same
                # campaign by its pages.
                plain, _ = timed([html, "-o", os.path.join(work, "plain"), "--merge", campaign, "--baseline",
                                  os.path.join(work, "previous_pages")], env_log)
                appends.append(wall - plain)
                ratios.append((wall - plain) / plain)
                without, append = "%.2f" % plain, "%.2f" % (wall - plain)
            print("%9s %10.2f %10.1f %12.1f %12s %10s" % (name, wall, peak / 1024, size / 1e6, without, append),
                  flush=True)
            shutil.rmtree(os.path.join(work, "previous_pages"), ignore_errors=True)
            shutil.copytree(os.path.join(work, "pages"), os.path.join(work, "previous_pages"))
            if previous is not None:
                shutil.rmtree(previous, ignore_errors=True)
            previous = campaign
        # The index with the trends of every campaign.
        trends_wall, trends_peak = timed([html, "-o", os.path.join(work, "trends"), "--merge", previous, "--history",
                                          history, "--campaign", "trends", "--trend-campaigns",
                                          str(args.campaigns + 2)], env_log)
        print("index with the trends of %d campaigns: %.2f s, %.1f MiB" % (args.campaigns + 2, trends_wall,
                                                                           trends_peak / 1024))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    unchanged_growth = sizes[-1]
    changed = sizes[1:-1] or sizes
    print("history: %.1f MB after %d campaigns; a campaign adds %.2f MB (median), one that changes nothing %.3f MB"
          % (os.path.getsize(history) / 1e6, len(sizes), statistics.median(changed) / 1e6, unchanged_growth / 1e6))
    print("append: median %.2f s, %.0f %% of the run without the history; runs: median %.2f s, peak %.1f MiB"
          % (statistics.median(appends), 100 * statistics.median(ratios), statistics.median(walls),
             max(peaks) / 1024))
    verdicts = [
        ("a campaign that changes nothing adds under 1 MB", unchanged_growth < 1_000_000),
        ("an append takes at most the time of the run without the history", max(ratios) <= 1.0),
        ("each run's peak memory is under 300 MiB", max(peaks) < 300 * 1024),
    ]
    failed = False
    for text, ok in verdicts:
        print("%s: %s" % ("PASS" if ok else "FAIL", text))
        failed = failed or not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
