#!/usr/bin/python3
"""Reads zorv-check's JUnit XML reports with a real XML parser.

  junit_reports.py check REPORT LISTED ERRORS [--stopped | --aborted]
      The report of a run agrees with what the run did: LISTED is the
      standard output of the same command with --list in the place of
      --junit (the seed line, then "<routine> <case> <sizes>" a line, in the
      order of the run), ERRORS its standard error.  Each case counted in its
      test case (the range of sizes it belongs to), the digest of those
      cases, and each failing case with its dump and the line that runs it
      again, as standard error showed them.  With --stopped, the run ended
      after its one failing case; with --aborted, the run ended the process
      in its last case, which the report holds alone.

  junit_reports.py union WHOLE SHARD...
      The reports of the shards of a run add up to the report of the whole
      run: the same test cases, and in each the same counts and digests of
      its cases and of its failing ones; the failing cases that the whole
      run's report names are among those that the shards' name.  Then
      prints the merged result, each failing case named with the report
      that holds it, and exits 1 when a case failed.

Anything that does not hold ends it with status 3 and a line that says
what.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

MASK = (1 << 64) - 1
# The failures of a test case hold the dumps of this many failing cases.
REPORT_DUMPS = 10
RERUN = re.compile(r"zorv-check [a-z0-9_]+ --sizes [0-9,-]+ --seed -?[0-9]+ --case ([0-9]+)")


def fail(message):
    print("junit_reports.py: " + message, file=sys.stderr)
    sys.exit(3)


def expect(condition, message):
    if not condition:
        fail(message)


def expect_equal(what, got, expected):
    expect(got == expected, "%s: got %r, expected %r" % (what, got, expected))


def mix(x):
    """SplitMix64's finaliser, the hash of the cases' digest."""
    x = (x + 0x9E3779B97F4A7C15) & MASK
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK
    return x ^ (x >> 31)


def case_digest(number, n, second):
    return mix((mix((number << 32) | n) + second) & MASK)


def properties(element):
    return {p.get("name"): p.get("value") for p in element.findall("properties/property")}


def read_report(path):
    """{(suite, test case): {"cases", "failed", "digest", "message",
    "text"}} and {suite: its properties}, once the counts of the report's
    attributes are checked against its elements.  The digests are None in
    the report of a case that ended the process."""
    root = ElementTree.parse(path).getroot()
    expect_equal(path + ": root", root.tag, "testsuites")
    groups, suites = {}, {}
    tests = failures = 0
    for suite in root.findall("testsuite"):
        name = suite.get("name")
        suites[name] = properties(suite)
        cases = suite.findall("testcase")
        failing = [case for case in cases if case.find("failure") is not None]
        expect_equal(path + ": tests of " + name, suite.get("tests"), str(len(cases)))
        expect_equal(path + ": failures of " + name, suite.get("failures"), str(len(failing)))
        expect(float(suite.get("time", "0")) >= 0, path + ": time of " + name)
        tests += len(cases)
        failures += len(failing)
        for case in cases:
            expect_equal(path + ": classname", case.get("classname"), name)
            expect(float(case.get("time", "0")) >= 0, path + ": time of " + case.get("name"))
            counts = properties(case)
            failure = case.find("failure")
            groups[(name, case.get("name"))] = {
                "cases": int(counts["cases"]),
                "failed": int(counts["failed"]),
                "digest": int(counts["digest"], 16) if "digest" in counts else None,
                "failed digest": int(counts["failed digest"], 16) if "failed digest" in counts else None,
                "message": None if failure is None else failure.get("message"),
                "text": None if failure is None else failure.text,
            }
            expect((failure is None) == (counts["failed"] == "0"), path + ": failure of " + case.get("name"))
    expect_equal(path + ": tests", root.get("tests"), str(tests))
    expect_equal(path + ": failures", root.get("failures"), str(failures))
    return groups, suites


def size_group(sizes, n):
    """The name of the test case of size n: the sizes asked for (--sizes
    text) between the powers of 2 around it."""
    width = n.bit_length()
    least, greatest = (0, 0) if width == 0 else (1 << (width - 1), (1 << width) - 1)
    inside = []
    for item in sizes.split(","):
        first, _, last = item.partition("-")
        first, last = int(first), int(last or first)
        if first <= greatest and last >= least:
            inside += [max(first, least), min(last, greatest)]
    first, last = min(inside), max(inside)
    return "sizes %d" % first if first == last else "sizes %d-%d" % (first, last)


def failing_cases(errors):
    """[(routine, case number, text before its line, its line)] of standard
    error, each failing case's text ending with the line that runs it
    again."""
    found, text = [], ""
    for line in errors.splitlines(keepends=True):
        match = RERUN.fullmatch(line.rstrip("\n"))
        if match:
            found.append((line.split()[1], int(match.group(1)), text, line.rstrip("\n")))
            text = ""
        else:
            text += line
    return found


def check(report, listed, errors, end):
    groups, suites = read_report(report)
    with open(listed) as file:
        listed_cases = [line.split() for line in file.read().splitlines()[1:]]
    with open(errors) as file:
        failures = failing_cases(file.read())
    sizes = {(words[0], int(words[1])): [int(word) for word in words[2:]] for words in listed_cases}
    if end == "--stopped":
        expect_equal("failing cases of a run that stopped", len(failures), 1)
        last = listed_cases.index([failures[0][0], str(failures[0][1])] + [str(n) for n in sizes[failures[0][:2]]])
        listed_cases = listed_cases[:last + 1]
    if end == "--aborted":
        expect_equal("cases that ended the process", len(failures), 1)
        routine, number, _, line = failures[0]
        name = size_group(suites[routine]["sizes"], sizes[(routine, number)][0])
        expect_equal("test cases", list(groups), [(routine, name)])
        group = groups[(routine, name)]
        expect_equal("message", group["message"], line)
        expect(group["text"].endswith("\n" + line + "\n"), "the failure does not end in '%s'" % line)
        return
    expected = {}
    for routine, number, dump, line in failures:
        expected.setdefault(routine, []).append((number, dump, line))
    ran = {}
    for words in listed_cases:
        ran.setdefault(words[0], []).append(int(words[1]))
    cases = {}
    for routine, numbers in ran.items():
        for number in numbers:
            n, *second = sizes[(routine, number)]
            group = cases.setdefault((routine, size_group(suites[routine]["sizes"], n)), [0, 0, 0, 0, []])
            digest = case_digest(number, n, second[0] if second else 0)
            group[0] += 1
            group[2] = (group[2] + digest) & MASK
            failed = [failure for failure in expected.get(routine, []) if failure[0] == number]
            if failed:
                group[1] += 1
                group[3] = (group[3] + digest) & MASK
                group[4].append(failed[0])
    expect_equal("test cases", sorted(groups), sorted(cases))
    for key, (count, failed, digest, failed_digest, failing) in cases.items():
        group = groups[key]
        expect_equal("%s %s: cases" % key, group["cases"], count)
        expect_equal("%s %s: failed" % key, group["failed"], failed)
        expect_equal("%s %s: digest" % key, group["digest"], digest)
        expect_equal("%s %s: failed digest" % key, group["failed digest"], failed_digest)
        if not failing:
            continue
        first = failing[0][2]
        expect_equal("%s %s: message" % key, group["message"],
                     first if failed == 1 else "%d cases failed; the first: %s" % (failed, first))
        text = "".join(dump + line + "\n" for _, dump, line in failing[:REPORT_DUMPS])
        if failed > REPORT_DUMPS:
            text += "and %d more\n" % (failed - REPORT_DUMPS)
        expect_equal("%s %s: failure" % key, group["text"], text)


def rerun_lines(group):
    """The lines that run a test case's failing cases again."""
    return {line for line in (group["text"] or "").splitlines() if RERUN.fullmatch(line)}


