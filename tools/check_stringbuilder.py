#!/usr/bin/env python3
"""Fails where a string built with + or % can outlive the strings it is built from.

The project compiles with QT_USE_QSTRINGBUILDER: `a + b` and `a % b` on Qt's
string types give a QStringBuilder, which refers to its operands and becomes a
QString only where one is asked for. A lambda (or an `auto` function) whose
return type is deduced from such a sum returns the builder itself, and an
`auto` variable set to one keeps it: both outlive the temporaries the sum
refers to (a QStringLiteral, a QLatin1Char, an arg() result), which the
optimised build then reads after they are gone while the unoptimised one
happens to get away with it. The check fails on
  - a lambda or `auto` function without a trailing return type that returns a
    string sum,
  - an `auto` variable initialised with a string sum,
where a string sum has a + or % outside any brackets and an operand that is
plainly a string: a literal, a call of QStringLiteral, a Qt string type or one
of QString's static functions, tr() or translate, optionally followed by
arg() calls, or a bare name the file (or its header) declares with a Qt string
type. It reads the sources only, so a sum of other strings (a member of
another class, a function's result) escapes it, and it leaves alone a sum in
a branch of a conditional expression, whose type is the other branch's
QString. Fix: give the lambda `-> QString`, or declare the variable QString.

Before the sources, it runs its own cases (tools/check_stringbuilder_test.py),
so that a check that has stopped finding anything fails rather than passes.

Usage: tools/check_stringbuilder.py [source root]   (default: the repository)
"""

import io
import os
import re
import sys
import unittest

FOLDERS = ("core", "app", "desktop", "server", "helpers", "tests", "bench")

STRING_TYPES = ("QString", "QByteArray", "QLatin1String", "QLatin1StringView", "QStringView", "QLatin1Char",
                "QChar")
STRING_CALLS = set(STRING_TYPES) | {"QStringLiteral", "QByteArrayLiteral", "tr"}
# Static functions of QString and QByteArray that give a string.
STRING_STATICS = re.compile(r"^(?:QString|QByteArray)::(?:number|from\w+|asprintf)$|^(?:\w+::)*(?:translate|tr)$")
DECLARED_STRING = re.compile(r"\b(?:%s)\s*(?:const\s*)?&{0,2}\s*(\w+)\s*[;,)=({\[]" % "|".join(STRING_TYPES))
STRING_LITERAL_HEAD = re.compile(r'(?:u8|u|U|L)?R?"[^"\n]*"(?:_\w+)?')
CALL_HEAD = re.compile(r"((?:\w+::)*\w+)\s*(?=[({])")
NAME_HEAD = re.compile(r"(?:this->)?(\w+)")
ARG_CALL = re.compile(r"\.\s*arg\s*(?=\()")
WORD_BEFORE = re.compile(r"\w+$")
RETURN = re.compile(r"\breturn\b")
AUTO_FUNCTION = re.compile(r"(?<![\w:])(?:auto|decltype\s*\(\s*auto\s*\))\s+(?:\w+::)*~?\w+\s*(?=\()")
AUTO_VARIABLE = re.compile(r"(?:^|(?<=[;{}]))\s*(?:(?:static|const|constexpr|inline)\s+)*auto\s*(?:const\s*)?&{0,2}"
                           r"\s*(\w+)\s*=(?!=)")
FUNCTION_SPECIFIERS = re.compile(r"\s*(?:(?:mutable|constexpr|consteval|const|override|final|static)\b\s*"
                                 r"|noexcept\b\s*(?:\([^()]*\)\s*)?|\[\[[^\]]*\]\]\s*)*")
# Operators whose result is no longer a string: a comparison or a logical
# operator at the top of the expression makes the sum a part of it.
NOT_A_STRING = re.compile(r"==|!=|<=|>=|&&|\|\|")


