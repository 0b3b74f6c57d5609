#!/usr/bin/env python3
"""scripts/ctest-failure-tails, over a real CTest run of a few small programs: each failed test's
why (a failed Google Test case's own lines, another program's last lines), and nothing of a
passing test or a passing case."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(os.environ.get("CTEST_FAILURE_TAILS",
                                     pathlib.Path(__file__).resolve().parents[2] / "scripts/ctest-failure-tails"))

TESTS = r'''
add_test(gtestlike "/bin/sh" "-c" "printf '[ RUN      ] A.Good\\nnoise of a good case\\n[       OK ] A.Good (1 ms)\\n[ RUN      ] A.Bad\\nx.cpp:3: Failure\\nthe bound ran out\\n[  FAILED  ] A.Bad (30432 ms)\\n[  FAILED  ] 1 test, listed below:\\n'; exit 1")
add_test(longlog "/bin/sh" "-c" "printf '[ RUN      ] C.Long\\ny.cpp:9: Failure\\nFailed\\nthe window never came\\n'; for i in $(seq 1 40); do echo log line $i; done; printf '[  FAILED  ] C.Long (9 ms)\\n'; exit 1")
add_test(road "/bin/sh" "-c" "for i in $(seq 1 40); do echo road line $i; done; exit 1")
add_test(crashed "/bin/sh" "-c" "printf '[ RUN      ] B.Dies\\nlast words\\n'; kill -SEGV $$")
add_test(fine "/bin/sh" "-c" "echo words of a passing test")
'''


class FailureTails(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        pathlib.Path(cls.folder, "CTestTestfile.cmake").write_text(TESTS)
        subprocess.run([shutil.which("ctest") or "ctest"], cwd=cls.folder, capture_output=True)
        cls.told = subprocess.run([str(SCRIPT), cls.folder, os.path.join(cls.folder, "absent")], capture_output=True,
                                  text=True, check=True).stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_a_failed_case_shows_its_own_lines_only(self):
        self.assertIn("ci: the end of what gtestlike printed:", self.told)
        self.assertIn("|  the bound ran out", self.told)
        self.assertIn("|  [  FAILED  ] A.Bad (30432 ms)", self.told)
        self.assertNotIn("noise of a good case", self.told)

    def test_a_failure_printed_with_a_long_log_keeps_its_why_and_name(self):
        self.assertIn("|  [ RUN      ] C.Long", self.told)
        self.assertIn("|  the window never came", self.told)
        self.assertIn("|  log line 40", self.told)
        self.assertNotIn("log line 10\n", self.told)

    def test_another_program_shows_its_last_lines(self):
        self.assertIn("|  road line 40", self.told)
        self.assertIn("|  road line 17", self.told)
        self.assertNotIn("road line 16\n", self.told)

    def test_a_program_that_died_in_a_case_shows_that_case(self):
        self.assertIn("ci: the end of what crashed printed:", self.told)
        self.assertIn("|  last words", self.told)

    def test_a_passing_test_is_not_told(self):
        self.assertNotIn("fine", self.told)
        self.assertNotIn("words of a passing test", self.told)


if __name__ == "__main__":
    unittest.main()
