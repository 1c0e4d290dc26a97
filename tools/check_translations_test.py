#!/usr/bin/env python3
"""Tests of tools/check_translations.py: the rules on one message, and the
whole check run with lupdate over a small source tree written here."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_translations  # noqa: E402

# name -> (source, translation forms, translation type, expected faults)
MESSAGE_CASES = {
    "translated": ("Save “%1”", ["Guardar “%1”"], "", []),
    "unfinished": ("Save", ["Guardar"], "unfinished", ["unfinished"]),
    "vanished": ("Save", ["Guardar"], "vanished", ["vanished"]),
    "obsolete": ("Save", ["Guardar"], "obsolete", ["vanished"]),
    "empty": ("Save", [""], "", ["untranslated"]),
    "empty plural form": ("%n cards", ["%n tarjeta", ""], "", ["untranslated"]),
    "placeholder lost": ("Move %1 to %2", ["Mover %1"], "", ["placeholders"]),
    "placeholder renumbered": ("Move %1", ["Mover %2"], "", ["placeholders"]),
    "placeholders reordered": ("%1's %2", ["%2 de %1"], "", []),
    "plural form without %n": ("%n cards", ["una tarjeta", "%n tarjetas"], "", ["placeholders"]),
    "plural forms keep %n": ("%n cards", ["%n tarjeta", "%n tarjetas"], "", []),
    "%10 is not %1": ("Row %10", ["Fila %1"], "", ["placeholders"]),
    "access key kept": ("&Save", ["&Guardar"], "", []),
    "access key lost": ("&Save", ["Guardar"], "", ["access key"]),
    "access key added": ("Save", ["&Guardar"], "", ["access key"]),
    "two access keys": ("&Save", ["&Guar&dar"], "", ["access key"]),
    "literal ampersand is no key": ("Tom && Jerry", ["Tom && Jerry"], "", []),
    "ampersand before a space is no key": ("Salt & pepper", ["Sal & pimienta"], "", []),
    "entity is no key": ("A&nbsp;B", ["A&nbsp;B"], "", []),
    "placeholder and key both wrong": ("&Open %1", ["Abrir"], "", ["access key", "placeholders"]),
}

SOURCE = '''#include <QtCore/QCoreApplication>
void texts()
{
    QCoreApplication::translate("Shelf", "&Save %1");
    QCoreApplication::translate("Shelf", "%n books", nullptr, 2);
}
'''


def catalogue(messages):
    """A .ts file of context Shelf; messages is a list of XML <message> bodies."""
    body = "".join(f"<message{attrs}>{inner}</message>" for attrs, inner in messages)
    return ('<?xml version="1.0" encoding="utf-8"?><!DOCTYPE TS><TS version="2.1" language="es">'
            f"<context><name>Shelf</name>{body}</context></TS>")


SAVE = ("", "<source>&amp;Save %1</source><translation>&amp;Guardar %1</translation>")
BOOKS = (' numerus="yes"', "<source>%n books</source><translation><numerusform>%n libro</numerusform>"
         "<numerusform>%n libros</numerusform></translation>")
GONE = ("", "<source>Gone</source><translation>Ido</translation>")

# name -> (catalogue messages, expected exit code, text the report names)
CHECK_CASES = {
    "complete": ([SAVE, BOOKS], 0, "every message translated"),
    "new text in the sources": ([SAVE], 1, "1 unfinished message(s)"),
    "text the sources dropped": ([SAVE, BOOKS, GONE], 1, "1 vanished message(s)"),
    "broken access key": ([("", "<source>&amp;Save %1</source><translation>Guardar %1</translation>"), BOOKS], 1,
                          "1 access key message(s)"),
}


class MessageRules(unittest.TestCase):
    def test_cases(self):
        for name, (source, forms, kind, expected) in MESSAGE_CASES.items():
            with self.subTest(name):
                self.assertEqual(check_translations.message_faults(source, forms, kind), expected)


LUPDATE = shutil.which("lupdate", path="/usr/lib/qt6/bin") or shutil.which("lupdate")


@unittest.skipUnless(LUPDATE, "Qt 6's lupdate is not installed")
class WholeCheck(unittest.TestCase):
    def run_check(self, root, extra=()):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_translations.main(["--lupdate", LUPDATE, "--ts", os.path.join(root, "es.ts"), *extra,
                                            os.path.join(root, "src")])
        return code, out.getvalue() + err.getvalue()

    def write_tree(self, root, messages):
        os.makedirs(os.path.join(root, "src"))
        with open(os.path.join(root, "src", "shelf.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)
        with open(os.path.join(root, "es.ts"), "w", encoding="utf-8") as f:
            f.write(catalogue(messages))

    def test_cases(self):
        for name, (messages, code, named) in CHECK_CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.write_tree(root, messages)
                with open(os.path.join(root, "es.ts"), "rb") as f:
                    before = f.read()
                result, report = self.run_check(root)
                self.assertEqual(result, code, report)
                self.assertIn(named, report)
                with open(os.path.join(root, "es.ts"), "rb") as f:
                    self.assertEqual(f.read(), before, "the check wrote the tree's catalogue")

    def test_a_tr_call_lupdate_cannot_place_fails(self):
        with tempfile.TemporaryDirectory() as root:
            self.write_tree(root, [SAVE, BOOKS])
            with open(os.path.join(root, "src", "lost.cpp"), "w", encoding="utf-8") as f:
                f.write('namespace iw::shelf {\nvoid Lost::show() { tr("Lost"); }\n}\n')
            code, report = self.run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("1 context unknown message(s)", report)
            self.assertIn("lost.cpp:2", report)

    def test_update_adds_new_texts_and_drops_gone_ones(self):
        with tempfile.TemporaryDirectory() as root:
            self.write_tree(root, [SAVE, GONE])
            self.assertEqual(self.run_check(root, ["--update"])[0], 0)
            with open(os.path.join(root, "es.ts"), encoding="utf-8") as f:
                text = f.read()
            self.assertIn("&amp;Guardar %1", text)
            self.assertIn("%n books", text)
            self.assertNotIn("Gone", text)
            code, report = self.run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("Shelf: '%n books'", report)


if __name__ == "__main__":
    unittest.main()
