#!/usr/bin/env python3
"""Every test that runs MinGW-w64 or wine carries the label "windows", as
ravelin_add_windows_test gives it, and a sanitizer build has none of them: nothing they run
is this build's own code, so the sanitizers instrument none of it.
Usage: windows_labels_test.py CTEST BUILD_DIR SANITIZE(ON|OFF)"""
import json
import os
import re
import subprocess
import sys
import tempfile

if len(sys.argv) != 4:
    sys.exit(__doc__.splitlines()[-1])
ctest, build, sanitize = sys.argv[1], sys.argv[2], sys.argv[3].upper() in ("ON", "1", "TRUE")
# Listed from a folder of its own: ctest writes Testing/Temporary/LastTest.log where it runs,
# and the suite's own log, which scripts/test.sh reads the skip reasons from, must stay whole.
with tempfile.TemporaryDirectory() as listing_dir:
    with open(os.path.join(listing_dir, "CTestTestfile.cmake"), "w", encoding="utf-8") as file:
        file.write("subdirs([==[%s]==])\n" % os.path.abspath(build))
    listing = subprocess.run([ctest, "--test-dir", listing_dir, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True).stdout
# By file names, not paths: a clone may sit in a folder of any name.
runs_windows = re.compile(r"wine|mingw|cross_build", re.IGNORECASE)
failures = []
for test in json.loads(listing)["tests"]:
    names = [os.path.basename(word) for word in test.get("command", [])]
    if not any(runs_windows.search(name) for name in names):
        continue
    labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
    if sanitize:
        failures.append(f"{test['name']}: runs the Windows build in a sanitizer build")
    elif "windows" not in labels:
        failures.append(f"{test['name']}: runs the Windows build without the label windows "
                        "(add it with ravelin_add_windows_test)")
for failure in failures:
    print("FAIL:", failure)
if not failures:
    print("every check of the Windows build is labelled windows"
          + (", and none is in this sanitizer build" if sanitize else ""))
sys.exit(1 if failures else 0)
