#!/usr/bin/env python3
"""Fails when what the build compiled runs against the layers.

The arrows: executables -> ui -> store / documents / calendar -> config, with
charts beside ui; documents take the store's plain records (their own header
set) and never call the store; so does the wording of the store's answers,
which the ui, start-up and the tool use.

It reads what the compiler itself recorded: for every translation unit of
the program's libraries and executables (compile_commands.json), the
dependency file the compiler wrote beside the object (or, where the build
kept none, the compiler run again with -MM). It then checks

  * every header of ours a unit reached belongs to a layer its library may
    use, and was reached through an include root of the build, never from
    the including file's own folder;
  * every include directive in those files of ours names our headers with
    quotes, from a root ("store/database.hpp"), never with angle brackets,
    never relative to the file ("../ui/x.hpp", "x.hpp");
  * no unit below ui and charts reaches a Qt module its layer may not use
    (Widgets, Charts, ...), nor has such a module's folder on its include
    path;
  * no library's object files call a function defined in a library it may
    not use (nm over the archives): a writer that declares a query by hand
    still fails here;
  * no unit reaches another layer's *_internal.hpp headers;
  * every source file below src/ is compiled, every header lies in a root.

  check_includes.py BUILD_DIR SRC_DIR [LAYER=ARCHIVE ...]
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# The layer of each target, from the object folder CMake gives it.
TARGET_LAYERS = {
    "daily_report_config": "config",
    "daily_report_calendar": "calendar",
    "daily_report_store": "store",
    "daily_report_documents": "documents",
    "daily_report_charts": "charts",
    "daily_report_wording": "wording",
    "daily_report_startup": "startup",
    "daily_report_ui": "ui",
    "daily-report": "main",
    "daily-report-tool": "tool",
}

# What each layer may use, as layers (its own included). "records" are the
# store's plain record headers.
ALLOWED = {
    "config": {"config"},
    "calendar": {"config", "calendar"},
    "store": {"config", "calendar", "records", "store"},
    "documents": {"config", "calendar", "records", "documents"},
    "wording": {"config", "calendar", "records", "wording"},
    "charts": {"config", "calendar", "records", "documents", "charts"},
    "startup": {"config", "calendar", "records", "store", "documents", "wording", "startup"},
    "ui": {"config", "calendar", "records", "store", "documents", "charts", "wording", "ui"},
    "main": {"config", "calendar", "records", "store", "documents", "charts", "wording", "startup",
             "ui"},
    "tool": {"config", "calendar", "records", "store", "documents", "charts", "wording", "startup",
             "tool"},
}

# The Qt modules each layer may reach; None: any.
QT_ALLOWED = {
    "config": {"QtCore"},
    "calendar": {"QtCore"},
    "store": {"QtCore"},
    "documents": {"QtCore", "QtGui"},
    "wording": {"QtCore"},
    "startup": {"QtCore", "QtGui"},
    "charts": None,
    "ui": None,
    "main": None,
    "tool": None,
}

RECORD_HEADERS = {
    "store/records.hpp",
    "store/correction_records.hpp",
    "store/site_diary_records.hpp",
    "store/project_records.hpp",
    "store/progress.hpp",
    "store/statement_records.hpp",
    "store/sign_off_records.hpp",
    "store/outcome_records.hpp",
    "store/error_records.hpp",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_MODULE = re.compile(r"/qt6/(Qt[A-Za-z0-9]+)(?:/|$)")


def layer_of(relpath):
    """The layer of a file below src/, from its folder."""
    if relpath in RECORD_HEADERS:
        return "records"
    for prefix, layer in (
        ("app/core/", "config"),
        ("app/startup/", "startup"),
        ("app/tool/", "tool"),
        ("app/wording/", "wording"),
        ("calendar/", "calendar"),
        ("store/", "store"),
        ("documents/", "documents"),
        ("charts/", "charts"),
        ("ui/", "ui"),
    ):
        if relpath.startswith(prefix):
            return layer
    if relpath == "app/main.cpp":
        return "main"
    return None


def read_depfile(path):
    """The prerequisites of a make-style dependency file."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    deps = []
    for rule in text.split("\n"):
        if ":" not in rule:
            continue
        body = rule.split(": ", 1)[1] if ": " in rule else rule.split(":", 1)[1]
        deps += [d.replace("\\ ", " ") for d in re.split(r"(?<!\\)\s+", body) if d]
    return deps


