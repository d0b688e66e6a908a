#!/usr/bin/env python3
"""Every test's name says its case and nothing more: no "GetParam() = ..." after it, no
bytes or addresses of a parameter (they change from build to build, and so would the name),
at most 200 characters; and every GoogleTest program is registered through
ravelin_discover_tests, which keeps them so.
Usage: test_names_test.py CTEST BUILD_DIR SOURCE_DIR"""
import json
import os
import re
import subprocess
import sys
import tempfile

LONGEST = 200

if len(sys.argv) != 4:
    sys.exit(__doc__.splitlines()[-1])
ctest, build, source = sys.argv[1:]
# Listed from a folder of its own: ctest writes Testing/Temporary/LastTest.log where it runs,
# and the suite's own log, which scripts/test.sh reads the skip reasons from, must stay whole.
with tempfile.TemporaryDirectory() as listing_dir:
    with open(os.path.join(listing_dir, "CTestTestfile.cmake"), "w", encoding="utf-8") as file:
        file.write("subdirs([==[%s]==])\n" % os.path.abspath(build))
    listing = subprocess.run([ctest, "--test-dir", listing_dir, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True).stdout
names = [test["name"] for test in json.loads(listing)["tests"]]

# What GoogleTest prints of a parameter it has no printer for: "N-byte object <..>" or an
# address; "#" starts the value it appends.
bytes_or_address = re.compile(r"GetParam\(\)|TypeParam|#|-byte object|\b0x[0-9a-fA-F]{6,}\b")
failures = []
for name in names:
    if bytes_or_address.search(name):
        failures.append(f"{name[:120]}...: carries its parameter's value")
    elif len(name) > LONGEST:
        failures.append(f"{name[:120]}...: {len(name)} characters (at most {LONGEST})")

# A plain gtest_discover_tests would bring the values back.
for folder, dirs, files in os.walk(source):
    dirs[:] = [d for d in dirs if d not in (".git", "build") and not d.startswith("build-")]
    for file_name in files:
        if file_name != "CMakeLists.txt" and not file_name.endswith(".cmake"):
            continue
        path = os.path.join(folder, file_name)
        relative = os.path.relpath(path, source)
        if relative == os.path.join("cmake", "RavelinDefaults.cmake"):
            continue
        with open(path, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                if re.match(r"\s*gtest_discover_tests\s*\(", line):
                    failures.append(f"{relative}:{number}: gtest_discover_tests: "
                                    "use ravelin_discover_tests")

for failure in failures:
    print("FAIL:", failure)
if not names:
    failures.append("no tests listed")
    print("FAIL: ctest lists no tests in", build)
if not failures:
    longest = max(names, key=len)
    print(f"{len(names)} test names, none with a parameter's value; the longest has "
          f"{len(longest)} characters: {longest}")
sys.exit(1 if failures else 0)
