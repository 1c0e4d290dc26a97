#!/usr/bin/env python3
"""Fails when a writer-facing text of core/, app/ or desktop/ cannot be translated.

Every message handed to an Error and every undo label goes through Qt's
translation, so that lupdate can collect it:
  QCoreApplication::translate("Context", "Text") (or tr() in a Q_OBJECT class).

The check
  - runs lupdate over the folders and requires that it extracts every
    translate/tr call of the sources (a call whose text or context is not a
    literal, or a home-made tr() helper, is invisible to it);
  - fails on a string literal passed as an Error's message, returned by a
    command's text(), or given as the label of a PropertyCommand, a
    CompositeCommand or a macro, unless the literal sits inside a translate
    call or is only filled into one with arg(); a function that hands one of
    its parameters on as such a label (directly or through other such
    functions, a lambda in its body included) takes a label there too, so a
    literal given to it fails the same way;
  - accepts a translate call whose text is not a literal only where the same
    file marks texts of that context with QT_TRANSLATE_NOOP (a table of
    names translated when shown), which lupdate collects instead;
  - requires one context per class: inside a member function its class's
    bare name ("SetTaskTitleCommand", never a namespace); elsewhere a class,
    struct or enum the file or its header declares, or for free functions
    the file's topic (the file name in CamelCase: codexbridge.cpp ->
    "CodexBridge").

Usage: tools/check_texts.py [source root]   (default: the repository)
Environment: IW_LUPDATE names the lupdate program; IW_TEXT_CHECK_ALL=1 also
checks the folders in PENDING.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

FOLDERS = ("core", "app", "desktop")
# Folders whose texts are still being moved onto translate calls in another
# branch; they are checked once that work has landed (or with
# IW_TEXT_CHECK_ALL=1).
PENDING = ()

TRANSLATE_CALL = re.compile(r"(?<![\w.>])(?:QCoreApplication::translate|QT_TRANSLATE_NOOP|QT_TR_NOOP|tr)\s*\(")
ERROR_CALL = re.compile(r"(?<![\w.])(?:\w+::)*Error\s*\(")
LABEL_CALLS = {
    # call pattern -> which argument is the label
    re.compile(r"\bbeginMacro\s*\("): 0,
    re.compile(r"\bCompositeCommand\s*>?\s*\("): 0,
    re.compile(r"\bPropertyCommand\s*(?:<[^;{}()]*>)?\s*\("): -1,
}
TEXT_OVERRIDE = re.compile(r"\btext\s*\(\s*\)\s*const\s*(?:override\s*)?(?:final\s*)?\{")
STRING_LITERAL = re.compile(r'(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"')
MEMBER_DEFINITION = re.compile(r"^(?:[A-Za-z_][^;{}()=]*?[\s*&>])?(?:\w+::)*(\w+)::~?\w+\s*\(")
DECLARATION = re.compile(r"\b(?:class|struct|enum\s+class|enum\s+struct|enum)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)")


RAW_STRING = re.compile(r'(?<![\w])(?:u8|u|U|L)?R"([^()\\\s]{0,16})\((.*?)\)\1"', re.S)


def plain_raw_string(match):
    """A raw string literal as an ordinary one of the same lines and letters."""
    inside = re.sub(r'["\\]', "_", match.group(2))
    # The literal stays on one line; its line breaks follow it, so the code
    # after it keeps its line number.
    return '"' + inside.replace("\n", " ") + '"' + "\n" * inside.count("\n")


def blank_comments(source):
    """The source with comments replaced by spaces (line numbers kept).

    Raw string literals become ordinary ones first, so a quote or a "//"
    inside one does not end it or start a comment."""
    source = RAW_STRING.sub(plain_raw_string, source)
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if c == '"' or (c == "'" and not (i > 0 and source[i - 1].isalnum())):
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append(source[i:j + 1])
            i = j + 1
        elif source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in source[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def string_end(text, i):
    """Index of the quote closing the string literal that opens at i."""
    i += 1
    while i < len(text) and text[i] != '"':
        i += 2 if text[i] == "\\" else 1
    return i


def closing(source, open_index, opener="(", closer=")"):
    """Index of the bracket closing the one at open_index (strings skipped)."""
    depth = 0
    i = open_index
    while i < len(source):
        c = source[i]
        if c == '"':
            i = string_end(source, i)
        elif c == opener:
            depth += 1
        elif c == closer:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(source)


def split_arguments(text):
    """The top-level comma-separated arguments of a call's inside."""
    args, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            i = string_end(text, i)
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[start:i])
            start = i + 1
        i += 1
    args.append(text[start:])
    return [a.strip() for a in args]


