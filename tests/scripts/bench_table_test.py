#!/usr/bin/env python3
"""scripts/bench-table judges the installer's per-file unpacking beside tar only where tar's own
start is under 5 % of tar's time, whether the runner wrote its lines plain or coloured."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(os.environ.get("BENCH_TABLE", pathlib.Path(__file__).resolve().parents[2] / "scripts/bench-table"))
COLOURED = ("\x1b[0;32m", "\x1b[m\x1b[0;33m")  # as Google Benchmark colours a line's name and times


def install_output(tar_start_ms, tar_ms, coloured):
    name_on, time_on = COLOURED if coloured else ("", "")
    lines = ["start: 2026-12-15 02:00:00 UTC  02:00:00 up 1:00,  0 user,  load average: 1.00, 1.00, 1.00"]
    for case, ms in (("TarStart/tar_xf/real_time", tar_start_ms), ("Scale30/tar_xf/real_time", tar_ms),
                     ("Scale30/ostrel_nosync/real_time", tar_ms)):
        lines.append(f"{name_on}{case}_median   {time_on}   {ms} ms        0.500 ms   5")
    lines += ["", "ratio ours/tar_xf (lower is better, goal the per-file work):   real    cpu",
              "  Scale30/ostrel_nosync/real_time_median   1.00   1.00", "",
              "end: 2026-12-15 02:01:00 UTC  02:01:00 up 1:01,  0 user,  load average: 1.00, 1.00, 1.00 exit 0"]
    return "\n".join(lines) + "\n"


def scale30_row(text):
    return next(line for line in text.splitlines() if line.startswith("| install | Scale30/ostrel_nosync"))


class BenchTable(unittest.TestCase):
    def test_per_file_judged_only_where_tar_start_is_small(self):
        cases = [  # (tar's start ms, tar's time ms, coloured, judged)
            (38.5, 53.0, False, False), (38.5, 53.0, True, False),
            (1.0, 100.0, False, True), (1.0, 100.0, True, True),
        ]
        for start, tar, coloured, judged in cases:
            with self.subTest(start=start, tar=tar, coloured=coloured), tempfile.TemporaryDirectory() as run:
                pathlib.Path(run, "bench_install.txt").write_text(install_output(start, tar, coloured))
                out = subprocess.run([sys.executable, str(SCRIPT), run], capture_output=True, text=True, check=True)
                row = scale30_row(out.stdout)
                if judged:
                    self.assertIn("| <= 1.5 | yes (real) |", row)
                else:
                    self.assertIn("| reported | tar's start", row)


if __name__ == "__main__":
    unittest.main()
