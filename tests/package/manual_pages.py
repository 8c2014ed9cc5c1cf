#!/usr/bin/env python3
"""The manual pages against what the programs say of themselves.

tikora-db's page must have a subsection for each command that `tikora-db --help`
lists and none for a command it does not, name in each subsection the options the
help gives that command, and list the same exit codes as the help. Every page must
render through man without a warning, as lintian renders it, and name its own
program in its NOMBRE line.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def plain(roff):
    """The text a roff line shows, near enough to compare words: no font changes,
    no quotes around macro arguments, \\- as -."""
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", roff)
    text = text.replace("\\-", "-").replace("\\&", "").replace('"', "")
    return text


def sections(path):
    """The page's .SH sections, each a list of its lines, by heading."""
    found = {}
    current = None
    with open(path, encoding="utf-8") as page:
        for line in page.read().splitlines():
            if line.startswith(".SH "):
                current = plain(line[4:]).strip()
                found[current] = []
            elif current is not None:
                found[current].append(line)
    return found


def subsections(lines):
    """The .SS subsections of a section: {first word of the heading: its lines}."""
    found = {}
    current = None
    for line in lines:
        if line.startswith(".SS "):
            current = plain(line[4:]).split()[0]
            found[current] = [line]
        elif current is not None:
            found[current].append(line)
    return found


def tool_help():
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        # Nothing of the machine's or the user's settings: the help names the
        # database the settings point at.
        for name, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_CONFIG_DIRS", "etc")):
            env[name] = os.path.join(home, folder)
        result = subprocess.run([ARGS.tikora_db, "--help"], capture_output=True, text=True,
                                env=env, check=False)
    if result.returncode != 0:
        raise AssertionError("tikora-db --help terminó con %d:\n%s" % (result.returncode,
                                                                      result.stderr))
    return result.stdout


def help_commands(text):
    """{command: the options its part of the help names}, from the Órdenes list,
    where a command starts at the second column and its notes run indented below."""
    lines = text.splitlines()
    start = lines.index("Órdenes:") + 1
    commands = {}
    current = None
    for line in lines[start:]:
        if not line.strip():
            break
        match = re.match(r"^  (\S+)", line)
        if match:
            current = match.group(1)
            commands[current] = set()
        commands[current].update(o for o in re.findall(r"--[a-z][a-z-]*", line) if o != current)
    return commands


class ToolPage(unittest.TestCase):
    def setUp(self):
        self.help = tool_help()
        self.page = sections(os.path.join(ARGS.pages, "tikora-db.1"))

    def test_commands_match_the_help(self):
        documented = subsections(self.page["ÓRDENES"])
        known = help_commands(self.help)
        self.assertTrue(known, "tikora-db --help no lista ninguna orden")
        self.assertEqual(sorted(set(known) - set(documented)), [],
                         "órdenes de tikora-db sin su .SS en tikora-db.1")
        self.assertEqual(sorted(set(documented) - set(known)), [],
                         "tikora-db.1 describe órdenes que tikora-db no conoce")

    def test_each_command_names_its_options(self):
        documented = subsections(self.page["ÓRDENES"])
        for command, options in help_commands(self.help).items():
            text = plain("\n".join(documented.get(command, [])))
            for option in sorted(options):
                with self.subTest(command=command, option=option):
                    self.assertRegex(text, r"(?<![\w-])%s(?![\w-])" % re.escape(option),
                                     "la opción %s de %s falta en su .SS" % (option, command))

    def test_exit_codes_match_the_help(self):
        exit_line = next(line for line in self.help.splitlines() if line.startswith("Salida:"))
        known = set(re.findall(r"(\d+) si", exit_line))
        lines = self.page["ESTADO DE SALIDA"]
        documented = {plain(lines[i + 1]).split()[1] for i, line in enumerate(lines[:-1])
                      if line.startswith(".TP") and lines[i + 1].startswith(".B ")}
        self.assertTrue(known, "la ayuda no dice sus códigos de salida: %r" % exit_line)
        self.assertEqual(documented, known)


class EveryPage(unittest.TestCase):
    def pages(self):
        found = sorted(f for f in os.listdir(ARGS.pages) if f.endswith(".1"))
        self.assertTrue(found, "no hay páginas en %s" % ARGS.pages)
        return found

    def test_renders_without_warnings(self):
        if shutil.which("man") is None:
            self.skipTest("man no está instalado; no se prueba cómo se ven las páginas")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
               "MANROFFSEQ": "", "MANWIDTH": "80"}
        for name in self.pages():
            with self.subTest(page=name):
                result = subprocess.run(
                    ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                     os.path.join(ARGS.pages, name)],
                    capture_output=True, text=True, env=env, check=False)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_names_its_program(self):
        for name in self.pages():
            with self.subTest(page=name):
                program = name[:-len(".1")]
                page = sections(os.path.join(ARGS.pages, name))
                self.assertIn("NOMBRE", page)
                first = next(plain(line) for line in page["NOMBRE"] if line.strip())
                self.assertTrue(first.startswith(program + " - "), first)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tikora-db", required=True)
    parser.add_argument("--pages", required=True, help="the folder of the .1 pages")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