def calls(source, pattern):
    """(line, inside of the parentheses, end line) of each call matching pattern."""
    for match in pattern.finditer(source):
        open_index = match.end() - 1
        close_index = closing(source, open_index)
        line = source.count("\n", 0, match.start()) + 1
        end_line = line + source.count("\n", match.start(), close_index)
        yield line, source[open_index + 1:close_index], end_line


def without_translated(text):
    """text with the insides of translate calls and of arg() fillings removed."""
    for pattern in (TRANSLATE_CALL, re.compile(r"\.arg\s*\(")):
        while True:
            match = pattern.search(text)
            if not match:
                break
            open_index = match.end() - 1
            close_index = closing(text, open_index)
            text = text[:match.start()] + "@" + text[close_index + 1:]
    return text


def literal_text(text):
    """The first string literal with a letter in it left outside translation, or None."""
    for match in STRING_LITERAL.finditer(without_translated(text)):
        if re.search(r"[A-Za-z]", match.group(0).lstrip("uUL8")[1:-1]):
            return match.group(0)
    return None


KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "defined"}
DEFINITION = re.compile(r"(?<![\w.>:])(?:\w+::)*(\w+)\s*\(")
# What may stand between a definition's parameters and its body: qualifiers,
# or a constructor's initializer list.
AFTER_PARAMETERS = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?::[^;{]*)?\{")
PARAMETER_NAME = re.compile(r"(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=.*)?$", re.S)


def function_definitions(source):
    """(name, parameter names, body) of each function defined in a source."""
    for match in DEFINITION.finditer(source):
        name = match.group(1)
        if name in KEYWORDS:
            continue
        open_index = match.end() - 1
        close_index = closing(source, open_index)
        after = AFTER_PARAMETERS.match(source, close_index + 1)
        if not after:
            continue
        inside = source[open_index + 1:close_index].strip()
        parameters = []
        for parameter in split_arguments(inside) if inside else []:
            found = PARAMETER_NAME.search(parameter)
            parameters.append(found.group(1) if found and re.search(r"[\s*&]", parameter) else None)
        body_end = closing(source, after.end() - 1, "{", "}")
        yield name, parameters, source[after.end():body_end]


def is_parameter(argument, name):
    """Whether a call's argument is the parameter itself, perhaps moved."""
    return re.fullmatch(rf"(?:std::move\s*\(\s*)?{name}\s*\)?", argument) is not None


def label_functions(sources):
    """The functions that hand a parameter on as an undo label: call pattern -> its index.

    Grows LABEL_CALLS until no function is added: a function whose body gives
    one of its parameters to a label call is a label call itself at that
    parameter."""
    label_calls = dict(LABEL_CALLS)
    definitions = [d for source in sources for d in function_definitions(source) if any(d[1])]
    known = set()
    while True:
        added = False
        for name, parameters, body in definitions:
            for pattern, index in list(label_calls.items()):
                for _, inside, _ in calls(body, pattern):
                    args = split_arguments(inside)
                    if not args or not (-len(args) <= index < len(args)):
                        continue
                    for position, parameter in enumerate(parameters):
                        if parameter and is_parameter(args[index], parameter) and (name, position) not in known:
                            known.add((name, position))
                            # A call, a variable made by the constructor of that
                            # name, or a make_unique of it.
                            label_calls[re.compile(rf"(?<![\w]){name}(?:\s+\w+|\s*>)?\s*\(")] = position
                            added = True
        if not added:
            return label_calls


def literal_problems(path, source, label_calls=None):
    """Literal messages and labels in one file, as 'path:line: ...' lines."""
    label_calls = label_calls or LABEL_CALLS
    problems = []
    for line, inside, _ in calls(source, ERROR_CALL):
        args = split_arguments(inside)
        found = literal_text(args[-1]) if args else None
        if found:
            problems.append(f"{path}:{line}: literal Error message {found}: use QCoreApplication::translate")
    for pattern, index in label_calls.items():
        for line, inside, _ in calls(source, pattern):
            args = split_arguments(inside)
            if not args or not (-len(args) <= index < len(args)):
                continue
            found = literal_text(args[index]) if args[index] else None
            if found:
                problems.append(f"{path}:{line}: literal undo label {found}: use QCoreApplication::translate")
    for match in TEXT_OVERRIDE.finditer(source):
        body_end = closing(source, match.end() - 1, "{", "}")
        found = literal_text(source[match.end():body_end])
        if found:
            line = source.count("\n", 0, match.start()) + 1
            problems.append(f"{path}:{line}: literal undo label {found}: use QCoreApplication::translate")
    return problems


def allowed_contexts(path, source, header_source):
    """The contexts a file may use: the types it (or its header) declares and its topic."""
    names = set(DECLARATION.findall(source)) | set(DECLARATION.findall(header_source))
    stem = os.path.splitext(os.path.basename(path))[0].replace("_", "")
    return names, stem


def member_classes(source):
    """For each line, the class whose member function spans it, or None.

    A member definition starts at the left margin ("QString Foo::text() const")
    and ends at the first closing brace at the left margin, which is where a
    formatted source ends every function outside a class body.
    """
    owners = [None]
    owner = None
    for text in source.split("\n"):
        match = MEMBER_DEFINITION.match(text)
        if match:
            owner = match.group(1)
        owners.append(owner)
        if text.startswith("}"):
            owner = None
    return owners


def context_problems(path, source, header_source):
    problems = []
    names, stem = allowed_contexts(path, source, header_source)
    owners = member_classes(source)
    pattern = re.compile(r"(?<![\w.>])(?:QCoreApplication::translate|QT_TRANSLATE_NOOP)\s*\(")
    for line, inside, _ in calls(source, pattern):
        args = split_arguments(inside)
        context = args[0] if args else ""
        match = re.fullmatch(r'"([A-Za-z_]\w*)"', context)
        if not match:
            problems.append(f"{path}:{line}: translation context {context or '(none)'} is not a class name")
            continue
        name = match.group(1)
        owner = owners[line]
        if owner and name != owner:
            problems.append(f"{path}:{line}: translation context \"{name}\" in a member of {owner}: use \"{owner}\"")
        elif name not in names and name.lower() != stem:
            problems.append(
                f"{path}:{line}: translation context \"{name}\" is neither a type this file declares nor "
                f"its topic \"{stem}\"")
    return problems


def translate_sites(source):
    """(first line, last line) of each translate/tr call, less the calls that
    translate a text marked elsewhere in the file (see marked_contexts)."""
    marked = marked_contexts(source)
    exempt = set()
    for line, inside, end in calls(source, re.compile(r"(?<![\w.>])QCoreApplication::translate\s*\(")):
        args = split_arguments(inside)
        if len(args) >= 2 and args[0] in marked and not STRING_LITERAL.fullmatch(args[1]):
            exempt.add((line, end))
    return [(line, end) for line, _, end in calls(source, TRANSLATE_CALL) if (line, end) not in exempt]


def marked_contexts(source):
    """The quoted contexts the file marks texts in with QT_TRANSLATE_NOOP."""
    pattern = re.compile(r"(?<![\w.>])QT_TRANSLATE_NOOP\s*\(")
    return {split_arguments(inside)[0] for _, inside, _ in calls(source, pattern)}


def source_files(root, folders, skipped):
    for folder in folders:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                if relative.startswith(tuple(p + "/" for p in skipped)):
                    continue
                yield relative


def find_lupdate():
    candidates = [os.environ.get("IW_LUPDATE"), shutil.which("lupdate"), "/usr/lib/qt6/bin/lupdate"]
    for candidate in candidates:
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def run_lupdate(lupdate, root, files):
    """(extracted (path, line) locations, number of texts, warnings) for the files."""
    if not files:
        return set(), 0, []
    with tempfile.TemporaryDirectory() as scratch:
        scratch = os.path.realpath(scratch)
        listing = os.path.join(scratch, "files.lst")
        with open(listing, "w", encoding="utf-8") as out:
            out.write("\n".join(os.path.join(root, f) for f in files) + "\n")
        ts = os.path.join(scratch, "texts.ts")
        result = subprocess.run([lupdate, "-locations", "absolute", "@" + listing, "-ts", ts],
                                capture_output=True, text=True, check=False)
        if result.returncode != 0 or not os.path.exists(ts):
            raise RuntimeError(f"lupdate failed ({result.returncode}):\n{result.stdout}{result.stderr}")
        tree = ET.parse(ts)
    locations = set()
    texts = 0
    for message in tree.iter("message"):
        texts += 1
        for location in message.iter("location"):
            path = os.path.normpath(os.path.join(scratch, location.get("filename")))
            locations.add((os.path.relpath(path, root), int(location.get("line"))))
    warnings = [l for l in (result.stdout + result.stderr).splitlines()
                if re.search(r"Q_OBJECT|tr\(\)|translate|context", l)]
    return locations, texts, warnings


def check(root, folders=FOLDERS, skipped=PENDING, lupdate=None):
    """Problems found under root (a list of lines) and a summary line."""
    root = os.path.realpath(root)
    files = list(source_files(root, folders, skipped))
    problems, sites, sources = [], {}, {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            sources[path] = blank_comments(f.read())
    label_calls = label_functions(sources.values())
    for path in files:
        source = sources[path]
        header = os.path.splitext(path)[0] + ".h"
        header_source = ""
        if header != path and os.path.exists(os.path.join(root, header)):
            with open(os.path.join(root, header), encoding="utf-8") as f:
                header_source = blank_comments(f.read())
        problems += literal_problems(path, source, label_calls)
        problems += context_problems(path, source, header_source)
        sites[path] = translate_sites(source)
    lupdate = lupdate or find_lupdate()
    if not lupdate:
        return problems + ["lupdate not found: install qt6-l10n-tools (tools/deps.sh)"], ""
    locations, texts, warnings = run_lupdate(lupdate, root, files)
    problems += [f"lupdate: {w}" for w in warnings]
    call_count = 0
    for path, spans in sites.items():
        for first, last in spans:
            call_count += 1
            if not any((path, line) in locations for line in range(first, last + 1)):
                problems.append(f"{path}:{first}: lupdate does not see this translation (the context and "
                                f"text must be literals, and tr() only in classes that declare it)")
    summary = (f"lupdate extracted {texts} texts; all {call_count} translate calls in {len(files)} files "
               f"of {', '.join(folders)} are among them")
    return problems, summary


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    skipped = () if os.environ.get("IW_TEXT_CHECK_ALL") == "1" else PENDING
    try:
        problems, summary = check(root, skipped=skipped)
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 1
    if problems:
        print("\n".join(problems), file=sys.stderr)
        print(f"{len(problems)} untranslatable text(s)", file=sys.stderr)
        return 1
    print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
