#!/usr/bin/env python3
"""Tests of tools/check_texts.py on a small source tree written here."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_texts  # noqa: E402

HEAD = '#include <QtCore/QCoreApplication>\nclass Widget;\n'

# name -> (source of core/thing/<name>.cpp after HEAD, expected problem or None)
CASES = {
    "translatederror": (
        'Error f() { return Error(QCoreApplication::translate("Widget", "The widget is gone.")); }\n', None),
    "codedtranslatederror": (
        'Error f() { return Error(ErrorCode::notFound, QCoreApplication::translate("Widget", "Gone: %1")\n'
        '    .arg(QStringLiteral("name"))); }\n', None),
    "literalerror": (
        'Error f() { return foundation::Error(QStringLiteral("The widget is gone.")); }\n',
        "literal Error message"),
    "codedliteralerror": (
        'Error f() { return Error(ErrorCode::io,\n    u"Could not write %1"_s.arg(path)); }\n',
        "literal Error message"),
    "concatenatederror": (
        'Error f(QString p) { return Error(QCoreApplication::translate("Widget", "Bad: ") + QStringLiteral("see log")); }\n',
        "literal Error message"),
    "commentederror": (
        '// return Error(QStringLiteral("old text"));\nint f() { return 0; }\n', None),
    "afterrawstring": (
        'const char *k = R"x(a "quote" // no comment\n)x";\n'
        'Error f() { return Error(QStringLiteral("The widget is gone.")); }\n',
        "afterrawstring.cpp:5: literal Error message"),
    "literallabel": (
        'QString Widget::text() const\n{\n    return QStringLiteral("Edit widget");\n}\n',
        "literal undo label"),
    "translatedlabel": (
        'QString Widget::text() const\n{\n    return QCoreApplication::translate("Widget", "Edit widget");\n}\n', None),
    "literalpropertylabel": (
        'Widget::Widget(T *t, int v) : PropertyCommand(t, v, [](const T &o) { return o.v(); },\n'
        '    [](T &o, int x) { o.setV(x); }, QStringLiteral("Resize widget")) { }\n',
        "literal undo label"),
    "literalmacro": (
        'void f(UndoStack &s) { s.beginMacro(QStringLiteral("Tidy widgets")); }\n', "literal undo label"),
    "literalcomposite": (
        'auto f() { return std::make_unique<CompositeCommand>(QStringLiteral("Tidy widgets")); }\n',
        "literal undo label"),
    "labelthroughparameter": (
        'void tidyUnder(UndoStack &s, const QString &label) { s.beginMacro(label); }\n'
        'void f(UndoStack &s) { tidyUnder(s, QStringLiteral("Tidy widgets")); }\n',
        "labelthroughparameter.cpp:4: literal undo label"),
    "labelthroughtwocallsandalambda": (
        'void runLabelled(UndoStack &s, QString label, F f) { s.beginMacro(std::move(label)); f(); }\n'
        'void registerLabelled(Registry &r, Spec spec, const QString &undoLabel, F f)\n'
        '{\n    r.add(spec, [&](UndoStack &s) { runLabelled(s, undoLabel, f); });\n}\n'
        'void g(Registry &r) { registerLabelled(r, { a, b }, QStringLiteral("MCP: tidy"), f); }\n',
        "labelthroughtwocallsandalambda.cpp:8: literal undo label"),
    "labelthroughconstructor": (
        'class Scope\n{\npublic:\n    Scope(UndoStack &s, const QString &label) : m_s(s) { m_s.beginMacro(label); }\n};\n'
        'void f(UndoStack &s) { Scope scope(s, QStringLiteral("Tidy widgets")); }\n',
        "labelthroughconstructor.cpp:8: literal undo label"),
    "translatedlabelthroughparameter": (
        'void tidyAgain(UndoStack &s, const QString &label) { s.beginMacro(label); }\n'
        'void f(UndoStack &s) { tidyAgain(s, QCoreApplication::translate("Widget", "Tidy widgets")); }\n', None),
    "parameternolabel": (
        'void note(UndoStack &s, const QString &text) { log(text); s.beginMacro(QCoreApplication::translate(\n'
        '    "Widget", "Note")); }\nvoid f(UndoStack &s) { note(s, QStringLiteral("only logged")); }\n', None),
    "namespacecontext": (
        'QString f() { return QCoreApplication::translate("iw::core::thing", "Gone."); }\n',
        "is not a class name"),
    "foreigncontext": (
        'QString f() { return QCoreApplication::translate("Gadget", "Gone."); }\n',
        "neither a type this file declares nor its topic"),
    "topiccontext": (
        'QString f() { return QCoreApplication::translate("TopicContext", "Gone."); }\n', None),
    "memberofanotherclass": (
        'QString Widget::text() const\n{\n    return QCoreApplication::translate("Gadget", "Edit widget");\n}\n'
        'class Gadget;\n',
        "in a member of Widget"),
    "helperaftermember": (
        'QString Widget::text() const\n{\n    return QCoreApplication::translate("Widget", "Edit widget");\n}\n'
        'QString helper()\n{\n    return QCoreApplication::translate("HelperAfterMember", "Spare");\n}\n',
        None),
    "variabletext": (
        'QString f(const char *t) { return QCoreApplication::translate("Widget", t); }\n',
        "lupdate does not see this translation"),
    "markedtable": (
        'const char *const kNames[] = { QT_TRANSLATE_NOOP("MarkedTable", "Codex") };\n'
        'QString f(int i) { return QCoreApplication::translate("MarkedTable", kNames[i]); }\n', None),
    "markedinanothercontext": (
        'const char *const kNames[] = { QT_TRANSLATE_NOOP("MarkedInAnotherContext", "Codex") };\n'
        'class Widget;\nQString f(int i) { return QCoreApplication::translate("Widget", kNames[i]); }\n',
        "lupdate does not see this translation"),
    "homemadetr": (
        'namespace { QString tr(const char *t) { return QCoreApplication::translate("Widget", t); } }\n'
        'QString f() { return tr("Gone."); }\n',
        "lupdate does not see this translation"),
}


class CheckTexts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = os.path.join(cls.scratch.name, "core", "thing")
        os.makedirs(folder)
        for name, (body, _) in CASES.items():
            with open(os.path.join(folder, name + ".cpp"), "w", encoding="utf-8") as out:
                out.write(HEAD + body)
        cls.problems, cls.summary = check_texts.check(cls.scratch.name, folders=("core",), skipped=())

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_cases(self):
        for name, (_, expected) in CASES.items():
            with self.subTest(name):
                found = [p for p in self.problems if p.startswith(f"core/thing/{name}.cpp:")]
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in p for p in found), found)

    def test_summary_counts_every_translation(self):
        self.assertTrue(self.summary.startswith("lupdate extracted "), self.summary)

    def test_skipped_folders_are_not_read(self):
        problems, _ = check_texts.check(self.scratch.name, folders=("core",), skipped=("core/thing",))
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
