#!/usr/bin/python3
"""Reads a restarted log as the README tells users to, with Python's csv module and with pandas,
and checks that every entry lands in the Time and Temp columns with its value.

Usage: read_restarted_log.py LOG "hh:mm:ss=value" ...   (the entries the log holds, in order)
Exit 77 (skipped) where pandas is missing.
"""
import csv
import sys


def main():
    path, expected = sys.argv[1], [entry.split("=") for entry in sys.argv[2:]]
    expected = [(time, float(value)) for time, value in expected]

    # The csv module: rows of an entry have the time and the temperature; the restart rows
    # carry "Restart" in the fourth column and no time.
    with open(path, newline="", encoding="cp1252") as log_file:
        rows = [row for row in csv.reader(log_file, delimiter="\t") if row]
    assert rows[0] == ["Time", "Temp (\u00b0C)"], rows[0]
    entries = [(row[0], float(row[1])) for row in rows[1:] if row[0]]
    restarts = [row for row in rows[1:] if not row[0]]
    assert entries == expected, f"csv module: {entries} != {expected}"
    assert all(row == ["", "", "", "Restart"] for row in restarts), restarts

    try:
        import pandas as pd
    except ImportError:
        print("pandas is missing (Debian: python3-pandas): skipped")
        return 77
    # The README's recipe, word for word.
    log = pd.read_csv(path, sep="\t", encoding="cp1252", usecols=[0, 1],
                      dtype={"Time": str}).dropna()
    read = list(zip(log["Time"], log["Temp (\u00b0C)"]))
    assert read == expected, f"pandas: {read} != {expected}"
    print(f"{len(read)} entries read right by the csv module and by pandas")
    return 0


if __name__ == "__main__":
    sys.exit(main())