# Comments, raw and ordinary string literals and character literals (not a
# digit separator: 1'000).
LEXEME = re.compile(r"//[^\n]*|/\*.*?\*/"
                    r'|(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(.*?\)\1"'
                    r'|(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"'
                    r"|(?:(?<=\bu8)|(?<=\b[uUL])|(?<!\w))'(?:[^'\\\n]|\\.)*'", re.S)


def blank(match):
    """A comment as spaces, a literal as its quotes around spaces; line breaks stay."""
    text = match.group(0)
    if text.startswith("/"):
        return re.sub(r"[^\n]", " ", text)
    quote = text.index(text[-1])
    return text[:quote + 1] + re.sub(r"[^\n]", " ", text[quote + 1:-1]) + text[-1]


def code_only(source):
    """source without comments and with the insides of its literals blanked (positions kept)."""
    return LEXEME.sub(blank, source)


def matching(code, i):
    """Index of the bracket closing the one at i (literals are already blank)."""
    opener = code[i]
    closer = {"(": ")", "[": "]", "{": "}", "<": ">"}[opener]
    depth = 0
    while i < len(code):
        if code[i] == opener:
            depth += 1
        elif code[i] == closer:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(code)


def skip_spaces(code, i):
    while i < len(code) and code[i].isspace():
        i += 1
    return i


def lambda_bodies(code):
    """(start of the lambda, body's opening brace, body's closing brace, has a trailing return type)."""
    for match in re.finditer(r"\[", code):
        start = match.start()
        if code.startswith("[[", start) or (start > 0 and code[start - 1] == "["):
            continue
        j = start - 1
        while j >= 0 and code[j].isspace():
            j -= 1
        if j >= 0 and (code[j] in ")]}>\"'" or code[j].isalnum() or code[j] == "_"):
            # A subscript, unless the word before is a keyword a lambda follows.
            word = WORD_BEFORE.search(code, max(0, j - 20), j + 1)
            if not word or word.group(0) not in ("return", "co_return", "co_yield", "else"):
                continue
        i = skip_spaces(code, matching(code, start) + 1)
        if code.startswith("<", i):
            i = skip_spaces(code, matching(code, i) + 1)
        if code.startswith("(", i):
            i = matching(code, i) + 1
        i = FUNCTION_SPECIFIERS.match(code, i).end()
        if code.startswith("->", i):
            arrow = code.find("{", i)
            if arrow >= 0:
                yield start, arrow, matching(code, arrow), True
            continue
        if code.startswith("{", i):
            yield start, i, matching(code, i), False


def auto_function_bodies(code):
    """(start, body's opening brace, body's closing brace, has a trailing return type) of `auto` functions."""
    for match in AUTO_FUNCTION.finditer(code):
        i = matching(code, match.end())
        i = FUNCTION_SPECIFIERS.match(code, i + 1).end()
        if code.startswith("->", i):
            arrow = code.find("{", i)
            if arrow >= 0:
                yield match.start(), arrow, matching(code, arrow), True
        elif code.startswith("{", i):
            yield match.start(), i, matching(code, i), False


def expression_end(code, i):
    """Index of the ';' (or closing bracket) that ends the expression starting at i."""
    while i < len(code):
        c = code[i]
        if c in "([{":
            i = matching(code, i)
        elif c in ";)]}":
            return i
        i += 1
    return i


def top_level_operands(expression):
    """The operands of the expression's top-level binary + and %, or [] when it has none."""
    text = expression.strip()
    while text.startswith("(") and matching(text, 0) == len(text) - 1:
        text = text[1:-1].strip()
    operands, start, depth, i = [], 0, 0, 0
    top = []
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0:
            top.append(c)
            if c in "+%" and text[i + 1:i + 2] not in ("+", "=") and text[i - 1:i] != "+":
                before = text[:i].rstrip()
                if before and (before[-1].isalnum() or before[-1] in "_)]}\"'"):
                    operands.append(text[start:i])
                    start = i + 1
        i += 1
    if not operands or NOT_A_STRING.search("".join(top)) or "?" in top:
        return []
    operands.append(text[start:])
    return [o.strip() for o in operands]


