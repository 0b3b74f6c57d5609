#!/usr/bin/env python3
"""scripts/unity-clash-check over a small compile database: two files of one library that each
define a helper of one name fail it, named with the library; files of different libraries, and a
file with options of its own (which the unity build compiles alone), do not."""
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(os.environ.get("UNITY_CLASH_CHECK",
                                     pathlib.Path(__file__).resolve().parents[2] / "scripts/unity-clash-check"))
COMPILER = shutil.which("c++") or "c++"


class UnityClashCheck(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()
        self.entries = []

    def tearDown(self):
        shutil.rmtree(self.build)

    def source(self, library, name, text, options=()):
        folder = pathlib.Path(self.build, "src", library)
        folder.mkdir(parents=True, exist_ok=True)
        path = folder / name
        path.write_text(text)
        output = "libs/%s/CMakeFiles/%s.dir/%s.o" % (library, library, name)
        command = [COMPILER, "-std=c++20", *options, "-o", output, "-c", str(path)]
        self.entries.append({"directory": self.build, "command": " ".join(command), "file": str(path),
                             "output": output})

    def unity_batch(self, library, number, members):
        """The entry a unity batch of MEMBERS (files made by source() and taken out of the database)
        has in the database."""
        taken = [e for e in self.entries if os.path.basename(e["file"]) in members]
        self.entries = [e for e in self.entries if e not in taken]
        path = pathlib.Path(self.build, "libs", library, "CMakeFiles", library + ".dir", "Unity",
                            "unity_%d_cxx.cxx" % number)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("".join('#include "%s"\n' % e["file"] for e in taken))
        output = "libs/%s/CMakeFiles/%s.dir/Unity/unity_%d_cxx.cxx.o" % (library, library, number)
        command = [COMPILER, "-std=c++20", "-o", output, "-c", str(path)]
        self.entries.append({"directory": self.build, "command": " ".join(command), "file": str(path),
                             "output": output})

    def run_check(self):
        pathlib.Path(self.build, "compile_commands.json").write_text(json.dumps(self.entries))
        return subprocess.run([str(SCRIPT), self.build, "2"], capture_output=True, text=True)

    def test_a_helper_two_files_of_one_library_define_fails_it(self):
        self.source("cards", "deck.cpp", "namespace { int Count() { return 52; } }\nint Deck() { return Count(); }\n")
        self.source("cards", "shoe.cpp", "namespace { int Count() { return 6; } }\nint Shoe() { return Count(); }\n")
        self.source("chips", "tray.cpp", "int Tray() { return 1; }\n")
        self.source("chips", "stack.cpp", "int Stack() { return 2; }\n")
        done = self.run_check()
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn("cards (libs/cards, 2 files) does not compile as one unit", done.stdout)
        self.assertIn("Count", done.stdout)
        self.assertNotIn("chips (", done.stdout)
        self.assertIn("2 libraries, 1 of them failed", done.stdout)

    def test_a_clash_between_two_unity_batches_fails_it(self):
        self.source("cards", "deck.cpp", "namespace { int Count() { return 52; } }\nint Deck() { return Count(); }\n")
        self.source("cards", "suit.cpp", "int Suit() { return 4; }\n")
        self.source("cards", "shoe.cpp", "namespace { int Count() { return 6; } }\nint Shoe() { return Count(); }\n")
        self.unity_batch("cards", 0, ("deck.cpp", "suit.cpp"))
        self.unity_batch("cards", 1, ("shoe.cpp",))
        done = self.run_check()
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn("cards (libs/cards, 3 files) does not compile as one unit", done.stdout)

    def test_the_same_name_in_two_libraries_passes(self):
        for library in ("cards", "chips"):
            self.source(library, "a.cpp", "namespace { int Count() { return 1; } }\nint A%s() { return Count(); }\n" % library)
            self.source(library, "b.cpp", "int B%s() { return 2; }\n" % library)
        done = self.run_check()
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_a_file_with_options_of_its_own_is_left_alone(self):
        self.source("cards", "deck.cpp", "namespace { int Count() { return 52; } }\nint Deck() { return Count(); }\n")
        self.source("cards", "suit.cpp", "int Suit() { return 4; }\n")
        self.source("cards", "shoe.cpp", "namespace { int Count() { return 6; } }\nint Shoe() { return Count(); }\n",
                    options=("-O3",))
        done = self.run_check()
        self.assertEqual(done.returncode, 0, done.stdout)


if __name__ == "__main__":
    unittest.main()
