#!/usr/bin/python3
"""Runs the README's recipes for reading logs, word for word, on a restarted tab-separated log
and on a CSV log across a change of the clocks, and opens both in LibreOffice Calc as the README
says (where LibreOffice is installed): every entry must land in its columns with its value.

Usage: log_readers_test.py README.md FIXTURES_FOLDER
Exit 77 (skipped) where pandas is missing.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

RESTARTED_ENTRIES = [("10:00:00", 25.062), ("10:00:01", 0.0), ("11:00:00", -0.5)]
CLOCK_CHANGE_TEMPERATURES = [25.062, -0.5, 0.5, 25.062, 255.969]


def recipes(readme):
    """The Python blocks of the README marked '<!-- recipe: NAME -->', by name."""
    with open(readme, encoding="utf-8") as file:
        text = file.read()
    found = dict(re.findall(r"<!-- recipe: ([\w-]+) -->\n```python\n(.*?)```", text, re.S))
    for name in ("xls-pandas", "xls-csv-module", "csv-pandas", "csv-module"):
        assert name in found, f"the README has no recipe {name}"
    return found


def run_recipe(code, fixture, name, folder):
    """Runs a recipe in a folder where the log it names is `fixture`; its variables."""
    shutil.copy(fixture, os.path.join(folder, name))
    here = os.getcwd()
    os.chdir(folder)
    try:
        variables = {}
        exec(compile(code, name, "exec"), variables)
        return variables
    finally:
        os.chdir(here)


def check_python(readme, fixtures, folder):
    found = recipes(readme)
    restarted = os.path.join(fixtures, "restarted_log.xls")
    clock_change = os.path.join(fixtures, "clock_change.csv")

    entries = run_recipe(found["xls-csv-module"], restarted, "run.xls", folder)["entries"]
    assert entries == RESTARTED_ENTRIES, f"csv module, tab log: {entries}"

    rows = run_recipe(found["csv-module"], clock_change, "day.csv", folder)["rows"]
    assert [float(row["temperature_c"]) for row in rows] == CLOCK_CHANGE_TEMPERATURES, rows
    assert len({row["run"] for row in rows}) == 2, "two runs"

    try:
        import pandas  # noqa: F401
    except ImportError:
        print("pandas is missing (Debian: python3-pandas): skipped")
        return False

    log = run_recipe(found["xls-pandas"], restarted, "run.xls", folder)["log"]
    read = list(zip(log["Time"], log["Temp (\u00b0C)"]))
    assert read == RESTARTED_ENTRIES, f"pandas, tab log: {read}"

    variables = run_recipe(found["csv-pandas"], clock_change, "day.csv", folder)
    log = variables["log"]
    assert list(log["temperature_c"]) == CLOCK_CHANGE_TEMPERATURES, log
    assert str(log["time_utc"].dtype).startswith("datetime64"), log.dtypes
    assert log["time_utc"].is_monotonic_increasing, "one zone: no jump at the change"
    assert log["run"].nunique() == 2
    assert list(log["word"]) == [0x0322, 0x3FF0, 0x0010, 0x0322, 0x1FFF]
    assert len(variables["means"].dropna()) == 3, variables["means"]  # 00:50, 01:00, 01:30
    return True


def calc_cells(source, folder, locale, filter_options=None):
    """The cells LibreOffice Calc reads from `source` in `locale`, through openpyxl."""
    import openpyxl
    profile = os.path.join(folder, "profile-" + locale)
    command = ["soffice", "-env:UserInstallation=file://" + profile, "--headless"]
    if filter_options:
        command.append("--infilter=CSV:" + filter_options)
    out = os.path.join(folder, "calc-" + locale)
    command += ["--convert-to", "xlsx", "--outdir", out, source]
    environment = dict(os.environ, LANG=locale + ".UTF-8", LC_ALL=locale + ".UTF-8")
    subprocess.run(command, check=True, capture_output=True, timeout=300, env=environment)
    name = os.path.splitext(os.path.basename(source))[0] + ".xlsx"
    sheet = openpyxl.load_workbook(os.path.join(out, name)).active
    return [[cell.value for cell in row] for row in sheet.iter_rows()]


def check_calc(fixtures, folder):
    if shutil.which("soffice") is None:
        print("LibreOffice is missing (Debian: libreoffice-calc-nogui): Calc not checked")
        return
    # The tab log through the text import as the README describes it: Windows-1252, TAB only,
    # "Detect special numbers" ticked, the Temp column as "US English" (column format 10).
    tab_log = os.path.join(folder, "run.csv")
    shutil.copy(os.path.join(fixtures, "restarted_log.xls"), tab_log)
    for locale, language in (("de_DE", "1031"), ("en_US", "1033")):
        rows = calc_cells(tab_log, folder, locale, "9,34,MS_1252,1,1/1/2/10," + language +
                          ",false,true")
        entries = [(row[0].strftime("%H:%M:%S"), row[1]) for row in rows[1:]
                   if isinstance(row[0], datetime.time)]
        assert entries == RESTARTED_ENTRIES, f"Calc, tab log, {locale}: {rows}"
    # The CSV log opened with Calc's defaults: the UTC times and the runs are dates and times.
    csv_log = os.path.join(fixtures, "clock_change.csv")
    for locale in ("de_DE", "en_US"):
        rows = calc_cells(csv_log, folder, locale)
        for row in rows[1:]:
            assert isinstance(row[0], datetime.datetime), f"Calc, CSV, {locale}: {row}"
            assert isinstance(row[4], datetime.datetime), f"Calc, CSV, {locale}: {row}"
        assert rows[1][0] == datetime.datetime(2026, 3, 29, 0, 59, 59), rows[1]
    print("LibreOffice Calc reads both logs as the README says")


def main():
    readme, fixtures = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="ombrax_log_readers_") as folder:
        if not check_python(readme, fixtures, folder):
            return 77
        check_calc(fixtures, folder)
    print("every recipe reads every entry right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
