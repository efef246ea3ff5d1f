"""What scripts/check-batches and scripts/check-alone share: a compile command turned
into a parse of its file alone (-fsyntax-only), run for many commands at once."""
import os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))


def default_jobs():
    # One parse per core only while memory holds (scripts/build-jobs).
    return int(subprocess.run([os.path.join(HERE, "build-jobs")], capture_output=True, text=True,
                              check=True).stdout)


def parse_args(command, without_pch=False):
    """The command's arguments for a parse only: no output, dependency file, optimisation
    or sanitizers; without_pch drops the precompiled header as well, so that the file
    has to include what it uses."""
    args, skip, words = [], False, shlex.split(command)
    for i, arg in enumerate(words):
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF"):
            skip = True
        elif arg in ("-c", "-MD") or arg.startswith(("-O", "-g", "-fsanitize")):
            continue
        elif without_pch and arg == "-include" and "cmake_pch" in words[i + 1]:
            skip = True
        elif without_pch and arg == "-Winvalid-pch":
            continue
        else:
            args.append(arg)
    return args + ["-fsyntax-only"]


def errors_of(args, cwd, stdin=None):
    run = subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, text=True)
    return run.returncode, [line for line in run.stderr.splitlines() if " error: " in line]


def report(jobs, items, parse, noun):
    """Runs parse(item) -> (name, returncode, error lines) for every item, `jobs` at a
    time, lists the names that fail with their first errors and returns 1 if any did."""
    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for name, code, errors in pool.map(parse, items):
            if code:
                failed += 1
                print("FAIL", name, flush=True)
                for line in errors[:6]:
                    print("   ", line)
    print(f"{len(items)} {noun} parsed, {failed} failed")
    return 1 if failed else 0
