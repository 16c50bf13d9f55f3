#!/usr/bin/env python3
"""What trepgen-html writes, checked as its readers take it.

  outputs_valid.py [--no-links] PATH...

Every file below each PATH: pages (*.html) are valid UTF-8 without a
control character or noncharacter, at most 4 MiB, carry the content policy,
and every link is a relative path that lands on an existing file and, with
a fragment, on an element of that id; JUnit and other XML files are
well-formed; JSON files parse; CSV files are valid text whose cells a
spreadsheet does not take for formulas. Prints what is wrong; status 1 when
anything is.
"""
import csv
import html
import io
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

csv.field_size_limit(sys.maxsize)
from urllib.parse import unquote, urlsplit

PAGE_LIMIT = 4 << 20
POLICY = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'"
FORBIDDEN = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\ufdd0-\ufdef\ufffe\uffff]")
FORMULA = ("=", "+", "-", "@", "\t", "\r")

problems = []
ids_cache = {}


def say(path, what):
    problems.append(f"{path}: {what}")


def text_of(path):
    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        say(path, f"not UTF-8 at byte {error.start}")
        return None
    found = FORBIDDEN.search(text)
    if found:
        say(path, f"holds U+{ord(found.group()):04X} at character {found.start()}")
    return text


def ids_of(path):
    if path not in ids_cache:
        try:
            text = open(path, encoding="utf-8", errors="replace").read()
        except OSError:
            text = ""
        ids_cache[path] = {html.unescape(value) for value in re.findall(r' id="([^"]*)"', text)}
    return ids_cache[path]


def check_page(path, text, links):
    size = os.path.getsize(path)
    if size > PAGE_LIMIT:
        say(path, f"{size} bytes, over 4 MiB")
    if POLICY not in text:
        say(path, "no content policy")
    if not links:
        return
    for raw in re.findall(r'href="([^"]*)"', text):
        target = html.unescape(raw)
        parts = urlsplit(target)
        if parts.scheme or parts.netloc or target.startswith("/"):
            say(path, f"links outside the campaign: {target[:80]}")
            continue
        where = path
        if parts.path:
            where = os.path.normpath(os.path.join(os.path.dirname(path), unquote(parts.path)))
            if not os.path.isfile(where):
                say(path, f"links to a missing file: {target[:80]}")
                continue
        if parts.fragment and where.endswith(".html") and unquote(parts.fragment) not in ids_of(where):
            say(path, f"links to a missing anchor: {target[:80]}")


def check_csv(path, text):
    for row in csv.reader(io.StringIO(text, newline="")):
        for cell in row:
            if cell.startswith(FORMULA):
                say(path, f"a cell a spreadsheet runs as a formula: {cell[:40]!r}")
                return


def check(path, links):
    text = text_of(path)
    if text is None:
        return
    if path.endswith(".html"):
        check_page(path, text, links)
    elif path.endswith(".xml"):
        try:
            ET.fromstring(text.encode("utf-8"))
        except ET.ParseError as error:
            say(path, f"not well-formed XML: {error}")
    elif path.endswith(".json"):
        try:
            json.loads(text)
        except ValueError as error:
            say(path, f"not JSON: {error}")
    elif path.endswith(".csv"):
        check_csv(path, text)


def main():
    links = "--no-links" not in sys.argv
    for root in [arg for arg in sys.argv[1:] if not arg.startswith("--")]:
        if os.path.isfile(root):
            check(root, links)
            continue
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith((".html", ".xml", ".json", ".csv")):
                    check(os.path.join(folder, name), links)
    for line in problems[:20]:
        print(line)
    if len(problems) > 20:
        print(f"... and {len(problems) - 20} more")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
