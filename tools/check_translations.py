#!/usr/bin/env python3
"""Checks the shipped catalogue against the sources: every text translated.

Usage: tools/check_translations.py --lupdate PATH --ts CATALOGUE.ts [--update] FOLDER...

Runs lupdate over the folders into a temporary copy of the catalogue, so the
tree's file is never written, and fails when a message of that copy is
unfinished (a text new to the sources, or one never translated), vanished or
obsolete (the catalogue keeps a text the sources no longer have: run the build's
update_translations target), or has an empty translation or plural form. Each
translation must keep its source's placeholders (the same set of %1..%99 and
%n) and its access key: one '&' marker where the source has one, none where it
has none ('&&' is a literal ampersand, '&amp;' and the like are HTML). It
also fails when lupdate cannot tell the class of a tr() call (the text would
be filed under a context tr() does not ask for at run time).
Names the first few faults of each kind and how many there are.

With --update it writes the catalogue itself instead (what the build's
update_translations target runs): new texts are added unfinished, texts the
sources dropped are removed, and the faults left are listed without failing.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SHOWN = 8
# lupdate's word for a tr() whose class it cannot place: the catalogue then
# files the text under a context other than the one tr() asks for at run
# time, and the text shows untranslated.
UNKNOWN_CLASS = "Qualifying with unknown namespace/class"
PLACEHOLDER = re.compile(r"%(?:n|[1-9][0-9]?)")
ENTITY = re.compile(r"&(?:[a-zA-Z]+|#[0-9]+|#x[0-9a-fA-F]+);")


def placeholders(text):
    return set(PLACEHOLDER.findall(text))


def access_keys(text):
    """How many '&' markers the text has (Qt's mnemonic), not '&&' nor HTML entities."""
    text = ENTITY.sub("", text.replace("&&", ""))
    return sum(1 for i, c in enumerate(text) if c == "&" and i + 1 < len(text) and not text[i + 1].isspace())


def message_faults(source, forms, kind):
    """The faults of one message: its source, its translation forms, the translation's type."""
    if kind in ("vanished", "obsolete"):
        return ["vanished"]
    if kind == "unfinished":
        return ["unfinished"]
    if not forms or any(not form for form in forms):
        return ["untranslated"]
    faults = []
    for form in forms:
        if placeholders(form) != placeholders(source):
            faults.append("placeholders")
        if access_keys(form) != access_keys(source):
            faults.append("access key")
    return sorted(set(faults))


def catalogue_faults(path):
    """(kind, context, source, translation) for each faulty message of a .ts file."""
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            if translation is None:
                forms = []
            elif message.get("numerus") == "yes":
                forms = [form.text or "" for form in translation.iter("numerusform")]
            else:
                forms = [translation.text or ""]
            for fault in message_faults(source, forms, kind):
                found.append((fault, name, source, " | ".join(forms)))
    return found


def report(faults, out):
    by_kind = {}
    for fault in faults:
        by_kind.setdefault(fault[0], []).append(fault)
    for kind, entries in sorted(by_kind.items()):
        print(f"{len(entries)} {kind} message(s), the first:", file=out)
        for _, context, source, translation in entries[:SHOWN]:
            if kind == "context unknown":
                print(f"  {context}", file=out)
                continue
            shown = f"  {context}: {source!r}"
            if kind in ("placeholders", "access key"):
                shown += f" -> {translation!r}"
            print(shown, file=out)


def run_lupdate(lupdate, folders, ts, extra):
    """Collects the folders' texts into ts; the same options for the check and the update."""
    # No source locations: the file then changes only when a text does. The
    # sources include their headers by paths from the current folder (the
    # tree's root): lupdate reads them to learn the namespace of each class,
    # which tr() puts into its context at run time.
    run = subprocess.run([lupdate, "-silent", "-I", os.getcwd(), "-extensions", "cpp,h", "-locations", "none",
                          *extra, *folders, "-ts", ts], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"lupdate failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
        return None
    return [line for line in (run.stdout + run.stderr).splitlines() if UNKNOWN_CLASS in line]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--ts", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args(argv)
    if args.update:
        unplaced = run_lupdate(args.lupdate, args.folders, args.ts, ["-no-obsolete"])
        if unplaced is None:
            return 1
        faults = catalogue_faults(args.ts) + [("context unknown", line, "", "") for line in unplaced]
        report(faults, sys.stdout)
        print(f"{args.ts}: updated, {len(faults)} message(s) to translate or fix")
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, os.path.basename(args.ts))
        shutil.copyfile(args.ts, copy)
        unplaced = run_lupdate(args.lupdate, args.folders, copy, [])
        if unplaced is None:
            return 1
        faults = catalogue_faults(copy) + [("context unknown", line, "", "") for line in unplaced]
    if faults:
        report(faults, sys.stderr)
        print(f"{args.ts}: {len(faults)} fault(s); after a change of the texts, build the update_translations "
              "target and translate what it marks unfinished", file=sys.stderr)
        return 1
    print(f"{args.ts}: every message translated")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
