#!/usr/bin/python3
"""What an install puts where: `cmake --install` into a prefix of its own and
the Debian package of the same build.

Both hold the manual page in English (man/man1/zins.1.gz) and in German
(man/de/man1/zins.1.gz), and zins-plan with its manual page. Only the package holds the lintian override
(share/lintian/overrides/zins), which is for Debian's package checks and has
no place in ~/.local or /usr/local; lintian then finds nothing in the package
(the manual pages' markup included).

  install_test.py --build-dir BUILD
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

MANUAL_PAGES = ["share/man/man1/zins.1.gz", "share/man/de/man1/zins.1.gz", "share/man/man1/zins-plan.1.gz",
                "share/man/de/man1/zins-plan.1.gz",
                "bin/zins-plan"]
LINTIAN_OVERRIDE = "share/lintian/overrides/zins"


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    build = os.path.abspath(parser.parse_args().build_dir)
    work = tempfile.mkdtemp(prefix="zins-install-test-")
    problems = []
    try:
        prefix = os.path.join(work, "prefix")
        run(["cmake", "--install", build, "--prefix", prefix])
        installed = {os.path.relpath(os.path.join(top, name), prefix)
                     for top, _, names in os.walk(prefix) for name in names}
        problems += [f"cmake --install lacks {path}" for path in MANUAL_PAGES if path not in installed]
        if LINTIAN_OVERRIDE in installed:
            problems.append(f"cmake --install puts {LINTIAN_OVERRIDE} into the prefix")

        run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", os.path.join(work, "deb")])
        debs = glob.glob(os.path.join(work, "deb", "*.deb"))
        if len(debs) != 1:
            sys.exit(f"cpack made {debs}, not one .deb")
        packaged = {line.split()[-1].removeprefix("./usr/")
                    for line in run(["dpkg-deb", "-c", debs[0]]).splitlines()}
        problems += [f"the .deb lacks usr/{path}" for path in MANUAL_PAGES + [LINTIAN_OVERRIDE] if path not in packaged]
        if shutil.which("lintian"):
            found = subprocess.run(["lintian", "-I", "--pedantic", debs[0]], capture_output=True, text=True,
                                   timeout=300)
            if found.returncode != 0 or found.stdout.strip():
                problems.append(f"lintian finds ({found.returncode}):\n{found.stdout}{found.stderr}")
        else:
            print("note: lintian is missing (./dev.sh test installs it): the package is not checked by it")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
