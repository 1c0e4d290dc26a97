#!/usr/bin/python3
"""Soak test for one project shared by several writers (not run in CI).

Runs two inkwarden-mcp servers on one project folder, each sending changing
calls one after another as fast as it answers, beside a program that is not
Inkwarden: every 5 to 30 ms it adds a saved search to project.json, putting
the new version in place by swapping it with the old one and checking that
the file swapped out is the one it read (swapping back when it is not), the
way a careful program does. With --plain-rename it renames over the file
after re-reading it instead, which leaves a window between its check and its
rename in which it overwrites another program's save unseen. When the time
is up it prints, for each writer, how many changes it was told are saved and
how many of those are on disk, names each one missing and says whether the
other program was replacing project.json while it was saved (a loss that
program's own window can explain), and exits 1 if any is missing.

With --window, the desktop program works on the same project as a writer
does: it shows the project's one chapter, and every few seconds a word is
typed into the editor and, every other time, saved with Ctrl+S (the rest is
left to the window's own passes and to the save at the end). Every word typed
must be on disk at the end too. It needs a display (run it under
`xvfb-run -a -s "-screen 0 1280x800x24"`) and xdotool (Debian's package of
that name), which types into the window as a keyboard would.

  tools/soak_sharing.py [--seconds N] [--server PATH] [--project FOLDER]
                        [--plain-rename] [--window [PATH]]

Without --project it works in a new temporary folder.
"""

import argparse
import ctypes
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def call(proc, request_id, tool, arguments):
    line = json.dumps({"jsonrpc": "2.0", "id": request_id, "method": "tools/call",
                       "params": {"name": tool, "arguments": arguments}})
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    answer = json.loads(proc.stdout.readline())
    result = answer.get("result")
    return result is not None and not result.get("isError", False)


def serve(name, server, folder, home, deadline, acknowledged, failures):
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=os.path.join(home, ".runtime"))
    os.makedirs(os.path.join(home, ".runtime"), mode=0o700, exist_ok=True)
    proc = subprocess.Popen([server, folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, env=env)
    proc.stdin.write(json.dumps({"jsonrpc": "2.0", "id": 0, "method": "initialize",
                                 "params": {"protocolVersion": "2025-06-18"}}) + "\n")
    proc.stdin.flush()
    proc.stdout.readline()
    count = 0
    while time.monotonic() < deadline:
        count += 1
        label = "%s %d" % (name, count)
        sent = time.monotonic()
        if count % 2:
            ok = call(proc, count, "create_task", {"title": label})
            kind = "task"
        else:
            ok = call(proc, count, "create_plot_thread", {"name": label})
            kind = "thread"
        (acknowledged if ok else failures).append((kind, label, sent, time.monotonic()))
    proc.stdin.close()
    proc.wait()


def setup(server, folder, home):
    """Adds the one chapter the window shows and types in."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=os.path.join(home, ".runtime"))
    proc = subprocess.Popen([server, folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, env=env)
    proc.stdin.write(json.dumps({"jsonrpc": "2.0", "id": 0, "method": "initialize",
                                 "params": {"protocolVersion": "2025-06-18"}}) + "\n")
    proc.stdin.flush()
    proc.stdout.readline()
    call(proc, 1, "create_document", {"title": "Chapter One", "body": "The soak begins here."})
    proc.stdin.close()
    proc.wait()


RENAME_EXCHANGE = 2
_libc = ctypes.CDLL(None, use_errno=True)


def exchange(first, second):
    """Swaps two paths in one step (renameat2 with RENAME_EXCHANGE)."""
    at_cwd = -100
    if _libc.renameat2(at_cwd, os.fsencode(first), at_cwd, os.fsencode(second), RENAME_EXCHANGE) != 0:
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def outside_writer(path, deadline, written, windows, plain_rename):
    """windows gets (start, end) of every moment project.json was being
    replaced by this writer after its last look, the only moments in which
    it can overwrite another program's save unseen."""
    rng = random.Random(7)
    scratch = path + ".outside"
    while time.monotonic() < deadline:
        time.sleep(rng.uniform(0.005, 0.030))
        try:
            current = read_bytes(path)
            data = json.loads(current)
        except (OSError, ValueError):
            continue
        label = "outside %d" % (len(written) + 1)
        data.setdefault("savedSearches", []).append({"name": label, "query": "river"})
        ours = json.dumps(data, indent=4).encode()
        with open(scratch, "wb") as f:
            f.write(ours)
        if plain_rename:
            start = time.monotonic()
            if read_bytes(path) != current:
                continue
            os.rename(scratch, path)
            windows.append((start, time.monotonic()))
            written.append(label)
            continue
        start = time.monotonic()
        exchange(scratch, path)
        displaced = read_bytes(scratch)
        if displaced == current:
            os.unlink(scratch)
            windows.append((start, time.monotonic()))
            written.append(label)
            continue
        # Another program saved since the look: its file goes back, unless
        # yet another save has replaced ours meanwhile, which then stays.
        exchange(scratch, path)
        if read_bytes(scratch) != ours:
            exchange(scratch, path)
        os.unlink(scratch)
        windows.append((start, time.monotonic()))


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, check=False).stdout.strip()


