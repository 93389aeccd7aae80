#!/usr/bin/python3
"""`ombrax-cli export` from outside: the workbook of a restarted tab-separated log and of a CSV
log across a change of the clocks, read back by pandas (openpyxl) and by LibreOffice Calc in
de-DE and en-US (where it is installed): every value and every time to the millisecond, the
figures of each run, one chart series a run; a failed export leaves nothing behind; a log longer
than a worksheet goes on a second sheet with the figures over the whole; a run or a span of time
chosen; a torn last line left out with a warning; dates checked as usage.

Usage: export_readback_test.py PATH/TO/ombrax-cli FIXTURES_FOLDER
Exit 77 (skipped) where pandas or openpyxl is missing.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

D = datetime.datetime


def ms(stamp):
    """A time to the millisecond, as spreadsheets keep it (a day's fraction)."""
    stamp = stamp.to_pydatetime() if hasattr(stamp, "to_pydatetime") else stamp
    return stamp.replace(microsecond=round(stamp.microsecond / 1000) * 1000 % 1000000) + \
        datetime.timedelta(seconds=1 if stamp.microsecond >= 999500 else 0)


TAB = {  # restarted_log.xls, dated 2026-12-14 and 2026-12-20
    "columns": ["Time", "Temperature (\u00b0C)", "Run"],
    "rows": [[D(2026, 12, 14, 10, 0, 0), 25.062, 1], [D(2026, 12, 14, 10, 0, 1), 0.0, 1],
             [D(2026, 12, 20, 11, 0, 0), -0.5, 2]],
    "figures": [[1, 2, D(2026, 12, 14, 10, 0, 0), D(2026, 12, 14, 10, 0, 1), 0.0, 25.062],
                [2, 1, D(2026, 12, 20, 11, 0, 0), D(2026, 12, 20, 11, 0, 0), -0.5, -0.5]],
}
CSV = {  # clock_change.csv
    "columns": ["Time (UTC)", "Local time", "Temperature (\u00b0C)", "Register", "Run"],
    "rows": [[D(2026, 3, 29, 0, 59, 59), D(2026, 3, 29, 1, 59, 59), 25.062, "0x0322", 1],
             [D(2026, 3, 29, 0, 59, 59, 500000), D(2026, 3, 29, 1, 59, 59, 500000), -0.5,
              "0x3FF0", 1],
             [D(2026, 3, 29, 1, 0, 0), D(2026, 3, 29, 3, 0, 0), 0.5, "0x0010", 1],
             [D(2026, 3, 29, 1, 0, 0, 500000), D(2026, 3, 29, 3, 0, 0, 500000), 25.062,
              "0x0322", 1],
             [D(2026, 3, 29, 1, 30, 0), D(2026, 3, 29, 3, 30, 0), 255.969, "0x1FFF", 2]],
    "figures": [[1, 4, D(2026, 3, 29, 0, 59, 59), D(2026, 3, 29, 1, 0, 0, 500000), -0.5, 25.062],
                [2, 1, D(2026, 3, 29, 1, 30), D(2026, 3, 29, 1, 30), 255.969, 255.969]],
}


def same(value, expected):
    if isinstance(expected, D):
        return ms(value) == expected
    if isinstance(expected, float):
        return abs(float(value) - expected) < 1e-12
    return value == expected


def check_rows(what, rows, expected):
    assert list(rows[0]) == expected["columns"], f"{what}: {rows[0]}"
    assert len(rows) - 1 == len(expected["rows"]), f"{what}: {rows}"
    for row, want in zip(rows[1:], expected["rows"]):
        assert all(same(v, w) for v, w in zip(row, want)), f"{what}: {row} != {want}"


def check_figures(what, rows, expected):
    for row, want in zip(rows[1:], expected["figures"]):
        assert all(same(v, w) for v, w in zip(row, want)), f"{what}: {row} != {want}"


def sheets_by_openpyxl(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    return {name: [[cell.value for cell in row] for row in book[name].iter_rows()]
            for name in book.sheetnames}, book


def main():
    # The fixtures' folder, then the program's command (under an emulator for another system).
    fixtures, program = sys.argv[1], sys.argv[2:]
    try:
        import openpyxl  # noqa: F401
        import pandas as pd
    except ImportError:
        print("pandas or openpyxl is missing (Debian: python3-pandas python3-openpyxl): skipped")
        return 77
    with tempfile.TemporaryDirectory(prefix="ombrax_export_") as folder:
        cases = [("tab", os.path.join(fixtures, "restarted_log.xls"),
                  ["--date", "2026-12-14", "--date", "2026-12-20"], TAB),
                 ("csv", os.path.join(fixtures, "clock_change.csv"), [], CSV)]
        for name, log, dates, expected in cases:
            out = os.path.join(folder, name + ".xlsx")
            # Names relative to the folder, so that they mean the same to a program under Wine.
            result = subprocess.run([*program, "export", os.path.relpath(log, folder),
                                     name + ".xlsx", *dates], capture_output=True, text=True,
                                    timeout=60, cwd=folder)
            assert result.returncode == 0, result.stderr
            # pandas, as a user would read it.
            frame = pd.read_excel(out, sheet_name="Entries")
            check_rows("pandas " + name, [list(frame.columns)] + frame.values.tolist(), expected)
            figures = pd.read_excel(out, sheet_name="Figures")
            check_figures("pandas " + name, [list(figures.columns)] + figures.values.tolist(),
                          expected)
            sheets, book = sheets_by_openpyxl(out)
            assert book["Entries"].freeze_panes == "A2", "the header stays in view"
            # LibreOffice Calc: the workbook opened and saved again, in two locales.
            if shutil.which("soffice") is None:
                continue
            for locale in ("de_DE", "en_US"):
                saved = os.path.join(folder, locale)
                subprocess.run(["soffice", "-env:UserInstallation=file://" +
                                os.path.join(folder, "profile-" + locale), "--headless",
                                "--convert-to", "xlsx", "--outdir", saved, out], check=True,
                               capture_output=True, timeout=300,
                               env=dict(os.environ, LANG=locale + ".UTF-8",
                                        LC_ALL=locale + ".UTF-8"))
                calc, _ = sheets_by_openpyxl(os.path.join(saved, name + ".xlsx"))
                check_rows(f"Calc {locale} {name}", calc["Entries"], expected)
                check_figures(f"Calc {locale} {name}", calc["Figures"], expected)
        # The chart: one series a run.
        import zipfile
        with zipfile.ZipFile(os.path.join(folder, "csv.xlsx")) as archive:
            chart = archive.read("xl/charts/chart1.xml").decode()
        assert chart.count("<c:ser>") == 2, "one series a run"
        # A run's series spans its rows exactly: three entries are rows 2 to 4, not the header.
        with open(os.path.join(folder, "three.csv"), "w", newline="") as three:
            three.write("time_utc,time_local,temperature_c,register,run\r\n")
            for second in range(3):
                three.write(f"2027-01-02T09:00:0{second}.000,2027-01-02T10:00:0{second}.000+01:00,"
                            f"25.062,0x0322,2027-01-02T09:00:00.000\r\n")
        result = subprocess.run([*program, "export", "three.csv", "three.xlsx"],
                                capture_output=True, text=True, timeout=60, cwd=folder)
        assert result.returncode == 0, result.stderr
        with zipfile.ZipFile(os.path.join(folder, "three.xlsx")) as archive:
            chart = archive.read("xl/charts/chart1.xml").decode()
        assert "$A$2:$A$4" in chart and "$C$2:$C$4" in chart, chart

        # A log in °F with a calibration: exported in °F its values are the log's own, in °C
        # they are the same temperatures; stats says the log was calibrated.
        result = subprocess.run([*program, "--board", "sim", "--unit", "F", "--calibration",
                                 "25=25.5", "log", "warm ü.csv", "--count", "3", "--delay", "20ms"],
                                capture_output=True, text=True, timeout=60, cwd=folder)
        assert result.returncode == 0, result.stderr
        import csv as csv_module
        with open(os.path.join(folder, "warm ü.csv"), newline="") as logged:
            rows = list(csv_module.DictReader(logged))
        assert list(rows[0])[2] == "temperature_f" and list(rows[0])[-1] == "calibration", rows[0]
        fahrenheit = [float(row["temperature_f"]) for row in rows]
        for unit, values in (("F", fahrenheit), ("C", [(f - 32) / 1.8 for f in fahrenheit])):
            name = f"warm {unit}.xlsx"
            result = subprocess.run([*program, "--unit", unit, "export", "warm ü.csv", name],
                                    capture_output=True, text=True, timeout=60, cwd=folder)
            assert result.returncode == 0, result.stderr
            sheets, _ = sheets_by_openpyxl(os.path.join(folder, name))
            column = 2
            assert sheets["Entries"][0][column] == f"Temperature (°{unit})", sheets["Entries"][0]
            got = [row[column] for row in sheets["Entries"][1:]]
            assert all(abs(g - w) < 0.0006 for g, w in zip(got, values)), (unit, got, values)
        result = subprocess.run([*program, "--unit", "F", "stats", "warm ü.csv", "--format",
                                 "json"], capture_output=True, text=True, timeout=60, cwd=folder)
        import json
        figures = json.loads(result.stdout)
        assert figures["calibrated"] is True, figures
        assert abs(figures["all"]["mean_f"] - sum(fahrenheit) / 3) < 0.001, figures

        # A log that cannot be exported leaves nothing behind, and an earlier workbook stays.
        out = os.path.join(folder, "tab.xlsx")
        before = open(out, "rb").read()
        result = subprocess.run([*program, "export",
                                 os.path.relpath(os.path.join(fixtures, "restarted_log.xls"),
                                                 folder),
                                 "tab.xlsx", "--date", "2026-12-14"], capture_output=True,
                                text=True, timeout=60, cwd=folder)
        assert result.returncode == 3, result
        assert "has no date" in result.stderr, result.stderr
        assert open(out, "rb").read() == before
        assert sorted(os.listdir(folder)) == sorted(
            n for n in os.listdir(folder) if not n.endswith(".partial"))
        parts_and_torn_lines(program, fixtures, folder, pd)
        tab_log_across_a_change_of_the_clocks(program, folder, pd)
        longer_than_a_sheet(program, folder)
        letters_beyond_ascii(program, fixtures, folder, pd)
    print("both workbooks read back right")
    return 0


def export(program, folder, *arguments):
    return subprocess.run([*program, "export", *arguments], capture_output=True, text=True,
                          timeout=300, cwd=folder)


def parts_and_torn_lines(program, fixtures, folder, pd):
    log = os.path.relpath(os.path.join(fixtures, "clock_change.csv"), folder)
    result = export(program, folder, log, "run2.xlsx", "--run", "2")
    assert result.returncode == 0, result.stderr
    assert len(pd.read_excel(os.path.join(folder, "run2.xlsx"), sheet_name="Entries")) == 1
    # Local times, as the rows show them (the clocks went forward at 02:00).
    result = export(program, folder, log, "span.xlsx", "--from", "2026-03-29 01:59:59.500",
                    "--to", "2026-03-29 03:00:00")
    assert result.returncode == 0, result.stderr
    span = pd.read_excel(os.path.join(folder, "span.xlsx"), sheet_name="Entries")
    assert list(span["Temperature (\u00b0C)"]) == [-0.5, 0.5], span
    figures = pd.read_excel(os.path.join(folder, "span.xlsx"), sheet_name="Figures")
    assert list(figures["Run"]) == [1, "All"] and list(figures["Entries"]) == [2, 2], figures
    result = export(program, folder, log, "utc.xlsx", "--from", "2026-03-29 01:00:00Z")
    assert result.returncode == 0 and len(
        pd.read_excel(os.path.join(folder, "utc.xlsx"), sheet_name="Entries")) == 3, result.stderr
    result = export(program, folder, log, "none.xlsx", "--run", "3")
    assert result.returncode == 3 and "no entry of the log is in the part" in result.stderr
    # A log cut off by a power failure: all but its last line.
    with open(os.path.join(fixtures, "clock_change.csv"), "rb") as file:
        whole = file.read()
    with open(os.path.join(folder, "torn.csv"), "wb") as file:
        file.write(whole + b"2026-03-29T01:30:01.000,2026-03-29T03:3")
    result = export(program, folder, "torn.csv", "torn.xlsx")
    assert result.returncode == 0, result.stderr
    assert result.stderr.endswith("line 7 is cut short (the log ends within it, as after a power "
                                  "failure); it is left out\n") and result.stderr.count("\n") == 1, \
        result.stderr
    assert len(pd.read_excel(os.path.join(folder, "torn.xlsx"), sheet_name="Entries")) == 5
    # A log of interval summaries: their columns in the sheet, the figures' extremes from them.
    with open(os.path.join(folder, "summaries.csv"), "wb") as file:
        file.write(b"time_utc,time_local,temperature_c,register,run,minimum_c,maximum_c,readings,"
                   b"sd_c\r\n"
                   b"2027-01-02T09:00:01.000,2027-01-02T10:00:01.000+01:00,25.25,0x0330,"
                   b"2027-01-02T09:00:00.000,25,25.5,20,0.25\r\n"
                   b"2027-01-02T09:00:02.000,2027-01-02T10:00:02.000+01:00,25.5,0x0330,"
                   b"2027-01-02T09:00:00.000,24.75,26,19,0.5\r\n")
    result = export(program, folder, "summaries.csv", "summaries.xlsx")
    assert result.returncode == 0, result.stderr
    entries = pd.read_excel(os.path.join(folder, "summaries.xlsx"), sheet_name="Entries")
    assert list(entries.columns)[5:] == ["Minimum (\u00b0C)", "Maximum (\u00b0C)", "Readings",
                                         "Standard deviation (\u00b0C)"], entries.columns
    assert list(entries["Readings"]) == [20, 19], entries
    figures = pd.read_excel(os.path.join(folder, "summaries.xlsx"), sheet_name="Figures")
    assert figures["Minimum (\u00b0C)"][0] == 24.75 and figures["Maximum (\u00b0C)"][0] == 26.0
    # Dates are usage: a day not in the calendar, or a date for a CSV log.
    tab = os.path.relpath(os.path.join(fixtures, "restarted_log.xls"), folder)
    for arguments in ([tab, "a.xlsx", "--date", "2027-02-30", "--date", "2026-12-20"],
                      [tab, "a.xlsx", "--date", "1900-02-29", "--date", "2026-12-20"],
                      [log, "a.xlsx", "--date", "2026-03-29"],
                      [log, "a.xlsx", "--from", "2026-03-29 25:00"],
                      [log, "a.xlsx", "--from", "2026-03-30", "--to", "2026-03-29"]):
        result = export(program, folder, *arguments)
        assert result.returncode == 2 and result.stderr.count("\n") == 1, (arguments, result)
    result = export(program, folder, tab, "leap.xlsx", "--date", "2000-02-29", "--date",
                    "2026-12-20")
    assert result.returncode == 0, result.stderr


def tab_log_across_a_change_of_the_clocks(program, folder, pd):
    """The clocks went back at 03:00 on 2027-10-31 in Berlin: the hour shown twice stays on its
    day, and the gaps are the time between entries, not the clock's jump."""
    with open(os.path.join(folder, "autumn.xls"), "wb") as file:
        file.write(b"Time\tTemp (\xb0C)\r\n02:59:58\t 25.062\r\n02:59:59\t 25.062\r\n"
                   b"02:00:00\t 25.5\r\n02:00:01\t 25.5\r\n")
    if len(program) > 1:
        print("--zone is not taken on Windows (the machine's zone is used): not tested there")
        return
    if not os.path.exists("/usr/share/zoneinfo/Europe/Berlin"):
        print("no zone rules here (Debian: tzdata): the change of the clocks not tested")
        return
    result = export(program, folder, "autumn.xls", "autumn.xlsx", "--date", "2027-10-31",
                    "--zone", "Europe/Berlin")
    assert result.returncode == 0 and result.stderr == "", result.stderr
    figures = pd.read_excel(os.path.join(folder, "autumn.xlsx"), sheet_name="Figures")
    assert ms(figures["End"][0]) == D(2027, 10, 31, 2, 0, 1), figures
    assert figures["Largest gap (s)"][0] == 1.0, figures
    # Without the zone's rules (UTC has none), the step back is told and taken as midnight.
    result = export(program, folder, "autumn.xls", "utc.xlsx", "--date", "2027-10-31",
                    "--zone", "UTC")
    assert result.returncode == 0 and "no change of the clocks explains" in result.stderr, \
        result.stderr
    result = export(program, folder, "autumn.xls", "x.xlsx", "--date", "2027-10-31", "--zone",
                    "Mars/Olympus")
    assert result.returncode == 2 and "not a time zone" in result.stderr, result.stderr


def longer_than_a_sheet(program, folder):
    """1,048,577 entries: a worksheet's 1,048,575, then two on "Entries 2"; the figures over all."""
    import re
    import zipfile
    count = 1_048_577
    with open(os.path.join(folder, "long.csv"), "w", newline="") as file:
        file.write("time_utc,time_local,temperature_c,register,run\r\n")
        start = D(2027, 1, 1)
        rows = []
        for index in range(count):
            stamp = (start + datetime.timedelta(seconds=index)).strftime("%Y-%m-%dT%H:%M:%S")
            rows.append(f"{stamp}.000,{stamp}.000+00:00,25.062,0x0322,2027-01-01T00:00:00.000\r\n")
        file.write("".join(rows))
    result = export(program, folder, "long.csv", "long.xlsx")
    assert result.returncode == 0, result.stderr
    with zipfile.ZipFile(os.path.join(folder, "long.xlsx")) as archive:
        names = re.findall(r'<sheet name="([^"]+)"', archive.read("xl/workbook.xml").decode())
        assert names == ["Entries", "Entries 2", "Figures"], names
        second = archive.read("xl/worksheets/sheet2.xml").decode()
        assert second.count("<row ") == 3, "the header and two entries"
        figures = archive.read("xl/worksheets/sheet3.xml").decode()
        assert f"<v>{count}</v>" in figures, "the figures count every entry"
        chart = archive.read("xl/charts/chart1.xml").decode()
        assert chart.count("<c:ser>") == 2 and "'Entries 2'" in chart, "the run on both sheets"


def letters_beyond_ascii(program, fixtures, folder, pd):
    """A folder and names in letters beyond ASCII, some outside every Windows ANSI code page but
    one: the log read, the workbook written under its own name, nothing else left there."""
    place = os.path.join(folder, "Messungen \u00d6 \u042e\u043b\u0438\u044f")
    os.mkdir(place)
    shutil.copy(os.path.join(fixtures, "clock_change.csv"), os.path.join(place, "l\u00e4uft.csv"))
    relative = os.path.relpath(place, folder)
    result = export(program, folder, os.path.join(relative, "l\u00e4uft.csv"),
                    os.path.join(relative, "J\u00fcrgen \u0436.xlsx"))
    assert result.returncode == 0, result.stderr
    assert sorted(os.listdir(place)) == ["J\u00fcrgen \u0436.xlsx", "l\u00e4uft.csv"], \
        os.listdir(place)
    frame = pd.read_excel(os.path.join(place, "J\u00fcrgen \u0436.xlsx"), sheet_name="Entries")
    check_rows("letters beyond ASCII", [list(frame.columns)] + frame.values.tolist(), CSV)


if __name__ == "__main__":
    sys.exit(main())
