#!/usr/bin/env python3
"""A demonstration log for the viewer's pictures: a CSV log of interval summaries (one entry a
second, each the mean of 20 readings with their extremes), two runs of a few hours on a slow
drift with a step, the first with a 20-minute outage.

Usage: demo_log.py FILE
"""
import math
import random
import sys
import time


def stamp(seconds, offset=0):
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(seconds + offset)) + ".000"


def main():
    random.seed(36)
    start = 1798880400  # 2027-01-02T09:00:00Z, 10:00 local (UTC+1)
    with open(sys.argv[1], "w", newline="") as log:
        log.write("time_utc,time_local,temperature_c,register,run,"
                  "minimum_c,maximum_c,readings,sd_c\r\n")
        moment = start
        for run, seconds in ((0, 3 * 3600), (1, 2 * 3600)):
            run_start = stamp(moment)
            for second in range(seconds):
                if run == 0 and second == 5000:
                    moment += 1200  # the board was away
                hours = second / 3600.0
                settled = 30.0 - 5.0 * math.exp(-hours * 3.0) + 0.4 * math.sin(hours * 2.2)
                mean = settled + (1.5 if run == 1 and second > 2400 else 0.0)
                readings = [round((mean + random.gauss(0, 0.08)) * 32) / 32 for _ in range(20)]
                average = sum(readings) / len(readings)
                spread = math.sqrt(sum((r - average) ** 2 for r in readings) / 19)
                word = (round(readings[-1] * 32) << 3) & 0xFFFF
                log.write(f"{stamp(moment)},{stamp(moment, 3600)}+01:00,{average:.3f},"
                          f"0x{word:04X},{run_start},{min(readings):.3f},{max(readings):.3f},"
                          f"20,{spread:.3f}\r\n")
                moment += 1
            moment += 1800  # half an hour before the next run


if __name__ == "__main__":
    main()
