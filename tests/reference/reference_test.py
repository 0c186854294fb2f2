#!/usr/bin/env python3
"""The reference check fails on what it is there to catch.

    reference_test.py REFERENCE_PY HEADER DEF GUIDE

Each case copies the header (and the .def file) into a temporary folder of
this process, breaks the documentation one way, and expects reference.py
to fail and to name the export concerned.
"""
import os
import re
import subprocess
import sys
import tempfile

reference_py, header, def_file, guide = sys.argv[1:5]
with open(header, encoding="utf-8") as f:
    HEADER = f.read()
with open(def_file, encoding="utf-8") as f:
    DEF = f.read()


def doc_block_of(name):
    """The documentation comment right above the prototype of name."""
    m = re.search(r"/\*\*(?:(?!\*/).)*\*/\n(?=PN_API [^\n]*\b" + name + r"\()", HEADER, re.S)
    assert m, f"no documentation comment above {name}"
    return m.group(0)


def without_line(name, pattern):
    block = doc_block_of(name)
    lines = [l for l in block.split("\n") if not re.search(pattern, l)]
    assert len(lines) < len(block.split("\n")), f"{pattern} not in the documentation of {name}"
    return HEADER.replace(block, "\n".join(lines))


def without_retvals(name):
    block = doc_block_of(name)
    kept, skipping = [], False
    for l in block.split("\n"):
        if "@retval" in l:
            skipping = True
            continue
        if skipping and re.match(r"^ \*\s{2,}\S", l):   # continuation of a retval
            continue
        skipping = False
        kept.append(l)
    return HEADER.replace(block, "\n".join(kept))


END = "\n#ifdef __cplusplus\n}\n#endif"
CASES = [
    ("an export without its comment", "PNf_delete",
     HEADER.replace(doc_block_of("PNf_delete"), ""), DEF),
    ("a parameter without its description", "PNg_set_text",
     without_line("PNg_set_text", r"@param\[in\] text "), DEF),
    ("an export without its statuses", "PNf_get_label",
     without_retvals("PNf_get_label"), DEF),
    ("a new export declared after the documented groups", "PNf_fresh_export",
     HEADER.replace(END, "\nPN_API int PNf_fresh_export(Form *form);\n" + END), DEF + "    PNf_fresh_export\n"),
    ("an export of the .def file missing from the header", "PNf_only_in_def",
     HEADER, DEF + "    PNf_only_in_def\n"),
]

failures = 0
with tempfile.TemporaryDirectory(prefix="fk_reference_test_") as tmp:
    for what, name, text, def_text in CASES:
        h = os.path.join(tmp, "formkit2.h")
        d = os.path.join(tmp, "formkit2.def")
        with open(h, "w", encoding="utf-8") as f:
            f.write(text)
        with open(d, "w", encoding="utf-8") as f:
            f.write(def_text)
        run = subprocess.run([sys.executable, reference_py, "--header", h, "--def", d, "--guide", guide],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode == 0:
            print(f"FAIL {what}: the check passed\n{run.stdout}")
            failures += 1
        elif name not in run.stdout:
            print(f"FAIL {what}: the check failed without naming {name}\n{run.stdout}")
            failures += 1
        else:
            print(f"ok   {what}: {next(l for l in run.stdout.splitlines() if name in l)}")
sys.exit(1 if failures else 0)