def write_in_window(program, folder, home, deadline, typed, failures):
    """The desktop program on the folder, with words typed into its editor."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=os.path.join(home, ".runtime"),
               QT_QPA_PLATFORM="xcb")
    os.makedirs(os.path.join(home, ".runtime"), mode=0o700, exist_ok=True)
    proc = subprocess.Popen([program, "--new-instance", folder], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    window = ""
    for _ in range(120):
        window = xdotool("search", "--onlyvisible", "--name", "Inkwarden")
        if window:
            window = window.splitlines()[0]
            break
        time.sleep(0.5)
    if not window:
        failures.append("the window did not appear")
        proc.kill()
        return
    time.sleep(3)
    xdotool("windowactivate", "--sync", window)
    # The first layout at 1280 x 800: the chapter is the Documents tree's
    # first row, top left; the editor fills the middle of the window.
    for x, y in ((60, 118), (614, 330)):
        xdotool("mousemove", "--window", window, str(x), str(y))
        xdotool("click", "1")
        time.sleep(1)
    xdotool("key", "ctrl+End")
    count = 0
    while time.monotonic() < deadline:
        count += 1
        word = "Soakword%d" % count
        xdotool("type", "--delay", "20", " " + word + ".")
        typed.append(word)
        if count % 2:
            xdotool("key", "ctrl+s")
        time.sleep(random.uniform(1.0, 3.0))
    xdotool("key", "ctrl+s")
    time.sleep(3)
    # Quitting asks nothing when everything is saved; a question left open
    # means a save failed.
    xdotool("key", "ctrl+q")
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        names = [xdotool("getwindowname", w) for w in
                 xdotool("search", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", "").splitlines()]
        asking = ", ".join(n for n in names if n) or xdotool("getactivewindow", "getwindowname")
        failures.append("the window did not close after its last save (left open: %s)" % (asking or "?"))
        proc.kill()


def found_on_disk(folder):
    tasks, threads, searches = set(), set(), set()
    bodies = []
    objects = os.path.join(folder, "objects")
    for name in os.listdir(objects) if os.path.isdir(objects) else []:
        with open(os.path.join(objects, name)) as f:
            data = json.load(f)
        if data.get("type") == "task":
            tasks.add(data.get("title"))
        if data.get("type") == "document":
            bodies.append(data.get("body", ""))
    with open(os.path.join(folder, "project.json")) as f:
        project = json.load(f)
    threads = {t.get("name") for t in project.get("plotThreads", [])}
    searches = {s.get("name") for s in project.get("savedSearches", [])}
    return tasks, threads, searches, "\n".join(bodies)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--server", default=os.path.join(os.path.dirname(__file__), "..", "build", "server",
                                                         "inkwarden-mcp"))
    parser.add_argument("--project")
    parser.add_argument("--plain-rename", action="store_true")
    parser.add_argument("--window", nargs="?", const=os.path.join(os.path.dirname(__file__), "..", "build", "desktop",
                                                                  "inkwarden"))
    args = parser.parse_args()
    if args.window and (not shutil.which("xdotool") or not os.environ.get("DISPLAY")):
        print("--window needs xdotool (apt-get install xdotool) and a display (xvfb-run -a ...)", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="iw-soak-")
    folder = os.path.abspath(args.project or os.path.join(work, "Saga"))
    os.makedirs(folder, exist_ok=True)
    server = os.path.abspath(args.server)

    # A first save, so that project.json exists for the other program, and
    # the chapter the window types in.
    first = []
    serve("Setup", server, folder, os.path.join(work, "home0"), time.monotonic() + 0.1, first, [])
    if args.window:
        setup(server, folder, os.path.join(work, "home0"))

    deadline = time.monotonic() + args.seconds
    results = {name: ([], []) for name in ("Alder", "Beech")}
    outside, windows = [], []
    threads = [threading.Thread(target=serve, args=(name, server, folder, os.path.join(work, "home-" + name),
                                                    deadline, *results[name]))
               for name in results]
    threads.append(threading.Thread(target=outside_writer,
                                    args=(os.path.join(folder, "project.json"), deadline, outside, windows,
                                          args.plain_rename)))
    typed, window_failures = [], []
    if args.window:
        threads.append(threading.Thread(target=write_in_window,
                                        args=(os.path.abspath(args.window), folder, os.path.join(work, "home-window"),
                                              deadline, typed, window_failures)))
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    tasks, plot_threads, searches, bodies = found_on_disk(folder)

    def during_outside_replace(start, end):
        return any(w_start <= end and start <= w_end for w_start, w_end in windows)

    missing_total = 0
    lost = []
    print("%-8s %12s %8s %8s %8s" % ("writer", "acknowledged", "found", "missing", "refused"))
    for name, (acknowledged, failures) in results.items():
        missing = [(kind, label, sent, answered) for kind, label, sent, answered in acknowledged
                   if label not in (tasks if kind == "task" else plot_threads)]
        missing_total += len(missing)
        # A task has a file of its own, which the outside writer never
        # touches; a plot thread lives in project.json.
        lost += ["%s (%s)" % (label, "saved while the outside writer was replacing project.json"
                              if kind == "thread" and during_outside_replace(sent, answered)
                              else "not explained by the outside writer")
                 for kind, label, sent, answered in missing]
        print("%-8s %12d %8d %8d %8d" % (name, len(acknowledged), len(acknowledged) - len(missing), len(missing),
                                          len(failures)))
    missing_outside = [label for label in outside if label not in searches]
    missing_total += len(missing_outside)
    # Nothing of the outside writer's own explains the loss of one of its
    # changes: each of its writes starts from the file its last one left
    # or from a server's save, which merged it.
    lost += ["%s (not explained by the outside writer)" % label for label in missing_outside]
    print("%-8s %12d %8d %8d %8d" % ("outside", len(outside), len(outside) - len(missing_outside),
                                      len(missing_outside), 0))
    if args.window:
        found_typed = [word for word in typed if word in bodies]
        missing_total += len(typed) - len(found_typed)
        print("%-8s %12d %8d %8d %8d" % ("window", len(typed), len(found_typed), len(typed) - len(found_typed),
                                          len(window_failures)))
        for failure in window_failures:
            print("window: " + failure)
        missing_total += len(window_failures)
    for line in lost:
        print("missing: " + line)
    print("project: %s" % folder)
    return 1 if missing_total else 0


if __name__ == "__main__":
    sys.exit(main())
