#!/usr/bin/env python3
"""The window's catalogues against its sources.

lupdate reads the tr() texts of the sources into a scratch copy of each
catalogue, so a text added since the catalogue was last brought up to date
shows as untranslated. Fails, listing them, on a text without a
translation, or a translation that drops or adds a %1, %2, ...

Usage: check_catalogues.py LUPDATE SOURCE_DIR CATALOGUE_DIR
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

lupdate, sources, catalogues = sys.argv[1:4]
catalogue_files = sorted(pathlib.Path(catalogues).glob("karvel_*.ts"))
if not catalogue_files:
    sys.exit(f"FAIL: no catalogues karvel_*.ts in {catalogues}")

faults = []
with tempfile.TemporaryDirectory() as scratch:
    for catalogue in catalogue_files:
        copy = pathlib.Path(scratch) / catalogue.name
        shutil.copy(catalogue, copy)
        # The folder above the sources is where their includes start, so
        # lupdate knows each class's namespace (its tr() context).
        include = str(pathlib.Path(sources).resolve().parent)
        run = subprocess.run([lupdate, "-silent", "-I", include, "-locations", "none", "-no-obsolete", sources,
                              "-ts", str(copy)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"FAIL: lupdate on {catalogue.name}: {run.stderr}")
        messages = 0
        for context in ET.parse(copy).getroot().iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                messages += 1
                source = message.findtext("source")
                translation = message.find("translation")
                forms = [f.text or "" for f in translation.iter("numerusform")] or [translation.text or ""]
                where = f"{catalogue.name}: {name}: \"{source}\""
                if translation.get("type") == "unfinished" or not all(f.strip() for f in forms):
                    faults.append(f"{where} has no translation")
                    continue
                wanted = sorted(re.findall(r"%L?\d", source))
                for form in forms:
                    if sorted(re.findall(r"%L?\d", form)) != wanted and not message.get("numerus"):
                        faults.append(f"{where} is translated \"{form}\": its %1, %2, ... differ")
        if messages < 100:
            faults.append(f"{catalogue.name}: only {messages} texts found in {sources}")

if faults:
    print(f"FAIL: {len(faults)} texts of the window lack a translation or keep it wrong "
          "(bring the catalogues up to date with `make karvel_window_lupdate` and translate them):")
    print("\n".join("  " + f for f in faults))
    sys.exit(1)
print(f"{len(catalogue_files)} catalogues complete")