def only_arg_calls(text):
    """Whether text is nothing but a chain of .arg(...) calls."""
    i = 0
    while True:
        i = skip_spaces(text, i)
        if i == len(text):
            return True
        match = ARG_CALL.match(text, i)
        if not match:
            return False
        i = matching(text, match.end()) + 1


def is_string(operand, string_names):
    """Whether the operand is plainly a Qt string (see the module's comment)."""
    match = STRING_LITERAL_HEAD.match(operand)
    if match:
        return only_arg_calls(operand[match.end():])
    match = CALL_HEAD.match(operand)
    if match and (match.group(1) in STRING_CALLS or STRING_STATICS.match(match.group(1))):
        return only_arg_calls(operand[matching(operand, skip_spaces(operand, match.end())) + 1:])
    match = NAME_HEAD.match(operand)
    if match and match.group(1) in string_names:
        return only_arg_calls(operand[match.end():])
    return False


def is_string_sum(expression, string_names):
    operands = top_level_operands(expression)
    return any(is_string(o, string_names) for o in operands)


def line_of(code, index):
    return code.count("\n", 0, index) + 1


def problems_in(path, code, header_code=""):
    """The problems of one source, given as code_only() of it and of its header."""
    string_names = set(DECLARED_STRING.findall(code)) | set(DECLARED_STRING.findall(header_code))
    problems = []
    bodies = list(lambda_bodies(code)) + list(auto_function_bodies(code))
    for match in RETURN.finditer(code):
        # The return belongs to the innermost lambda or function around it.
        around = [b for b in bodies if b[1] < match.start() < b[2]]
        if not around:
            continue
        start, _, _, typed = max(around, key=lambda b: b[1])
        end = expression_end(code, match.end())
        if not typed and is_string_sum(code[match.end():end], string_names):
            what = "lambda" if code[start] == "[" else "auto function"
            problems.append(f"{path}:{line_of(code, start)}: {what} returns a QStringBuilder (line "
                            f"{line_of(code, match.start())} returns a string sum): give it the return type "
                            f"QString")
    for match in AUTO_VARIABLE.finditer(code):
        end = expression_end(code, match.end())
        if is_string_sum(code[match.end():end], string_names):
            problems.append(f"{path}:{line_of(code, match.start(1))}: auto variable {match.group(1)} keeps a "
                            f"QStringBuilder: declare it QString")
    return sorted(set(problems), key=lambda p: int(p.split(":")[1]))


def source_files(root, folders):
    for folder in folders:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders[:] = sorted(f for f in subfolders if f != "node_modules")
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def check(root, folders=FOLDERS):
    """(problems, number of files read)."""
    codes = {}
    for path in source_files(root, folders):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            codes[path] = code_only(f.read())
    problems = []
    for path, code in codes.items():
        header = os.path.splitext(path)[0] + ".h"
        problems += problems_in(path, code, codes.get(header, "") if header != path else "")
    return problems, len(codes)


def cases_pass():
    """Whether the check's own cases pass; their report goes to stderr when not."""
    import check_stringbuilder_test

    report = io.StringIO()
    suite = unittest.defaultTestLoader.loadTestsFromModule(check_stringbuilder_test)
    if unittest.TextTestRunner(stream=report).run(suite).wasSuccessful():
        return True
    print(report.getvalue(), file=sys.stderr)
    return False


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not cases_pass():
        print("tools/check_stringbuilder_test.py fails: the check itself is broken", file=sys.stderr)
        return 1
    problems, count = check(root)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        print(f"{len(problems)} string sum(s) kept as a QStringBuilder", file=sys.stderr)
        return 1
    print(f"No string sum outlives its expression in {count} sources")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
