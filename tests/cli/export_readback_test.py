#!/usr/bin/python3
"""`ombrax-cli export` from outside: the workbook of a restarted tab-separated log and of a CSV
log across a change of the clocks, read back by pandas (openpyxl) and by LibreOffice Calc in
de-DE and en-US (where it is installed): every value and every time to the millisecond, the
figures of each run, one chart series a run; and a failed export leaves nothing behind.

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
    print("both workbooks read back right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