def union(whole, shards):
    whole_groups, _ = read_report(whole)
    merged, holders = {}, {}
    for shard in shards:
        groups, _ = read_report(shard)
        for key, group in groups.items():
            total = merged.setdefault(key, {"cases": 0, "failed": 0, "digest": 0, "failed digest": 0, "lines": set()})
            total["cases"] += group["cases"]
            total["failed"] += group["failed"]
            for digest in ("digest", "failed digest"):
                total[digest] = (total[digest] + group[digest]) & MASK
            lines = rerun_lines(group)
            total["lines"] |= lines
            for line in lines:
                holders[line] = shard
    expect_equal("test cases of the shards and of the whole run", sorted(merged), sorted(whole_groups))
    for key, group in whole_groups.items():
        lines = rerun_lines(group)
        total = merged[key]
        expect_equal("%s %s: cases" % key, total["cases"], group["cases"])
        expect_equal("%s %s: failed" % key, total["failed"], group["failed"])
        expect_equal("%s %s: digest" % key, total["digest"], group["digest"])
        expect_equal("%s %s: failed digest" % key, total["failed digest"], group["failed digest"])
        # Each report names the first REPORT_DUMPS failing cases of a test
        # case: the whole run's first are among the first of their shards.
        expect(lines <= total["lines"], "%s %s: failing cases of the whole run missing from the shards" % key)
    cases = sum(group["cases"] for group in merged.values())
    failed = sum(group["failed"] for group in merged.values())
    print("%d shards: %d cases, %d failed, as in the whole run" % (len(shards), cases, failed))
    for line in sorted(holders, key=lambda line: (holders[line], int(RERUN.fullmatch(line).group(1)))):
        print("%s: %s" % (holders[line], line))
    return 1 if failed > 0 else 0


def main(arguments):
    if arguments[:1] == ["check"] and len(arguments) in (4, 5):
        end = arguments[4] if len(arguments) == 5 else None
        expect(end in (None, "--stopped", "--aborted"), "check: unknown option %s" % end)
        check(arguments[1], arguments[2], arguments[3], end)
        return 0
    if arguments[:1] == ["union"] and len(arguments) >= 3:
        return union(arguments[1], arguments[2:])
    fail("usage: check REPORT LISTED ERRORS [--stopped | --aborted] | union WHOLE SHARD...")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
