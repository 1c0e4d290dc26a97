#!/usr/bin/python3
"""Soak test for one project shared by several writers (not run in CI).

Runs two inkwarden-mcp servers on one project folder, each sending changing
calls one after another as fast as it answers, beside a program that is not
Inkwarden: every 5 to 30 ms it adds a saved search to project.json, putting
the new version in place by renaming it over the old one. When the time is
up it prints, for each writer, how many changes it was told are saved and
how many of those are on disk, and exits 1 if any is missing.

  tools/soak_sharing.py [--seconds N] [--server PATH] [--project FOLDER]

Without --project it works in a new temporary folder.
"""

import argparse
import json
import os
import random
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
        if count % 2:
            ok = call(proc, count, "create_task", {"title": label})
            kind = "task"
        else:
            ok = call(proc, count, "create_plot_thread", {"name": label})
            kind = "thread"
        (acknowledged if ok else failures).append((kind, label))
    proc.stdin.close()
    proc.wait()


def outside_writer(path, deadline, written):
    rng = random.Random(7)
    while time.monotonic() < deadline:
        time.sleep(rng.uniform(0.005, 0.030))
        try:
            with open(path, "rb") as f:
                current = f.read()
            data = json.loads(current)
        except (OSError, ValueError):
            continue
        label = "outside %d" % (len(written) + 1)
        data.setdefault("savedSearches", []).append({"name": label, "query": "river"})
        scratch = path + ".outside"
        with open(scratch, "w") as f:
            json.dump(data, f, indent=4)
        with open(path, "rb") as f:
            if f.read() != current:
                continue
        os.rename(scratch, path)
        written.append(label)


def found_on_disk(folder):
    tasks, threads, searches = set(), set(), set()
    objects = os.path.join(folder, "objects")
    for name in os.listdir(objects) if os.path.isdir(objects) else []:
        with open(os.path.join(objects, name)) as f:
            data = json.load(f)
        if data.get("type") == "task":
            tasks.add(data.get("title"))
    with open(os.path.join(folder, "project.json")) as f:
        project = json.load(f)
    threads = {t.get("name") for t in project.get("plotThreads", [])}
    searches = {s.get("name") for s in project.get("savedSearches", [])}
    return tasks, threads, searches


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--server", default=os.path.join(os.path.dirname(__file__), "..", "build", "server",
                                                         "inkwarden-mcp"))
    parser.add_argument("--project")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="iw-soak-")
    folder = os.path.abspath(args.project or os.path.join(work, "Saga"))
    os.makedirs(folder, exist_ok=True)
    server = os.path.abspath(args.server)

    # A first save, so that project.json exists for the other program.
    first = []
    serve("Setup", server, folder, os.path.join(work, "home0"), time.monotonic() + 0.1, first, [])

    deadline = time.monotonic() + args.seconds
    results = {name: ([], []) for name in ("Alder", "Beech")}
    outside = []
    threads = [threading.Thread(target=serve, args=(name, server, folder, os.path.join(work, "home-" + name),
                                                    deadline, *results[name]))
               for name in results]
    threads.append(threading.Thread(target=outside_writer,
                                    args=(os.path.join(folder, "project.json"), deadline, outside)))
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    tasks, plot_threads, searches = found_on_disk(folder)
    missing_total = 0
    print("%-8s %12s %8s %8s %8s" % ("writer", "acknowledged", "found", "missing", "refused"))
    for name, (acknowledged, failures) in results.items():
        found = [label for kind, label in acknowledged if label in (tasks if kind == "task" else plot_threads)]
        missing = len(acknowledged) - len(found)
        missing_total += missing
        print("%-8s %12d %8d %8d %8d" % (name, len(acknowledged), len(found), missing, len(failures)))
    found_outside = [label for label in outside if label in searches]
    missing_total += len(outside) - len(found_outside)
    print("%-8s %12d %8d %8d %8d" % ("outside", len(outside), len(found_outside),
                                      len(outside) - len(found_outside), 0))
    print("project: %s" % folder)
    return 1 if missing_total else 0


if __name__ == "__main__":
    sys.exit(main())