def dependencies(entry):
    """What the compiler read for one unit: its depfile, or -MM run now."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    output = args[args.index("-o") + 1]
    depfile = os.path.join(entry["directory"], output + ".d")
    if os.path.exists(depfile):
        return read_depfile(depfile)
    rest = args[:]
    del rest[rest.index("-o") : rest.index("-o") + 2]
    with tempfile.NamedTemporaryFile(suffix=".d") as tmp:
        subprocess.run(
            rest + ["-MM", "-MF", tmp.name], cwd=entry["directory"], check=True, stdout=subprocess.DEVNULL
        )
        return read_depfile(tmp.name)


def main():
    build = os.path.realpath(sys.argv[1])
    src = os.path.realpath(sys.argv[2])
    archives = dict(a.split("=", 1) for a in sys.argv[3:])
    roots = os.path.join(build, "include")
    failures = []

    def fail(message):
        failures.append(message)

    # The headers each root holds, as spelled from it.
    root_headers = {}
    for root in sorted(os.listdir(roots)):
        for folder, _, files in os.walk(os.path.join(roots, root)):
            for name in files:
                spelled = os.path.relpath(os.path.join(folder, name), os.path.join(roots, root))
                root_headers[spelled] = root
    ours = set(root_headers)

    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)

    compiled = set()
    read_files = {}  # file of ours (below src/) -> a unit that read it
    for entry in entries:
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        output = args[args.index("-o") + 1]
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        if not target or target.group(1) not in TARGET_LAYERS:
            continue
        layer = TARGET_LAYERS[target.group(1)]
        source = os.path.realpath(entry["file"])
        generated = not source.startswith(src + os.sep)
        unit = os.path.relpath(source, src) if not generated else os.path.relpath(source, build)
        if not generated:
            compiled.add(unit)
            read_files.setdefault(unit, unit)
            if layer_of(unit) != layer:
                fail(f"{unit}: compiled into the {layer} layer's target")

        qt_ok = QT_ALLOWED[layer]
        for arg in args:
            module = QT_MODULE.search(arg)
            if qt_ok is not None and module and module.group(1) not in qt_ok:
                fail(f"{unit} ({layer}): {module.group(1)} on the include path ({arg})")

        modules_reached = set()
        for dep in dependencies(entry)[1:]:
            path = os.path.normpath(os.path.join(entry["directory"], dep))
            real = os.path.realpath(path)
            module = QT_MODULE.search(real)
            if module:
                if qt_ok is not None and module.group(1) not in qt_ok | modules_reached:
                    modules_reached.add(module.group(1))
                    fail(f"{unit} ({layer}) reaches {module.group(1)}: {real}")
                continue
            if not real.startswith(src + os.sep):
                continue
            header = os.path.relpath(real, src)
            to = layer_of(header)
            read_files.setdefault(header, unit)
            if to not in ALLOWED[layer]:
                fail(f"{unit} ({layer}) reaches {header} ({to})")
            elif to != layer and header.endswith("_internal.hpp"):
                fail(f"{unit} ({layer}) reaches {header}, internal to {to}")
            if not generated and not path.startswith(roots + os.sep):
                fail(f"{unit} ({layer}) reaches {header} outside the include roots: a relative include")

    # The spelling of every include in the files of ours that were compiled.
    for relpath, unit in sorted(read_files.items()):
        here = os.path.dirname(relpath)
        with open(os.path.join(src, relpath), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, name = match.groups()
                where = f"{relpath}:{number}"
                if quote == "<":
                    if name in ours or layer_of(name) or os.path.exists(os.path.join(src, here, name)):
                        fail(f'{where}: <{name}> is ours: include it as "{name}"')
                elif name.startswith(".") or name not in ours:
                    fail(f'{where}: "{name}" is not spelled from an include root (relative include)')

    # Every source is compiled, every header lies in a root.
    for folder, _, files in os.walk(src):
        for name in files:
            relpath = os.path.relpath(os.path.join(folder, name), src)
            if name.endswith(".cpp") and relpath not in compiled:
                fail(f"{relpath}: compiled by no target of the program")
            if name.endswith((".hpp", ".h")) and relpath not in ours:
                fail(f"{relpath}: in no include root")

    # No library calls into a library it may not use.
    defined = {}
    for layer, archive in archives.items():
        out = subprocess.run(
            ["nm", "--defined-only", "-g", archive], capture_output=True, text=True, check=True
        ).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[1] in "TDBR":
                defined.setdefault(parts[2], layer)
    for layer, archive in archives.items():
        out = subprocess.run(
            ["nm", "--undefined-only", "-g", archive], capture_output=True, text=True, check=True
        ).stdout
        for line in out.splitlines():
            parts = line.split()
            if not parts or parts[-1] not in defined:
                continue
            owner = defined[parts[-1]]
            if owner not in ALLOWED[layer]:
                name = subprocess.run(
                    ["c++filt", parts[-1]], capture_output=True, text=True
                ).stdout.strip()
                fail(f"the {layer} library calls {name}, defined in the {owner} library")

    for message in sorted(set(failures)):
        print(message, file=sys.stderr)
    if failures:
        print(f"{len(set(failures))} finding(s) against the layers", file=sys.stderr)
        return 1
    print(f"{len(read_files)} files of {len(compiled)} compiled sources follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
