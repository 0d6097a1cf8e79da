#!/usr/bin/python3
"""Paired whole-process runs: each command in turn, RUNS rounds, so that every command meets the
same machine load. Prints, per command, the median and best wall time, the median CPU time (user
and system, which a loaded machine changes less than the wall time) and the median minor page
faults (from wait4's resource usage of the child alone). Peak memory is not given: the child's
high-water mark counts this Python's own pages, which it shares until exec; /usr/bin/time -f %M
gives it.

    runs.py [--runs N] [--cwd DIR] -- LABEL=COMMAND [LABEL=COMMAND ...]

Each COMMAND is split by the shell's rules (shlex); its output is dropped."""
import argparse
import os
import shlex
import statistics
import sys
import time


def run_once(argv, cwd):
    devnull = os.open(os.devnull, os.O_RDWR)
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                        (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    end = time.perf_counter_ns()
    os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {shlex.join(argv)}")
    return (end - start) / 1e6, usage.ru_minflt, (usage.ru_utime + usage.ru_stime) * 1e3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--cwd", default=None)
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()
    if args.cwd:
        os.chdir(args.cwd)
    commands = []
    for spec in args.commands:
        label, _, command = spec.partition("=")
        commands.append((label, shlex.split(command)))
    results = {label: [] for label, _ in commands}
    for label, argv in commands:  # one round not counted: files cached, caches warm
        run_once(argv, args.cwd)
    for _ in range(args.runs):
        for label, argv in commands:
            results[label].append(run_once(argv, args.cwd))
    width = max(len(label) for label, _ in commands)
    for label, _ in commands:
        runs = results[label]
        ms = [r[0] for r in runs]
        cpu = statistics.median(r[2] for r in runs)
        print(f"{label:<{width}}  {statistics.median(ms):7.2f} ms median, {min(ms):7.2f} best;"
              f" CPU {cpu:7.2f} ms median;"
              f" {statistics.median(r[1] for r in runs):6.0f} minor faults")


main()
