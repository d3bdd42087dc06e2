#!/usr/bin/python3
"""Kills the table engine with SIGKILL at random moments and checks each time.

Run by hand (not part of ctest or .ci/run), after building the benchmarks:

    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARN_BUILD_BENCH=ON -DVARN_BUILD_TESTS=OFF
    cmake --build build-bench -j2 --target crash_engine
    /usr/bin/python3 bench/crash/kill_engine.py build-bench/bench/crash_engine [TRIALS]

A table with six indexes and a memo field is made under TMPDIR. Each trial
runs `crash_engine run` (appends, key changes, memo rewrites, index builds,
deletes and packs in random order; every second trial only the short changes),
kills it after a random 0.05 to 2 seconds,
then `crash_engine check` does what the next start does and checks the files
(see bench/crash_engine.cpp). The table carries over from trial to trial.
Prints one line per trial and a count per change in flight at the kill.
"""
import collections
import os
import random
import subprocess
import sys
import tempfile
import time

NAMES = {"A": "append with six indexes", "C": "key change", "M": "memo rewrite",
         "B": "index build", "D": "delete before a pack", "P": "pack with memos",
         "between changes": "between changes"}


def main():
    binary = os.path.abspath(sys.argv[1])
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(int(os.environ.get("SEED", "22")))
    data = tempfile.mkdtemp(prefix="varn_engine_kill_")
    subprocess.run([binary, "init", data], check=True)
    tally = collections.defaultdict(lambda: [0, 0, 0])  # trials, inconsistent, repaired
    for trial in range(1, trials + 1):
        # Every second trial runs the short changes only: builds and packs
        # take most of the time, so kills would hardly ever meet the others.
        mix = ["small"] if trial % 2 else []
        p = subprocess.Popen([binary, "run", data, str(rng.randrange(1 << 30))] + mix,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        delay = rng.uniform(0.05, 2.0)
        time.sleep(delay)
        if p.poll() is not None:
            print("trial %d: the worker stopped by itself: %s" % (trial, p.stdout.read().decode()))
            sys.exit(1)
        p.kill()
        p.wait()
        out = subprocess.run([binary, "check", data], capture_output=True, text=True)
        scenario, repaired, result = (out.stdout.strip().split("\t") + ["", "", ""])[:3]
        row = tally[NAMES.get(scenario, scenario)]
        row[0] += 1
        row[1] += out.returncode != 0
        row[2] += int(repaired or 0) > 0
        print("trial %3d: killed after %.2f s during %s: %s%s" %
              (trial, delay, NAMES.get(scenario, scenario), result,
               " (repaired at the start)" if int(repaired or 0) else ""))
    print()
    print("| Change in flight at the kill | Trials | Repaired at the start | Inconsistent after |")
    print("|---|---|---|---|")
    bad = 0
    for name, (n, inconsistent, repaired) in sorted(tally.items()):
        print("| %s | %d | %d | %d |" % (name, n, repaired, inconsistent))
        bad += inconsistent
    print("\n%d trials, %d inconsistent; data in %s" % (trials, bad, data))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
