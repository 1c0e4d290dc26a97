#!/usr/bin/env python3
"""Tests of tools/check_stringbuilder.py on a small source tree written here."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_stringbuilder  # noqa: E402

HEAD = '#include <QtCore/QString>\nstruct Call { QString name; };\n'

# name -> (source of core/thing/<name>.cpp after HEAD, expected problem or None)
CASES = {
    "lambdaliteral": (
        'auto f()\n{\n    return [](const Call &call) {\n        log(call);\n'
        '        return QStringLiteral("result of ") + call.name;\n    };\n}\n',
        "lambdaliteral.cpp:5: lambda returns a QStringBuilder (line 7"),
    "lambdatyped": (
        'auto f()\n{\n    return [](const Call &call) -> QString { return QStringLiteral("result of ") + call.name; };\n'
        '}\n', None),
    "lambdapercent": (
        'QString f(QString dir) { return [&] { return dir % QLatin1Char(\'/\'); }(); }\n', "lambda returns"),
    "lambdadeclaredname": (
        'void f(const QString &prefix, Sink s)\n{\n    s([&](const QString &n) { return prefix + n; });\n}\n',
        "lambdadeclaredname.cpp:5: lambda returns"),
    "lambdamemberinheader": (
        'QString Thing::f() const { return g([this] { return m_title + u"!"_s; }); }\n', "lambda returns"),
    "lambdaargchain": (
        'QString f(Sink s) { s([](int n) { return QCoreApplication::translate("F", "%1 items").arg(n) + u"."_s; }); }\n',
        "lambda returns"),
    "lambdanumber": (
        'QString f(Sink s) { s([](int n) { return u"#"_s + QString::number(n); }); }\n', "lambda returns"),
    "nestedlambda": (
        'QString f(const QString &x)\n{\n    return [&]() -> QString {\n'
        '        const auto join = [](const QString &a) { return a + u"/"_s; };\n        return join(x);\n    }();\n}\n',
        "nestedlambda.cpp:6: lambda returns"),
    "typedinner": (
        'int f(const QString &a, const QString &b)\n{\n'
        '    return [&] {\n        auto g = [&]() -> QString { return a + b; };\n        return g().size() + 1;\n    }();\n}\n',
        None),
    "numbers": (
        'int f(const QString &text, int *v, int i)\n{\n    auto g = [](int a, int b) { return a + b; };\n'
        '    auto h = [&](int a) { return (a % 7 + 7) % 7 + v[i] + text.size(); };\n    return g(1, 2) + h(3);\n}\n',
        None),
    "sumconverted": (
        'QString f(const QString &a, const QString &b, Sink s)\n{\n    s([&] { return QString(a + b); });\n'
        '    s([&] { return label(QStringLiteral("Name: ") + b); });\n    return a + b;\n}\n', None),
    "sumcompared": (
        'bool f(const QString &a, const QString &b) { return [&] { return a + u"x"_s == b; }(); }\n', None),
    "literalwithplus": (
        'QString f() { return [] { return QStringLiteral("a + b % c"); }(); }\n', None),
    "commented": (
        '// auto f = [](const QString &b) { return QStringLiteral("a") + b; };\nint f() { return 0; }\n', None),
    "stdstring": (
        'std::string f(const std::string &s) { return [&] { return std::string("BM_") + s; }(); }\n', None),
    "autovariable": (
        'QString f(const QString &dir, const QString &name)\n{\n    const auto path = dir + QLatin1Char(\'/\') + name;\n'
        '    return path;\n}\n',
        "autovariable.cpp:5: auto variable path keeps a QStringBuilder"),
    "autoreference": (
        'QString f(const QString &dir) { const auto &path = dir % u"/x"_s; return path; }\n', "auto variable path"),
    "autonotsum": (
        'int f(const QString &dir, int count)\n{\n    const auto size = QString(dir + u"/"_s).size();\n'
        '    auto next = count + 1;\n    QString path = dir + u"/"_s;\n    return size + next + path.size();\n}\n',
        None),
    "autofunction": (
        'auto label(const QString &n)\n{\n    return QStringLiteral("Label ") + n;\n}\n',
        "autofunction.cpp:3: auto function returns a QStringBuilder"),
    "autofunctiontyped": (
        'auto label(const QString &n) -> QString\n{\n    return QStringLiteral("Label ") + n;\n}\n', None),
    "subscriptandattribute": (
        '[[nodiscard]] int f(int *a, int i) { return a[i] + a[i + 1]; }\n', None),
}

HEADERS = {
    # The member the lambda of lambdamemberinheader.cpp reads.
    "lambdamemberinheader": 'class Thing { QString m_title; };\n',
}


class CheckStringBuilder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = os.path.join(cls.scratch.name, "core", "thing")
        os.makedirs(folder)
        for name, (body, _) in CASES.items():
            with open(os.path.join(folder, name + ".cpp"), "w", encoding="utf-8") as out:
                out.write(HEAD + body)
        for name, body in HEADERS.items():
            with open(os.path.join(folder, name + ".h"), "w", encoding="utf-8") as out:
                out.write(body)
        cls.problems, cls.count = check_stringbuilder.check(cls.scratch.name, folders=("core",))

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
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])

    def test_every_file_is_read(self):
        self.assertEqual(self.count, len(CASES) + len(HEADERS))


if __name__ == "__main__":
    unittest.main()
