"""AddArray of 1,000,000 doubles from Python: a list, a tuple, array('d') and a numpy array.

Run with the module built: PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_addarray.py
Prints the median of several runs per source in milliseconds; compare with BM_AddXYsInCpp of
bench_automation (the target: a buffer object costs at most three times the C++ block add).
"""
import array
import statistics
import time

import kivplot as kv

COUNT = 1_000_000
ROUNDS = 9


def median_ms(series, source):
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        series.AddArray(COUNT, source)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def main():
    chart = kv.Chart()
    chart.AutoRepaint = False
    series = chart.Series(chart.AddSeries(kv.scLine))
    values = [(i * 7919) % 1000 * 0.25 for i in range(COUNT)]
    sources = {"list": values, "tuple": tuple(values), "array('d')": array.array("d", values)}
    try:
        import numpy

        sources["numpy float64"] = numpy.array(values)
    except ImportError:
        pass
    for name, source in sources.items():
        print(f"{name:15} {median_ms(series, source):8.2f} ms")


if __name__ == "__main__":
    main()
