#!/usr/bin/env python3
"""Writes the spell checker's word list from a system word list.

Keeps the entries made only of the letters a to z once lower-cased (no
apostrophes, digits or accents), lower-cased, deduplicated and sorted by code
point, one per line with LF line ends.

Usage: make_wordlist.py SOURCE OUTPUT
"""
import os
import re
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, output = sys.argv[1], sys.argv[2]
    letters = re.compile(r"[a-z]+")
    with open(source, encoding="utf-8") as f:
        words = {w for w in (line.strip().lower() for line in f) if letters.fullmatch(w)}
    if not words:
        print(f"make_wordlist.py: no usable words in {source}", file=sys.stderr)
        return 1
    data = "".join(w + "\n" for w in sorted(words))
    # Write to a temporary name first so an interrupted build never leaves a
    # truncated list that looks up to date.
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(data)
        f.flush()
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
