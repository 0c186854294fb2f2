#!/usr/bin/env python3
"""Builds the HTML reference of formkit2 with Doxygen and checks it.

    reference.py --header include/formkit2.h --def forms/formkit2.def
                 --guide docs/formkit2-guide.md [--out DIR] [--version V]

Fails (exit 1) when Doxygen warns about anything (an undocumented export, a
parameter without its description, a broken command), and when an export of
the .def file has no documented prototype in the reference, or lacks its
return statuses.  The HTML goes to DIR/html, Doxygen's XML (read for the
checks) to DIR/xml; without --out both go to a temporary folder of the
process that is removed afterwards (a check only).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))


def def_exports(path):
    names = []
    in_exports = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split(";", 1)[0].strip()
            if not line:
                continue
            if line.upper() == "EXPORTS":
                in_exports = True
                continue
            if in_exports:
                names.append(line.split()[0])
    return names


def text_of(element):
    return "".join(element.itertext()).strip() if element is not None else ""


def documented_functions(xml_dir):
    """name -> (described, has statuses, undocumented parameters) of every
    function that Doxygen lists in a group of the reference."""
    found = {}
    index = ET.parse(os.path.join(xml_dir, "index.xml")).getroot()
    for compound in index.findall("compound"):
        if compound.get("kind") != "group":
            continue
        tree = ET.parse(os.path.join(xml_dir, compound.get("refid") + ".xml")).getroot()
        for member in tree.iter("memberdef"):
            if member.get("kind") != "function":
                continue
            name = member.findtext("name")
            detail = member.find("detaileddescription")
            described = bool(text_of(member.find("briefdescription")) or text_of(detail))
            statuses = False
            documented_params = set()
            if detail is not None:
                statuses = any(s.get("kind") == "return" for s in detail.iter("simplesect")) or any(
                    p.get("kind") == "retval" for p in detail.iter("parameterlist"))
                for plist in detail.iter("parameterlist"):
                    if plist.get("kind") == "param":
                        for pname in plist.iter("parametername"):
                            documented_params.add(text_of(pname))
            params = [p.findtext("declname") for p in member.findall("param") if p.findtext("declname")]
            found[name] = (described, statuses, [p for p in params if p not in documented_params])
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--header", required=True)
    ap.add_argument("--def", dest="def_file", required=True)
    ap.add_argument("--guide", required=True)
    ap.add_argument("--out")
    ap.add_argument("--version", default="")
    ap.add_argument("--doxygen", default="doxygen")
    args = ap.parse_args()

    doxygen = shutil.which(args.doxygen)
    if not doxygen:
        print("reference: doxygen not found (Debian package doxygen; scripts/setup installs it)", file=sys.stderr)
        return 1
    if not args.out:
        with tempfile.TemporaryDirectory(prefix="fk_reference_") as tmp:
            return build(args, doxygen, tmp, keep=False)
    return build(args, doxygen, os.path.abspath(args.out), keep=True)


def build(args, doxygen, out, keep):
    for sub in ("html", "xml"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    header = os.path.abspath(args.header)
    env = dict(os.environ,
               FK_REF_HEADER=header,
               FK_REF_GUIDE=os.path.abspath(args.guide),
               FK_REF_OUT=out,
               FK_REF_STRIP=os.path.dirname(os.path.dirname(header)),
               FK_REF_VERSION=args.version)
    run = subprocess.run([doxygen, os.path.join(HERE, "Doxyfile")], env=env, cwd=out,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    messages = [line for line in (run.stdout + run.stderr).splitlines() if line.strip()]
    problems = list(messages)
    if run.returncode != 0 and not problems:
        problems.append(f"doxygen ended with status {run.returncode}")

    if run.returncode == 0 or os.path.exists(os.path.join(out, "xml", "index.xml")):
        documented = documented_functions(os.path.join(out, "xml"))
        exports = def_exports(args.def_file)
        for name in exports:
            if name not in documented:
                problems.append(f"{name}: exported but not documented in {os.path.basename(header)} "
                                "(no documentation comment, or declared outside the reference's groups)")
                continue
            described, statuses, undocumented = documented[name]
            if not described:
                problems.append(f"{name}: no description")
            if not statuses:
                problems.append(f"{name}: its return statuses are not documented (@retval or @return)")
            for p in undocumented:
                problems.append(f"{name}: parameter {p} is not documented")
        for name in sorted(set(documented) - set(exports)):
            problems.append(f"{name}: documented in the header but not exported by the .def file")

    if problems:
        for p in problems:
            print(f"reference: {p}", file=sys.stderr)
        print(f"reference: {len(problems)} problem(s); the reference is not complete", file=sys.stderr)
        return 1
    where = f"; HTML in {os.path.join(out, 'html')}" if keep else ""
    print(f"reference: {len(documented)} exports documented{where}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
