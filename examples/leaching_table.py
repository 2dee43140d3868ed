#!/usr/bin/env python3
"""Runs from a description file, calculated, as a table sorted by leaching.

Makes the runs the Runs Wizard makes from the choices in DESCRIPTION (see
runs.ini), calculates them with several engines at once, reads the project
summary as JSON and writes one CSV row per run, the highest leaching first.

    leaching_table.py [--kvbatch PATH] [--jobs N] DATABASE DESCRIPTION TABLE.csv

Only the Python standard library is used.
"""
import argparse
import csv
import json
import subprocess
import sys


def kvbatch(program, *arguments):
    """Runs kvbatch with JSON output; returns its exit code, standard output
    and the messages it wrote to standard error (one JSON object a line)."""
    done = subprocess.run([program, "--yes", "--format", "json", *arguments],
                          capture_output=True, text=True)
    messages = [json.loads(line) for line in done.stderr.splitlines() if line.strip()]
    return done.returncode, done.stdout, messages


def check(result, what):
    code, output, messages = result
    if code != 0:
        errors = [m["error"] for m in messages if "error" in m] or ["exit code %d" % code]
        sys.exit("%s failed: %s" % (what, "; ".join(errors)))
    return output


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("database")
    parser.add_argument("description")
    parser.add_argument("table")
    parser.add_argument("--kvbatch", default="kvbatch", help="the kvbatch program")
    parser.add_argument("--jobs", type=int, default=2, help="engines at the same time")
    args = parser.parse_args()

    created = json.loads(check(kvbatch(args.kvbatch, "create-runs", args.database, args.description),
                               "create-runs"))
    run_ids = [str(run["runId"]) for run in created]
    print("created runs", ", ".join(run_ids), file=sys.stderr)

    # calculate streams one object per run as each one ends; a failed run is
    # reported and left out of the table, the others go on.
    code, output, _ = kvbatch(args.kvbatch, "calculate", "--jobs", str(args.jobs), args.database, *run_ids)
    for line in output.splitlines():
        run = json.loads(line)
        if run["outcome"] != "success":
            print("run %d: %s: %s" % (run["runId"], run["outcome"], run["message"]), file=sys.stderr)
    if code not in (0, 1):
        sys.exit("calculate stopped with exit code %d" % code)

    # The project the runs went into, from the list of runs.
    listing = json.loads(check(kvbatch(args.kvbatch, "runs", args.database), "runs"))
    project = next(row["PROJECTID"] for row in listing if row["RUNID"] == created[0]["runId"])

    summary = json.loads(check(kvbatch(args.kvbatch, "summary", args.database, str(project)), "summary"))
    if not summary["resultColumns"]:
        sys.exit("the project summary holds no results")
    leaching = summary["resultColumns"][0]  # PEC_<substance>: the leaching concentration
    runs = sorted(summary["runs"], key=lambda run: run[leaching], reverse=True)

    columns = ["RUN_ID", "LOCATION", "CROP_CALENDAR", "SOIL_TYPE", "SUBSTANCE", leaching]
    with open(args.table, "w", newline="") as table:
        writer = csv.writer(table)
        writer.writerow(columns)
        for run in runs:
            writer.writerow([run[column] for column in columns])
    print("%d runs of project %d written to %s" % (len(runs), project, args.table), file=sys.stderr)


if __name__ == "__main__":
    main()
